#pragma once
// Goto and Locate: they change reader.messagePosition (and reader.showAsIs)
// and the reader loads the message there.
#include <string_view>

#include "session/packet_context.h"
#include "session/reader_state.h"

namespace tw {

void GotoMessage(PacketContext& ctx, ReaderState& reader);
// True when it moved to another message (the reader loads it and then calls
// MarkLocateHit); false when the hit is in the message on screen (the page
// is moved to it) or nothing was found (the reader stays).
bool LocateMessage(PacketContext& ctx, ReaderState& reader);
// After a message is loaded: the first hit of the search in its rows is
// marked and brought into view when Locate moved here, else no mark.
void MarkLocateHit(PacketContext& ctx, ReaderState& reader);
// The end of a search that found nothing more: text in a box with the
// not-found tune, for about a second.
void ShowSearchEnd(PacketContext& ctx, std::string_view text);

}  // namespace tw
