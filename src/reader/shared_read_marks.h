#pragma once
// A message is one message wherever it is read: the Personal entry lists
// messages that also stand in their conference, so marking one read marks
// the other too.
#include "session/packet_context.h"
#include "session/reader_state.h"

namespace tw {

// Marks the message on screen read in the open slot and in its twin: its
// conference when Personal is open, Personal when its conference is open and
// the message is in Personal too.
void MarkReadEverywhere(PacketContext& ctx, const ReaderState& reader);

}  // namespace tw
