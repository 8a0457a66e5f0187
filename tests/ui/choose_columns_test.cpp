/*
 * Tests ChooseColumns, which lays entries out in columns of rowsPerColumn rows from top/left,
 * highlights the current entry, and reads keys and the mouse until some input ends the call. Each
 * test scripts its input on the in-memory terminal first, then calls ChooseColumns once and reads
 * back the state and the cells drawn. Arrow keys move current and scroll firstShown; Enter returns
 * 13, Esc 27, and other keys return their character or minus their scan code. Clicks off the
 * entries return a click code and store the pointer position in top and left, and a quick second
 * press returns kDoubleClick.
 */
#include "ui/choose_columns.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "test_console.h"

namespace tw {
namespace {

using test::TestConsole;

// Cells the call does not write keep the console's default attribute 7, and the tests below check
// for it.
constexpr int kNormal = 0x17;
constexpr int kHighlight = 0x70;
constexpr int kTop = 3;
constexpr int kLeft = 2;
constexpr int kGap = 2;
constexpr int kWidth = 12;
constexpr int kSecondColumn = kLeft + kWidth + kGap;  // 16

// count entries "Entry 001   " ... all kWidth wide.
std::vector<std::string> MakeEntries(int count) {
  std::vector<std::string> entries;
  for (int i = 1; i <= count; ++i) {
    char buf[32];
    // "Entry " plus three digits plus three spaces is exactly kWidth (12) characters.
    std::snprintf(buf, sizeof buf, "Entry %03d   ", i);
    entries.emplace_back(buf);
  }
  return entries;
}

// current and firstShown are 1-based. Every state has 19 rows per column, so two columns show 38
// entries.
ChooseColumnsState MakeState(int count, int columns, int current = 1, int first = 1) {
  ChooseColumnsState s;
  s.current = current;
  s.firstShown = first;
  s.count = count;
  s.normalAttribute = kNormal;
  s.highlightAttribute = kHighlight;
  s.rowsPerColumn = 19;
  s.columnsShown = columns;
  s.gap = kGap;
  s.top = kTop;
  s.left = kLeft;
  return s;
}

// Converts clock ticks into the seconds that Wait and the event delays take.
double Ticks(double n) { return n / kTicksPerSecond; }

TEST(ChooseColumnsTest, ThirtyEntriesInTwoColumnsOfNineteen) {
  TestConsole tc;
  auto entries = MakeEntries(30);
  auto state = MakeState(30, 2);
  tc.term.Key("\x1b");

  ChooseColumns(tc.con, entries, state);

  // 27 is Esc. The entries run 1–19 in the first column and 20–30 in the second.
  EXPECT_EQ(state.result, 27);
  EXPECT_EQ(tc.Text(kTop, kLeft, kWidth), entries[0]);
  EXPECT_EQ(tc.Attr(kTop, kLeft), kHighlight);
  EXPECT_EQ(tc.Attr(kTop + 1, kLeft), kNormal);
  EXPECT_EQ(tc.Text(kTop + 18, kLeft, kWidth), entries[18]);
  EXPECT_EQ(tc.Text(kTop, kSecondColumn, kWidth), entries[19]);
  EXPECT_EQ(tc.Text(kTop + 10, kSecondColumn, kWidth), entries[29]);
  EXPECT_EQ(tc.Attr(kTop + 10, kSecondColumn), kNormal);
  // Column two holds entries 20 to 30 in rows kTop to kTop+10. Its last eight rows are blanks
  // drawn in the normal colour.
  for (int r = kTop + 11; r <= kTop + 18; ++r) {
    EXPECT_EQ(tc.Text(r, kSecondColumn, kWidth), std::string(kWidth, ' ')) << r;
    EXPECT_EQ(tc.Attr(r, kSecondColumn + kWidth - 1), kNormal) << r;
  }
  // The gap and the cells beside the columns are not written.
  EXPECT_EQ(tc.Attr(kTop, kLeft + kWidth), 7);
  EXPECT_EQ(tc.Attr(kTop, kSecondColumn + kWidth), 7);
  // kTop+19 is the row just below the 19 rows of entries.
  EXPECT_EQ(tc.Attr(kTop + 19, kLeft), 7);
  // Unchanged on a key result.
  EXPECT_EQ(state.top, kTop);
  EXPECT_EQ(state.left, kLeft);
}

struct KeyCase {
  const char* name;
  int count;
  int columns;
  int current;
  int first;
  std::vector<int> scans;
  int wantCurrent;
  int wantFirst;
};

class ChooseColumnsKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ChooseColumnsKeyTest, MovesHighlightAndView) {
  const KeyCase& c = GetParam();
  TestConsole tc;
  auto entries = MakeEntries(c.count);
  auto state = MakeState(c.count, c.columns, c.current, c.first);
  for (int scanCode : c.scans) tc.term.Scan(scanCode);
  tc.term.Key("\r");

