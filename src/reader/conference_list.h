#pragma once
// The conference list: the first screen of an open packet. It lists the
// Replies and Personal pseudo-conferences and every conference of the packet
// with its message count and read marker, and runs until the user leaves the
// packet (or the reader ends the program).
#include "session/packet_context.h"

namespace tw {

// Shows the list of the open packet in ctx.packet and runs its commands.
// Returns ToPacketList when the user leaves the packet (the caller closes it)
// or what the reader returned when it ended the program.
PacketExit ShowConferenceList(PacketContext& ctx);

}  // namespace tw
