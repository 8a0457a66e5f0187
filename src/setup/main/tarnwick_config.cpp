// tarnwick-config: edits Tarnwick's settings file on the same console and
// toolkit as the program itself.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "config/program_name.h"
#include "host/clock.h"
#include "terminal/console.h"
#include "files/dos_files.h"
#include "files/drive_map.h"
#include "terminal/terminal_curses.h"
#include "setup/config_screen.h"
#include "setup/settings_document.h"

namespace {

// Printed for --help and -h, and after an argument error on stderr.
constexpr const char* kUsage =
    "Usage: tarnwick-config [SETTINGS-FILE]\n"
    "Edits Tarnwick's settings file (KEY=VALUE lines with CR LF ends); without a\n"
    "name, tarnwick.cfg in the current directory. Lines it does not know and the\n"
    "order of the file are kept.\n"
    "\n"
    "Keys: Up/Down/PgUp/PgDn/Home/End move, Enter or a click on the highlighted\n"
    "key changes it, D sets the default, F2 saves and leaves, Esc leaves (asking\n"
    "to save changes), Ctrl-C leaves without saving.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

int Run(const std::string& argument) {
  tw::RealClock clock;
  tw::DosFiles files(tw::DriveMap::FromEnvironment(), clock);
  std::filesystem::path path = argument;
  if (argument.empty()) {
    // Found in any case, as the program finds it.
    auto host = files.HostPath("tarnwick.cfg");
    // Without a match, the plain name is used, so a new file is written in the current directory.
    path = host ? *host : std::filesystem::path("tarnwick.cfg");
    files.SetDosError(0);
  }
  // The document is loaded before the terminal starts; a missing file comes back as a fresh one
  // filled with defaults.
  tw::SettingsDocument doc = tw::LoadSettingsDocument(path);
  tw::CursesTerminal terminal;
  tw::Console console(terminal, clock);
  // The configuration screen is laid out for 80 x 25 and keeps that size.
  console.KeepScreenSize();
  console.MouseReset();
  // The screen's result is not used: Run returns 0 whether the user saved or not.
  tw::RunConfigScreen(console, files, doc);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("tarnwick-config %s\n", tw::kProgramVersion.data());
      return 0;
    }
    // Any other option, or a second file name, ends with status 2.
    if (a.starts_with("-") || !file.empty()) {
      std::fprintf(stderr, "tarnwick-config: unexpected argument '%s'\n\n%s", argv[i], kUsage);
      return 2;
    }
    file = a;
  }
  // Exceptions from loading, the terminal or the screen end with their message and status 1.
  try {
    return Run(file);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tarnwick-config: %s\n", e.what());
    return 1;
  }
}
