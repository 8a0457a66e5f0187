#pragma once
// The conference list's requests to the mail door (Add and Drop, stored as
// header-only messages through the REP writer) and the reset of a
// conference's read flags.
#include "session/packet_context.h"

namespace tw {

enum class DoorRequest { kAdd, kDrop };

// Asks whether to send the request for the highlighted entry and stores it
// when the answer is yes. False, after tune 8, when the entry can not take
// the request: a pseudo-conference, or for Add a conference the packet
// already holds.
bool SendDoorRequest(PacketContext& ctx, DoorRequest request);

// Clears the highlighted entry's marker and, after the notice, its slot's
// read flags. False, after tune 8, for a conference without an index file;
// true when the entry is to be opened.
bool ResetReadFlags(PacketContext& ctx);

}  // namespace tw
