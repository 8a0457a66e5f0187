/*
 * Tests WindowManager::Window on a TestConsole. Opening draws a double-framed box in the given
 * attribute, or blanks the area without a frame for attribute 0, and keeps the cells it covers;
 * closing puts them back. The arguments after the number and the open or close flag are top row,
 * left column, bottom row, right column and attribute. Most tests fill the screen with a pattern,
 * snapshot it and compare after closing. The level follows the window numbers opened and closed,
 * and number 0 means one above the current level.
 */
#include "ui/window_manager.h"

#include <gtest/gtest.h>

#include <array>

#include "test_console.h"

namespace tw {
namespace {

using test::TestConsole;

// Fills every cell with a pattern that differs from cell to cell, so that a
// restore that puts back the wrong cell is seen.
void FillPattern(Console& con) {
  // Letters follow (r * 7 + c) % 26 and attributes (r + c) % 128, so neighbouring cells always
  // differ in both.
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c)
      con.screen().Set(r, c, Cell{static_cast<std::uint8_t>('A' + (r * 7 + c) % 26),
                                  static_cast<std::uint8_t>((r + c) % 128)});
}

// Row-major copy: row r, column c goes to index (r - 1) * kScreenCols + c - 1. So before[9 *
// kScreenCols + 15] below is row 10, column 16.
std::array<Cell, kScreenRows * kScreenCols> Snapshot(const Console& con) {
  std::array<Cell, kScreenRows * kScreenCols> cells{};
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c) cells[(r - 1) * kScreenCols + c - 1] = con.screen().At(r, c);
  return cells;
}

TEST(WindowManagerTest, OpensFramedBlueBoxAndRestoresExactly) {
  TestConsole tc;
  FillPattern(tc.con);
  tc.con.Locate(3, 7);
  tc.con.SetColor(14, 2);
  auto before = Snapshot(tc.con);
  WindowManager wm;

  // Rows 11-15 and columns 16-64, with attribute 31 on the frame and the inside alike.
  wm.Window(tc.con, 1, WindowManager::kOpen, 11, 16, 15, 64, 31);

  EXPECT_EQ(tc.Char(11, 16), 201);
  EXPECT_EQ(tc.Char(11, 64), 187);
  EXPECT_EQ(tc.Char(15, 16), 200);
  EXPECT_EQ(tc.Char(15, 64), 188);
  for (int c = 17; c <= 63; ++c) {
    EXPECT_EQ(tc.Char(11, c), 205) << c;
    EXPECT_EQ(tc.Char(15, c), 205) << c;
  }
  for (int r = 12; r <= 14; ++r) {
    EXPECT_EQ(tc.Char(r, 16), 186);
    EXPECT_EQ(tc.Char(r, 64), 186);
    EXPECT_EQ(tc.Text(r, 17, 47), std::string(47, ' '));
  }
  for (int r = 11; r <= 15; ++r)
    for (int c = 16; c <= 64; ++c) ASSERT_EQ(tc.Attr(r, c), 31) << r << "," << c;
  // Cells around the window are untouched.
  EXPECT_EQ(tc.con.screen().At(10, 16), before[9 * kScreenCols + 15]);
  EXPECT_EQ(tc.con.screen().At(11, 65), before[10 * kScreenCols + 64]);
  EXPECT_EQ(tc.con.screen().At(16, 15), before[15 * kScreenCols + 14]);
  // Neither the cursor nor the current colour moved.
  EXPECT_EQ(tc.con.CursorRow(), 3);
  EXPECT_EQ(tc.con.CursorColumn(), 7);
  EXPECT_EQ(tc.con.CurrentAttribute(), MakeAttribute(14, 2));
  EXPECT_EQ(wm.WindowLevel(), 1);

  wm.Window(tc.con, 1, WindowManager::kClose, 11, 16, 15, 64, 31);

  EXPECT_EQ(Snapshot(tc.con), before);
  EXPECT_EQ(wm.WindowLevel(), 0);
  EXPECT_FALSE(wm.IsOpen(1));
}

TEST(WindowManagerTest, AttributeZeroBlanksWithoutFrame) {
  TestConsole tc;
  FillPattern(tc.con);
  WindowManager wm;

  wm.Window(tc.con, 1, WindowManager::kOpen, 2, 6, 5, 73, 0);

  for (int r = 2; r <= 5; ++r) {
    EXPECT_EQ(tc.Text(r, 6, 68), std::string(68, ' ')) << r;
    for (int c = 6; c <= 73; ++c) ASSERT_EQ(tc.Attr(r, c), 0);
  }
}

// Opening number 3 at level 0 sets the level to 3. Closing it lowers the level only to 2, not back
// to 0.
TEST(WindowManagerTest, OpeningAboveTheLevelRaisesItToTheNumber) {
  TestConsole tc;
  WindowManager wm;

  wm.Window(tc.con, 3, WindowManager::kOpen, 8, 5, 16, 76, 31);
  EXPECT_EQ(wm.WindowLevel(), 3);
  EXPECT_TRUE(wm.IsOpen(3));

  wm.Window(tc.con, 3, WindowManager::kClose, 8, 5, 16, 76, 31);
  EXPECT_EQ(wm.WindowLevel(), 2);
  EXPECT_FALSE(wm.IsOpen(3));
}

