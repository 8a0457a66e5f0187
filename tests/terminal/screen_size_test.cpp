// The screen takes the terminal's size: from 80 x 25 up to the largest
// screen, following a resize while the program waits for input, with the
// status line kept on the last row and the mouse reaching every cell.
#include <gtest/gtest.h>

#include <string>

#include "terminal/keys.h"
#include "test_console.h"

namespace tw {
namespace {

using test::TestConsole;

std::string WaitKey(TestConsole& t) {
  for (;;)
    if (std::string k = t.con.ReadKey(); !k.empty()) return k;
}

TEST(ScreenSize, TakesTheTerminalsSizeWithinTheSmallestAndTheLargest) {
  struct Case {
    int rows, cols;
    int shownRows, shownCols;
  } cases[] = {{25, 80, 25, 80},      {50, 132, 50, 132},   {100, 250, 100, 250},
               {500, 900, kMaxScreenRows, kMaxScreenCols}, {24, 80, 25, 80}, {30, 79, 30, 80}};
  for (const Case& c : cases) {
    Screen screen;
    screen.Set(1, 1, Cell{'A', 0x1F});
    screen.Set(25, 80, Cell{'Z', 0x2E});
    const std::uint64_t version = screen.Version();
    screen.Resize(c.rows, c.cols);
    EXPECT_EQ(screen.Rows(), c.shownRows) << c.rows << "x" << c.cols;
    EXPECT_EQ(screen.Cols(), c.shownCols) << c.rows << "x" << c.cols;
    // The cells both sizes have keep their content; the new ones are blank.
    EXPECT_EQ(screen.At(1, 1), (Cell{'A', 0x1F}));
    EXPECT_EQ(screen.At(25, 80), (Cell{'Z', 0x2E}));
    EXPECT_EQ(screen.At(screen.Rows(), screen.Cols()), c.shownRows == 25 && c.shownCols == 80 ? (Cell{'Z', 0x2E}) : Cell{});
    EXPECT_EQ(screen.Version() != version, c.shownRows != 25 || c.shownCols != 80);
  }
}

TEST(ScreenSize, AResizeMovesTheStatusLineAndItsClockToTheLastRow) {
  TestConsole t;
  t.con.PrintAt(std::string(80, ' '), 25, 1, 0x1F);
  t.con.PrintAt("STATUS", 25, 2, 0x1F);
  t.con.PrintAt("TEXT", 10, 1, 0x07);
  t.con.StatusClock(25, 69, 0x1F, 1);
  const std::uint64_t changes = t.con.SizeChanges();
  t.term.Resize(50, 132, 0.01).Key("a", 0.01).Resize(24, 80, 0.01).Key("b", 0.01).Resize(25, 80, 0.01).Key("c", 0.01);

  EXPECT_EQ(WaitKey(t), "a");
  EXPECT_EQ(t.con.Rows(), 50);
  EXPECT_EQ(t.con.Cols(), 132);
  EXPECT_EQ(t.con.SizeChanges(), changes + 1);
  EXPECT_EQ(t.Text(50, 2, 6), "STATUS");
  EXPECT_EQ(t.Attr(50, 132), 0x1F);  // the row's colour across the new width
  EXPECT_EQ(t.Text(25, 1, 80), std::string(80, ' '));
  EXPECT_EQ(t.Text(10, 1, 4), "TEXT");
  // The clock keeps its place at the row's right end.
  EXPECT_EQ(t.Text(50, 123, 1), ":");
  EXPECT_EQ(t.term.lastScreen.Rows(), 50);

  // Too small: the notice, and the screen keeps its size for when the
  // terminal is large enough again.
  EXPECT_EQ(WaitKey(t), "c");
  EXPECT_EQ(t.con.Rows(), 25);
  EXPECT_EQ(t.con.Cols(), 80);
  EXPECT_EQ(t.con.SizeChanges(), changes + 2);
  EXPECT_EQ(t.Text(25, 2, 6), "STATUS");
  EXPECT_EQ(t.Text(25, 71, 1), ":");
}

TEST(ScreenSize, TheMouseReachesEveryCellOfTheLargerScreen) {
  TestConsole t;
  t.term.Resize(50, 132, 0.01).Click(45, 130, 1, 0.01);
  t.con.Delay(2);  // the resize and the click arrive
  int row = 0, col = 0, buttons = 0;
  for (int looks = 0; buttons == 0 && looks < 100; ++looks) t.con.MouseState(row, col, buttons);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(row, 45);
  EXPECT_EQ(col, 130);
}

// Text is written into a row as one run: the screen's version moves only
// when a cell changed, and the keep attribute leaves each cell's colour.
TEST(ScreenSize, RunsChangeTheVersionOnlyWhenACellChanges) {
  Screen screen;
  screen.Resize(50, 132);
  screen.SetRun(3, 100, "abcdef", 0x1E);
  const std::uint64_t written = screen.Version();
  screen.SetRun(3, 100, "abcdef", 0x1E);
  EXPECT_EQ(screen.Version(), written);
  screen.SetRun(3, 102, "cd", kKeepAttribute);
  EXPECT_EQ(screen.Version(), written);
  screen.Set(3, 101, Cell{'b', 0x70});
  screen.SetRun(3, 100, "xyz", kKeepAttribute);
  EXPECT_GT(screen.Version(), written);
  EXPECT_EQ(screen.Text(3, 100, 6), "xyzdef");
  EXPECT_EQ(screen.At(3, 100).attr, 0x1E);
  EXPECT_EQ(screen.At(3, 101).attr, 0x70);
  EXPECT_EQ(screen.At(3, 99), Cell{});
  EXPECT_EQ(screen.At(3, 106), Cell{});
}

TEST(ScreenSize, DrawingStopsAtTheScreensEdge) {
  TestConsole t;
  t.term.SetSize(30, 100);
  t.con.FollowTerminalSize();
  t.con.ClearRect(1, 1, 200, 300, 0x17);
  t.con.PrintAt("abc", 30, 99, 0x07);
  EXPECT_EQ(t.Text(30, 99, 2), "ab");
  EXPECT_EQ(t.Attr(30, 100), 0x07);
  EXPECT_EQ(t.Attr(29, 100), 0x17);
  // Cursor output scrolls every row but the last.
  t.con.Locate(29, 1);
  t.con.PrintText("x", true);
  EXPECT_EQ(t.con.CursorRow(), 29);
  EXPECT_EQ(t.Text(28, 1, 1), "x");
  EXPECT_EQ(t.Text(30, 99, 2), "ab");
}

}  // namespace
}  // namespace tw
