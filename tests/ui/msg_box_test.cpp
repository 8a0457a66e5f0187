#include "ui/msg_box.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "test_console.h"

namespace tw {
namespace {

using test::TestConsole;

void FillPattern(Console& con) {
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c)
      con.screen().Set(r, c, Cell{static_cast<std::uint8_t>('a' + (r * 3 + c) % 26),
                                  static_cast<std::uint8_t>((r * 5 + c) % 128)});
}

std::array<Cell, kScreenRows * kScreenCols> Snapshot(const Console& con) {
  std::array<Cell, kScreenRows * kScreenCols> cells{};
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenCols; ++c) cells[(r - 1) * kScreenCols + c - 1] = con.screen().At(r, c);
  return cells;
}

constexpr PopupColours kColours{0x1E, 0x1F, 0x70};

TEST(MsgBoxTest, QuestionAtRow12HasExactGeometryShadowAndRemoval) {
  TestConsole tc;
  FillPattern(tc.con);
  auto before = Snapshot(tc.con);
  MsgBoxState box;
  const std::string question = "Your REP directory doesn't exist, create it?";

  tc.con.Locate(12, 1);
  MsgBox(tc.con, box, question, 47, kColours);

  // Frame from column 15 to 65 (51 columns), rows 12-14.
  EXPECT_EQ(tc.Char(12, 15), 201);
  EXPECT_EQ(tc.Text(12, 16, 49), std::string(49, static_cast<char>(205)));
  EXPECT_EQ(tc.Char(12, 65), 187);
  EXPECT_EQ(tc.Char(13, 15), 186);
  EXPECT_EQ(tc.Char(13, 65), 186);
  EXPECT_EQ(tc.Char(14, 15), 200);
  EXPECT_EQ(tc.Char(14, 65), 188);
  for (int c = 15; c <= 65; ++c) {
    EXPECT_EQ(tc.Attr(12, c), kColours.frame) << c;
    EXPECT_EQ(tc.Attr(14, c), kColours.frame) << c;
  }
  // The text starts at column 17, in the text colour, blanks around it.
  EXPECT_EQ(tc.Text(13, 16, 1), " ");
  EXPECT_EQ(tc.Attr(13, 16), kColours.frame);
  EXPECT_EQ(tc.Text(13, 17, 44), question);
  for (int c = 17; c < 17 + 44; ++c) EXPECT_EQ(tc.Attr(13, c), kColours.text) << c;
  EXPECT_EQ(tc.Text(13, 61, 4), "    ");
  // Shadow: columns 66-67 of rows 13-14 and columns 17-67 of row 15, the
  // characters under it unchanged.
  for (int r = 13; r <= 14; ++r)
    for (int c = 66; c <= 67; ++c) {
      EXPECT_EQ(tc.Attr(r, c), kShadowAttribute);
      EXPECT_EQ(tc.Char(r, c), before[(r - 1) * kScreenCols + c - 1].ch);
    }
  for (int c = 17; c <= 67; ++c) EXPECT_EQ(tc.Attr(15, c), kShadowAttribute) << c;
  EXPECT_EQ(tc.con.screen().At(15, 16), before[14 * kScreenCols + 15]);
  EXPECT_EQ(tc.con.screen().At(15, 68), before[14 * kScreenCols + 67]);
  EXPECT_EQ(tc.con.screen().At(12, 66), before[11 * kScreenCols + 65]);
  EXPECT_EQ(tc.con.screen().At(11, 15), before[10 * kScreenCols + 14]);
  // The cursor stays on the bottom edge.
  EXPECT_EQ(tc.con.CursorRow(), 14);
  EXPECT_TRUE(box.shown);

  MsgBox(tc.con, box, "", 0, kColours);

  EXPECT_EQ(Snapshot(tc.con), before);
  EXPECT_FALSE(box.shown);
}

TEST(MsgBoxTest, RemovingWithNoBoxShownChangesNothing) {
  TestConsole tc;
  FillPattern(tc.con);
  auto before = Snapshot(tc.con);
  MsgBoxState box;

  MsgBox(tc.con, box, "", 40, kColours);

  EXPECT_EQ(Snapshot(tc.con), before);
  EXPECT_FALSE(box.shown);
}

