#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "app/app.h"
#include "console/clock.h"
#include "console/console.h"
#include "console/console_command_screen.h"
#include "console/dos_files.h"
#include "console/drive_map.h"
#include "console/terminal_curses.h"

namespace {

int RunProgram(std::string commandLine) {
  tw::RealClock clock;
  tw::CursesTerminal terminal;
  tw::Console console(terminal, clock);
  tw::DosFiles files(tw::DriveMap::FromEnvironment(), clock);
  tw::ConsoleCommandScreen commandScreen(console);
  tw::StartOptions options;
  options.commandLine = std::move(commandLine);
  if (const char* home = std::getenv("TARNWICK")) options.homeVariable = home;
  tw::App app(console, files, commandScreen, std::move(options));
  return app.Run();
}

}  // namespace

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s %s\n", tw::kProgramName.data(), tw::kProgramVersion.data());
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "%s %s - offline mail reader for QWK packets\n\n"
          "Usage: tarnwick [SETTINGS-FILE] [/B]\n"
          "  SETTINGS-FILE  settings to read instead of tarnwick.cfg\n"
          "  /B             second pop-up colour set\n"
          "  --help         this text\n"
          "  --version      the program's version\n\n"
          "Environment: TARNWICK names the home directory (settings, twit list,\n"
          "makecfg, terminal); TARNWICK_DRIVE_<LETTER> maps a drive letter to a\n"
          "host directory (C: defaults to ~/.local/share/tarnwick).\n",
          tw::kProgramName.data(), tw::kProgramVersion.data());
      return 0;
    }
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  try {
    return RunProgram(std::move(commandLine));
  } catch (const std::exception& e) {
    // The terminal is given back before this is printed.
    std::fprintf(stderr, "tarnwick: %s\n", e.what());
    return 1;
  }
}
