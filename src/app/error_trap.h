#pragma once
// The error trap: the one handler of raised errors, reached from the catch
// around the main loop.
#include "app/app.h"
#include "console/dos_error.h"

namespace tw {

// Shows "Oh no, looks like an error:" with the number and its text, waits
// for a key and ends the program. The recovery cases of an open packet
// (work drive, damaged packet, saving the read state and replies) belong
// here too and are being built with the opening and closing of packets.
Next ErrorTrap(App& app, const ProgramError& error);

}  // namespace tw
