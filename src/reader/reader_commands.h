#pragma once
// The commands the reader dispatches to other screens. Each takes the open
// packet's context and the reader state; those that move to another message
// change MessagePosition (and ShowAsIs) and the reader loads it.
#include "packet/packet_context.h"
#include "packet/reader_state.h"

namespace tw {

// Goto and Locate.
void GotoMessage(PacketContext& ctx, ReaderState& reader);
void LocateMessage(PacketContext& ctx, ReaderState& reader);

// The file attached to the message on screen, offered for extraction.
void OfferAttachedFile(PacketContext& ctx, ReaderState& reader);

// The side screens of the packet.
void ShowBulletins(PacketContext& ctx);
void ShowNewFiles(PacketContext& ctx);
void ShowNews(PacketContext& ctx);
void ShowWelcome(PacketContext& ctx);
void ShowGoodbye(PacketContext& ctx);

}  // namespace tw
