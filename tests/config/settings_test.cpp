/*
 * Checks how settings are read. ApplySettingsText applies KEY=value lines on top of the defaults:
 * it completes directory paths with a trailing backslash, upper-cases choice values, reads numbers
 * leniently and computes the colour attributes. ReadSettings is run through a fixture that maps
 * drive C to a temporary directory and supplies a console and a window manager. It finds the file
 * whatever its case and starts from the defaults on every read. It reports out-of-range lines in
 * one notice. When the file is missing, it runs a makecfg found on the drive, at most three times,
 * and falls back to the defaults with a notice.
 */
#include <gtest/gtest.h>

#include "config/read_settings.h"
#include "config/settings.h"
#include "terminal/console_command_screen.h"
#include "files/dos_files.h"
#include "temp_dir.h"
#include "test_console.h"
#include "ui/window_manager.h"

namespace tw {
namespace {

// Applies the text to a default-constructed Settings, so every field the text leaves alone keeps
// its default.
Settings FromText(std::string_view text) {
  Settings s;
  ApplySettingsText(s, text);
  return s;
}

TEST(Settings, OneDirectoryLineLeavesEverythingElseAtItsDefault) {
  Settings s = FromText("QWKDIR=d:\\packets\r\n");
  // A directory value without a trailing backslash gets one.
  EXPECT_EQ(s.qwkDir, "d:\\packets\\");
  Settings d;
  // d has its attributes computed from the default colours and serves as the reference for s,
  // whose attributes ApplySettingsText computed.
  MakeSettingAttributes(d);
  EXPECT_EQ(s.replyDir, "c:\\");
  EXPECT_EQ(s.editor, "edit");
  EXPECT_EQ(s.archive, "PKZIP -k");
  EXPECT_EQ(s.attr.status, d.attr.status);
  // The popup attribute puts the background in the high nibble: background 4 and foreground 15
  // give 4*16+15 = 79.
  EXPECT_EQ(s.attr.box, MakeAttribute(11, 5));
  EXPECT_EQ(s.attr.qwkPopup, 4 * 16 + 15);
}

TEST(Settings, ValuesAndCompletions) {
  struct Case {
    const char* line;
    // A pointer to a string member lets each case name the field it checks.
    std::string Settings::*field;
    const char* expected;
  } cases[] = {
      // Paths keep the case the user wrote.
      {"WORKDRIVE=e", &Settings::workDrive, "e:"},
      {"WORKDRIVE=E:", &Settings::workDrive, "E:"},
      {"EDITOR = q /x=5", &Settings::editor, "5"},
      {"TAGTYPE=", &Settings::tagType, "STICKY"},
      {"TAGTYPE=  \0 ", &Settings::tagType, "STICKY"},
      {"quotetype = par", &Settings::quoteType, "PAR"},
      {"REPLYDIR=/home/ann/rep", &Settings::replyDir, "/home/ann/rep\\"},
      {"REPLYDIR=/home/ann/rep/", &Settings::replyDir, "/home/ann/rep/"},
      {"QWKDIR=C:\\Mail\\Qwk", &Settings::qwkDir, "C:\\Mail\\Qwk\\"},
      // Commands and file names keep their case on this host.
      {"ARCHIVE=zip -j -q", &Settings::archive, "zip -j -q"},
      {"UNARCHIVE=unzip -o", &Settings::unarchive, "unzip -o"},
      {"SAVENAME=Saved.txt", &Settings::saveName, "Saved.txt"},
      {"NOTAKEY=abc", &Settings::qwkDir, "c:\\"},
      {"QWKDIR c:\\x", &Settings::qwkDir, "c:\\"},  // no "=": not a setting
  };
  // Each line is read alone into the defaults. "EDITOR = q /x=5" gives "5" because the value
  // starts after the last "=" within the first 40 columns. A line with an unknown key, or with no
  // "=", leaves qwkDir at "c:\".
  for (const auto& c : cases) {
    Settings s = FromText(c.line);
    EXPECT_EQ(s.*(c.field), c.expected) << c.line;
  }
}

// With 40 spaces, the second "=" lies past column 40, so the value starts after the first "=" and
// keeps everything after it.
TEST(Settings, ValueAfterColumn40BelongsToTheLastEqualsBeforeIt) {
  std::string line = "EDITOR=vim" + std::string(40, ' ') + "=x";
  Settings s = FromText(line);
  EXPECT_EQ(s.editor, "vim" + std::string(40, ' ') + "=x");
}

TEST(Settings, NumbersAndColours) {
  Settings s = FromText("BGCHAR=176\r\nHDRFG=YELLOW\r\nMSGBG=2.6\r\nSTATUSFG=20\r\nQWKPOPUPBG=1\r\n");
  EXPECT_EQ(s.bgChar, 176);
  // "YELLOW" is not a number and reads as 0.
  EXPECT_EQ(s.hdr.fg, 0);
  // 2.6 rounds to 3 rather than being cut to 2.
  EXPECT_EQ(s.msg.bg, 3);
  // A foreground of 20 is kept as written, not clamped to 15.
  EXPECT_EQ(s.attr.status, MakeAttribute(20, 3));  // foreground 16-31 blinks
  // QWKPOPUPBG=1 gives 1*16+15 = 31.
  EXPECT_EQ(s.attr.qwkPopup, 1 * 16 + 15);
  // SettingNumber skips leading spaces, takes a sign and digits and stops at the first other
  // character. Empty text gives 0, and a value beyond int range saturates at 2147483647.
  EXPECT_EQ(SettingNumber("  -7x"), -7);
  EXPECT_EQ(SettingNumber(""), 0);
  EXPECT_EQ(SettingNumber("99999999999"), 2147483647);
}

TEST(Settings, LaterLinesWinAndTheFirstMatchingKeyTakesTheValue) {
  Settings s = FromText("QWKSORT=NAME\nQWKSORT=date\n");
  // The later line wins, and the lower-case "date" still selects date order.
  EXPECT_TRUE(s.SortPacketsByDate());
  s = FromText("MESSAGESORT=number\n");
  EXPECT_FALSE(s.SortBySubject());
}

TEST(Settings, HomeAtTheStartOfAPathIsTheHomeDirectory) {
  struct Case {
    const char* value;
    const char* expected;
  } cases[] = {{"~/qwk", "/home/ann/qwk"},     {"~", "/home/ann/"},          {"$HOME/rep", "/home/ann/rep"},
               {"$HOME\\rep", "/home/ann/rep"}, {"~ann/qwk", "~ann/qwk"},    {"C:\\~\\qwk", "C:\\~\\qwk"},
               {"$HOMEDIR/x", "$HOMEDIR/x"},   {"/srv/~/qwk", "/srv/~/qwk"}};
  // Only a leading "~" or "$HOME" that stands alone or is followed by a separator is expanded; a
  // backslash after $HOME becomes "/". "~ann", "$HOMEDIR", and a "~" after the start are kept as
  // written.
  for (const Case& c : cases) EXPECT_EQ(ExpandHomePrefix(c.value, "/home/ann"), c.expected) << c.value;
  // With an empty home directory nothing is expanded, and a home directory ending in "/" does not
  // double the slash.
  EXPECT_EQ(ExpandHomePrefix("~/qwk", ""), "~/qwk");
  EXPECT_EQ(ExpandHomePrefix("~/qwk", "/home/ann/"), "/home/ann/qwk");
}

// Supplies what ReadSettings needs to show notices: a test console, drive C mapped to a temporary
// directory, a command screen and a window manager, all bundled in ctx.
struct ReadFixture : ::testing::Test {
  test::TestConsole t;
  test::TempDir dir;
  // The DriveMap is built by a lambda in the member initializer. This works only because dir is
  // declared above files and so already exists when the lambda runs.
  DosFiles files{[this] {
                   DriveMap m;
                   m.Map('C', dir.path());
                   return m;
                 }(),
                 t.clock};
  ConsoleCommandScreen screen{t.con};
  WindowManager windows;
  SettingsContext ctx{t.con, files, screen, windows};
  // Makes C the current drive, so relative names such as "tarnwick.cfg" resolve in the temporary
  // directory.
  void SetUp() override { files.ChangeDrive("C"); }
};

TEST_F(ReadFixture, ReadsTheFileFoundWithoutRegardToCase) {
  dir.Write("Tarnwick.CFG", "QWKDIR=c:\\qwk\r\nBEEP=no\r\n");
  Settings s;
  s.editor = "left over";
  // The file is on disk as "Tarnwick.CFG" but is found when asked for as "TARNWICK.CFG".
  ReadSettings(s, ctx, "TARNWICK.CFG");
  EXPECT_EQ(s.qwkDir, "c:\\qwk\\");
  EXPECT_FALSE(s.BeepOn());
  // The editor set before the read is reset to its default, not kept.
  EXPECT_EQ(s.editor, "edit");  // every read starts from the defaults
}

// A hand-edited colour or character out of range is said once, naming its
// line, and the key keeps its default; the other lines count as written.
TEST_F(ReadFixture, OutOfRangeValuesAreSaidAndTakeTheirDefaults) {
  dir.Write("tarnwick.cfg", "QWKDIR=c:\\qwk\r\nHIGHLITEFG=99\r\nBGCHAR=abc\r\nMSGFG=3\r\nBOXBG=8\r\n");
  // A single scripted key dismisses the one notice that lists all three bad lines.
  t.term.Key(" ", 0.5);
  Settings s;
  ReadSettings(s, ctx, "tarnwick.cfg");
  const Settings defaults;
  EXPECT_EQ(s.highlite.fg, defaults.highlite.fg);
  EXPECT_EQ(s.bgChar, defaults.bgChar);
  EXPECT_EQ(s.box.bg, defaults.box.bg);
  EXPECT_EQ(s.msg.fg, 3);
  EXPECT_EQ(s.qwkDir, "c:\\qwk\\");
  std::string shown;
  for (int row = 1; row <= 25; ++row) shown += t.term.lastScreen.RowText(row) + "\n";
  for (const char* said : {"Line 2: HIGHLITEFG is a colour number from 0 to 15",
                           "Line 3: BGCHAR is a character code from 0 to 255",
                           "Line 5: BOXBG is a colour number from 0 to 7"})
    EXPECT_NE(shown.find(said), std::string::npos) << said;
  // Valid lines are not mentioned.
  EXPECT_EQ(shown.find("Line 4"), std::string::npos);
  // The script is used up, so exactly one key was waited for; the window level of 0 shows the
  // notice was closed.
  EXPECT_TRUE(t.term.ScriptEmpty());
  EXPECT_EQ(windows.WindowLevel(), 0);
}

TEST_F(ReadFixture, ValuesInRangeAreTakenWithoutAWord) {
  // No key is scripted: a notice waiting for one would end the script.
  dir.Write("tarnwick.cfg", "HIGHLITEFG=12\r\nBGCHAR=176\r\nMSGBG=6.8\r\nBEEP=maybe\r\n");
  Settings s;
  ReadSettings(s, ctx, "tarnwick.cfg");
  EXPECT_EQ(s.highlite.fg, 12);
  EXPECT_EQ(s.bgChar, 176);
  // 6.8 rounds to 7, and an unknown BEEP value is taken without a notice.
  EXPECT_EQ(s.msg.bg, 7);
}

TEST_F(ReadFixture, MissingFileWithoutConfigProgramShowsTheNoticeAndUsesDefaults) {
  t.term.Key(" ", 0.5);
  Settings s;
  ReadSettings(s, ctx, "tarnwick.cfg");
  // What was on screen while the key was awaited.
  const Screen& shown = t.term.lastScreen;
  // What the notice showed while it waited for the key: its text, its colour and the corner of its
  // box frame.
  EXPECT_EQ(shown.Text(10, 20, 42), "Couldn't find MAKECFG.EXE, using defaults!");
  EXPECT_EQ(shown.At(10, 20).attr, 0x3F);
  EXPECT_EQ(shown.Text(11, 27, 27), "<press any key to continue>");
  EXPECT_EQ(shown.At(9, 16).ch, 0xC9);
  EXPECT_EQ(shown.At(9, 16).attr, 0x36);
  // Closed again, with the defaults in force.
  EXPECT_EQ(windows.WindowLevel(), 0);
  // After the key, the area where the notice stood is blank again.
  EXPECT_EQ(t.Text(10, 20, 5), "     ");
  EXPECT_EQ(s.qwkDir, "c:\\");
  EXPECT_EQ(s.attr.box, MakeAttribute(11, 5));
  EXPECT_TRUE(t.term.ScriptEmpty());
}

TEST_F(ReadFixture, ConfigProgramWritesTheFileThenItIsRead) {
  // The script writes a QWKDIR line to the path it gets as its first argument, and ReadSettings
  // then reads that file.
  dir.Write("makecfg", "#!/bin/sh\nprintf 'QWKDIR=c:\\\\written\\r\\n' > \"$1\"\n");
  // owner_all makes the script executable; without it the program would not run.
  std::filesystem::permissions(dir.path() / "makecfg", std::filesystem::perms::owner_all);
  Settings s;
  ReadSettings(s, ctx, "tarnwick.cfg");
  EXPECT_EQ(s.qwkDir, "c:\\written\\");
}

TEST_F(ReadFixture, ConfigProgramThatWritesNothingIsTriedAFewTimesOnly) {
  // The script only appends a line to runs.log on each run and never writes a settings file.
  dir.Write("makecfg", "#!/bin/sh\necho run >> runs.log\n");
  std::filesystem::permissions(dir.path() / "makecfg", std::filesystem::perms::owner_all);
  t.term.Key(" ", 0.5);
  Settings s;
  ReadSettings(s, ctx, "tarnwick.cfg");
  std::string log = dir.Read("runs.log");
  // Three runs, then the reader gives up and uses the defaults.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
  EXPECT_EQ(s.qwkDir, "c:\\");
  // It was found and ran: the notice says what happened instead.
  EXPECT_EQ(t.term.lastScreen.Text(10, 20, 40), "Settings were not saved, using defaults!");
}

}  // namespace
}  // namespace tw
