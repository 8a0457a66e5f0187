/*
 * Turns the program's arguments into one action. A plain argument joins the command line,
 * separated by a blank. The first argument that starts with "-" before any "--" ends the reading
 * with Help, Version or Usage. UsageText builds the text shown for Help and Usage.
 */
#include "app/program_arguments.h"

#include "config/program_name.h"

namespace tw {

// Example: {"cfg", "--", "-x", "/B"} gives Run with commandLine "cfg -x /B". {"cfg", "-x"} gives
// Usage with unknownOption "-x", and "cfg" is dropped.
ProgramArguments ReadProgramArguments(std::span<const std::string_view> arguments) {
  ProgramArguments result;
  bool optionsEnded = false;
  for (std::string_view argument : arguments) {
    if (!optionsEnded && argument.starts_with('-')) {
      if (argument == "--") {
        optionsEnded = true;
        continue;
      }
      if (argument == "--help") return {ArgumentAction::Help, {}, {}};
      if (argument == "--version") return {ArgumentAction::Version, {}, {}};
      if (argument == "-h" || argument == "-?") return {ArgumentAction::Usage, {}, {}};
      // A lone "-" also ends up here, as an unknown option.
      return {ArgumentAction::Usage, {}, std::string(argument)};
    }
    if (!result.commandLine.empty()) result.commandLine += ' ';
    result.commandLine += argument;
  }
  return result;
}

std::string UsageText() {
  return std::string(kProgramName) + " " + std::string(kProgramVersion) +
         " - offline mail reader for QWK packets\n\n"
         "Usage: tarnwick [SETTINGS-FILE] [/B]\n"
         "  SETTINGS-FILE    settings to read instead of tarnwick.cfg\n"
         "  /B               accepted for compatibility; the pop-up colours are the same\n"
         "                   either way\n"
         "  -h, -?, --help   this text\n"
         "  --version        the program's version\n"
         "  --               the arguments after it are names, even with a leading \"-\"\n\n"
         "Environment: TARNWICK names the home directory (settings, twit list,\n"
         "makecfg, terminal; without it ~/.config/tarnwick); TARNWICK_DRIVE_<LETTER>\n"
         "maps a drive letter to a host directory (C: defaults to\n"
         "~/.local/share/tarnwick). See tarnwick(1).\n";
}

}  // namespace tw
