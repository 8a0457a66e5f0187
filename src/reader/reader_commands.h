#pragma once
// The commands the reader dispatches to other screens. Each takes the open
// packet's context and the reader state; those that move to another message
// change MessagePosition (and ShowAsIs) and the reader loads it.
#include "reader/reader_context.h"
#include "reader/reader_state.h"

namespace tw {

// Goto and Locate.
void GotoMessage(ReaderContext& ctx, ReaderState& reader);
void LocateMessage(ReaderContext& ctx, ReaderState& reader);

// The file attached to the message on screen, offered for extraction.
void OfferAttachedFile(ReaderContext& ctx, ReaderState& reader);

// Print, Save and the ANSI view of the message on screen.
void PrintMessage(ReaderContext& ctx, ReaderState& reader);
void SaveMessage(ReaderContext& ctx, ReaderState& reader);
void AnsiView(ReaderContext& ctx, ReaderState& reader);

// The Index command: a message picked from the conference's list file.
void ShowIndexList(ReaderContext& ctx, ReaderState& reader);

// The side screens of the packet.
void ShowBulletins(ReaderContext& ctx);
void ShowNewFiles(ReaderContext& ctx);
void ShowNews(ReaderContext& ctx);
void ShowWelcome(ReaderContext& ctx);
void ShowGoodbye(ReaderContext& ctx);

}  // namespace tw
