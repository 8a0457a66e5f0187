// The reader's commands: moving between messages, paging, the mouse areas,
// the command menu, the mark, leaving the conference and the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "text/strings.h"
#include "reader_fixture.h"

namespace tw::test {
namespace {

struct MoveCase {
  const char* name;
  int start;
  std::vector<int> keys;  // characters, or minus a scan code
  std::string shown;      // "N of 5" from column 61
};

class MoveCommands : public ReaderTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveCommands, ShowsTheMessage) {
  const MoveCase& c = GetParam();
  Conference(1, "General");
  Messages(1, 5);
  OpenConference(1, c.start);
  for (int key : c.keys) {
    if (key < 0)
      tc.term.Scan(-key);
    else
      tc.term.Key(std::string(1, static_cast<char>(key)));
  }
  tc.term.Key("c");
  EXPECT_EQ(Read(), PacketExit::ToPacketList);
  EXPECT_EQ(ShownPosition(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Reader, MoveCommands,
    ::testing::Values(MoveCase{"Previous", 3, {'-'}, " 2 of 5   "},
                      MoveCase{"PreviousAtFirstWaits", 1, {'-'}, " 1 of 5   "},
                      MoveCase{"Next", 3, {'+'}, " 4 of 5   "},
                      MoveCase{"Home", 4, {-scan::kHome}, " 1 of 5   "},
                      MoveCase{"End", 2, {-scan::kEnd}, " 5 of 5   "},
                      MoveCase{"EndThenPrevious", 1, {-scan::kEnd, '-', '-'}, " 3 of 5   "},
                      MoveCase{"MouseNext", 1, {'+', '+'}, " 3 of 5   "}),
    [](const auto& info) { return std::string(info.param.name); });

// Locate finds every hit, the message on screen included, brings the row
// that holds it into view with the hit marked, and says when there are no
// more.
TEST_F(ReaderTest, LocateFindsEveryHitAndMarksIt) {
  Conference(1, "General");
  std::vector<std::string> lines = NumberedLines(300);
  lines[149] = "x LINE 150 here";
  TextMessage(1, lines);
  TextMessage(1, lines);
  TextMessage(1, NumberedLines(3));
  OpenConference(1, 1);
  tc.term.Key("l").Keys("LINE 150\r").Wait(1).Key("l").Key("\r").Wait(1).Key("l").Key("\r").Wait(1).Key("c");
  Read();
  const Screen* first = FirstWith(6, 2, "x LINE 150 here");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Text(1, 61, 10), " 1 of 3   ");
  EXPECT_EQ(first->At(6, 2).attr, settings.attr.msg);
  EXPECT_NE(first->At(6, 4).attr, settings.attr.msg);
  for (int col = 4; col < 12; ++col) EXPECT_EQ(first->At(6, col).attr, first->At(6, 4).attr) << col;
  EXPECT_EQ(first->At(6, 12).attr, settings.attr.msg);
  const Screen* second = LastWith(6, 2, "x LINE 150 here");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Text(1, 61, 10), " 2 of 3   ");
  EXPECT_NE(second->At(6, 4).attr, settings.attr.msg);
  bool toldNoMore = false;
  for (const Screen& screen : tc.term.screens)
    for (int row = 1; row <= 25; ++row)
      if (screen.RowText(row).find("No more matches") != std::string::npos) toldNoMore = true;
  EXPECT_TRUE(toldNoMore);
  EXPECT_EQ(ShownPosition(), " 2 of 3   ");
  EXPECT_EQ(LastText(6, 2, 15), "x LINE 150 here");
}

TEST_F(ReaderTest, HomeShowsReadFirstMessage) {
  Conference(1, "General");
  Messages(1, 3);
  OpenConference(1, 3);
  SetBit(Flags(), 1, 1);
  tc.term.Scan(scan::kHome).Key("c");
  Read();
  EXPECT_EQ(ShownPosition(), " 1 of 3   ");
}

struct PagingCase {
  const char* name;
  std::vector<int> scans;
  int topLine;
};

class PagingKeys : public ReaderTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(PagingKeys, MoveTopLine) {
  const PagingCase& c = GetParam();
  Conference(1, "General");
  TextMessage(1, NumberedLines(40));
  OpenConference(1);
  for (int code : c.scans) tc.term.Scan(code);
  tc.term.Key("c");
  Read();
  EXPECT_TRUE(AtLine(tc.term.lastScreen, c.topLine)) << LineLabelOf(tc.term.lastScreen);
  EXPECT_EQ(LastText(6, 2, 8), PadField("Line " + std::to_string(c.topLine), 8));
}

INSTANTIATE_TEST_SUITE_P(
    Reader, PagingKeys,
    ::testing::Values(PagingCase{"PgDn", {scan::kPgDn}, 18},
                      PagingCase{"PgDnTwice", {scan::kPgDn, scan::kPgDn}, 35},
                      PagingCase{"PgDnPastEnd", {scan::kPgDn, scan::kPgDn, scan::kPgDn}, 35},
                      PagingCase{"PgDnPgUp", {scan::kPgDn, scan::kPgUp}, 1},
                      PagingCase{"PgUpAtTop", {scan::kPgUp}, 1},
                      PagingCase{"Down", {scan::kDown, scan::kDown}, 3},
                      PagingCase{"Up", {scan::kDown, scan::kDown, scan::kUp}, 2},
                      PagingCase{"UpAtTop", {scan::kUp}, 1},
                      PagingCase{"CtrlEnd", {scan::kCtrlEnd}, 23},
                      PagingCase{"CtrlEndDown", {scan::kCtrlEnd, scan::kDown}, 23},
                      PagingCase{"CtrlHome", {scan::kCtrlEnd, scan::kCtrlHome}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, PgUpAfterTheEndKeepsAtEnd) {
  Conference(1, "General");
  TextMessage(1, NumberedLines(40));
  Messages(1, 1);
  OpenConference(1);
  tc.term.Scan(scan::kPgDn).Scan(scan::kPgDn).Scan(scan::kPgUp).Key(" ").Key("c");
  Read();
  EXPECT_EQ(ShownPosition(), " 2 of 2   ");
  EXPECT_TRUE(ReadBit(1));
}

// Space pages down until the end of the message has been shown, then moves on;
// each case leaves the end state set or cleared before Space.
struct SpaceCase {
  const char* name;
  std::vector<int> scans;  // keys before Space, on the first of two 40-line messages
  std::string shown;       // "N of 2" after Space
  int topLine;             // the top line Space left on screen
  bool firstRead;          // Space moved on past the first message
};

class SpaceAfterPaging : public ReaderTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(SpaceAfterPaging, PagesOrMovesOn) {
  const SpaceCase& c = GetParam();
  Conference(1, "General");
  TextMessage(1, NumberedLines(40));
  TextMessage(1, NumberedLines(40));
  OpenConference(1);
  for (int code : c.scans) tc.term.Scan(code);
  tc.term.Key(" ").Key("c");
  Read();
  EXPECT_EQ(ShownPosition(), c.shown);
  EXPECT_TRUE(AtLine(tc.term.lastScreen, c.topLine)) << LineLabelOf(tc.term.lastScreen);
  EXPECT_EQ(ReadBit(1), c.firstRead);
}

INSTANTIATE_TEST_SUITE_P(
    Reader, SpaceAfterPaging,
    ::testing::Values(
        SpaceCase{"UpAfterTheEnd", {scan::kPgDn, scan::kPgDn, scan::kUp}, " 1 of 2   ", 51, false},
        SpaceCase{"UpAfterCtrlEnd", {scan::kCtrlEnd, scan::kUp}, " 1 of 2   ", 39, false},
        SpaceCase{"CtrlEnd", {scan::kCtrlEnd}, " 2 of 2   ", 1, true},
        SpaceCase{"CtrlHomeAfterCtrlEnd", {scan::kCtrlEnd, scan::kCtrlHome}, " 2 of 2   ", 1, true},
        SpaceCase{"DownToTheLastTop", {scan::kPgDn, scan::kDown, scan::kDown, scan::kDown, scan::kDown, scan::kDown},
                  " 1 of 2   ", 40, false},
        SpaceCase{"DownPastTheLastTop",
                  {scan::kPgDn, scan::kDown, scan::kDown, scan::kDown, scan::kDown, scan::kDown, scan::kDown},
                  " 2 of 2   ", 1, true},
        SpaceCase{"HomeAfterTheEnd", {scan::kPgDn, scan::kPgDn, scan::kHome}, " 1 of 2   ", 18, false},
        SpaceCase{"EndAfterTheEnd", {scan::kPgDn, scan::kPgDn, scan::kEnd}, " 2 of 2   ", 18, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, SpaceSetsReadMarks) {
  Conference(1, "General");
  Messages(1, 4);
  OpenConference(1);
  tc.term.Key(" ").Key("\r").Key("-").Key("c");
  Read();
  EXPECT_EQ(ShownPosition(), " 2 of 4   ");
  EXPECT_TRUE(ReadBit(1));
  EXPECT_TRUE(ReadBit(2));
  EXPECT_FALSE(ReadBit(3));
  // Leaving through the Conferences command marks the slot visited only.
  EXPECT_TRUE(ReadBit(kVisitedBit));
  EXPECT_FALSE(ReadBit(kAllReadBit));
  EXPECT_EQ(session.list.entries[static_cast<std::size_t>(session.list.position - 1)][kMarkerIndex], kVisitedMarker);
  EXPECT_EQ(session.conference.messagePosition, 1);
}

TEST_F(ReaderTest, MarkAndReturnShowsReadMessage) {
  Conference(1, "General");
  Messages(1, 4);
  OpenConference(1, 2);
  tc.term.Key("m").Key("+").Key("+").Key("z").Key("c");
  Read();
  EXPECT_EQ(ShownPosition(), " 2 of 4   ");
  EXPECT_TRUE(ReadBit(2));
}

TEST_F(ReaderTest, KillOutsideRepliesOnlySoundsTheTone) {
  Conference(1, "General");
  Messages(1, 2);
  OpenConference(1);
  tc.term.Key("k");
  tc.term.Key("c");
  const int before = tc.term.bells;
  Read();
  EXPECT_EQ(tc.term.bells, before + 1);
  EXPECT_EQ(ShownPosition(), " 1 of 2   ");
}

TEST_F(ReaderTest, ExitEndsTheProgramWithAllRead) {
  Conference(1, "General");
  Messages(1, 3);
  OpenConference(1);
  tc.term.Key("x");
  EXPECT_EQ(Read(), PacketExit::EndProgram);
  EXPECT_TRUE(ReadBit(kAllReadBit));
}

TEST_F(ReaderTest, MouseAreas) {
  Conference(1, "General");
  Messages(1, 5);
  OpenConference(1, 3);
  // [>] next, then row 25 right half next, then [<] previous, then [«] first.
  tc.term.Click(1, 79, 1, 0.1).Click(25, 60, 1, 0.1).Click(2, 79, 1, 0.1).Click(3, 79, 1, 0.1).Key("c", 0.1);
  Read();
  ASSERT_NE(LastWith(1, 61, " 5 of 5 "), nullptr);
  EXPECT_EQ(ShownPosition(), " 1 of 5   ");
}

// A click is one command however late its release comes, as long as it
// comes within the time of a click once more after the new page is in view;
// a button held on repeats the command.
struct ClickCase {
  const char* name;
  int row;
  int col;
  double held;   // seconds from the press to its release
  bool paging;   // the click pages the text (else it moves to the next message)
  bool repeats;  // held long enough to repeat
};

class ClickCommands : public ReaderTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickCommands, OneClickIsOneCommand) {
  const ClickCase& c = GetParam();
  Conference(1, "General");
  TextMessage(1, NumberedLines(60));
  Messages(1, 4);
  OpenConference(1);
  tc.term.Mouse(c.row, c.col, 1, 0.1).Mouse(c.row, c.col, 0, c.held).Key("c", 0.5);
  Read();
  if (c.paging) {
    // One page down shows line 18 on top of the first message.
    const bool once = AtLine(tc.term.lastScreen, 18) && ShownPosition() == " 1 of 5   ";
    EXPECT_EQ(once, !c.repeats) << LastText(5, 60, 20) << ShownPosition();
  } else {
    EXPECT_EQ(ShownPosition() == " 2 of 5   ", !c.repeats) << ShownPosition();
    EXPECT_NE(ShownPosition(), " 1 of 5   ");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reader, ClickCommands,
    ::testing::Values(ClickCase{"NextInOneRead", 1, 79, 0, false, false},
                      ClickCase{"NextReleasedSoon", 1, 79, 0.1, false, false},
                      ClickCase{"NextReleasedLate", 1, 79, 0.3, false, false},
                      ClickCase{"NextHeld", 1, 79, 1.5, false, true},
                      ClickCase{"PageInOneRead", 20, 40, 0, true, false},
                      ClickCase{"PageReleasedLate", 20, 40, 0.3, true, false},
                      ClickCase{"PageHeld", 20, 40, 1.5, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, RightClickRightHalfLeavesTheConference) {
  Conference(1, "General");
  Messages(1, 2);
  OpenConference(1);
  tc.term.Click(10, 60, 2);
  EXPECT_EQ(Read(), PacketExit::ToPacketList);
  EXPECT_TRUE(ReadBit(kVisitedBit));
}

// The items the menu's bar was on, in the order the screens showed them.
std::vector<std::string> BarItems(const std::vector<Screen>& screens, int barAttr) {
  std::vector<std::string> items;
  for (const Screen& screen : screens) {
    for (int row = 7; row <= 22; ++row) {
      if (screen.At(row, 61).attr != barAttr) continue;
      const std::string text = screen.Text(row, 62, 13);
      if (items.empty() || items.back() != text) items.push_back(text);
    }
  }
  return items;
}

TEST_F(ReaderTest, CommandMenuFirstLetterSearch) {
  Conference(1, "General");
  Messages(1, 2);
  OpenConference(1);
  tc.term.Scan(scan::kF1).Key("s", 0.1).Key("s", 0.1).Key("s", 0.1).Key("\x1b", 0.1).Key("c", 0.1);
  Read();
  const std::vector<std::string> expected = {"Reply (edit) ", "Save         ", "sTeal tagline", "shell        "};
  EXPECT_EQ(BarItems(tc.term.screens, popupColours.bar), expected);
  // Esc closed the menu: the text window is back.
  EXPECT_EQ(LastText(7, 60, 15), std::string(15, ' '));
}

TEST_F(ReaderTest, CommandMenuRunsTheChosenCommand) {
  Conference(1, "General");
  Messages(1, 3);
  OpenConference(1);
  // "c" moves to Conferences; Enter runs it.
  tc.term.Scan(scan::kF1).Key("c").Key("\r");
  EXPECT_EQ(Read(), PacketExit::ToPacketList);
  EXPECT_TRUE(ReadBit(kVisitedBit));
}

// Configure in the reader: the configuration program runs and the settings
// are read again, but the open packet keeps its directories and sort order.
TEST_F(ReaderTest, ConfigureReadsTheSettingsAgainButKeepsThePacketsDirectories) {
  Conference(1, "General");
  Messages(1, 2);
  OpenConference(1);
  files.ChangeDrive("C:");
  files.ChangeDir("\\");
  const std::filesystem::path program = dir.Write(
      "makecfg", "#!/bin/sh\nprintf 'QWKDIR=C:\\\\NEW\\r\\nSAVENAME=after.sav\\r\\nMESSAGESORT=SUBJECT\\r\\n' > tarnwick.cfg\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  settings.qwkDir = "C:\\QWK\\";
  settings.saveName = "before.sav";
  tc.term.Scan(scan::kAltC, 0.2).Key("c", 0.5);
  Read();
  EXPECT_EQ(tc.term.suspends, 1);
  EXPECT_EQ(settings.saveName, "after.sav");
  EXPECT_EQ(settings.qwkDir, "C:\\QWK\\");
  EXPECT_EQ(settings.messageSort, "NUMBER");
}

TEST_F(ReaderTest, ConfigureWithoutTheProgramSaysSoAndChangesNothing) {
  Conference(1, "General");
  Messages(1, 2);
  OpenConference(1);
  files.ChangeDrive("C:");
  files.ChangeDir("\\");
  settings.saveName = "before.sav";
  tc.term.Scan(scan::kAltC, 0.2).Key(" ", 0.5).Key("c", 0.5);
  Read();
  EXPECT_EQ(tc.term.suspends, 0);
  EXPECT_EQ(settings.saveName, "before.sav");
  EXPECT_NE(FirstWith(19, 17, "The supplied .CFG does not exist!"), nullptr);
}

// The shell comes back to the drive and directory it left, whatever the
// shell did.
TEST_F(ReaderTest, ShellComesBackToTheSamePlace) {
  Conference(1, "General");
  Messages(1, 2);
  OpenConference(1);
  files.ChangeDrive("C:");
  files.ChangeDir("\\TW$$WORK");
  const std::filesystem::path shell = dir.Write("fake-shell", "#!/bin/sh\ncd / && pwd > \"$0.out\"\n");
  std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
  const char* oldShell = std::getenv("SHELL");
  const std::string saved = oldShell ? oldShell : "";
  setenv("SHELL", shell.c_str(), 1);
  tc.term.Scan(scan::kAltL, 0.2).Key("c", 0.5);
  Read();
  if (oldShell) setenv("SHELL", saved.c_str(), 1); else unsetenv("SHELL");
  EXPECT_EQ(tc.term.suspends, 1);
  EXPECT_EQ(dir.Read("fake-shell.out"), "/\n");
  EXPECT_EQ(files.CurrentDir(""), "\\TW$$WORK");
}

}  // namespace
}  // namespace tw::test
