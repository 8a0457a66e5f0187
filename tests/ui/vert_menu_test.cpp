// Screen tests of the vertical menu: drawing, keys, modes and bad input.
#include <gtest/gtest.h>

#include "vert_menu_fixture.h"

namespace tw::test {
namespace {

// Character codes the tests expect in frame, scroll-bar and separator cells of the test screen,
// compared with tc.Char.
constexpr unsigned char kHorizontal = 205, kVertical = 186, kTopLeft = 201, kTopRight = 187,
                        kBottomLeft = 200, kBottomRight = 188, kArrowUp = 24, kArrowDown = 25,
                        kTrack = 178, kThumb = 8, kLine = 196;
// The reverse of frame attribute 0x1E (yellow on blue): blue on brown.
constexpr int kReverseFrame = 0x61;

// The 40-item menu of row limit 14 with its corner at row 3, column 5.
class FortyItems : public VertMenuTest {
 protected:
  // kRight works out to 5 + 13 = 18, the right-hand column of the box, where a 40-item menu draws
  // its scroll bar; it is the same column as kBar in the mouse tests.
  static constexpr int kRow = 3, kLeft = 5, kRight = kLeft + 10 + 3;
  FortyItems() { items = Numbered(40); }
  // Scans the item rows 4-13 in the blank column just inside the left frame. That column is drawn
  // in the frame colour except under the bar, so only the highlighted row matches. Returns 0 when
  // no row does.
  int BarRow() const {
    for (int r = 4; r <= 13; ++r)
      if (tc.Attr(r, kLeft + 1) == colours.bar) return r;
    return 0;
  }
  // Looks for the thumb in the scroll-bar column over rows 4-13. A second thumb fails the test at
  // once; the row of the last one found is returned, or 0 when there is none.
  int ThumbRow() const {
    int found = 0;
    for (int r = 4; r <= 13; ++r)
      if (tc.Char(r, kRight) == kThumb) {
        EXPECT_EQ(found, 0) << "two thumbs";
        found = r;
      }
    return found;
  }
};

TEST_F(FortyItems, DrawsFrameScrollBarAndShadow) {
  Open(kRow, kLeft);
  EXPECT_EQ(mode, kMenuContinue);
  EXPECT_EQ(tc.Char(3, kLeft), kTopLeft);
  for (int c = kLeft + 1; c < kRight; ++c) EXPECT_EQ(tc.Char(3, c), kHorizontal) << c;
  EXPECT_EQ(tc.Char(3, kRight), kTopRight);
  // The whole top row takes the frame colour, corners included.
  for (int c = kLeft; c <= kRight; ++c) EXPECT_EQ(tc.Attr(3, c), colours.frame) << c;
  for (int r = 4; r <= 13; ++r) {
    EXPECT_EQ(tc.Char(r, kLeft), kVertical);
    EXPECT_EQ(tc.Char(r, kLeft + 1), ' ');
    EXPECT_EQ(tc.Attr(r, kLeft), colours.frame);
    // The blank after the frame is drawn in the frame colour; the bar covers it.
    EXPECT_EQ(tc.Attr(r, kLeft + 1), r == 4 ? colours.bar : colours.frame);
    // Row 4 holds item 1, which is current on opening, so its text cells carry the bar colour.
    int expectedText = r == 4 ? colours.bar : colours.text;
    for (int c = kLeft + 2; c <= kLeft + 12; ++c) EXPECT_EQ(tc.Attr(r, c), expectedText);
  }
  EXPECT_EQ(Shown(4, kLeft), "Item 01    ");
  EXPECT_EQ(Shown(13, kLeft), "Item 10    ");
  EXPECT_EQ(tc.Char(4, kRight), kArrowUp);
  EXPECT_EQ(tc.Char(13, kRight), kArrowDown);
  // Both arrows use the reverse of the frame attribute, as the track cells do, while the thumb
  // keeps the plain frame colour.
  EXPECT_EQ(tc.Attr(4, kRight), kReverseFrame);
  EXPECT_EQ(tc.Attr(13, kRight), kReverseFrame);
  // With offset 0 the thumb sits on the first track row, just below the up arrow.
  EXPECT_EQ(ThumbRow(), 5);
  EXPECT_EQ(tc.Attr(5, kRight), colours.frame);
  for (int r = 6; r <= 12; ++r) {
    EXPECT_EQ(tc.Char(r, kRight), kTrack);
    EXPECT_EQ(tc.Attr(r, kRight), kReverseFrame);
  }
  EXPECT_EQ(tc.Char(14, kLeft), kBottomLeft);
  EXPECT_EQ(tc.Char(14, kLeft + 6), kHorizontal);
  EXPECT_EQ(tc.Char(14, kRight), kBottomRight);
  // The shadow is two columns wide. On the right it runs from one row below the top frame down to
  // the bottom frame; below the box it is shifted two columns right. So the cells at row 15,
  // column kLeft + 1 and at row 3, column kRight + 1 stay unshaded.
  for (int r = 4; r <= 14; ++r) {
    EXPECT_EQ(tc.Attr(r, kRight + 1), kShadowAttribute) << r;
    EXPECT_EQ(tc.Attr(r, kRight + 2), kShadowAttribute) << r;
  }
  for (int c = kLeft + 2; c <= kRight + 2; ++c) EXPECT_EQ(tc.Attr(15, c), kShadowAttribute) << c;
  EXPECT_NE(tc.Attr(15, kLeft + 1), kShadowAttribute);
  EXPECT_NE(tc.Attr(3, kRight + 1), kShadowAttribute);
  // The cursor waits at the start of the highlighted item.
  EXPECT_EQ(tc.con.CursorRow(), 4);
  EXPECT_EQ(tc.con.CursorColumn(), kLeft + 2);
}

// End makes item 40 current with offset 40 - 10 = 30, so the last item lands on row 13 and the
// thumb moves to row 12, the last track row. PgUp then takes 10 off both the offset and current,
// to 20 and 30. That keeps item 30 on the bottom row, so the bar does not move.
TEST_F(FortyItems, EndMovesThumbToBottomAndPgUpKeepsTheBarRow) {
  Open(kRow, kLeft);
  PressScan(scan::kEnd);
  EXPECT_EQ(current, 40);
  EXPECT_EQ(state.offset, 30);
  EXPECT_EQ(key, ExtendedKey(scan::kEnd));
  EXPECT_EQ(Shown(4, kLeft), "Item 31    ");
  EXPECT_EQ(BarRow(), 13);
  EXPECT_EQ(ThumbRow(), 12);
  EXPECT_EQ(tc.Attr(5, kRight), kReverseFrame);

  PressScan(scan::kPgUp);
  EXPECT_EQ(state.offset, 20);
  EXPECT_EQ(current, 30);
  EXPECT_EQ(Shown(4, kLeft), "Item 21    ");
  EXPECT_EQ(Shown(13, kLeft), "Item 30    ");
  EXPECT_EQ(BarRow(), 13);
}

// PgDn from item 1 gives current 11 and offset 10, so the bar is on row 4 + 11 - 10 - 1 = 4. Up to
// item 10 leaves the view, so the list scrolls by one row to offset 9 rather than moving the bar.
TEST_F(FortyItems, UpScrollsOneRowWhenTheBarLeavesTheTop) {
  Open(kRow, kLeft);
  PressScan(scan::kPgDn);
  ASSERT_EQ(BarRow(), 4);
  ASSERT_EQ(current, 11);
  PressScan(scan::kUp);
  EXPECT_EQ(current, 10);
  EXPECT_EQ(state.offset, 9);
  EXPECT_EQ(BarRow(), 4);
  EXPECT_EQ(Shown(4, kLeft), "Item 10    ");
  EXPECT_EQ(Shown(13, kLeft), "Item 19    ");
}

// itemCount and start set up the menu, scanCode is the one key pressed, and the last two fields
// are the expected current item and first-visible offset.
struct NavCase {
  const char* name;
  int itemCount;
  int start;
  int scanCode;
  int wantCurrent;
  int wantOffset;
};

class Navigation : public VertMenuTest, public ::testing::WithParamInterface<NavCase> {};

TEST_P(Navigation, MovesTheHighlight) {
  const NavCase& c = GetParam();
  items = Numbered(c.itemCount);
  current = c.start;
  Open(3, 5);
  PressScan(c.scanCode);
  EXPECT_EQ(current, c.wantCurrent);
  EXPECT_EQ(state.offset, c.wantOffset);
  EXPECT_EQ(mode, kMenuContinue);
  // The bar is on the current item's row and shows its text.
  int barRow = 4 + current - state.offset - 1;
  EXPECT_EQ(tc.Attr(barRow, 6), colours.bar);
  EXPECT_EQ(Shown(barRow, 5), items[current - 1] + "    ");
}

// With 3 items everything fits, so Up and Down wrap and the paging keys have no effect. With 40
// items Up and Down stop at the ends. PgDn adds 10 to both values until the last page, where it
// settles at item 40 and offset 30.
INSTANTIATE_TEST_SUITE_P(
    Keys, Navigation,
    ::testing::Values(NavCase{"UpWrapsWithoutScrolling", 3, 1, scan::kUp, 3, 0},
                      NavCase{"DownWrapsWithoutScrolling", 3, 3, scan::kDown, 1, 0},
                      NavCase{"UpStaysWhenScrolling", 40, 1, scan::kUp, 1, 0},
                      NavCase{"DownStaysWhenScrolling", 40, 40, scan::kDown, 40, 30},
                      NavCase{"DownScrollsOneRowAtTheBottom", 40, 10, scan::kDown, 11, 1},
                      NavCase{"UpInsideTheView", 40, 21, scan::kUp, 20, 11},
                      NavCase{"PgDnMovesAPage", 40, 3, scan::kPgDn, 13, 10},
                      NavCase{"PgDnNearTheEndShowsTheLastPage", 40, 35, scan::kPgDn, 40, 30},
                      NavCase{"PgUpAtTheTopDoesNothing", 40, 4, scan::kPgUp, 4, 0},
                      NavCase{"PgDnWithoutScrollingDoesNothing", 3, 2, scan::kPgDn, 2, 0},
                      NavCase{"HomeGoesToTheFirst", 40, 33, scan::kHome, 1, 0},
                      NavCase{"EndWithoutScrolling", 3, 1, scan::kEnd, 3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The menu rewrites the "-" item in the caller's vector as ten line characters, shown with a
// trailing blank. Down from item 1 skips it to item 3, and Up skips back to item 1.
TEST_F(VertMenuTest, SeparatorIsDrawnAsALineAndSkipped) {
  items = {"Open", "-", "Quit"};
  Open(5, 10);
  EXPECT_EQ(items[1], std::string(10, static_cast<char>(kLine)));
  EXPECT_EQ(Shown(7, 10), std::string(10, static_cast<char>(kLine)) + " ");
  PressScan(scan::kDown);
  EXPECT_EQ(current, 3);
  EXPECT_EQ(tc.Attr(8, 11), colours.bar);
  EXPECT_EQ(tc.Attr(6, 11), colours.text);
  PressScan(scan::kUp);
  EXPECT_EQ(current, 1);
}

// Items out of view are converted too. Item 25 becomes a line; after End the offset is 20, so it
// shows on row 3 + 25 - 20 = 8.
TEST_F(VertMenuTest, SeparatorsOutOfViewAreConvertedToo) {
  items = Numbered(30);
  items[24] = "-";
  Open(3, 5);
  PressScan(scan::kEnd);
  EXPECT_EQ(Shown(3 + 25 - state.offset, 5), std::string(10, static_cast<char>(kLine)) + " ");
}

// The search ignores case, starts after the current item and wraps. From item 1, "q" finds item 2,
// again finds item 3, and "Q" wraps back to item 2. The key always comes back upper-cased.
TEST_F(VertMenuTest, FirstLetterSearchWrapsAround) {
  items = {"Open", "Quit", "quiet"};
  Open(5, 10);
  Press("q");
  EXPECT_EQ(current, 2);
  EXPECT_EQ(key, "Q");
  EXPECT_EQ(tc.Attr(7, 11), colours.bar);
  Press("q");
  EXPECT_EQ(current, 3);
  Press("Q");
  EXPECT_EQ(current, 2);
  EXPECT_EQ(tc.Attr(8, 11), colours.text);
  // No match: nothing moves, the key still comes back in upper case.
  Press("z");
  EXPECT_EQ(current, 2);
  EXPECT_EQ(key, "Z");
}

// Item 6 is already visible, so the offset stays 0. Item 36 is out of view: searching down puts it
// on the bottom row, at offset 36 - 10 = 26. Wrapping back to item 6 puts it on the top row, at
// offset 5.
TEST_F(VertMenuTest, SearchScrollsOnlyWhenTheMatchIsOutOfView) {
  items = Numbered(40);
  items[5] = "Apple";
  items[35] = "Avocado";
  Open(3, 5);
  Press("a");
  EXPECT_EQ(current, 6);
  EXPECT_EQ(state.offset, 0);
  Press("a");
  EXPECT_EQ(current, 36);
  EXPECT_EQ(state.offset, 26);
  Press("a");
  EXPECT_EQ(current, 6);
  EXPECT_EQ(state.offset, 5);
}

// In step mode the menu returns keys it does not handle, such as F1, without touching the screen.
// Enter sets kMenuFinished and shows the cursor again, but the box stays until the caller sets
// kMenuClose. That call restores the saved cells and clears state.open.
TEST_F(VertMenuTest, StepsReturnUnhandledKeysAndCloseRestoresTheScreen) {
  auto before = Cells();
  items = {"Open", "Save", "Quit"};
  Open(5, 10);
  auto shown = Cells();
  PressScan(scan::kF1);
  EXPECT_EQ(key, ExtendedKey(scan::kF1));
  EXPECT_EQ(mode, kMenuContinue);
  EXPECT_EQ(Cells(), shown);
  // A poll without input returns an empty key.
  Call();
  EXPECT_EQ(key, "");
  EXPECT_EQ(mode, kMenuContinue);
  PressScan(scan::kDown);
  Press("\r");
  EXPECT_EQ(mode, kMenuFinished);
  EXPECT_EQ(key, "\r");
  EXPECT_EQ(current, 2);
  EXPECT_TRUE(tc.con.CursorVisible());
  EXPECT_EQ(tc.Char(5, 10), kTopLeft) << "the menu stays until mode 5";
  mode = kMenuClose;
  Call();
  EXPECT_EQ(Cells(), before);
  EXPECT_FALSE(state.open);
}

struct EndCase {
  const char* name;
  const char* key;
};

class ModalEnd : public VertMenuTest, public ::testing::WithParamInterface<EndCase> {};

// A modal run ignores F1 and ends on Enter, Esc or Space. It reports that key, leaves the mode at
// kMenuModal, puts back the whole screen and consumes the whole script.
TEST_P(ModalEnd, RestoresTheScreenAndReportsTheKey) {
  auto before = Cells();
  items = {"Open", "Save", "Quit"};
  tc.term.Scan(scan::kDown).Scan(scan::kF1).Key(GetParam().key);
  RunModal(5, 10);
  EXPECT_EQ(key, GetParam().key);
  EXPECT_EQ(current, 2);
  EXPECT_EQ(mode, kMenuModal);
  EXPECT_TRUE(tc.con.CursorVisible());
  EXPECT_EQ(Cells(), before);
  EXPECT_TRUE(tc.term.ScriptEmpty());
}

INSTANTIATE_TEST_SUITE_P(Keys, ModalEnd,
                         ::testing::Values(EndCase{"Enter", "\r"}, EndCase{"Esc", "\x1b"},
                                           EndCase{"Space", " "}),
                         [](const auto& info) { return std::string(info.param.name); });

// Redraw repaints the item text in place, keeps the bar on item 2 and sets the mode back to
// kMenuContinue.
TEST_F(VertMenuTest, RedrawShowsChangedItemsInPlace) {
  items = {"Open", "Save", "Quit"};
  current = 2;
  Open(5, 10);
  items[1] = "Saved";
  mode = kMenuRedraw;
  Call();
  EXPECT_EQ(mode, kMenuContinue);
  EXPECT_EQ(Shown(7, 10), "Saved      ");
  EXPECT_EQ(tc.Attr(7, 12), colours.bar);
  EXPECT_EQ(tc.Attr(6, 12), colours.text);
}

// A fourth item makes the box one row taller, moving its bottom frame from row 9 to row 10.
// Closing still gives back the screen as it was before the first opening.
TEST_F(VertMenuTest, RedrawWithMoreItemsReopensAndStillRestores) {
  auto before = Cells();
  items = {"Open", "Save", "Quit"};
  Open(5, 10);
  items.push_back("Print");
  mode = kMenuRedraw;
  Call();
  EXPECT_EQ(Shown(9, 10), "Print      ");
  EXPECT_EQ(tc.Char(10, 10), kBottomLeft);
  mode = kMenuClose;
  Call();
  EXPECT_EQ(Cells(), before);
}

// After kMenuFinished, the next call opens the menu again with the new current item. The cursor is
// placed at the corner before the call; item 3's bar then shows on row 8.
TEST_F(VertMenuTest, ModeFourOpensAfresh) {
  items = {"Open", "Save", "Quit"};
  Open(5, 10);
  Press("\r");
  ASSERT_EQ(mode, kMenuFinished);
  current = 3;
  tc.con.Locate(5, 10);
  Call();
  EXPECT_EQ(mode, kMenuContinue);
  EXPECT_EQ(tc.Attr(8, 11), colours.bar);
}

// A row limit of 0 or 30 settles to 24, and 14 is kept. The bottom frame is drawn on the settled
// row, with the corner at row 3. Each pass closes the menu so the next opening starts from a clean
// screen.
TEST_F(VertMenuTest, RowLimitIsSettled) {
  items = Numbered(40);
  for (auto [given, settled] : {std::pair{0, 24}, std::pair{30, 24}, std::pair{14, 14}}) {
    rowLimit = given;
    Open(3, 5);
    EXPECT_EQ(rowLimit, settled);
    EXPECT_EQ(tc.Char(settled, 5), kBottomLeft) << given;
    mode = kMenuClose;
    Call();
  }
}

// Bad input: nothing outside the array or the screen is touched (the
// sanitizer build checks the reads), and the menu still behaves.

TEST_F(VertMenuTest, EmptyMenuShowsABlankBoxAndReportsNoItem) {
  // Runs twice, with no items and with only empty items; both count as a menu with nothing to
  // choose. Navigation and search keys do nothing, Enter ends the run with current 0, and the
  // screen comes back.
  auto before = Cells();
  for (auto empty : {std::vector<std::string>{}, std::vector<std::string>{"", ""}}) {
    items = empty;
    current = 3;
    tc.term.Scan(scan::kDown).Scan(scan::kEnd).Key("a").Key("\r");
    RunModal(5, 10);
    EXPECT_EQ(key, "\r");
    EXPECT_EQ(current, 0);
    EXPECT_EQ(Cells(), before);
  }
  // An empty menu still draws a box with one blank row, row 6, between the frames on rows 5 and 7.
  items.clear();
  Open(5, 10);
  EXPECT_EQ(tc.Char(5, 10), kTopLeft);
  EXPECT_EQ(Shown(6, 10), std::string(11, ' '));
  EXPECT_EQ(tc.Char(7, 10), kBottomLeft);
  PressScan(scan::kPgDn);
  EXPECT_EQ(current, 0);
}

// Any current outside 1-40 is replaced by 1 with offset 0. A valid 30 is kept, and offset 20 puts
// it on the last row, 4 + 30 - 20 - 1 = 13.
TEST_F(VertMenuTest, CurrentOutOfRangeStartsAtTheFirstItem) {
  items = Numbered(40);
  for (auto [given, wanted, offset] :
       {std::tuple{-5, 1, 0}, std::tuple{0, 1, 0}, std::tuple{41, 1, 0}, std::tuple{30, 30, 20}}) {
    current = given;
    Open(3, 5);
    EXPECT_EQ(current, wanted) << given;
    EXPECT_EQ(state.offset, offset) << given;
    EXPECT_EQ(tc.Attr(4 + wanted - offset - 1, 6), colours.bar) << given;
    mode = kMenuClose;
    Call();
  }
}

// With width 5 the text field covers six columns, 12-17, and the right frame sits at column 18.
// The long item is cut to "ABCDEF" and the short one is padded with blanks.
TEST_F(VertMenuTest, LongItemsAreCutAtTheField) {
  items = {"ABCDEFGHIJKLMNOP", "xy"};
  width = 5;
  Open(5, 10);
  EXPECT_EQ(tc.Text(6, 12, 6), "ABCDEF");
  EXPECT_EQ(tc.Char(6, 18), kVertical);
  EXPECT_EQ(tc.Text(7, 12, 6), "xy    ");
}

// A scroll repaints the whole field, so no tail of the long first item is left behind. Back at the
// top it shows cut to the field's eleven cells.
TEST_F(VertMenuTest, ScrollingDoesNotLeaveCharactersOfLongItems) {
  items = Numbered(40);
  items[0] = "Item 01 and much more";
  Open(3, 5);
  PressScan(scan::kPgDn);
  EXPECT_EQ(Shown(4, 5), "Item 11    ");
  PressScan(scan::kHome);
  EXPECT_EQ(Shown(4, 5), "Item 01 and");
}

// Row limits 5, 6 and 7 leave limit - 4 item rows. On each scroll-bar cell the script presses,
// drags one row down and holds for 0.3 s, then releases. Whatever the arrows, track and thumb do,
// current must stay within 1-40 and the screen must come back.
TEST_F(VertMenuTest, TinyScrollingMenusWork) {
  // Row limits that leave one, two and three visible rows.
  for (int limit : {5, 6, 7}) {
    auto before = Cells();
    items = Numbered(40);
    current = 1;
    rowLimit = limit;
    int rows = limit - 4;
    tc.term.Scan(scan::kEnd).Scan(scan::kPgUp).Scan(scan::kDown).Wait(0.05);
    // Press and drag on every cell of the scroll bar column, then Esc.
    for (int r = 4; r <= 3 + rows; ++r) tc.term.Mouse(r, 18, 1, 0.02).Mouse(r + 1, 18, 1, 0.3).Mouse(r, 18, 0, 0.02);
    tc.term.Key("\x1b", 0.05);
    RunModal(3, 5);
    EXPECT_EQ(key, "\x1b") << limit;
    EXPECT_GE(current, 1);
    EXPECT_LE(current, 40);
    EXPECT_EQ(Cells(), before) << limit;
  }
}

// With three rows, the arrows take rows 4 and 6 and leave only row 5 for the track. The thumb
// stays there at both ends of the list.
TEST_F(VertMenuTest, ThreeVisibleRowsKeepTheThumbOnTheTrack) {
  items = Numbered(40);
  rowLimit = 7;
  Open(3, 5);
  EXPECT_EQ(tc.Char(5, 18), kThumb);
  PressScan(scan::kEnd);
  EXPECT_EQ(tc.Char(5, 18), kThumb);
  EXPECT_EQ(tc.Char(4, 18), kArrowUp);
  EXPECT_EQ(tc.Char(6, 18), kArrowDown);
}

// A corner at row 23, column 70 with width 20 and row limit 0 puts most of the box past the
// screen's edges. Keys and a click in the bottom-right cell must still leave the screen exactly as
// it was.
TEST_F(VertMenuTest, MenuAtTheScreenEdgeIsClipped) {
  auto before = Cells();
  items = Numbered(40);
  width = 20;
  rowLimit = 0;
  tc.term.Scan(scan::kEnd).Scan(scan::kPgUp).Key("i").Wait(0.05).Click(25, 80).Key("\x1b", 0.05);
  RunModal(23, 70);
  EXPECT_EQ(key, "\x1b");
  EXPECT_EQ(Cells(), before);
}

// The vector shrinks to 3 after the opening, while the menu still counts 40 items. Rows whose item
// number is past 3 must show blank rather than read past the end.
TEST_F(VertMenuTest, ItemsShrunkBetweenCallsAreNotRead) {
  items = Numbered(40);
  Open(3, 5);
  items.resize(3);
  PressScan(scan::kEnd);
  PressScan(scan::kPgUp);
  Press("i");
  PressScan(scan::kPgDn);
  EXPECT_EQ(mode, kMenuContinue);
  EXPECT_EQ(Shown(4 + current - state.offset - 1, 5).substr(0, 1),
            current <= 3 ? "I" : " ");
}

}  // namespace
}  // namespace tw::test
