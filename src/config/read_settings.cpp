#include "config/read_settings.h"

#include <fstream>
#include <sstream>

#include "config/config_program.h"
#include "terminal/console.h"
#include "files/dos_files.h"
#include "files/run_command.h"
#include "ui/window_manager.h"

namespace tw {

namespace {

// A configuration program that never writes the file must not keep us in a loop.
constexpr int kMaxConfigRounds = 3;

bool ReadFileText(DosFiles& files, std::string_view name, std::string& text) {
  auto host = files.HostPath(name);
  if (!host) return false;
  std::ifstream in(*host, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

void DefaultsNotice(SettingsContext& ctx) {
  ctx.windows.Window(ctx.con, 1, WindowManager::kOpen, 9, 16, 12, 65, 0x36);
  ctx.con.PrintAt("Couldn't find MAKECFG.EXE, using defaults!", 10, 20, 0x3F);
  ctx.con.PrintAt("<press any key to continue>", 11, 27, 0x3E);
  ctx.con.WaitKey();
  ctx.windows.Window(ctx.con, 1, WindowManager::kClose, 9, 16, 12, 65, 0x36);
}

}  // namespace

bool ConfigProgramExists(DosFiles& files) {
  bool found = files.FileExists("makecfg.exe") || files.FileExists("makecfg");
  files.SetDosError(0);
  return found;
}

void ReadSettings(Settings& settings, SettingsContext& ctx, std::string_view settingsFile) {
  settings = Settings{};
  RunCommand(ctx.files, ctx.screen, std::string_view("cls"));
  for (int round = 0;; ++round) {
    std::string text;
    if (ctx.files.FileExists(settingsFile) && ReadFileText(ctx.files, settingsFile, text)) {
      ApplySettingsText(settings, text);
      return;
    }
    MakeSettingAttributes(settings);
    std::optional<std::string> program;
    if (round < kMaxConfigRounds) program = FindConfigProgram(ctx.files);
    if (program) {
      CommandLine line;
      line.command = *program;
      line.paths.emplace_back(settingsFile);
      RunCommand(ctx.files, ctx.screen, line);
      continue;
    }
    DefaultsNotice(ctx);
    return;
  }
}

}  // namespace tw