TEST(WindowManagerTest, NestedWindowsRestoreInReverseOrder) {
  TestConsole tc;
  FillPattern(tc.con);
  auto screen0 = Snapshot(tc.con);
  WindowManager wm;

  wm.Window(tc.con, 1, WindowManager::kOpen, 8, 5, 16, 76, 31);
  auto screen1 = Snapshot(tc.con);
  wm.Window(tc.con, 2, WindowManager::kOpen, 8, 7, 11, 74, 0x4E);
  EXPECT_EQ(wm.WindowLevel(), 2);
  EXPECT_EQ(tc.Attr(9, 8), 0x4E);

  wm.Window(tc.con, 2, WindowManager::kClose, 8, 7, 11, 74, 0x4E);
  EXPECT_EQ(Snapshot(tc.con), screen1);
  wm.Window(tc.con, 1, WindowManager::kClose, 8, 5, 16, 76, 31);
  EXPECT_EQ(Snapshot(tc.con), screen0);
  EXPECT_EQ(wm.WindowLevel(), 0);
}

// Window 1 stays open underneath and must survive the closing of window 2.
TEST(WindowManagerTest, NumberZeroAndZeroCoordinatesCloseTheTopmostWindow) {
  TestConsole tc;
  FillPattern(tc.con);
  auto screen0 = Snapshot(tc.con);
  WindowManager wm;
  wm.Window(tc.con, 1, WindowManager::kOpen, 11, 16, 15, 64, 31);
  auto screen1 = Snapshot(tc.con);
  // Number 0 opens the window one above the current level.
  wm.Window(tc.con, 0, WindowManager::kOpen, 2, 6, 5, 73, 0x70);
  EXPECT_EQ(wm.WindowLevel(), 2);
  EXPECT_TRUE(wm.IsOpen(2));

  // Number 0 with close takes the topmost window, whatever rectangle is passed.
  wm.Window(tc.con, 0, WindowManager::kClose, 0, 0, 0, 0, 0);
  EXPECT_EQ(Snapshot(tc.con), screen1);
  EXPECT_EQ(wm.WindowLevel(), 1);

  wm.Window(tc.con, 0, WindowManager::kClose, 11, 0, 15, 64, 0);
  EXPECT_EQ(Snapshot(tc.con), screen0);
  EXPECT_EQ(wm.WindowLevel(), 0);
}

// Ten windows fill the table. Number 0 then asks for an eleventh, which draws nothing yet raises
// the level to 11. Closing it leaves the screen alone and drops back to 10, and the next close
// takes window 10 out of the table.
TEST(WindowManagerTest, EleventhOpeningDrawsNothingAndItsClosingLowersTheLevel) {
  TestConsole tc;
  WindowManager wm;
  for (int n = 1; n <= 10; ++n) wm.Window(tc.con, n, WindowManager::kOpen, n, 1, n + 2, 20, 31);
  FillPattern(tc.con);
  auto full = Snapshot(tc.con);

  wm.Window(tc.con, 0, WindowManager::kOpen, 15, 30, 20, 60, 31);
  EXPECT_EQ(Snapshot(tc.con), full);
  EXPECT_EQ(wm.WindowLevel(), 11);

  wm.Window(tc.con, 0, WindowManager::kClose, 15, 30, 20, 60, 31);
  EXPECT_EQ(Snapshot(tc.con), full);
  EXPECT_EQ(wm.WindowLevel(), 10);
  wm.Window(tc.con, 0, WindowManager::kClose, 0, 0, 0, 0, 0);
  EXPECT_EQ(wm.WindowLevel(), 9);
  EXPECT_FALSE(wm.IsOpen(10));
}

// Numbers -1 and 11 are outside the table, so both openings are ignored.
TEST(WindowManagerTest, BadNumbersAndRectanglesStayInsideTableAndScreen) {
  TestConsole tc;
  FillPattern(tc.con);
  auto screen0 = Snapshot(tc.con);
  WindowManager wm;

  wm.Window(tc.con, -1, WindowManager::kOpen, 1, 1, 5, 5, 31);
  wm.Window(tc.con, 11, WindowManager::kOpen, 1, 1, 5, 5, 31);
  EXPECT_EQ(Snapshot(tc.con), screen0);
  EXPECT_EQ(wm.WindowLevel(), 0);

  // A rectangle partly off the screen draws only its visible part and comes
  // back exactly.
  wm.Window(tc.con, 1, WindowManager::kOpen, 20, 70, 30, 90, 31);
  EXPECT_EQ(tc.Char(20, 70), 201);
  // Closing with a rectangle of another size puts the cells back where they
  // were taken from.
  wm.Window(tc.con, 1, WindowManager::kClose, 1, 1, 3, 3, 31);
  EXPECT_EQ(Snapshot(tc.con), screen0);

  // Closing a window that was never opened changes nothing on screen.
  wm.Window(tc.con, 4, WindowManager::kClose, 1, 1, 5, 5, 31);
  EXPECT_EQ(Snapshot(tc.con), screen0);
  // Closing number 4 leaves the level one below that number.
  EXPECT_EQ(wm.WindowLevel(), 3);
}

}  // namespace
}  // namespace tw
