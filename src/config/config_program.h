#pragma once
// Which configuration program the start-up and the Configure commands run.
#include <filesystem>
#include <optional>
#include <string>

namespace tw {

class DosFiles;

// The program's own configuration program, installed beside its executable.
inline constexpr const char* kConfigProgramName = "tarnwick-config";

// The command that runs the configuration program: "makecfg.exe" when it
// (or "makecfg") is in the current directory, a user's own program that
// wins; else the path of tarnwick-config beside this program's executable
// (found through /proc/self/exe, never on PATH); nullopt when neither is there.
std::optional<std::string> FindConfigProgram(DosFiles& files);

// tarnwick-config beside the executable at exe, when it is there and can be run.
std::optional<std::filesystem::path> ConfigProgramBeside(const std::filesystem::path& exe);

// A path as one word of a command, quoted so that splitting keeps it whole.
std::string QuotedCommandWord(const std::string& word);

}  // namespace tw
