/*
 * Tests the memory report window, its signed-figure formatting and the unique-name picker against
 * a scripted test console, a window manager and a temporary directory mapped as drive C. The
 * memory report tests fill the screen with a pattern, take a snapshot and run the report. With no
 * scripted key, the report throws ScriptExhausted while its window is still drawn, so its cells
 * can be checked. With one key, the window must close and put back every cell of the snapshot. The
 * UniqueName tests set the virtual clock to an exact tick count, create files or directories whose
 * names collide, and expect the next free number.
 */
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <cstdint>
#include <limits>
#include <string>

#include "temp_dir.h"
#include "test_console.h"
#include "ui/memory_report.h"
#include "ui/unique_name.h"
#include "ui/window_manager.h"

namespace tw {
namespace {

using test::TestConsole;

// Copies every cell row by row, mapping 1-based (r, c) to index (r-1)*kScreenCols + c-1, so that
// r=2, c=1 lands at index kScreenCols.
std::array<Cell, kScreenRows * kScreenCols> Snapshot(const Console& con) {
  std::array<Cell, kScreenRows * kScreenCols> cells{};
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c) cells[(r - 1) * kScreenCols + c - 1] = con.screen().At(r, c);
  return cells;
}

// Gives each cell a character and an attribute that both vary with row and column, so a restore
// that misses or shifts any cell changes the snapshot. Characters run from '0' to '0'+39 and
// attributes stay below 128.
void FillPattern(Console& con) {
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c)
      con.screen().Set(r, c, Cell{static_cast<std::uint8_t>('0' + (r + c) % 40),
                                  static_cast<std::uint8_t>((r * 11 + c) % 128)});
}

// --- MemoryReport

