// Screen tests of the vertical menu's mouse: clicks, double clicks, drags,
// the scroll-bar arrows, track and thumb, and the right button. Times are
// virtual: the clock moves only while the menu polls.
#include <gtest/gtest.h>

#include <algorithm>

#include "vert_menu_fixture.h"

namespace tw::test {
namespace {

constexpr unsigned char kThumb = 8;

// 40 items, row limit 14, corner at row 3, column 5: items on rows 4-13, the
// scroll bar in column 18 (arrows on rows 4 and 13, thumb from row 5).
class ScrollMenu : public VertMenuTest {
 protected:
  static constexpr int kRow = 3, kLeft = 5, kBar = 18, kTop = 4, kBottom = 13;
  ScrollMenu() { items = Numbered(40); }
  int ThumbRow() const {
    for (int r = kTop; r <= kBottom; ++r)
      if (tc.Char(r, kBar) == kThumb) return r;
    return 0;
  }
  long Count(const std::string& k) const { return std::count(seenKeys.begin(), seenKeys.end(), k); }
};

TEST_F(ScrollMenu, ClickMakesTheItemCurrent) {
  Open(kRow, kLeft);
  tc.term.Wait(0.05).Click(7, 10);
  PlayScript();
  EXPECT_EQ(current, 4);
  EXPECT_EQ(mode, kMenuContinue);
  EXPECT_TRUE(seenKeys.empty());
  EXPECT_EQ(tc.Attr(7, kLeft + 1), colours.bar);
  EXPECT_EQ(tc.Attr(4, kLeft + 1), colours.text);
}

struct DoubleClickCase {
  const char* name;
  double gap;
  const char* wantKey;
};

class DoubleClick : public ScrollMenu, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClick, WithinHalfASecondActsAsEnter) {
  auto before = Cells();
  tc.term.Wait(0.05).Click(7, 10).Click(7, 10, 1, GetParam().gap).Key("\x1b", 0.1);
  RunModal(kRow, kLeft);
  EXPECT_EQ(key, GetParam().wantKey);
  EXPECT_EQ(current, 4);
  EXPECT_EQ(Cells(), before);
}

INSTANTIATE_TEST_SUITE_P(Gaps, DoubleClick,
                         ::testing::Values(DoubleClickCase{"Fast", 0.4, "\r"},
                                           DoubleClickCase{"Slow", 0.6, "\x1b"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollMenu, DoubleClickInStepsFinishesWithEnter) {
  Open(kRow, kLeft);
  tc.term.Wait(0.05).Click(9, 10).Click(9, 10, 1, 0.2);
  PlayScript();
  EXPECT_EQ(mode, kMenuFinished);
  EXPECT_EQ(key, "\r");
  EXPECT_EQ(current, 6);
  EXPECT_EQ(tc.Char(kRow, kLeft), 201) << "still shown until mode 5";
}

// A caller that is slow between its steps sees the four changes of a double
// click one step each, long after they came; the click is timed by their
// arrival.
TEST_F(ScrollMenu, DoubleClickToABusyCallerFinishesWithEnter) {
  Open(kRow, kLeft);
  tc.term.Wait(0.05).Click(9, 10).Click(9, 10, 1, 0.15);
  for (int step = 0; step < 12 && mode != kMenuFinished; ++step) {
    tc.con.Delay(6);  // a third of a second of the caller's own work
    Call();
  }
  EXPECT_EQ(mode, kMenuFinished);
  EXPECT_EQ(key, "\r");
  EXPECT_EQ(current, 6);
}

TEST_F(VertMenuTest, SeparatorCannotBeClickedOrDoubleClicked) {
  items = {"Open", "-", "Quit"};
  tc.term.Wait(0.05).Click(7, 12).Click(7, 12, 1, 0.1).Key("\x1b", 0.1);
  RunModal(5, 10);
  EXPECT_EQ(key, "\x1b");
  EXPECT_EQ(current, 1);
}

TEST_F(ScrollMenu, RightButtonActsAsEsc) {
  auto before = Cells();
  tc.term.Scan(scan::kDown).Wait(0.05).Click(20, 60, 2).Key("\r", 0.1);
  RunModal(kRow, kLeft);
  EXPECT_EQ(key, "\x1b");
  EXPECT_EQ(current, 2);
  EXPECT_EQ(Cells(), before);
}

TEST_F(ScrollMenu, RightButtonHeldWhenTheMenuOpensCountsOnlyAfterRelease) {
  // The click that opened the menu is still held at the first poll.
  tc.term.Mouse(20, 60, 2).Mouse(20, 60, 0, 0.1).Scan(scan::kDown, 0.05).Wait(0.05).Click(20, 60, 2);
  RunModal(kRow, kLeft);
  EXPECT_EQ(key, "\x1b");
  EXPECT_EQ(current, 2);
}

TEST_F(ScrollMenu, PressOutsideTheBoxIsIgnored) {
  Open(kRow, kLeft);
  tc.term.Wait(0.05).Click(20, 40).Click(20, 40, 1, 0.1);
  PlayScript();
  EXPECT_EQ(current, 1);
  EXPECT_EQ(mode, kMenuContinue);
  EXPECT_TRUE(seenKeys.empty());
}

TEST_F(ScrollMenu, DraggingOverItemsMovesTheHighlight) {
  Open(kRow, kLeft);
  tc.term.Wait(0.05).Mouse(5, 10, 1).Mouse(7, 12, 1, 0.05).Mouse(9, 8, 1, 0.05).Mouse(9, 8, 0, 0.05);
  PlayScript();
  EXPECT_EQ(current, 6);
  EXPECT_EQ(tc.Attr(9, kLeft + 1), colours.bar);
}

struct DragOutCase {
  const char* name;
  double hold;
  int wantCurrent;
};

class DragOut : public VertMenuTest, public ::testing::WithParamInterface<DragOutCase> {};

// Five items at row 5, column 10: items on rows 6-10, frames on rows 5 and 11.
TEST_P(DragOut, BelowTheListStepsDownWithoutWrapping) {
  items = Numbered(5);
  Open(5, 10);
  // Dragging far away: the pointer stays confined to the menu's bottom frame.
  tc.term.Wait(0.05).Mouse(7, 12, 1).Mouse(20, 60, 1, 0.05).Mouse(20, 60, 0, GetParam().hold);
  PlayScript();
  EXPECT_EQ(current, GetParam().wantCurrent);
  EXPECT_EQ(mode, kMenuContinue);
  // Released: the pointer may leave the menu again.
  tc.term.Mouse(20, 60, 0);
  int row = 0, col = 0, buttons = 0;
  tc.con.MouseState(row, col, buttons);
  EXPECT_EQ(row, 20);
  EXPECT_EQ(col, 60);
}

INSTANTIATE_TEST_SUITE_P(Holds, DragOut,
                         ::testing::Values(DragOutCase{"Short", 0.1, 3},
                                           DragOutCase{"PastTheFirstRepeat", 0.27, 4},
                                           DragOutCase{"Long", 1.0, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ArrowCase {
  const char* name;
  bool up;
  double hold;
  int steps;
};

class ArrowRepeat : public ScrollMenu, public ::testing::WithParamInterface<ArrowCase> {};

// One step at the press, the next 0.25 s later, then one every 0.05 s.
TEST_P(ArrowRepeat, StepsWhileHeld) {
  const ArrowCase& c = GetParam();
  if (c.up) tc.term.Scan(scan::kEnd);
  int row = c.up ? kTop : kBottom;
  tc.term.Wait(0.05).Mouse(row, kBar, 1).Mouse(row, kBar, 0, c.hold).Key("\x1b", 0.1);
  Open(kRow, kLeft);
  PlayScript();
  ASSERT_EQ(key, "\x1b");
  // Each step starts from the edge of the view: from the last visible item
  // (31 after End) up, or from the last visible item (10) down.
  if (c.up) {
    EXPECT_EQ(current, 31 - c.steps);
    EXPECT_EQ(state.offset, current - 1);
    EXPECT_EQ(Count(ExtendedKey(scan::kUp)), c.steps);
  } else {
    EXPECT_EQ(current, 10 + c.steps);
    EXPECT_EQ(state.offset, current - 10);
    EXPECT_EQ(Count(ExtendedKey(scan::kDown)), c.steps);
  }
}

INSTANTIATE_TEST_SUITE_P(Holds, ArrowRepeat,
                         ::testing::Values(ArrowCase{"UpTap", true, 0.1, 1},
                                           ArrowCase{"UpFirstRepeat", true, 0.27, 2},
                                           ArrowCase{"UpHalfSecond", true, 0.52, 7},
                                           ArrowCase{"UpOneSecond", true, 1.03, 17},
                                           ArrowCase{"DownHalfSecond", false, 0.52, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollMenu, UpArrowStopsAtTheFirstItem) {
  tc.term.Wait(0.05).Mouse(kTop, kBar, 1).Mouse(kTop, kBar, 0, 0.6);
  Open(kRow, kLeft);
  PlayScript();
  EXPECT_EQ(current, 1);
  EXPECT_EQ(state.offset, 0);
}

struct ThumbCase {
  const char* name;
  int row, col;
  int wantCurrent, wantOffset, wantThumb;
};

class ThumbDrag : public ScrollMenu, public ::testing::WithParamInterface<ThumbCase> {};

TEST_P(ThumbDrag, PositionsTheList) {
  const ThumbCase& c = GetParam();
  Open(kRow, kLeft);
  ASSERT_EQ(ThumbRow(), 5);
  tc.term.Wait(0.05).Mouse(5, kBar, 1).Mouse(c.row, c.col, 1, 0.05).Mouse(c.row, c.col, 0, 0.05);
  PlayScript();
  EXPECT_EQ(current, c.wantCurrent);
  EXPECT_EQ(state.offset, c.wantOffset);
  EXPECT_EQ(ThumbRow(), c.wantThumb);
  EXPECT_EQ(Shown(kTop, kLeft), items[c.wantOffset] + "    ");
  EXPECT_EQ(tc.Attr(kTop + current - state.offset - 1, kLeft + 1), colours.bar);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ThumbDrag,
    ::testing::Values(ThumbCase{"OneRowDown", 6, 18, 6, 5, 6},
                      ThumbCase{"Middle", 8, 18, 17, 16, 8},
                      ThumbCase{"LastTrackRow", 12, 18, 40, 30, 12},
                      ThumbCase{"FarAwayIsConfinedToTheTrack", 20, 30, 40, 30, 12}),
    [](const auto& info) { return std::string(info.param.name); });

struct TrackCase {
  const char* name;
  int setupScan;  // 0: none
  int clickRow;
  int wantScan;
  int wantCurrent, wantOffset;
};

class TrackClick : public ScrollMenu, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(TrackClick, PagesTowardsThePointer) {
  const TrackCase& c = GetParam();
  if (c.setupScan) tc.term.Scan(c.setupScan);
  tc.term.Wait(0.05).Click(c.clickRow, kBar);
  Open(kRow, kLeft);
  PlayScript();
  ASSERT_FALSE(seenKeys.empty());
  EXPECT_EQ(seenKeys.back(), ExtendedKey(c.wantScan));
  EXPECT_EQ(current, c.wantCurrent);
  EXPECT_EQ(state.offset, c.wantOffset);
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, TrackClick,
    ::testing::Values(TrackCase{"BelowTheThumb", 0, 10, scan::kPgDn, 11, 10},
                      TrackCase{"AboveTheThumb", scan::kEnd, 7, scan::kPgUp, 30, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollMenu, WithoutAMouseClicksDoNothing) {
  tc.term.SetMouse(false);
  tc.con.MouseReset();
  tc.term.Wait(0.05).Click(7, 10).Click(7, 10, 1, 0.1).Click(7, 10, 2, 0.1).Scan(scan::kDown, 0.1).Key("\r");
  RunModal(kRow, kLeft);
  EXPECT_EQ(key, "\r");
  EXPECT_EQ(current, 2);
}

}  // namespace
}  // namespace tw::test
