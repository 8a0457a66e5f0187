#pragma once
// Program start-up: everything from the home directory to the twit list, in
// the program's fixed order. RestartProgram is the main loop running this
// again from its first step.
#include <filesystem>
#include <optional>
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

// The home directory when TARNWICK is not set: $XDG_CONFIG_HOME/tarnwick
// (an absolute XDG_CONFIG_HOME only, as the XDG rules say), else
// $HOME/.config/tarnwick; nullopt when neither can be made.
std::optional<std::filesystem::path> DefaultHomeDirectory(const char* xdgConfigHome,
                                                          const char* home);

// The home directory as the program takes it from its environment: the
// TARNWICK variable as written, else DefaultHomeDirectory, created when
// missing. The shell's current directory is never taken as the home.
std::optional<std::string> HomeDirectoryFromEnvironment();

}  // namespace tw
