// Start-up: the home directory, the settings file named by the command line,
// the defaults notice, the reply directory question, the twit list, and the
// error trap.
#include "app/start_up.h"

#include "app_fixture.h"
#include "text/strings.h"

namespace tw::test {
namespace {

TEST_F(AppTest, HomeDirectoryFromTheVariable) {
  std::filesystem::create_directories(dir.path() / "home/sub");
  struct Case {
    std::string value;
    char drive;
    const char* directory;
  } cases[] = {
      {"C:\\HOME\\", 'C', "\\home"},
      {"C:\\HOME", 'C', "\\home"},
      {"c:/home/sub/", 'C', "\\home\\sub"},
      {"C:", 'C', "\\home"},   // only the drive: its directory stays
      {"C:\\", 'C', "\\home"},  // the same with a backslash
      {"\\", 'C', "\\"},
      {"SUB", 'C', "\\home\\sub"},
      {(dir.path() / "home").string() + "/", 'C', "\\home"},  // a host path
      {"C:\\MISSING", 'C', "\\home"},                         // silently stays
  };
  for (const Case& c : cases) {
    DriveMap map;
    map.Map('C', dir.path());
    map.Map('Z', "/");
    DosFiles dos(std::move(map), tc.clock);
    dos.ChangeDrive("C:");
    dos.ChangeDir("\\HOME");
    SetUpHomeDirectory(dos, c.value);
    EXPECT_EQ(dos.CurrentDrive(), c.drive) << c.value;
    EXPECT_EQ(dos.CurrentDir(""), c.directory) << c.value;
    EXPECT_EQ(dos.DosError(), 0);
  }
}

TEST(HomeDirectory, WithoutTheVariableTheHomeIsTheConfigDirectory) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<std::filesystem::path> expected;
  } cases[] = {
      {"/x/conf", "/home/ann", std::filesystem::path("/x/conf/tarnwick")},
      {nullptr, "/home/ann", std::filesystem::path("/home/ann/.config/tarnwick")},
      {"", "/home/ann", std::filesystem::path("/home/ann/.config/tarnwick")},
      // A relative XDG_CONFIG_HOME is not to be used.
      {"conf", "/home/ann", std::filesystem::path("/home/ann/.config/tarnwick")},
      {nullptr, nullptr, std::nullopt},
      {nullptr, "relative", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultHomeDirectory(c.xdg, c.home), c.expected)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

TEST_F(AppTest, WithoutSettingsTheDefaultsNoticeShowsAndDefaultsApply) {
  Key(" ");  // the notice's key
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(EverShown(10, "Couldn't find MAKECFG.EXE, using defaults!"));
  EXPECT_TRUE(EverShown(11, "<press any key to continue>"));
  // REPLYDIR "c:\" is a bare drive: no question.
  EXPECT_FALSE(EverShown("Your REP directory"));
  EXPECT_EQ(Shown(25, 2, 8), "c:\\*.q??");
  EXPECT_EQ(app->state.packetSortMode, "DATE");
}

TEST_F(AppTest, CommandLineNamesTheSettingsFileInCapitals) {
  dir.Write("home/other.cfg", "QWKDIR=C:\\REP\r\nREPLYDIR=C:\\REP\r\nQWKSORT=name\r\n");
  Settings();
  Esc();
  ASSERT_EQ(Run("  other.cfg"), 0);
  EXPECT_EQ(app->commandLine, "OTHER.CFG");
  EXPECT_EQ(app->state.settings.qwkDir, "C:\\REP\\");
  EXPECT_EQ(app->state.packetSortMode, "NAME");
}

TEST(ProgramCommandLineTest, LeadingBlanksGoAndLettersBecomeCapitals) {
  EXPECT_EQ(ProgramCommandLine("   my.cfg /b"), "MY.CFG /B");
  EXPECT_EQ(ProgramCommandLine("   "), "");
  EXPECT_EQ(ProgramCommandLine("\xE4x"), "\xE4X");
}

TEST_F(AppTest, ReplyDirectoryIsCreatedWhenTheAnswerIsYes) {
  // The directory gets the name as the settings wrote it, in its own case.
  const std::pair<const char*, const char*> cases[] = {{"y", "NEWREP"}, {"\r", "NewRep"}, {"y", "newrep"}};
  for (const auto& [answer, name] : cases) {
    Settings("QWKDIR=C:\\QWK\r\nREPLYDIR=C:\\" + std::string(name) + "\r\n");
    tc.term.Wait(5);  // after the tune
    Key(answer);
    Esc();
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(EverShown("Your REP directory doesn't exist, create it?"));
    std::vector<std::string> created;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.is_directory() && EqualsNoCase(entry.path().filename().string(), "NEWREP"))
        created.push_back(entry.path().filename().string());
    EXPECT_EQ(created, std::vector<std::string>{name}) << answer;
    EXPECT_TRUE(EverShown(25, "Tarnwick v1.0"));
    std::filesystem::remove(dir.path() / name);
  }
}

TEST_F(AppTest, RefusingTheReplyDirectoryEndsAfterTheSecondMessage) {
  Settings("QWKDIR=C:\\QWK\r\nREPLYDIR=C:\\NEWREP\r\n");
  tc.term.Wait(5);
  Key("\x1b");
  tc.term.Wait(5);
  Key(" ");
  ASSERT_EQ(Run(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "NEWREP"));
  // The message stays on the screen; the packet list never showed.
  EXPECT_NE(tc.con.screen().RowText(13).find("I can not continue without a REP directory!"),
            std::string::npos);
  EXPECT_FALSE(EverShown(25, "Tarnwick v1.0"));
  EXPECT_TRUE(tc.term.ScriptEmpty());
}

TEST_F(AppTest, TwitListIsLoadedWhenPresent) {
  Settings();
  dir.Write("home/tarnwick.twt", "Annoying Person\r\nSpam Topic\r\n");
  Esc();
  ASSERT_EQ(Run(), 0);
  ASSERT_EQ(app->state.twitList.size(), 2u);
  EXPECT_EQ(app->state.twitList[1], "Spam Topic");
}

TEST_F(AppTest, RaisedErrorShowsTheTrapMessageAndEnds) {
  // A reply directory on a drive that does not exist cannot be created.
  Settings("QWKDIR=C:\\QWK\r\nREPLYDIR=Q:\\REP\r\n");
  tc.term.Wait(5);
  Key("y");
  Key(" ");
  ASSERT_EQ(Run(), 1) << "an end by an error is no success";
  EXPECT_TRUE(EverShown(17, "Oh no, looks like an error: 76 Path not found"));
  EXPECT_FALSE(tc.con.StatusClockRunning());
  EXPECT_TRUE(tc.term.ScriptEmpty());
}

}  // namespace
}  // namespace tw::test
