#pragma once
// Opening the chosen packet: the hand-off from the packet list.
#include <string_view>

#include "app/app.h"

namespace tw {

// Opens packetFileName (a file of QWKDIR, as listed) whose listing line in
// the packet list is packetItem, and returns what comes next once the user
// has left the packet.
//
// The opening itself (work directory, unarchiver, control files, the
// waiting REP packet, the conference list and the closing) is being built;
// until it is, this returns straight to the packet list with the same
// packet highlighted.
Next OpenPacket(App& app, std::string_view packetFileName, std::string_view packetItem);

}  // namespace tw
