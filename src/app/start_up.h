#pragma once
// Program start-up: everything from the home directory to the twit list, in
// the program's fixed order. Next::Restart is the main loop running
// this again from its first step.
#include <filesystem>
#include <optional>
#include <string_view>

#include "app/app.h"
#include "app/home_directory.h"

namespace tw {

// Sets up the program-wide state afresh and returns Next::PacketList, or
// Next::End when the user refuses to have the reply directory created.
Next StartUp(App& app);

}  // namespace tw
