#pragma once
// The header block of the message on screen, as Print and Save write it
// above the text and the reply composer puts it above a quoted reply.
#include <string>
#include <vector>

#include "session/packet_context.h"
#include "session/reader_state.h"

namespace tw {

// The seven lines of the header block of the message on screen.
std::vector<std::string> HeaderBlockLines(const PacketContext& ctx, const ReaderState& reader);

}  // namespace tw
