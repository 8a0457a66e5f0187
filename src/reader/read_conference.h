#pragma once
// The hand-over from the conference list to the message reader.
#include "session/packet_context.h"

namespace tw {

// Reads the conference the list has opened: ctx.packet.conference.slot, the
// current conference name and the message position are set by the list.
// Returns ToPacketList to go back to the conference list, EndProgram when
// the reader's eXit command ends the program.
PacketExit ReadConference(PacketContext& ctx);

}  // namespace tw
