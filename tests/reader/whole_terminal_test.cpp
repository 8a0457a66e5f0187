// The reader and the conference list on a screen larger than 80 x 25: the
// text window takes every row between the header and the status line and
// wraps at the window's width (or the WRAPWIDTH cap), paging moves by its
// height, a resize while reading redraws the same page, the conference list
// shows more entries, and the Goto window is centred.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reader_fixture.h"

namespace tw::test {
namespace {

class WholeTerminalTest : public ReaderTest {
 protected:
  // The terminal has this size from the start.
  void Size(int rows, int cols) {
    tc.term.SetSize(rows, cols);
    tc.con.FollowTerminalSize();
  }
  static std::string Trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  // The text of a row from column 2, without the blanks after it.
  static std::string TextRow(const Screen& screen, int row) {
    return Trimmed(screen.Text(row, 2, screen.Cols() - 1));
  }
  // How many of the list's entries the screen shows.
  int EntriesShown(const Screen& screen) const {
    int shown = 0;
    for (const std::string& entry : session.list.entries)
      for (int row = 1; row <= screen.Rows(); ++row)
        if (screen.RowText(row).find(entry) != std::string::npos) {
          ++shown;
          break;
        }
    return shown;
  }
};

TEST_F(WholeTerminalTest, AHundredLineMessageShowsFortyThreeRowsAndPagesByThem) {
  Conference(1, "General");
  TextMessage(1, NumberedLines(100));
  OpenConference(1);
  Size(50, 132);
  tc.term.Key("\r", 1.0).Key("c", 1.0);
  Read();

  const Screen* first = FirstAtLine(1);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->Rows(), 50);
  EXPECT_EQ(LineLabelOf(*first), "[Line 1/100 43%]");
  // The label ends three cells before the row's end.
  EXPECT_EQ(first->Text(5, 114, 19), "[Line 1/100 43%]\xC4\xC4\xC4");
  for (int row = 6; row <= 48; ++row) EXPECT_EQ(TextRow(*first, row), "Line " + std::to_string(row - 5)) << row;
  // The rule across the width with "[More]" at its right end, the mouse
  // labels at the header's right end, the status line on row 50.
  EXPECT_EQ(first->Text(49, 1, 121), std::string(121, '\xC4'));
  EXPECT_EQ(first->Text(49, 122, 11), "[More]\xC4\xC4\xC4\xC4\xC4");
  EXPECT_EQ(first->Text(1, 127, 6), "[R][>]");
  EXPECT_EQ(first->Text(4, 127, 6), "[E][\xAF]");
  EXPECT_EQ(first->Text(50, 123, 1), ":");  // the clock's "hh:mm:ss xm" from column 121
  EXPECT_EQ(first->At(50, 132).attr, settings.attr.status);

  // Enter moves by the window's height less the one row that stays.
  const Screen* second = LastAtLine(43);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(LineLabelOf(*second), "[Line 43/100 85%]");
  EXPECT_EQ(TextRow(*second, 6), "Line 43");
  EXPECT_EQ(TextRow(*second, 48), "Line 85");
}

struct WrapCase {
  const char* name;
  const char* wrapWidth;
  std::vector<std::string> rows;  // rows 6 on: a 120- and a 200-character line, then "End"
};

class WrapWidth : public WholeTerminalTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapWidth, LongLinesWrapAtTheWindowWidthOrTheCap) {
  Conference(1, "General");
  TextMessage(1, {std::string(120, 'a'), std::string(200, 'b'), "End"});
  settings.wrapWidth = GetParam().wrapWidth;
  OpenConference(1);
  Size(50, 132);
  tc.term.Key("c", 1.0);
  Read();
  const Screen& shown = tc.term.lastScreen;
  const std::vector<std::string>& rows = GetParam().rows;
  for (std::size_t k = 0; k < rows.size(); ++k)
    EXPECT_EQ(TextRow(shown, 6 + static_cast<int>(k)), rows[k]) << "row " << 6 + k;
  EXPECT_EQ(TextRow(shown, 6 + static_cast<int>(rows.size())), "");
}

