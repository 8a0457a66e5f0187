#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/program_arguments.h"
#include "app/start_up.h"
#include "host/clock.h"
#include "terminal/console.h"
#include "terminal/console_command_screen.h"
#include "files/dos_files.h"
#include "files/drive_map.h"
#include "host/stop_signals.h"
#include "terminal/terminal_curses.h"

namespace {

int RunProgram(std::string commandLine) {
  tw::RealClock clock;
  // Caught before the terminal is taken, and let go only after it is given
  // back: a hang-up or kill in between ends the program through its own
  // saving and the terminal's restore.
  tw::StopSignals stopSignals;
  tw::CursesTerminal terminal(stopSignals.WakeFd());
  tw::Console console(terminal, clock);
  // Every screen of the program uses the terminal it is given.
  console.FollowTerminalSize();
  tw::DosFiles files(tw::DriveMap::FromEnvironment(), clock);
  tw::ConsoleCommandScreen commandScreen(console);
  tw::StartOptions options;
  options.commandLine = std::move(commandLine);
  options.homeVariable = tw::HomeDirectoryFromEnvironment();
  tw::App app(console, files, commandScreen, std::move(options));
  return app.Run();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const tw::ProgramArguments read = tw::ReadProgramArguments(arguments);
  switch (read.action) {
    case tw::ArgumentAction::Version:
      std::printf("%s %s\n", tw::kProgramName.data(), tw::kProgramVersion.data());
      return 0;
    case tw::ArgumentAction::Help:
      std::fputs(tw::UsageText().c_str(), stdout);
      return 0;
    case tw::ArgumentAction::Usage:
      // Asked for with -h or -?, the usage is the answer; after an unknown
      // option it explains the error.
      if (read.unknownOption.empty()) {
        std::fputs(tw::UsageText().c_str(), stdout);
      } else {
        std::fprintf(stderr, "tarnwick: unknown option '%s'\n\n%s", read.unknownOption.c_str(),
                     tw::UsageText().c_str());
      }
      return tw::kUsageStatus;
    case tw::ArgumentAction::Run:
      break;
  }
  std::string commandLine = read.commandLine;
  try {
    return RunProgram(std::move(commandLine));
  } catch (const std::exception& e) {
    // The terminal is given back before this is printed.
    std::fprintf(stderr, "tarnwick: %s\n", e.what());
    return 1;
  }
}
