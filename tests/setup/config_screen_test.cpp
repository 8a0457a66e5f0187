// The configuration program's screen on the in-memory console: a new file
// set up for this machine, a colour picked from the palette, a refused
// value, the question before leaving with changes, a missing directory.
#include "setup/config_screen.h"

#include <gtest/gtest.h>

#include "config/settings.h"
#include "files/drive_map.h"
#include "terminal/screen.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "test_console.h"

namespace tw {
namespace {

constexpr int kDown = 80, kF2 = 60, kAltC = 46;

class ConfigScreenTest : public ::testing::Test {
 protected:
  ConfigScreenTest() {
    std::filesystem::create_directories(dir.path() / "c");
    DriveMap map;
    map.Map('C', dir.path() / "c");
    files.emplace(std::move(map), tc.clock);
    files->ChangeDrive("C:");
  }
  ConfigEnd Run() {
    doc = LoadSettingsDocument(dir.path() / "tarnwick.cfg");
    return RunConfigScreen(tc.con, *files, doc);
  }
  void Down(int times) {
    for (int i = 0; i < times; ++i) tc.term.Scan(kDown);
  }
  // The row of the screen that lists key, or 0.
  int RowOf(std::string_view key) const {
    for (int row = kConfigFirstRow; row <= kConfigLastRow; ++row)
      if (tc.Text(row, 3, static_cast<int>(key.size()) + 1) == std::string(key) + " ") return row;
    return 0;
  }
  Settings ReadBack() const {
    Settings s;
    ApplySettingsText(s, dir.Read("tarnwick.cfg"));
    return s;
  }
  test::TestConsole tc;
  test::TempDir dir;
  std::optional<DosFiles> files;
  SettingsDocument doc;
};

TEST_F(ConfigScreenTest, ANewFileGetsDirectoriesOfDriveCAndEveryKey) {
  tc.term.Scan(kF2);
  EXPECT_EQ(Run(), ConfigEnd::Saved);
  // Before saving, the screen said where C:\qwk\ is on this machine.
  EXPECT_NE(tc.Row(23).find("/c/qwk (missing)"), std::string::npos)
      << tc.Row(23);
  const Settings s = ReadBack();
  EXPECT_EQ(s.qwkDir, "c:\\qwk\\");
  EXPECT_EQ(s.replyDir, "c:\\rep\\");
  EXPECT_EQ(s.editor, "edit");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "c" / "qwk"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "c" / "rep"));
  const std::string text = dir.Read("tarnwick.cfg");
  for (const SettingKey& key : SettingKeys())
    EXPECT_NE(text.find("\r\n" + std::string(key.key) + "="), std::string::npos) << key.key;
}

TEST_F(ConfigScreenTest, AColourFromThePaletteKeepsTheRestOfTheFile) {
  dir.Write("tarnwick.cfg", "; mine\r\nFOO=bar\r\nMSGFG=3\r\nQWKDIR=c:\\\r\n");
  Down(16);  // MSGFG
  tc.term.Key("\r").Scan(kDown).Scan(kDown).Key("\r").Scan(kF2);
  EXPECT_EQ(Run(), ConfigEnd::Saved);
  EXPECT_EQ(dir.Read("tarnwick.cfg"), "; mine\r\nFOO=bar\r\nMSGFG=5\r\nQWKDIR=c:\\\r\n");
}

TEST_F(ConfigScreenTest, TheSampleShowsThePairInItsColours) {
  dir.Write("tarnwick.cfg", "HIGHLITEFG=14\r\nHIGHLITEBG=4\r\n");
  tc.term.Key("\x1b");
  EXPECT_EQ(Run(), ConfigEnd::LeftUnsaved);
  const int row = RowOf("HIGHLITEBG");
  ASSERT_GT(row, 0);
  EXPECT_EQ(tc.Text(row, 73, 6), "Sample");
  EXPECT_EQ(tc.Attr(row, 73), MakeAttribute(14, 4));
}

TEST_F(ConfigScreenTest, AValueTheProgramWouldMisreadIsRefused) {
  dir.Write("tarnwick.cfg", "ARCHIVE=zip -q\r\n");
  Down(47);  // ARCHIVE
  tc.term.Key("\r").Scan(kAltC).Keys("zip --x=1").Key("\r");
  tc.term.Key(" ");      // the message's key
  tc.term.Key("\x1b");   // the text box again: cancelled
  tc.term.Key("\x1b");   // nothing changed: leaves without a question
  EXPECT_EQ(Run(), ConfigEnd::LeftUnsaved);
  EXPECT_EQ(dir.Read("tarnwick.cfg"), "ARCHIVE=zip -q\r\n");
  EXPECT_FALSE(doc.changed);
}

