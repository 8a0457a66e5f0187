#include "config/read_settings.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_program.h"
#include "config/setting_keys.h"
#include "text/line_split.h"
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

// programRan: the configuration program ran but left no settings file (its
// changes were not saved), which is not the same as not finding it.
void DefaultsNotice(SettingsContext& ctx, bool programRan) {
  ctx.windows.Window(ctx.con, 1, WindowManager::kOpen, 9, 16, 12, 65, 0x36);
  ctx.con.PrintAt(programRan ? "Settings were not saved, using defaults!" : "Couldn't find MAKECFG.EXE, using defaults!",
                  10, 20, 0x3F);
  ctx.con.PrintAt("<press any key to continue>", 11, 27, 0x3E);
  ctx.con.WaitKey();
  ctx.windows.Window(ctx.con, 1, WindowManager::kClose, 9, 16, 12, 65, 0x36);
}

// Why a colour or character line holds a value the screen can not use, or
// nullopt: a number (fractions round) within the key's range.
std::optional<std::string> OutOfRange(const SettingKey& key, std::string_view value) {
  if (key.kind != SettingKind::Colour && key.kind != SettingKind::Number) return std::nullopt;
  const int max = key.kind == SettingKind::Number ? 255 : key.foreground ? kMaxForeground : kMaxBackground;
  const bool digits = std::any_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
  const int number = SettingNumber(value);
  if (digits && number >= 0 && number <= max) return std::nullopt;
  return std::string(key.key) + (key.kind == SettingKind::Number ? " is a character code" : " is a colour number") +
         " from 0 to " + std::to_string(max);
}

// Applies the file's lines as the settings reader does, except that a
// colour or character value out of range gives the key its default; what
// was wrong is returned, one text a line.
std::vector<std::string> ApplyCheckedSettings(Settings& settings, std::string_view text) {
  const Settings defaults;
  std::vector<std::string> warnings;
  int number = 0;
  for (const std::string& line : SplitLines(text)) {
    ++number;
    std::string key, value;
    const SettingKey* k = SplitSettingsLine(line, key, value) && !value.empty() ? FindSettingKey(key) : nullptr;
    const std::optional<std::string> wrong = k ? OutOfRange(*k, value) : std::nullopt;
    if (!wrong) {
      ApplySettingsLine(settings, line);
      continue;
    }
    if (k->kind == SettingKind::Number) {
      settings.bgChar = defaults.bgChar;
    } else {
      ColourPair& pair = settings.*(k->pair);
      const ColourPair& standard = defaults.*(k->pair);
      (k->foreground ? pair.fg : pair.bg) = k->foreground ? standard.fg : standard.bg;
    }
    warnings.push_back("Line " + std::to_string(number) + ": " + *wrong + ", the default is used.");
  }
  MakeSettingAttributes(settings);
  return warnings;
}

// Says once which lines of the settings file were not used.
void WarnAboutSettings(SettingsContext& ctx, std::string_view settingsFile, const std::vector<std::string>& warnings) {
  if (warnings.empty()) return;
  constexpr std::size_t kShownLines = 12;
  constexpr int kLeft = 6, kRight = 75, kWidth = kRight - kLeft - 3;
  const std::size_t shown = std::min(warnings.size(), kShownLines);
  const int top = 6;
  const int bottom = top + static_cast<int>(shown) + 3;
  ctx.windows.Window(ctx.con, 1, WindowManager::kOpen, top, kLeft, bottom, kRight, 0x36);
  std::string title = "Settings in " + std::string(settingsFile) + " not used:";
  ctx.con.PrintAt(title.substr(0, kWidth), top + 1, kLeft + 2, 0x3F);
  for (std::size_t i = 0; i < shown; ++i) {
    std::string line = warnings[i];
    if (i + 1 == shown && shown < warnings.size()) line = "... and " + std::to_string(warnings.size() - i) + " more";
    ctx.con.PrintAt(line.substr(0, kWidth), top + 2 + static_cast<int>(i), kLeft + 2, 0x3F);
  }
  ctx.con.PrintAt("<press any key to continue>", bottom - 1, 27, 0x3E);
  ctx.con.WaitKey();
  ctx.windows.Window(ctx.con, 1, WindowManager::kClose, top, kLeft, bottom, kRight, 0x36);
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
  bool programRan = false;
  for (int round = 0;; ++round) {
    std::string text;
    if (ctx.files.FileExists(settingsFile) && ReadFileText(ctx.files, settingsFile, text)) {
      WarnAboutSettings(ctx, settingsFile, ApplyCheckedSettings(settings, text));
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
      programRan = true;
      continue;
    }
    DefaultsNotice(ctx, programRan);
    return;
  }
}

}  // namespace tw