  ChooseColumns(tc.con, entries, state);

  EXPECT_EQ(state.result, 13);
  EXPECT_EQ(state.current, c.wantCurrent);
  EXPECT_EQ(state.firstShown, c.wantFirst);
  // The highlight is drawn where the current entry is shown.
  int offset = state.current - state.firstShown;
  int row = kTop + offset % 19;
  int col = kLeft + (offset / 19) * (kWidth + kGap);
  EXPECT_EQ(tc.Text(row, col, kWidth), entries[state.current - 1]);
  EXPECT_EQ(tc.Attr(row, col), kHighlight);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ChooseColumnsKeyTest,
    ::testing::Values(
        KeyCase{"DownToNext", 30, 2, 1, 1, {scan::kDown}, 2, 1},
        KeyCase{"DownStopsAtLast", 30, 2, 30, 1, {scan::kDown}, 30, 1},
        KeyCase{"UpToPrevious", 30, 2, 5, 1, {scan::kUp}, 4, 1},
        KeyCase{"UpStopsAtFirst", 30, 2, 1, 1, {scan::kUp}, 1, 1},
        KeyCase{"RightOneColumn", 30, 2, 5, 1, {scan::kRight}, 24, 1},
        KeyCase{"RightFrom15Of30GoesToLast", 30, 2, 15, 1, {scan::kRight}, 30, 1},
        KeyCase{"LeftOneColumn", 30, 2, 25, 1, {scan::kLeft}, 6, 1},
        KeyCase{"LeftFromFirstColumnGoesToEntry1", 30, 2, 10, 1, {scan::kLeft}, 1, 1},
        KeyCase{"DownPastLastCellMovesViewOneColumn", 60, 2, 38, 1, {scan::kDown}, 39, 20},
        KeyCase{"UpBeforeFirstShownMovesViewBack", 60, 2, 20, 20, {scan::kUp}, 19, 1},
        KeyCase{"RightPastLastCellMovesView", 60, 2, 30, 1, {scan::kRight}, 49, 20},
        KeyCase{"LeftFromFirstColumnResetsView", 60, 1, 12, 1, {scan::kDown, scan::kLeft}, 1, 1},
        KeyCase{"FirstShownAlignedToColumnStart", 60, 2, 30, 25, {}, 30, 20}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Any key other than an arrow ends the call with its number and leaves current unchanged.
TEST(ChooseColumnsTest, OtherKeysEndTheCallWithTheirNumbers) {
  const std::vector<std::pair<std::function<void(MemoryTerminal&)>, int>> cases = {
      {[](MemoryTerminal& t) { t.Key("a"); }, 'a'},
      {[](MemoryTerminal& t) { t.Scan(scan::kF10); }, -scan::kF10},
      {[](MemoryTerminal& t) { t.Scan(scan::kPgDn); }, -scan::kPgDn},
  };
  for (const auto& [script, want] : cases) {
    TestConsole tc;
    auto entries = MakeEntries(30);
    auto state = MakeState(30, 2, 7, 1);
    script(tc.term);
    ChooseColumns(tc.con, entries, state);
    EXPECT_EQ(state.result, want);
    EXPECT_EQ(state.current, 7);
  }
}

TEST(ChooseColumnsTest, LeftPressHighlightsTheEntryUnderThePointer) {
  TestConsole tc;
  auto entries = MakeEntries(30);
  auto state = MakeState(30, 2);
  // Row kTop+2 of the second column is entry 19 + 3 = 22. Wait(2) lets the click be taken as a
  // single press before Enter ends the call.
  tc.term.Click(kTop + 2, kSecondColumn + 1).Wait(2).Key("\r");

  ChooseColumns(tc.con, entries, state);

  EXPECT_EQ(state.result, 13);
  EXPECT_EQ(state.current, 22);
  EXPECT_EQ(tc.Attr(kTop + 2, kSecondColumn), kHighlight);
  EXPECT_EQ(tc.Attr(kTop, kLeft), kNormal);
}

TEST(ChooseColumnsTest, PressOnBlankCellAfterLastHighlightsLast) {
  TestConsole tc;
  auto entries = MakeEntries(30);
  auto state = MakeState(30, 2);
  // The click falls on the blank cell where entry 35 would be, so the highlight goes to the last
  // entry, 30.
  tc.term.Click(kTop + 15, kSecondColumn + 3).Wait(2).Key("\r");

  ChooseColumns(tc.con, entries, state);

  EXPECT_EQ(state.current, 30);
  EXPECT_EQ(tc.Attr(kTop + 10, kSecondColumn), kHighlight);
}

TEST(ChooseColumnsTest, TwoQuickPressesOnDifferentEntriesAreADoubleClick) {
  TestConsole tc;
  auto entries = MakeEntries(30);
  auto state = MakeState(30, 2);
  // Presses 4 ticks apart count as a double click even on different entries. current becomes the
  // second entry, 19 + 4 = 23, and top and left stay unchanged.
  tc.term.Click(kTop + 1, kLeft).Wait(Ticks(4)).Click(kTop + 3, kSecondColumn + 5);

  ChooseColumns(tc.con, entries, state);

  EXPECT_EQ(state.result, kDoubleClick);
  EXPECT_EQ(state.current, 23);
  EXPECT_EQ(tc.Attr(kTop + 3, kSecondColumn), kHighlight);
  EXPECT_EQ(state.top, kTop);
  EXPECT_EQ(state.left, kLeft);
}

TEST(ChooseColumnsTest, PressesFurtherApartAreTwoSingleClicks) {
  TestConsole tc;
  auto entries = MakeEntries(30);
  auto state = MakeState(30, 2);
  // At 20 ticks apart the presses are two single clicks, so Enter still ends the call with 13.
  tc.term.Click(kTop + 1, kLeft).Wait(Ticks(20)).Click(kTop + 3, kSecondColumn + 5).Wait(2).Key(
      "\r");

  ChooseColumns(tc.con, entries, state);

  EXPECT_EQ(state.result, 13);
  EXPECT_EQ(state.current, 23);
}

TEST(ChooseColumnsTest, HoldingTheButtonIsNotANewPress) {
  TestConsole tc;
  auto entries = MakeEntries(30);
  auto state = MakeState(30, 2);
  // The button stays down while the pointer moves to entry 22 and is then released. Only the first
  // press counts, so current stays 2.
  tc.term.Mouse(kTop + 1, kLeft, 1)
      .Mouse(kTop + 3, kSecondColumn, 1, Ticks(2))
      .Mouse(kTop + 3, kSecondColumn, 0, Ticks(1))
      .Wait(2)
      .Key("\r");

  ChooseColumns(tc.con, entries, state);

  EXPECT_EQ(state.result, 13);
  EXPECT_EQ(state.current, 2);
}

struct ClickCase {
  const char* name;
  int row;
  int col;
  int button;
  int wantResult;
};

class ChooseColumnsClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ChooseColumnsClickTest, ReturnsCodeAndClickPosition) {
  const ClickCase& c = GetParam();
  TestConsole tc;
  auto entries = MakeEntries(30);
  auto state = MakeState(30, 2, 5, 1);
  // Presses off the entries, and right or middle presses anywhere, end the call at once with the
  // button's code. The press position goes into top and left, and current stays 5.
  tc.term.Click(c.row, c.col, c.button);

