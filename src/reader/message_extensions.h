#pragma once
// What boards of today add to a message, applied when it is loaded: its
// HEADERS.DAT section, the QWKE lines and @-kludges at the top of its text
// (taken off the text), and its UTF-8 text converted for the screen.
#include <string>
#include <vector>

#include "session/packet_context.h"
#include "session/packet_headers.h"
#include "session/reader_state.h"

namespace tw {

// Fills reader.extended, reader.utf8Lines and reader.shownLines for the
// message just read into reader.messageLines; a message with none of this
// is left exactly as read.
void ApplyMessageExtensions(PacketContext& ctx, ReaderState& reader);

// Header columns a value has in its row (12 to 38) before the right-hand
// fields; a longer one takes a row of its own above the text.
inline constexpr std::size_t kHeaderValueRoom = 27;

// The rows of their own of the values too long for their header row.
std::vector<std::string> LongHeaderRows(const ReaderState& reader);

}  // namespace tw
