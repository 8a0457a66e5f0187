#pragma once
// The message output of Print, Save and the ANSI view: the header block (in
// packet/header_block.h, shared with the reply composer), the text writer and
// the ANSI-marker replacement.
#include <string>
#include <string_view>
#include <vector>

#include "session/header_block.h"
#include "session/packet_context.h"
#include "session/reader_state.h"

namespace tw {

// Print, Save and the ANSI view of the message on screen.
void PrintMessage(PacketContext& ctx, ReaderState& reader);
void SaveMessage(PacketContext& ctx, ReaderState& reader);
void AnsiView(PacketContext& ctx, ReaderState& reader);

// Replaces every occurrence of search in text, left to right; the search goes
// on behind each inserted replacement, which is never searched again.
void ReplaceAll(std::string& text, std::string_view search, std::string_view replacement);

// The message lines as Save and the ANSI view write them, each turned from
// the board's ANSI markers (back-quote or 0xFA before "[") into ESC "[" in
// messageLines itself. With ansiMode the text ends before a "---" tear line
// and no closing empty line follows; ansiMode is cleared either way.
std::vector<std::string> MessageTextLines(ReaderState& reader);

}  // namespace tw
