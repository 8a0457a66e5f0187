#pragma once
// Program start-up: everything from the home directory to the twit list, in
// the program's fixed order. RestartProgram is the main loop running this
// again from its first step.
#include <string_view>

#include "app/app.h"

namespace tw {

// Sets up the program-wide state afresh and returns Next::PacketList, or
// Next::End when the user refuses to have the reply directory created.
Next StartUp(App& app);

// Makes the home directory named by the TARNWICK variable current. Both "\"
// and "/" separate; a value beginning with "/" is a host path and is taken
// in its DOS form through the drive map. Failures are silent.
void SetUpHomeDirectory(DosFiles& files, std::string_view value);

}  // namespace tw
