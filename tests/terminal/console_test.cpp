/*
 * Drives the Console through TestConsole, whose memory terminal replays scripted keys, mouse
 * reports and resizes at virtual-clock times and counts presents, bells, suspends and waits. Each
 * test builds a fresh console, acts on it, and checks cells, attributes, cursor or those counters.
 * Together the expectations fix the console's rules: 1-based coordinates on a 25 by 80 screen, row
 * 25 spared by scrolling and clearing, and input taken in arrival order but filtered by when and
 * how it is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_console.h"

namespace tw {
namespace {

using test::TestConsole;

// Only six cells fit from column 75 to 80, so "GHIJ" lands on row 6 in columns 1 to 4 with the
// same attribute, and column 5 stays blank.
TEST(DirectWrites, PrintAtWrapsToNextRowPastColumn80) {
  TestConsole t;
  t.con.PrintAt("ABCDEFGHIJ", 5, 75, 0x1E);
  EXPECT_EQ(t.Text(5, 75, 6), "ABCDEF");
  EXPECT_EQ(t.Text(6, 1, 4), "GHIJ");
  EXPECT_EQ(t.Attr(6, 4), 0x1E);
  EXPECT_EQ(t.Char(6, 5), ' ');
  EXPECT_EQ(t.con.CursorRow(), 1);  // direct writes leave the cursor alone
  EXPECT_EQ(t.con.CursorColumn(), 1);
}

// From row 25, column 79 only two cells remain, so 'Z' is dropped instead of wrapping round to row
// 1.
TEST(DirectWrites, WritesPastTheLastCellStopThere) {
  TestConsole t;
  t.con.PrintAt("XYZ", 25, 79, 7);
  EXPECT_EQ(t.Text(25, 79, 2), "XY");
  EXPECT_EQ(t.Char(1, 1), ' ');
}

// Passing kKeepAttribute to PrintAt and ClearRect changes characters only, so the 0x70 painted
// over columns 10 to 30 survives both calls.
TEST(DirectWrites, KeepAttributeChangesOnlyCharacters) {
  TestConsole t;
  t.con.PaintRect(3, 10, 3, 30, 0x70);
  t.con.PrintAt("menu item", 3, 12, kKeepAttribute);
  EXPECT_EQ(t.Text(3, 12, 9), "menu item");
  for (int c = 10; c <= 30; ++c) EXPECT_EQ(t.Attr(3, c), 0x70) << c;
  t.con.ClearRect(3, 12, 3, 20, kKeepAttribute);
  EXPECT_EQ(t.Text(3, 12, 9), std::string(9, ' '));
  EXPECT_EQ(t.Attr(3, 15), 0x70);
}

TEST(Attributes, MakeAndSplit) {
  struct Case {
    int fg, bg, attr;
  } cases[] = {{15, 1, 31}, {20, 7, 244}, {7, 0, 7}, {31, 7, 255}, {8, 0, 8}};
  // An attribute is fg + 16 * bg, and a foreground of 16 to 31 adds 128 to fg - 16. For example
  // {20, 7} gives 128 + 4 + 112 = 244, and SplitAttribute turns 244 back into 20 and 7.
  for (auto c : cases) {
    EXPECT_EQ(MakeAttribute(c.fg, c.bg), c.attr);
    int fg = -1, bg = -1;
    SplitAttribute(c.attr, fg, bg);
    EXPECT_EQ(fg, c.fg);
    EXPECT_EQ(bg, c.bg);
  }
}

TEST(Frames, DoubleLineFrameLeavesInteriorAlone) {
  TestConsole t;
  // The text is written before the frame so the test can show that DrawFrame draws the border
  // only. The interior keeps its 0x07 while the border takes 0x1F.
  t.con.PrintAt("inside", 11, 22, 0x07);
  t.con.DrawFrame(10, 20, 12, 30, 2, 0x1F);
  EXPECT_EQ(t.Text(10, 20, 11), "\xC9" + std::string(9, '\xCD') + "\xBB");
  EXPECT_EQ(t.Char(11, 20), 0xBA);
  EXPECT_EQ(t.Char(11, 30), 0xBA);
  EXPECT_EQ(t.Text(11, 21, 9), " inside  ");
  EXPECT_EQ(t.Attr(11, 22), 0x07);
  EXPECT_EQ(t.Text(12, 20, 11), "\xC8" + std::string(9, '\xCD') + "\xBC");
  EXPECT_EQ(t.Attr(12, 25), 0x1F);
}

TEST(Frames, StylesPickTheirCorners) {
  struct Case {
    int style;
    unsigned char h, v, tl, tr, bl, br;
  } cases[] = {{1, 196, 179, 218, 191, 192, 217},
               {3, 205, 179, 213, 184, 212, 190},
               {4, 196, 186, 214, 183, 211, 189},
               {219, 219, 219, 219, 219, 219, 219}};
  // Each style is checked on a fresh console at every corner, the middle of the top edge and both
  // side edges. With style 219, every part of the frame is character 219.
  for (auto c : cases) {
    TestConsole t;
    t.con.DrawFrame(2, 2, 5, 9, c.style, 7);
    EXPECT_EQ(t.Char(2, 2), c.tl) << c.style;
    EXPECT_EQ(t.Char(2, 5), c.h) << c.style;
    EXPECT_EQ(t.Char(2, 9), c.tr) << c.style;
    EXPECT_EQ(t.Char(3, 2), c.v) << c.style;
    EXPECT_EQ(t.Char(4, 9), c.v) << c.style;
    EXPECT_EQ(t.Char(5, 2), c.bl) << c.style;
    EXPECT_EQ(t.Char(5, 9), c.br) << c.style;
  }
}

TEST(SavedAreas, RestoreBringsBackCellsAndAttributes) {
  TestConsole t;
  // Row r is filled with letter 'A' + r in attribute r, so any cell restored to the wrong place
  // would differ from the copy.
  for (int r = 1; r <= 25; ++r) t.con.PrintAt(std::string(80, static_cast<char>('A' + r)), r, 1, r);
  Screen before = t.con.screen();
  SavedArea area;
  t.con.SaveRect(4, 10, 20, 70, area);
  EXPECT_EQ(static_cast<int>(area.size()), Console::RectCells(4, 10, 20, 70));
  t.con.ClearRect(4, 10, 20, 70, 0x4F);
  t.con.DrawFrame(4, 10, 20, 70, 2, 0x4F);
  // The whole screen is compared, not just the rectangle, so the check also proves that clearing,
  // framing and restoring touched nothing outside it.
  t.con.RestoreRect(4, 10, 20, 70, area);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(t.con.screen().At(r, c), before.At(r, c)) << r << "," << c;
}

TEST(PrintBlock, CutsPadsAndKeepsRowsInsideTheBlock) {
  TestConsole t;
  std::vector<std::string> items = {"first item", "2nd", "a very long third item"};
  t.con.Locate(3, 5);
  // With the cursor at row 3, column 5, the block spans 4 rows of 8 cells. Each item shows from
  // its third character, cut or padded to 8, so "first item" becomes "rst item" and "2nd" becomes
  // "d".
  t.con.PrintBlock(items, 4, 3, 8, 0x1F);
  EXPECT_EQ(t.Text(3, 5, 8), "rst item");
  EXPECT_EQ(t.Text(4, 5, 8), "d       ");
  EXPECT_EQ(t.Text(5, 5, 8), "very lon");
  EXPECT_EQ(t.Text(6, 5, 8), std::string(8, ' '));  // past the span: blank
  EXPECT_EQ(t.Char(3, 13), ' ');
  // Column 13, just past the block, keeps the default blank and attribute 7.
  EXPECT_EQ(t.Attr(3, 13), 7);
}

TEST(CursorOutput, LineEndOnRow24ScrollsRows1To24Only) {
  TestConsole t;
  t.con.PrintAt("status line", 25, 1, 0x70);
  t.con.SetColor(14, 1);
  t.con.PrintText("top", true);
  t.con.Locate(24, 1);
  t.con.PrintText("bottom", true);
  // The line end on row 24 scrolls rows 1 to 24 up by one, so "bottom" moves to row 23. The new
  // row 24 is blank in the current colour, and row 25 keeps its text and 0x70.
  EXPECT_EQ(t.Text(23, 1, 6), "bottom");
  EXPECT_EQ(t.Text(24, 1, 6), "      ");
  EXPECT_EQ(t.Attr(24, 1), MakeAttribute(14, 1));
  EXPECT_EQ(t.Text(25, 1, 11), "status line");
  EXPECT_EQ(t.Attr(25, 1), 0x70);
  EXPECT_EQ(t.con.CursorRow(), 24);
  EXPECT_EQ(t.con.CursorColumn(), 1);
  // "top" scrolled off row 1.
  EXPECT_EQ(t.Text(1, 1, 3), "   ");
}

TEST(CursorOutput, LineEndOnRow25ScrollsAndContinuesOnRow24) {
  TestConsole t;
  t.con.PrintAt("keep", 25, 70, 7);
  t.con.Locate(25, 1);
  t.con.PrintText("on 25", true);
  // A line end on row 25 leaves its text in place and moves the cursor back to row 24. "keep" at
  // column 70 also survives.
  EXPECT_EQ(t.con.CursorRow(), 24);
  EXPECT_EQ(t.Text(25, 1, 5), "on 25");
  EXPECT_EQ(t.Text(25, 70, 4), "keep");
}

TEST(CursorOutput, ExactlyEightyCharactersAndLineEndAdvanceOneRow) {
  TestConsole t;
  // The wrap after column 80 and the line end do not add up, so "next" starts on row 2, not row 3.
  t.con.PrintText(std::string(80, 'x'), true);
  t.con.PrintText("next", false);
  EXPECT_EQ(t.Text(2, 1, 4), "next");
  EXPECT_EQ(t.con.CursorRow(), 2);
  EXPECT_EQ(t.con.CursorColumn(), 5);
}

TEST(CursorOutput, ClearScreenKeepsStatusRowAndHomesCursor) {
  TestConsole t;
  t.con.PrintAt("status", 25, 1, 0x70);
  t.con.PrintAt("text", 24, 1, 7);
  t.con.SetColor(7, 1);
  t.con.Locate(10, 10);
  // Rows 1 to 24 are blanked in the current colour MakeAttribute(7, 1) and the cursor goes home.
  // Row 25 is read back with ScreenCell, where 0 asks for the character and 1 for the attribute.
  t.con.ClearScreen();
  EXPECT_EQ(t.Text(24, 1, 4), "    ");
  EXPECT_EQ(t.Attr(1, 1), MakeAttribute(7, 1));
  EXPECT_EQ(t.Text(25, 1, 6), "status");
  EXPECT_EQ(t.con.CursorRow(), 1);
  EXPECT_EQ(t.con.CursorColumn(), 1);
  EXPECT_EQ(t.con.ScreenCell(25, 1, 0), 's');
  EXPECT_EQ(t.con.ScreenCell(25, 1, 1), 0x70);
}

TEST(Keyboard, KeyNumbers) {
  // An empty key gives 0 and a single byte gives its value, so 0xE9 stays positive. An extended
  // key gives minus its scan code, so Up gives -72.
  EXPECT_EQ(KeyNumber(""), 0);
  EXPECT_EQ(KeyNumber("a"), 97);
  EXPECT_EQ(KeyNumber(ExtendedKey(scan::kUp)), -72);
  EXPECT_EQ(KeyNumber(ExtendedKey(scan::kF1)), -59);
  EXPECT_EQ(KeyNumber("\xE9"), 0xE9);
  // AltLetterScan takes 'c' and 'D' alike and returns 0 for a non-letter such as '1'.
  EXPECT_EQ(AltLetterScan('c'), 46);
  EXPECT_EQ(AltLetterScan('D'), 32);
  EXPECT_EQ(AltLetterScan('l'), 38);
  EXPECT_EQ(AltLetterScan('1'), 0);
}

// With no key waiting ReadKey gives up by the status clock's next second at
// the latest, so that the clock keeps going while a screen polls.
TEST(Keyboard, ReadKeyGivesUpByTheClocksNextSecond) {
  TestConsole t;
  t.con.StatusClock(25, 69, 7, 1);
  t.term.Key("z", 10.0);
  double before = t.clock.Now();
  // The clock was just drawn: the first look returns at once for whatever
  // the screen draws next, the second waits.
  EXPECT_EQ(t.con.ReadKey(), "");
  EXPECT_EQ(t.clock.Now(), before);
  EXPECT_EQ(t.con.ReadKey(), "");
  // The key is due only at 10 s, so this wait ends because of the clock's next second, not because
  // of input.
  EXPECT_GT(t.clock.Now() - before, 0.0);
  EXPECT_LT(t.clock.Now() - before, 1.0);
}

TEST(Keyboard, WaitKeyDropsTypeAheadAndMapsExtendedKeys) {
  TestConsole t;
  t.term.Key("x").Scan(scan::kUp, 1.0).Key("a", 1.0);
  t.con.Delay(5);  // "x" arrives while nobody reads
  // WaitKey throws away the already queued "x" and waits for Up, which comes back as minus its
  // scan code.
  EXPECT_EQ(t.con.WaitKey(), -72);
  EXPECT_EQ(t.con.WaitKey(), 97);
}

// One AskYesNo case: the key typed, the answer string afterwards, and the key number it reports.
struct YesNoCase {
  std::string key;
  std::string answerAfter;
  int keyOut;
};

// Each case types one key over a starting answer of "N", and only "y" turns it into "Y". Letters
// come back upper-cased ('y' as 89, 'q' as 'Q'), Enter and Escape as 13 and 27, Up as -72, and a
// space as 0.
TEST(AskYesNo, AnswersAndKeys) {
  const YesNoCase cases[] = {
      {"y", "Y", 89}, {"N", "N", 78}, {"\r", "N", 13}, {"\x1b", "N", 27},
      {ExtendedKey(scan::kUp), "N", -72}, {" ", "N", 0}, {"q", "N", 'Q'},
  };
  for (const auto& c : cases) {
    TestConsole t;
    t.con.SetCursorShape(CursorShape::HalfBlock);
    t.term.Key(c.key);
    std::string answer = "N";
    int key = -999;
    t.con.AskYesNo(answer, "Delete? ", key, 0x70, 0x1E, 13, 20);
    EXPECT_EQ(answer, c.answerAfter);
    EXPECT_EQ(key, c.keyOut);
    EXPECT_EQ(t.Text(13, 20, 9), "Delete? " + c.answerAfter);
    EXPECT_EQ(t.Attr(13, 28), 0x70);  // the answer is rewritten in the prompt colour
    // The cursor ends on the answer cell, column 20 plus the 8-character prompt, and the shape set
    // before the question is restored.
    EXPECT_EQ(t.con.CursorColumn(), 28);
    EXPECT_EQ(t.con.GetCursorShape(), CursorShape::HalfBlock);
  }
}

TEST(AskYesNo, ShowsTheAnswerUnderAnUnderlineCursorWhileWaiting) {
  TestConsole t;
  t.term.Key("y", 1.0);
  // Look at the screen as it is presented while the question waits.
  std::string answer = "N";
  int key = 0;
  t.con.AskYesNo(answer, "", key, 0x70, 0x1E, 13, 63);
  // The prompt is empty, so the answer cell is column 63 itself, and the presented cursor there is
  // a visible underline.
  EXPECT_EQ(t.term.lastCursor.shape, CursorShape::Underline);
  EXPECT_TRUE(t.term.lastCursor.visible);
  EXPECT_EQ(t.term.lastCursor.col, 63);
}

TEST(Mouse, AbsentMouseReportsZerosAndIgnoresEverything) {
  TestConsole t;
  t.term.SetMouse(false);
  // MouseReset returns false with no mouse. The click, the move and the show that follow are then
  // all ignored.
  EXPECT_FALSE(t.con.MouseReset());
  t.term.Click(5, 5);
  t.con.MouseMove(100, 100);
  t.con.MouseShow();
  EXPECT_FALSE(t.con.MouseShown());
  int r = 9, c = 9, b = 9;
  t.con.MouseState(r, c, b);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(b, 0);
  int now = 9, count = 9, x = 9, y = 9;
  t.con.MousePresses(1, now, count, x, y);
  EXPECT_EQ(count, 0);
}

TEST(Mouse, PressAndReleaseInOnePollAreSeenOneAtATime) {
  TestConsole t;
  t.term.Click(7, 12);
  int r = 0, c = 0, b = 0;
  // Click queues a press and a release together. The first MouseState takes only the press and the
  // second takes the release.
  t.con.MouseState(r, c, b);
  EXPECT_EQ(r, 7);
  EXPECT_EQ(c, 12);
  EXPECT_EQ(b, 1);
  t.con.MouseState(r, c, b);
  EXPECT_EQ(b, 0);
  int x = 0, y = 0;
  t.con.MouseStateRaw(x, y, b);
  // Raw positions are in pixels of 8 per cell: column 12 gives (12 - 1) * 8 = 88 and row 7 gives
  // (7 - 1) * 8 = 48.
  EXPECT_EQ(x, 88);
  EXPECT_EQ(y, 48);
}

TEST(Mouse, PressesCountSinceLastAskAndRememberWhere) {
  TestConsole t;
  t.term.Click(3, 4).Click(10, 20).Click(2, 2, 2);
  // Three clicks make six reports, and eight polls take them all: button 1 at (3,4), button 1 at
  // (10,20), and button 2 at (2,2).
  for (int i = 0; i < 8; ++i) {
    int r, c, b;
    t.con.MouseState(r, c, b);
  }
  int now = -1, count = 0, x = 0, y = 0;
  t.con.MousePresses(1, now, count, x, y);
  // Button 1 was pressed twice, and the position is the last press at row 10, column 20: (20 - 1)
  // * 8 = 152 and (10 - 1) * 8 = 72.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(x, 19 * 8);
  EXPECT_EQ(y, 9 * 8);
  t.con.MousePresses(1, now, count, x, y);
  // Asking again gives 0 because the count restarts after each ask. Button 2 keeps its own count
  // of 1.
  EXPECT_EQ(count, 0);
  t.con.MousePresses(2, now, count, x, y);
  EXPECT_EQ(count, 1);
}

// A held button is reported only when no release is waiting anywhere in the
// input, even behind a key; a second look at the same moment takes nothing.
TEST(Mouse, AWaitingReleaseIsSeenBeforeTheButtonCountsAsHeld) {
  TestConsole t;
  t.term.Mouse(5, 5, 1).Mouse(5, 6, 1).Key("k").Mouse(5, 6, 0);
  int r = 0, c = 0, b = 0;
  t.con.MouseState(r, c, b);
  EXPECT_EQ(b, 1);
  t.con.LastMouseState(r, c, b);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 5);
  // The held move to column 6 is taken together with the release waiting behind the key, so the
  // release reports column 6 and the key is still there afterwards.
  t.con.MouseState(r, c, b);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(c, 6);
  EXPECT_EQ(t.con.ReadKey(), "k");
}

// Changes are timed by when their reports arrived, not by when the program
// looked at them.
TEST(Mouse, ChangesAreTimedByTheirArrival) {
  TestConsole t;
  t.term.Click(3, 4, 1, 1.0).Click(3, 4, 1, 0.1);
  t.con.Delay(36);  // about two seconds: the four reports arrive meanwhile
  int r = 0, c = 0, b = 0, now = 0, count = 0, x = 0, y = 0;
  t.con.MouseState(r, c, b);
  // The first press arrived at 1.0 s although it is read after about 2 s of delay.
  EXPECT_NEAR(t.con.MouseChangeTime(), 1.0, 0.06);
  t.con.MouseState(r, c, b);
  t.con.MouseState(r, c, b);
  // After the release and the second press are taken, the change time is the second press's
  // arrival, 0.1 s after the first.
  EXPECT_NEAR(t.con.MouseChangeTime(), 1.1, 0.06);
  t.con.MousePresses(1, now, count, x, y);
  EXPECT_EQ(count, 2);
  EXPECT_NEAR(t.con.MousePressTime(1), 1.1, 0.06);
  EXPECT_GT(t.clock.Now(), 1.9);
}

TEST(Mouse, LimitConfinesReportedPositions) {
  TestConsole t;
  t.con.MouseLimit(5, 10, 8, 20);
  t.term.Mouse(1, 1, 0).Mouse(25, 80, 0);
  int r, c, b;
  t.con.MouseState(r, c, b);
  t.con.MouseState(r, c, b);
  t.con.MouseState(r, c, b);
  // The report at row 25, column 80 is clamped to the limit's corner at row 8, column 20.
  EXPECT_EQ(r, 8);
  EXPECT_EQ(c, 20);
  t.con.MouseLimit(1, 1, 25, 80);
  t.term.Mouse(1, 1, 0);
  t.con.MouseState(r, c, b);
  // Widening the limit back to the whole screen lets a report at row 1, column 1 through
  // unchanged.
  EXPECT_EQ(r, 1);
  EXPECT_EQ(c, 1);
}

TEST(Sound, LowToneReturnsAtOnceAndTuneZeroOnlyWaitsOneTick) {
  TestConsole t;
  double start = t.clock.Now();
  // This tone takes no time and rings no bell.
  t.con.Tone(30, 5);
  EXPECT_EQ(t.clock.Now(), start);
  EXPECT_EQ(t.term.bells, 0);
  std::int64_t ticks = t.clock.Ticks();
  t.con.PlayTune(0);
  // Tune 0 waits exactly one tick and rings nothing.
  EXPECT_EQ(t.clock.Ticks() - ticks, 1);
  EXPECT_EQ(t.term.bells, 0);
}

TEST(Sound, TunesRingOnceAndLastTheirTicks) {
  struct Case {
    int tune;
    int ticks;  // the leading tick plus the notes
  } cases[] = {{6, 1 + 4}, {8, 1 + 8}, {9, 1 + 6}, {1, 1 + 5}, {7, 1 + 10}};
  for (auto c : cases) {
    TestConsole t;
    std::int64_t before = t.clock.Ticks();
    t.con.PlayTune(c.tune);
    // A tune rings the bell once and lasts one leading tick plus its notes; tune 6, for example,
    // takes 1 + 4 = 5 ticks.
    EXPECT_EQ(t.clock.Ticks() - before, c.ticks) << c.tune;
    EXPECT_EQ(t.term.bells, 1) << c.tune;
  }
  // TuneTable(10) holds 7 entries and TuneTable(11) is empty.
  EXPECT_EQ(TuneTable(10).size(), 7u);
  EXPECT_EQ(TuneTable(11).size(), 0u);
}

TEST(Sound, DelayKeepsKeysTypedMeanwhile) {
  TestConsole t;
  t.term.Key("k", 0.1);
  t.con.Delay(18);
  EXPECT_GE(t.clock.Now(), 17.0 / kTicksPerSecond);
  // Unlike WaitKey, ReadKey still gets the key that arrived during the delay.
  EXPECT_EQ(t.con.ReadKey(), "k");
}

TEST(StatusClockTest, ShowsTimePlusOneSecondAndTicksEvery18Ticks) {
  TestConsole t;
  t.clock.SetLocal(DateTime{2026, 12, 13, 23, 59, 58});
  t.con.StatusClock(25, 69, 0x30, 1);
  // The clock shows local time plus one second, so 23:59:58 shows as "11:59:59 pm". Eighteen ticks
  // later it shows the next second.
  EXPECT_EQ(t.Text(25, 69, 11), "11:59:59 pm");
  EXPECT_EQ(t.Attr(25, 79), 0x30);
  t.con.Delay(18);
  EXPECT_EQ(t.Text(25, 69, 11), "12:00:00 am");
  t.con.PrintAt("XX", 25, 69, 7);  // a screen drew over it: the next update repairs it
  t.con.Delay(18);
  EXPECT_EQ(t.Text(25, 69, 11), "12:00:01 am");
  t.con.StatusClock(25, 69, 0x30, 0);
  // After mode 0 stops the clock, 40 ticks pass without changing the text.
  t.con.Delay(40);
  EXPECT_EQ(t.Text(25, 69, 11), "12:00:01 am");
  t.con.StatusClock(25, 69, 0x30, 2);  // neither on nor off
  EXPECT_FALSE(t.con.StatusClockRunning());
}

TEST(StatusClockTest, NoonShowsAsTwelvePm) {
  TestConsole t;
  t.clock.SetLocal(DateTime{2026, 1, 1, 11, 59, 59});
  t.con.StatusClock(25, 69, 7, 1);
  // 11:59:59 plus one second is noon, which shows as 12 pm, not 0.
  EXPECT_EQ(t.Text(25, 69, 11), "12:00:00 pm");
}

TEST(Presenting, OnlyChangedScreensAreSentAndResumeRepaints) {
  TestConsole t;
  t.term.Key("a", 1.0).Key("b", 1.0).Key("c", 1.0);
  t.con.PrintAt("hello", 1, 1, 7);
  t.con.WaitKey();
  int afterFirst = t.term.presents;
  // Nothing on the screen changed, so this WaitKey sends no present.
  t.con.WaitKey();  // nothing changed
  EXPECT_EQ(t.term.presents, afterFirst);
  t.con.Suspend();
  EXPECT_TRUE(t.term.suspended);
  t.con.Resume();
  EXPECT_FALSE(t.term.suspended);
  // Resume presents the screen again even though nothing changed, and the third key is still
  // waiting afterwards.
  EXPECT_GT(t.term.presents, afterFirst);
  EXPECT_EQ(t.con.WaitKey(), 'c');
}

// While the terminal is too small to show the screen it shows its notice and
// nothing typed or clicked counts; keys typed before it shrank wait until it
// is large enough again, and a held button is let go.
TEST(SmallTerminal, InputWaitsUntilTheScreenCanBeSeenAgain) {
  TestConsole t;
  t.term.Mouse(5, 5, 1, 0.01).Key("a", 0.01).Resize(24, 80, 0.01);
  t.term.Key("b", 0.1).Scan(scan::kAltD, 0.1).Key("y", 0.1).Click(3, 3, 1, 0.1).Resize(25, 79, 0.1);
  t.term.Key("n", 0.1).Resize(25, 80, 0.1).Key("c", 0.1);
  t.con.Delay(2);  // the press, "a" and the shrink arrive
  t.con.PrintAt("SCREEN", 1, 1, 7);
  t.con.Flush();
  EXPECT_TRUE(t.term.noticeShown);
  EXPECT_NE(t.term.lastScreen.Text(1, 1, 6), "SCREEN");
  int r = 0, c = 0, b = -1;
  t.con.MouseState(r, c, b);
  // The press that arrived before the shrink is now reported as released.
  EXPECT_EQ(b, 0);
  std::vector<std::string> keys;
  while (keys.size() < 2) {
    std::string k = t.con.ReadKey();
    if (k.empty()) continue;
    keys.push_back(k);
    // Whatever comes, comes on a screen the user sees.
    EXPECT_FALSE(t.term.noticeShown);
    EXPECT_EQ(t.term.lastScreen.Text(1, 1, 6), "SCREEN");
  }
  // Only "a", typed before the shrink, and "c", typed after the full size came back, get through.
  // The "b", Alt+D, "y" and "n" typed while the terminal was too small are dropped.
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "c"}));
  int now = 0, count = -1, x = 0, y = 0;
  t.con.MousePresses(1, now, count, x, y);
  // Neither the click made while too small nor the earlier press is counted.
  EXPECT_EQ(count, 0);
  t.con.MouseState(r, c, b);
  EXPECT_EQ(b, 0);
}

TEST(ScriptedInput, RunningOutOfScriptFailsInsteadOfHanging) {
  TestConsole t;
  // With no script and an idle limit, WaitKey throws ScriptExhausted instead of blocking forever.
  t.term.SetIdleLimit(5);
  EXPECT_THROW(t.con.WaitKey(), ScriptExhausted);
}

}  // namespace
}  // namespace tw
