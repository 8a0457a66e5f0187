#pragma once
// The reader's steal-tagline command: the tagline of the message on screen,
// offered for editing and added to the tagline file.
#include "session/packet_context.h"
#include "session/reader_state.h"

namespace tw {

// Offers the tagline found at the end of the message on screen (empty when
// there is none) in an edit field; Esc adds nothing, any other ending of the
// field appends the text as a new line of "tarnwick.tag".
void StealTagline(PacketContext& ctx, const ReaderState& reader);

}  // namespace tw
