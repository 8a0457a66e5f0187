#pragma once
// The hand-over from the conference list to the message reader.
#include "reader/reader_context.h"

namespace tw {

// Reads the conference the list has opened: ctx.packet.currentSlot, the
// current conference name and the message position are set by the list.
// Returns ToPacketList to go back to the conference list, EndProgram when
// the reader's eXit command ends the program.
PacketExit ReadConference(ReaderContext& ctx);

}  // namespace tw
