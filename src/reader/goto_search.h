#pragma once
// Goto and Locate: they change MessagePosition (and ShowAsIs) and the reader
// loads the message.
#include "packet/packet_context.h"
#include "packet/reader_state.h"

namespace tw {

void GotoMessage(PacketContext& ctx, ReaderState& reader);
void LocateMessage(PacketContext& ctx, ReaderState& reader);

}  // namespace tw
