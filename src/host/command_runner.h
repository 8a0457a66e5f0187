#pragma once
// The engine behind RunCommand, with the DOS-to-host path translation passed
// in as a function: RunCommand (run_command.cpp) binds it to
// DosFiles::HostPath, and tests can bind it to anything.
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "host/command_screen.h"

namespace tw {

// Splits a command text into words as a POSIX shell would, honouring single
// and double quotes and backslash escapes, expanding nothing.
std::vector<std::string> SplitCommandWords(std::string_view text);

// The host path of a DOS name; nullopt when it cannot be resolved.
using PathTranslator = std::function<std::optional<std::filesystem::path>(std::string_view)>;

// RunCommand's two forms over a translator.
CommandResult RunCommandLineWith(const PathTranslator& translate, CommandScreen& screen,
                                 const CommandLine& line);
CommandResult RunCommandTextWith(const PathTranslator& translate, CommandScreen& screen,
                                 std::string_view text);

// Where the program named by a command's first word is: "terminal.bat" and
// "makecfg.exe" (any case) in the current directory under those names or as
// "terminal.sh" / "terminal" and "makecfg"; a word with a "/" as written;
// anything else on PATH (FindOnPath). nullopt when there is no such file.
std::optional<std::filesystem::path> FindProgram(std::string_view word);

}  // namespace tw