  ChooseColumns(tc.con, entries, state);

  EXPECT_EQ(state.result, c.wantResult);
  EXPECT_EQ(state.top, c.row);
  EXPECT_EQ(state.left, c.col);
  EXPECT_EQ(state.current, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, ChooseColumnsClickTest,
    ::testing::Values(ClickCase{"LeftBelowTheEntries", 23, 40, 1, kClickLeft},
                      ClickCase{"LeftInTheGap", kTop, kLeft + kWidth + 1, 1, kClickLeft},
                      ClickCase{"LeftRightOfTheColumns", kTop, kSecondColumn + kWidth, 1,
                                kClickLeft},
                      ClickCase{"RightOnAnEntry", kTop + 4, kLeft + 2, 2, kClickRight},
                      ClickCase{"MiddleAnywhere", 25, 80, 3, kClickMiddle}),
    [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST(ChooseColumnsTest, EmptyListIgnoresMovesAndReturnsClicks) {
  TestConsole tc;
  std::vector<std::string> none;
  // With no entries, the arrows do nothing, count is ignored, current becomes 0 and firstShown 1.
  // The click ends the call, so "x" is never read.
  auto state = MakeState(5, 2, 3, 4);  // count larger than the array
  tc.term.Scan(scan::kDown).Scan(scan::kLeft).Click(kTop, kLeft).Key("x");

  ChooseColumns(tc.con, none, state);

  EXPECT_EQ(state.result, kClickLeft);
  EXPECT_EQ(state.current, 0);
  EXPECT_EQ(state.firstShown, 1);
}

TEST(ChooseColumnsTest, OutOfRangeValuesAreBroughtIntoTheList) {
  TestConsole tc;
  auto entries = MakeEntries(30);
  // count is clamped to the 30 entries, current 99 to 30 and firstShown -4 to 1. The highlight
  // lands on row kTop+10 of the second column.
  auto state = MakeState(99, 2, 99, -4);  // count beyond the array
  tc.term.Key("\r");

  ChooseColumns(tc.con, entries, state);

  EXPECT_EQ(state.current, 30);
  EXPECT_EQ(state.firstShown, 1);
  EXPECT_EQ(tc.Attr(kTop + 10, kSecondColumn), kHighlight);
}

TEST(ChooseColumnsTest, ShortEntriesArePaddedAndColumnsPastTheScreenEdgeAreCut) {
  TestConsole tc;
  std::vector<std::string> entries = {"Wide entry", "B", "Much longer than entry one"};
  auto state = MakeState(3, 3, 1, 1);
  state.rowsPerColumn = 1;
  state.top = 24;
  // With a gap of 2, starts at 60, 72 and 84 give a column width of 10, the length of the first
  // entry. "B" is padded to that width, and the column at 84 lies past the 80-column screen.
  state.left = 60;  // columns at 60, 72 and 84
  tc.term.Key("\r");

  ChooseColumns(tc.con, entries, state);

  EXPECT_EQ(tc.Text(24, 60, 10), "Wide entry");
  EXPECT_EQ(tc.Text(24, 72, 9), "B        ");
  // Nothing wrapped on to the next row.
  EXPECT_EQ(tc.Row(25), std::string(80, ' '));
  EXPECT_EQ(tc.Attr(25, 1), 7);
}

}  // namespace
}  // namespace tw
