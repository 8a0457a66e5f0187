#pragma once
// The file attached to the message on screen, offered for extraction.
#include "session/packet_context.h"
#include "session/reader_state.h"

namespace tw {

void OfferAttachedFile(PacketContext& ctx, ReaderState& reader);

}  // namespace tw
