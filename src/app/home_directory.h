#pragma once
// Where the home directory is and making it current.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tw {

class DosFiles;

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
