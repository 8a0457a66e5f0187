#pragma once
// The error trap: the one handler of raised errors, reached from the catch
// around the main loop.
#include "app/app.h"
#include "files/dos_error.h"

namespace tw {

// Shows "Oh no, looks like an error:" with the number and its text. Two
// errors of the opening restart the program after a message of their own: a
// missing work drive (76 while the work directory is prepared) and a damaged
// packet (53 while control.dat is read); so does a full work drive (61 at any
// step of the opening), after removing what was unpacked. Any other error with a packet open
// saves its read flags and replies as far as it can, removes the work
// directory and ends the program; with no packet open it only ends, adding
// nothing to any packet.
Next ErrorTrap(App& app, const ProgramError& error);

// The fatal case's saving: the read flags into the QWK packet, the replies
// into the REP packet, then the work directory removed, each step going on
// when one before it fails. The work directory stays when the replies could
// not be packed.
void SaveAfterError(App& app);

// The fatal case with whatever packet is open: saved (when the opening got as
// far as loading it) and its work directory removed; no packet open after.
// Also what ending on a signal or a lost terminal does.
void SaveAndLeavePacket(App& app);

}  // namespace tw