TEST(MemoryReportTest, SignedFigureHasBlankOrMinusBeforeTheDigits) {
  struct Case {
    std::int64_t value;
    const char* text;
  };
  // Covers zero, a positive value, a negative value, a value too large for 32 bits, and the int64
  // minimum, whose magnitude cannot be negated within int64. Zero and positive values get a
  // leading blank.
  for (Case c : {Case{0, " 0"}, Case{42, " 42"}, Case{-7, "-7"},
                 Case{17179869184LL, " 17179869184"},
                 Case{std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"}}) {
    EXPECT_EQ(SignedFigure(c.value), c.text);
  }
}

TEST(MemoryReportTest, HostFiguresArePlausible) {
  MemoryFigures figures = HostMemoryFigures();
  EXPECT_GE(figures.stringSpace, 0);
  EXPECT_GT(figures.memoryLeft, 0);
  EXPECT_GT(figures.stackSpace, 0);
}

constexpr int kBox = 0x1E;
constexpr int kBoxText = 0x1F;

TEST(MemoryReportTest, ShowsTheFiguresInWindowOneUntilAKey) {
  TestConsole tc;
  FillPattern(tc.con);
  WindowManager windows;
  const MemoryFigures figures{123456, 987654321, -12};

  // With no key in the script the report is still on screen when the script
  // runs out.
  EXPECT_THROW(MemoryReport(tc.con, windows, kBox, kBoxText, figures), ScriptExhausted);

  EXPECT_EQ(windows.WindowLevel(), 1);
  // The frame's four corners sit at rows 11 and 15, columns 25 and 52, and the frame uses the box
  // attribute.
  EXPECT_EQ(tc.Char(11, 25), 201);
  EXPECT_EQ(tc.Char(11, 52), 187);
  EXPECT_EQ(tc.Char(15, 25), 200);
  EXPECT_EQ(tc.Char(15, 52), 188);
  EXPECT_EQ(tc.Attr(11, 25), kBox);
  EXPECT_EQ(tc.Text(12, 26, 26), "   String Space = 123456  ");
  EXPECT_EQ(tc.Text(13, 29, 23), "Memory Left = 987654321");
  // The -12 figure's minus takes the place where the other figures have their blank, so it touches
  // the '='.
  EXPECT_EQ(tc.Text(14, 29, 17), "Stack Space =-12 ");
  EXPECT_EQ(tc.Attr(12, 29), kBoxText);
  EXPECT_EQ(tc.Attr(13, 51), kBoxText);
  // Column 28 is padding inside the frame, so it keeps the box colour, not the text colour.
  EXPECT_EQ(tc.Attr(12, 28), kBox);
}

TEST(MemoryReportTest, KeyClosesTheWindowAndRestoresTheScreen) {
  TestConsole tc;
  FillPattern(tc.con);
  auto before = Snapshot(tc.con);
  WindowManager windows;
  tc.term.Key("x");

  MemoryReport(tc.con, windows, kBox, kBoxText, MemoryFigures{1, 2, 3});

  EXPECT_EQ(Snapshot(tc.con), before);
  EXPECT_EQ(windows.WindowLevel(), 0);
}

TEST(MemoryReportTest, LongFiguresWidenTheWindowAndLeaveNothingBehind) {
  const MemoryFigures figures{1, 17179869184LL, 8000000};
  {
    TestConsole tc;
    WindowManager windows;
    EXPECT_THROW(MemoryReport(tc.con, windows, kBox, kBoxText, figures), ScriptExhausted);
    // "Memory Left = 17179869184" runs to column 53; three blanks, then the edge.
    EXPECT_EQ(tc.Text(13, 29, 25), "Memory Left = 17179869184");
    EXPECT_EQ(tc.Text(13, 54, 3), "   ");
    EXPECT_EQ(tc.Char(13, 57), 186);
    EXPECT_EQ(tc.Char(11, 57), 187);
  }
  // Second pass with the same wide figures checks that the widened window also puts back every
  // cell when a key closes it.
  TestConsole tc;
  FillPattern(tc.con);
  auto before = Snapshot(tc.con);
  WindowManager windows;
  tc.term.Key("x");

  MemoryReport(tc.con, windows, kBox, kBoxText, figures);

  EXPECT_EQ(Snapshot(tc.con), before);
}

TEST(MemoryReportTest, HostReportShowsTheThreeLabelsWithNumbers) {
  TestConsole tc;
  WindowManager windows;

  EXPECT_THROW(MemoryReport(tc.con, windows, kBox, kBoxText), ScriptExhausted);

  // The host's figures are unknown, so only each label is checked, followed by a blank or minus
  // and then a digit.
  const std::array<std::pair<int, std::string>, 3> labels = {
      std::pair{12, std::string("String Space =")}, std::pair{13, std::string("Memory Left =")},
      std::pair{14, std::string("Stack Space =")}};
  for (const auto& [row, label] : labels) {
    EXPECT_EQ(tc.Text(row, 29, static_cast<int>(label.size())), label);
    int col = 29 + static_cast<int>(label.size());
    char sign = static_cast<char>(tc.Char(row, col));
    EXPECT_TRUE(sign == ' ' || sign == '-') << row;
    EXPECT_TRUE(std::isdigit(tc.Char(row, col + 1))) << row;
  }
}

// --- UniqueName

class UniqueNameTest : public ::testing::Test {
 protected:
  // Saves the working directory, maps drive C to the temporary directory, and builds DosFiles once
  // the map and clock exist, which is why files_ is an optional. It also creates TMP for the tests
  // to use.
  UniqueNameTest() : saved_(std::filesystem::current_path()) {
    DriveMap map;
    map.Map('C', drive_.path());
    files_.emplace(std::move(map), clock_);
    std::filesystem::create_directories(drive_.path() / "TMP");
  }
  ~UniqueNameTest() override {
    std::error_code ec;
    // The error_code overload keeps a failed restore from throwing out of the destructor.
    std::filesystem::current_path(saved_, ec);
  }
  // Sets the clock so that its tick count is exactly ticks.
  void SetTicks(std::int64_t ticks) {
    // Advances by the gap plus half a tick, so the clock lands mid-tick and not on a boundary. For
    // example, from 0 to 1234 it advances 1234.5. The ASSERT confirms the count read back.
    clock_.AdvanceTicks(static_cast<double>(ticks) + 0.5 - static_cast<double>(clock_.Ticks()));
    ASSERT_EQ(clock_.Ticks(), ticks);
  }

  std::filesystem::path saved_;
  test::TempDir drive_;
  VirtualClock clock_;
  std::optional<DosFiles> files_;
};

TEST_F(UniqueNameTest, SkipsTheNumbersThatExist) {
  SetTicks(1234);
  drive_.Write("TMP/1234", "taken");
  drive_.Write("TMP/1235", "taken");

  // 1234 and 1235 are taken, so 1236 is chosen, and a backslash is added between the directory and
  // the number.
  EXPECT_EQ(UniqueName(*files_, clock_, "C:\\TMP"), "C:\\TMP\\1236");
}

TEST_F(UniqueNameTest, NumberFromLowSixteenBitsOfTheTicksWithoutSign) {
  // 65536*3+40000 leaves 40000 in the low 16 bits. The expected name is 25536, the magnitude of
  // that value read as signed.
  SetTicks(65536 * 3 + 40000);  // low 16 bits -25536 as a signed number

  // A directory given with a trailing backslash does not get a second one.
  EXPECT_EQ(UniqueName(*files_, clock_, "C:\\TMP\\"), "C:\\TMP\\25536");
}

TEST_F(UniqueNameTest, DirectoriesOfTheNameAreSkippedToo) {
  SetTicks(77);
  std::filesystem::create_directories(drive_.path() / "TMP" / "77");

  EXPECT_EQ(UniqueName(*files_, clock_, "C:\\TMP"), "C:\\TMP\\78");
}

TEST_F(UniqueNameTest, EmptyDirectoryGivesDigitsOnlyFreeInTheCurrentDirectory) {
  SetTicks(500);
  files_->ChangeDrive("C:");
  files_->ChangeDir("\\TMP");
  drive_.Write("TMP/500", "taken");

  // With no directory, the bare number is checked against the current directory C:\TMP, where 500
  // exists, so 501 is returned.
  std::string name = UniqueName(*files_, clock_, "");

  EXPECT_FALSE(name.empty());
  EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }));
  EXPECT_EQ(name, "501");
}

}  // namespace
}  // namespace tw