const std::string kA(120, 'a');
INSTANTIATE_TEST_SUITE_P(
    Values, WrapWidth,
    ::testing::Values(
        WrapCase{"WindowWidth", "0", {kA, std::string(130, 'b'), std::string(70, 'b'), "End"}},
        WrapCase{"CappedAt80",
                 "80",
                 {std::string(80, 'a'), std::string(40, 'a'), std::string(80, 'b'), std::string(80, 'b'),
                  std::string(40, 'b'), "End"}},
        // A cap wider than the window changes nothing.
        WrapCase{"CapWiderThanTheWindow", "200", {kA, std::string(130, 'b'), std::string(70, 'b'), "End"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WholeTerminalTest, AResizeWhileReadingRedrawsTheSamePage) {
  Conference(1, "General");
  TextMessage(1, NumberedLines(100));
  TextMessage(1, NumberedLines(3));
  OpenConference(1);
  tc.term.Key("\r", 1.0).Resize(50, 132, 1.0).Resize(25, 80, 1.0).Key("+", 1.0).Key("c", 1.0);
  Read();

  // At 80 x 25 on line 18; then 132 x 50 on the same line, 43 rows of it.
  const Screen* before = FirstWith(5, 61, "[Line 18/100 35%]");
  ASSERT_NE(before, nullptr);
  const Screen* large = nullptr;
  for (const Screen& s : tc.term.screens)
    if (s.Rows() == 50 && s.Text(5, 113, 17) == "[Line 18/100 60%]") large = &s;
  ASSERT_NE(large, nullptr) << "no 132 x 50 screen on line 18";
  EXPECT_EQ(TextRow(*large, 6), "Line 18");
  EXPECT_EQ(TextRow(*large, 48), "Line 60");
  EXPECT_EQ(large->Text(49, 122, 6), "[More]");
  EXPECT_EQ(large->Text(1, 127, 6), "[R][>]");
  EXPECT_EQ(large->Text(1, 113, 8), " 1 of 2 ");
  EXPECT_EQ(large->RowText(50).substr(0, 40), before->RowText(25).substr(0, 40));
  EXPECT_EQ(large->Text(50, 123, 1), ":");

  // Back at 80 x 25: the screen as it was before, on the same page and
  // message (only the clock may have moved on); "+" then reached message 2.
  const Screen* after = nullptr;
  for (const Screen& s : tc.term.screens)
    if (&s > large && s.Rows() == 25 && s.Text(5, 61, 17) == "[Line 18/100 35%]") after = &s;
  ASSERT_NE(after, nullptr) << "no 80 x 25 screen on line 18 after the resize";
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(after->RowText(row), before->RowText(row)) << row;
  EXPECT_EQ(after->Text(25, 1, 60), before->Text(25, 1, 60));
  EXPECT_EQ(ShownPosition().substr(0, 7), " 2 of 2");
}

struct ListCase {
  const char* name;
  int rows, cols;
  int cells;  // entries the screen has room for
};

class ListSize : public WholeTerminalTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListSize, TheConferenceListShowsMoreEntriesOnALargerScreen) {
  for (int k = 1; k <= 400; ++k) Conference(k, "Area " + std::to_string(k));
  Messages(1, 1);
  Open();
  Size(GetParam().rows, GetParam().cols);
  tc.term.Key("\x1b", 1.0);
  Run();
  const Screen* list = ShownWith("Packet: TESTBBS.QWK", GetParam().rows);
  ASSERT_NE(list, nullptr);
  const int total = static_cast<int>(session.list.entries.size());
  ASSERT_GE(total, 400);
  EXPECT_EQ(EntriesShown(*list), std::min(total, GetParam().cells));
}

// 19 rows of 3 columns; 44 rows of 5; 94 rows of 9 (entries of 25 cells).
INSTANTIATE_TEST_SUITE_P(Values, ListSize,
                         ::testing::Values(ListCase{"Classic", 25, 80, 57}, ListCase{"Large", 50, 132, 220},
                                           ListCase{"Largest", 100, 250, 846}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WholeTerminalTest, TheGotoWindowIsCentred) {
  Conference(1, "General");
  for (int k = 0; k < 3; ++k) TextMessage(1, NumberedLines(2));
  OpenConference(1);
  Size(50, 132);
  tc.term.Key("g", 1.0).Keys("3", 1.0).Key("\r").Key("c", 1.0);
  Read();
  // The window of rows 11-15, columns 20-60 on 80 x 25, moved by 12 rows and
  // 26 columns; the field after the prompt.
  const Screen* window = LastWith(25, 49, "Goto message number (1 - 3) :");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->At(23, 46).ch, 201);
  EXPECT_EQ(window->At(27, 86).ch, 188);
  EXPECT_EQ(tc.term.lastScreen.Text(1, 113, 7), " 3 of 3");
}

}  // namespace
}  // namespace tw::test
