#pragma once
// A complete program instance for screen tests: the memory console, drive C:
// on a temporary directory (home C:\HOME, packets C:\QWK, replies C:\REP),
// keys scripted before Run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "terminal/console_command_screen.h"
#include "recording_console.h"
#include "temp_dir.h"
#include "terminal/terminal_memory.h"

namespace tw::test {

inline constexpr std::string_view kStandardSettings = "QWKDIR=C:\\QWK\r\nREPLYDIR=C:\\REP\r\n";

class AppTest : public ::testing::Test {
 protected:
  TempDir dir;
  RecordingConsole tc;
  ConsoleCommandScreen commandScreen{tc.con};
  std::unique_ptr<DosFiles> files;
  std::unique_ptr<App> app;

  AppTest() {
    std::filesystem::create_directories(dir.path() / "home");
    std::filesystem::create_directories(dir.path() / "qwk");
    std::filesystem::create_directories(dir.path() / "rep");
  }
  // The program's background removals finish before the files are looked at
  // or the temporary root goes.
  ~AppTest() override { AwaitBackground(); }
  void AwaitBackground() {
    if (app) app->background.WaitAll();
  }

  void Settings(std::string_view text = kStandardSettings) const {
    dir.Write("home/tarnwick.cfg", text);
  }
  // A file with the given local modification time ("1993-06-01 22:00").
  std::filesystem::path File(const std::string& relative, const std::string& stamp = "2024-01-02 10:00",
                             std::string_view content = "PK") const {
    auto path = dir.Write(relative, content);
    std::tm tm{};
    std::sscanf(stamp.c_str(), "%d-%d-%d %d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                &tm.tm_min);
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::mktime(&tm);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    return path;
  }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(dir.path() / relative);
  }

  // Builds the program and runs it until it ends.
  int Run(std::string commandLine = {}, std::optional<std::string> home = "C:\\HOME") {
    Make(std::move(commandLine), std::move(home));
    return app->Run();
  }
  // Builds the program without running it.
  void Make(std::string commandLine = {}, std::optional<std::string> home = "C:\\HOME") {
    DriveMap map;
    map.Map('C', dir.path());
    map.Map('Z', "/");
    AwaitBackground();
    files = std::make_unique<DosFiles>(std::move(map), tc.clock);
    app = std::make_unique<App>(tc.con, *files, commandScreen,
                                StartOptions{std::move(commandLine), std::move(home)});
  }

  // Script helpers.
  void Key(std::string_view key) { tc.term.Key(key, 0.2); }
  void Keys(std::string_view keys) { tc.term.Keys(keys, 0.2); }
  void Alt(int scanCode) { tc.term.Scan(scanCode, 0.2); }
  // A click as a hand makes it: the release a little after the press.
  void Click(int row, int col) { tc.term.Mouse(row, col, 1, 0.3).Mouse(row, col, 0, 0.1); }
  void Esc() { tc.term.Key("\x1b", 0.5); }

  // What the user saw while the program last waited.
  std::string Shown(int row, int col, int len) const {
    return tc.term.lastScreen.Text(row, col, len);
  }
  std::string ShownRow(int row) const { return tc.term.lastScreen.RowText(row); }
  int ShownAttr(int row, int col) const { return tc.term.lastScreen.At(row, col).attr; }
  // Whether any screen shown so far held text on the row.
  bool EverShown(int row, std::string_view text) const {
    for (const Screen& screen : tc.term.screens)
      if (screen.RowText(row).find(text) != std::string::npos) return true;
    return false;
  }
  bool EverShown(std::string_view text) const {
    for (int r = 1; r <= kScreenRows; ++r)
      if (EverShown(r, text)) return true;
    return false;
  }
};

}  // namespace tw::test
