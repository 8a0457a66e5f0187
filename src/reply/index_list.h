#pragma once
// The Index command: the conference's messages listed from its list file,
// read ones marked, and the one picked shown next.
#include "session/packet_context.h"
#include "session/reader_state.h"

namespace tw {

// Shows the list of the conference being read; a message picked moves
// messagePosition to it (showAsIs set).
void ShowIndexList(PacketContext& ctx, ReaderState& reader);

}  // namespace tw