struct SplitCase {
  const char* name;
  std::string text;
  int width;
  std::vector<std::string> lines;
};

class MsgBoxLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(MsgBoxLinesTest, BreaksAtBlanksWithinTheWidth) {
  const SplitCase& c = GetParam();
  for (const std::string& line : c.lines) ASSERT_LE(static_cast<int>(line.size()), c.width);
  EXPECT_EQ(MsgBoxLines(c.text, c.width), c.lines);
}

// Two 30-character sentences; the second has no blank early enough to be
// the breaking blank, so the line breaks where they are joined.
const std::string kSentenceA = "The packet holds 123 messages.";
const std::string kSentenceB = "Unfortunately it did not work.";

INSTANTIATE_TEST_SUITE_P(
    Cases, MsgBoxLinesTest,
    ::testing::Values(
        SplitCase{"TwoSentences", kSentenceA + " " + kSentenceB, 40, {kSentenceA, kSentenceB}},
        SplitCase{"LeadingBlanksSkipped", "   Hello there", 20, {"Hello there"}},
        SplitCase{"BreakAtBlankJustPastWidth", "abcde fgh", 5, {"abcde", "fgh"}},
        SplitCase{"BlanksAfterBreakSkipped", "ab   cd", 3, {"ab ", "cd"}},
        SplitCase{"LongWordCutAtWidth", "abcdefghij kl", 4, {"abcd", "efgh", "ij", "kl"}},
        SplitCase{"LongWordAtEnd", "xy abcdefgh", 4, {"xy", "abcd", "efgh"}},
        SplitCase{"OnlyBlanks", "   ", 10, {""}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(MsgBoxTest, LongWordIsBrokenInsideTheBox) {
  TestConsole tc;
  MsgBoxState box;
  tc.con.Locate(5, 1);

  MsgBox(tc.con, box, "Cannot open C:\\QWK\\VERYLONGPATHNAME.QWK", 10, kColours);

  // m = 14, left = 33; lines at column 35 of rows 6-9, frame at column 46.
  EXPECT_EQ(tc.Text(6, 35, 10), "Cannot    ");
  EXPECT_EQ(tc.Text(7, 35, 10), "open      ");
  EXPECT_EQ(tc.Text(8, 35, 10), "C:\\QWK\\VER");
  EXPECT_EQ(tc.Text(9, 35, 10), "YLONGPATHN");
  EXPECT_EQ(tc.Text(10, 35, 10), "AME.QWK   ");
  for (int r = 6; r <= 10; ++r) {
    EXPECT_EQ(tc.Char(r, 33), 186) << r;
    EXPECT_EQ(tc.Char(r, 46), 186) << r;
  }
  EXPECT_EQ(tc.Char(11, 33), 200);
}

TEST(MsgBoxTest, TooManyLinesAreCutAndTheBoxStaysOnScreen) {
  TestConsole tc;
  FillPattern(tc.con);
  auto before = Snapshot(tc.con);
  MsgBoxState box;
  std::string text;
  for (int k = 0; k < 40; ++k) text += "word ";
  tc.con.Locate(20, 1);

  MsgBox(tc.con, box, text, 4, kColours);

  // m = 8, left = 36: 23 lines fill rows 2-24 with the frame on rows 1 and 25.
  EXPECT_EQ(tc.Char(1, 36), 201);
  EXPECT_EQ(tc.Text(2, 38, 4), "word");
  EXPECT_EQ(tc.Text(24, 38, 4), "word");
  EXPECT_EQ(tc.Char(25, 36), 200);

  MsgBox(tc.con, box, "", 4, kColours);
  EXPECT_EQ(Snapshot(tc.con), before);
}

TEST(MsgBoxTest, BoxBelowTheLastRowsMovesUpToFit) {
  TestConsole tc;
  FillPattern(tc.con);
  auto before = Snapshot(tc.con);
  MsgBoxState box;
  tc.con.Locate(25, 1);

  MsgBox(tc.con, box, "There are no Bulletins!", 26, kColours);

  // One line: frame rows 22-24, shadow row 25.
  EXPECT_EQ(tc.Char(22, 25), 201);
  EXPECT_EQ(tc.Text(23, 27, 23), "There are no Bulletins!");
  EXPECT_EQ(tc.Char(24, 25), 200);
  EXPECT_EQ(tc.Attr(25, 27), kShadowAttribute);

  MsgBox(tc.con, box, "", 26, kColours);
  EXPECT_EQ(Snapshot(tc.con), before);
}

TEST(MsgBoxTest, SecondBoxReplacesTheFirstAndRemovalRestoresTheOriginalScreen) {
  TestConsole tc;
  FillPattern(tc.con);
  auto before = Snapshot(tc.con);
  MsgBoxState box;

  tc.con.Locate(10, 1);
  MsgBox(tc.con, box, "A rather long first message for the box", 45, kColours);
  tc.con.Locate(11, 1);
  MsgBox(tc.con, box, "Short", 8, kColours);
  // Nothing of the first box is left around the second.
  EXPECT_EQ(tc.con.screen().At(10, 20), before[9 * kScreenCols + 19]);

  MsgBox(tc.con, box, "", 8, kColours);
  EXPECT_EQ(Snapshot(tc.con), before);
}

TEST(MsgBoxTest, OversizedWidthKeepsTheBoxOnScreen) {
  TestConsole tc;
  MsgBoxState box;
  tc.con.Locate(3, 1);

  MsgBox(tc.con, box, std::string(200, 'x'), 500, kColours);

  // Width is limited to 75: box from column 1 to 79.
  EXPECT_EQ(tc.Char(3, 1), 201);
  EXPECT_EQ(tc.Char(3, 79), 187);
  EXPECT_EQ(tc.Text(4, 3, 75), std::string(75, 'x'));
}

// On a larger screen the box keeps its size and is centred: moved down by
// half the extra rows and across to the middle column; taking it away
// brings back every cell, the ones past column 80 too.
TEST(MsgBoxTest, CentredOnALargerScreenAndRemovedWhole) {
  struct Case {
    int rows, cols;
    int top, left;  // the frame's top left corner for a row-12 question
  } cases[] = {{25, 80, 12, 15}, {50, 132, 24, 41}, {100, 250, 49, 100}, {51, 133, 25, 41}};
  const std::string question = "Your REP directory doesn't exist, create it?";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + "x" + std::to_string(c.cols));
    TestConsole tc;
    tc.term.SetSize(c.rows, c.cols);
    tc.con.FollowTerminalSize();
    for (int r = 1; r <= c.rows; ++r)
      for (int col = 1; col <= c.cols; ++col)
        tc.con.screen().Set(r, col, Cell{static_cast<std::uint8_t>('a' + (r + col) % 26), 7});
    const Screen before = tc.con.screen();
    MsgBoxState box;
    tc.con.Locate(12, 1);
    MsgBox(tc.con, box, question, 47, kColours);
    EXPECT_EQ(tc.Char(c.top, c.left), 201);
    EXPECT_EQ(tc.Char(c.top, c.left + 50), 187);
    EXPECT_EQ(tc.Char(c.top + 2, c.left + 50), 188);
    EXPECT_EQ(tc.Text(c.top + 1, c.left + 2, 44), question);
    EXPECT_EQ(tc.Attr(c.top + 3, c.left + 52), kShadowAttribute);
    // Nothing left of the frame or past its shadow changed.
    EXPECT_EQ(tc.con.screen().At(c.top, c.left - 1), before.At(c.top, c.left - 1));
    EXPECT_EQ(tc.con.screen().At(c.top + 1, c.left + 53), before.At(c.top + 1, c.left + 53));
    MsgBox(tc.con, box, "", 0, kColours);
    for (int r = 1; r <= c.rows; ++r) EXPECT_EQ(tc.con.screen().RowText(r), before.RowText(r)) << r;
  }
}

}  // namespace
}  // namespace tw