TEST_F(ConfigScreenTest, LeavingWithChangesAsks) {
  dir.Write("tarnwick.cfg", "BEEP=YES\r\n");
  Down(6);  // BEEP
  tc.term.Key("\r").Scan(kDown).Key("\r");  // NO
  tc.term.Key("\x1b").Key("n");
  EXPECT_EQ(Run(), ConfigEnd::LeftUnsaved);
  EXPECT_EQ(dir.Read("tarnwick.cfg"), "BEEP=YES\r\n");
}

// A key of fixed values is changed from its menu; Esc there keeps the value.
TEST_F(ConfigScreenTest, AFixedValueIsChosenFromItsMenu) {
  for (const bool chosen : {true, false}) {
    dir.Write("tarnwick.cfg", "BEEP=YES\r\n");
    Down(6);  // BEEP
    tc.term.Key("\r").Scan(kDown).Key(chosen ? "\r" : "\x1b").Scan(kF2);
    Run();
    EXPECT_EQ(dir.Read("tarnwick.cfg"), chosen ? "BEEP=NO\r\n" : "BEEP=YES\r\n") << chosen;
    EXPECT_TRUE(tc.term.ScriptEmpty()) << chosen;
  }
}

// Ctrl-C breaks off at once, changes or not, and saves nothing.
TEST_F(ConfigScreenTest, CtrlCLeavesWithoutSaving) {
  for (const bool change : {false, true}) {
    dir.Write("tarnwick.cfg", "BEEP=YES\r\n");
    if (change) {
      Down(6);  // BEEP
      tc.term.Key("\r").Scan(kDown).Key("\r");  // NO
    }
    tc.term.Key("\x03");
    EXPECT_EQ(Run(), ConfigEnd::LeftUnsaved) << change;
    EXPECT_TRUE(tc.term.ScriptEmpty()) << change;
    EXPECT_EQ(dir.Read("tarnwick.cfg"), "BEEP=YES\r\n") << change;
  }
}

TEST_F(ConfigScreenTest, AMissingDirectoryIsCreatedWhenTheUserSaysSo) {
  dir.Write("tarnwick.cfg", "QWKDIR=c:\\\r\n");
  tc.term.Key("\r").Scan(kAltC).Keys("c:\\Packets").Key("\r").Key("y").Key("\x1b").Key("y");
  EXPECT_EQ(Run(), ConfigEnd::Saved);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "c" / "Packets"));
  EXPECT_EQ(ReadBack().qwkDir, "c:\\Packets\\");
}

// "~" is the home directory for the configuration program too: the folder
// is made there and the setting keeps the "~" as typed.
TEST_F(ConfigScreenTest, AHomePathIsCreatedInTheHomeDirectory) {
  DriveMap map;
  map.Map('C', dir.path() / "c");
  map.Map('Z', "/");
  files.emplace(std::move(map), tc.clock);
  files->ChangeDrive("C:");
  std::filesystem::create_directories(dir.path() / "home");
  test::ScopedEnv home("HOME", (dir.path() / "home").string());
  dir.Write("tarnwick.cfg", "QWKDIR=c:\\\r\n");
  tc.term.Key("\r").Scan(kAltC).Keys("~/Packets").Key("\r").Key("y").Key("\x1b").Key("y");
  EXPECT_EQ(Run(), ConfigEnd::Saved);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "home" / "Packets"));
  EXPECT_EQ(dir.Read("tarnwick.cfg"), "QWKDIR=~/Packets\r\n");
}

TEST_F(ConfigScreenTest, TheMouseHighlightsChangesAndPicksFromThePalette) {
  dir.Write("tarnwick.cfg", "HDRFG=15\r\n");
  // HDRFG is the 15th key: row kConfigFirstRow + 14. The first click
  // highlights it, the second opens the palette, a click picks colour 9
  // (second column, second row of the palette).
  const int row = kConfigFirstRow + 14;
  tc.term.Click(row, 5, 1, 0.1).Click(row, 5, 1, 0.1).Click(6 + 1 + 1, 27 + 1 + 13 + 2, 1, 0.1);
  tc.term.Scan(kF2, 0.1);
  EXPECT_EQ(Run(), ConfigEnd::Saved);
  EXPECT_EQ(dir.Read("tarnwick.cfg"), "HDRFG=9\r\n");
}

}  // namespace
}  // namespace tw
