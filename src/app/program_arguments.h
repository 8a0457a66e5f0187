#pragma once
// The program's own arguments: the settings file name and "/B" go on to the
// command line the program reads; "--help" and "--version" answer at once;
// "-h", "-?" and any other argument that begins with "-" ask for the usage,
// so that an option is never taken for a settings file name.
#include <span>
#include <string>
#include <string_view>

namespace tw {

enum class ArgumentAction { Run, Help, Version, Usage };

struct ProgramArguments {
  ArgumentAction action = ArgumentAction::Run;
  std::string commandLine;    // for Run: the arguments joined by blanks
  std::string unknownOption;  // for Usage: the option not understood, if any
};

// Exit status after the usage was asked for with "-h" or "-?", or given
// because of an unknown option.
inline constexpr int kUsageStatus = 2;

// Reads the arguments after the program's name. The first argument that
// decides (an option) wins; after "--" every argument is a name.
ProgramArguments ReadProgramArguments(std::span<const std::string_view> arguments);

// The usage text, ending in a newline.
std::string UsageText();

}  // namespace tw
