#pragma once
// The file attached to the message on screen, offered for extraction.
#include "packet/packet_context.h"
#include "packet/reader_state.h"

namespace tw {

void OfferAttachedFile(PacketContext& ctx, ReaderState& reader);

}  // namespace tw
