/*
 * The menu's keyboard side, its drawing and its scrolling. Open works out the frame from the
 * cursor and the item count, saves the screen under frame and shadow, and draws them; Close puts
 * that screen back. Highlight is where offset is brought back into range, item text is rewritten
 * when the offset changed, and the bar and thumb are moved; the key handlers and the mouse code
 * change current or offset and then call it. VertMenu dispatches on menuMode, and every mode that
 * opens or continues ends in exactly one Poll, whose result becomes the next mode.
 */
#include "ui/vert_menu.h"

#include <algorithm>
#include <optional>

#include "text/strings.h"
#include "ui/vert_menu_mouse.h"

namespace tw {
namespace vert_menu {

namespace {

constexpr char kSeparatorChar = '\xC4';  // ─

// A direct write cut at the screen's right edge: a menu placed too far right
// loses its right part instead of spilling onto the next row.
void Put(Console& con, std::string_view text, int row, int col, int attr) {
  // Text is cut to the columns left on the row: with 80 columns and col 78, at most 3 characters
  // are written.
  if (col < 1 || col > con.Cols()) return;
  con.PrintAt(text.substr(0, static_cast<std::size_t>(con.Cols() - col + 1)), row, col, attr);
}

// A width the screen can hold; anything wider would only be cut anyway.
int SettleWidth(const Console& con, int width) { return std::clamp(width, 0, con.Cols()); }

// The 1-based index of the last non-empty element; empty elements before it still count as items,
// so {"A", "", "B", ""} gives 3.
int LastNonEmpty(std::span<const std::string> items) {
  for (std::size_t i = items.size(); i > 0; --i)
    if (!items[i - 1].empty()) return static_cast<int>(i);
  return 0;
}

// The text of an item in a field of exactly `cells` characters.
std::string Field(const std::string& text, int cells) {
  // Cuts or pads with spaces: "Abc" in 5 cells is "Abc  ", "Abcdef" in 3 is "Abc".
  std::string f = text.substr(0, static_cast<std::size_t>(cells));
  f.resize(static_cast<std::size_t>(cells), ' ');
  return f;
}

// The thumb moves over the track between the two arrow rows, and span is that track's length minus
// one. With top 5, rows 10, count 91 and current 46: 6 + 7 * 45 / 90 = 9.
int ThumbRowFor(const Menu& m) {
  const VertMenuState& st = m.st;
  int span = st.rows - 3;
  int row = st.top + 1;
  if (span > 0 && st.count > 1) row += span * m.current / (st.count - 1);
  return std::clamp(row, st.top + 1, st.bottom - 1);
}

// Turns "-" items into lines, all of them at once, so items that scroll into
// view later show as lines too.
void MakeSeparators(Menu& m, int width) {
  // The change is made in the caller's array, so from here on IsSeparator recognises the line and
  // not "-"; width 0 still gives a one-character line.
  for (int k = 1; k <= m.st.count && k <= static_cast<int>(m.items.size()); ++k)
    if (m.items[k - 1] == "-")
      m.items[k - 1] = std::string(static_cast<std::size_t>(std::max(width, 1)), kSeparatorChar);
}

// With a scroll bar, the top and bottom item rows get the cells the mouse code treats as arrows,
// and the rows between get the track.
void DrawRightEdge(Menu& m, int row) {
  const VertMenuState& st = m.st;
  int frame = m.colours.frame;
  if (!m.HasBar()) {
    Put(m.con, "\xBA", row, st.right, frame);
  } else if (row == st.top) {
    Put(m.con, "\x18", row, st.right, m.ReverseFrame());
  } else if (row == st.bottom) {
    Put(m.con, "\x19", row, st.right, m.ReverseFrame());
  } else {
    Put(m.con, "\xB2", row, st.right, m.ReverseFrame());
  }
}

void Open(Menu& m, int width, int& rowLimit) {
  Console& con = m.con;
  int screenRows = 0, screenCols = 0;
  con.ScreenInfo(screenRows, screenCols);
  con.MouseLimit(1, 1, screenRows, screenCols);
  // The shadow row lies one below the frame's bottom row, so the frame may reach at most the
  // screen's next-to-last row.
  if (rowLimit <= 0 || rowLimit > screenRows - 1) rowLimit = screenRows - 1;
  width = SettleWidth(con, width);

  VertMenuState& st = m.st;
  st = VertMenuState{};
  st.count = LastNonEmpty(m.items);
  st.width = width;
  st.rowLimit = rowLimit;
  st.frameTop = con.CursorRow();
  st.left = con.CursorColumn();
  st.top = st.frameTop + 1;
  // Frame, a space, a field of width + 1 cells, then the right edge: with left 10 and width 20,
  // the text is in columns 12-32 and the edge in 33.
  st.right = st.left + width + 3;
  // An empty menu still shows one (blank) row, so the user sees it and can
  // leave it.
  st.bottom = st.top + std::max(st.count, 1) - 1;
  // A row limit at or above the first item row still leaves one visible row.
  if (st.bottom >= rowLimit) st.bottom = std::max(rowLimit - 1, st.top);
  // With top 5, 30 items and rowLimit 24, bottom becomes 23, so 19 rows show and the menu scrolls.
  st.rows = st.bottom - st.top + 1;
  st.scrolling = st.count > st.rows;
  MakeSeparators(m, width);

  if (st.count == 0) {
    m.current = 0;
  } else {
    if (m.current < 1 || m.current > st.count) m.current = 1;
    Settle(m);
    // The current item opens on the last visible row: with current 25 and 19 rows, the offset is
    // 6.
    if (m.current > st.rows) st.offset = m.current - st.rows;
  }
  // The loop below draws the rows at this offset, so Highlight has no need to rewrite them.
  st.shownOffset = st.offset;

  // The saved area includes the shadow: two columns to the right and one row below the frame.
  con.SaveRect(st.frameTop, st.left, st.bottom + 2, st.right + 2, st.saved);
  bool pointerShown = con.MouseShown();
  con.MouseHide();

  int frame = m.colours.frame;
  std::string line(static_cast<std::size_t>(width + 2), '\xCD');
  Put(con, "\xC9" + line + "\xBB", st.frameTop, st.left, frame);
  for (int k = 0; k < st.rows; ++k) {
    int row = st.top + k;
    Put(con, "\xBA ", row, st.left, frame);
    Put(con, Field(m.Item(st.offset + k + 1), width + 1), row, st.left + 2, m.colours.text);
    DrawRightEdge(m, row);
  }
  Put(con, "\xC8" + line + "\xBC", st.bottom + 1, st.left, frame);
  // Shadow two columns wide to the right of the frame, then one row under it, shifted two columns
  // right.
  con.PaintRect(st.top, st.right + 1, st.bottom + 1, st.right + 2, kShadowAttribute);
  con.PaintRect(st.bottom + 2, st.left + 2, st.bottom + 2, st.right + 2, kShadowAttribute);
  if (pointerShown) con.MouseShow();

  st.open = true;
  Highlight(m);
}

// FreeMouse runs even on a closed menu, so a pointer confined by a press is always released.
void Close(Menu& m) {
  VertMenuState& st = m.st;
  FreeMouse(m);
  if (!st.open) return;
  m.con.RestoreRect(st.frameTop, st.left, st.bottom + 2, st.right + 2, st.saved);
  st.saved.clear();
  st.saved.shrink_to_fit();
  st.open = false;
}

// The caller changed the items: redraw them where the geometry still fits,
// otherwise open the menu afresh at the same corner.
void Redraw(Menu& m, int width, int& rowLimit) {
  VertMenuState& st = m.st;
  int settledLimit = rowLimit;
  // Settled the way Open settles it, but only for the comparison; rowLimit changes only if the
  // menu reopens.
  if (settledLimit <= 0 || settledLimit > m.con.Rows() - 1) settledLimit = m.con.Rows() - 1;
  if (LastNonEmpty(m.items) != st.count || SettleWidth(m.con, width) != st.width ||
      settledLimit != st.rowLimit) {
    // Open takes its corner from the cursor, so the old corner must be located before reopening.
    int frameTop = st.frameTop, left = st.left;
    Close(m);
    m.con.Locate(frameTop, left);
    Open(m, width, rowLimit);
    return;
  }
  MakeSeparators(m, st.width);
  if (st.count > 0 && (m.current < 1 || m.current > st.count)) m.current = 1;
  // redraw rewrites the item text even when the offset did not change.
  Highlight(m, true);
}

enum class KeyResult { Ended, Handled, Unhandled };

// Enter, Esc and Space end the choice. A printable key searches for the next item starting with
// that letter, ignoring case: first after current, then from the top. With Apple, Banana, Avocado
// and current 3, "a" finds Apple.
KeyResult HandleKey(Menu& m, std::string& key) {
  VertMenuState& st = m.st;
  if (key.size() == 1) {
    char c = key[0];
    if (c == kEnter || c == kEscape || c == ' ') return KeyResult::Ended;
    auto code = static_cast<unsigned char>(c);
    if (code < 33 || code > 122) return KeyResult::Unhandled;
    auto matches = [&](int k) {
      const std::string& s = m.Item(k);
      return !s.empty() && AsciiLower(static_cast<unsigned char>(s[0])) == AsciiLower(code);
    };
    int found = 0;
    for (int k = m.current + 1; k <= st.count && !found; ++k)
      if (matches(k)) found = k;
    if (!found && m.current != 1)
      for (int k = 1; k <= st.count && !found; ++k)
        if (matches(k)) found = k;
    if (found) {
      m.current = found;
      Highlight(m);
    }
    // The caller sees the letter in upper case, whether or not an item matched.
    key[0] = AsciiUpper(c);
    return KeyResult::Handled;
  }
  // Extended keys arrive as two bytes: NUL, then the scan code.
  if (key.size() != 2 || key[0] != '\0') return KeyResult::Unhandled;
  switch (static_cast<unsigned char>(key[1])) {
    case scan::kUp:
      // Up and Down wrap around only when every item is visible.
      Step(m, -1, !st.scrolling);
      return KeyResult::Handled;
    case scan::kDown:
      Step(m, +1, !st.scrolling);
      return KeyResult::Handled;
    case scan::kPgUp:
      PageUp(m);
      return KeyResult::Handled;
    case scan::kPgDn:
      PageDown(m);
      return KeyResult::Handled;
    case scan::kHome:
      if (st.count > 0) {
        m.current = 1;
        st.offset = 0;
        Settle(m);
        Highlight(m);
      }
      return KeyResult::Handled;
    case scan::kEnd:
      if (st.count > 0) {
        m.current = st.count;
        // End shows the last page with the last item on its bottom row.
        st.offset = std::max(0, st.count - st.rows);
        Settle(m);
        Highlight(m);
      }
      return KeyResult::Handled;
    default:
      return KeyResult::Unhandled;
  }
}

// One poll of keyboard and mouse. Returns true when the choice ended; key
// receives what the caller is to see.
bool Poll(Menu& m, std::string& key, bool modal) {
  key.clear();
  // The keyboard goes first; the mouse is polled only in a poll with no key.
  std::string k = m.con.ReadKey();
  KeyResult result = KeyResult::Unhandled;
  if (!k.empty()) {
    result = HandleKey(m, k);
  } else if (m.con.MousePresent()) {
    // The mouse has already acted; its key only tells the caller what happened.
    k = PollMouse(m);
    if (k.empty()) return false;
    result = (k == kEnterKey || k == kEscapeKey) ? KeyResult::Ended : KeyResult::Handled;
  } else {
    return false;
  }
  switch (result) {
    case KeyResult::Ended:
      FreeMouse(m);
      m.con.Locate(std::nullopt, std::nullopt, true);
      key = k;
      return true;
    case KeyResult::Unhandled:
      // A modal menu swallows keys it does not use; in steps, they go to the caller so the screen
      // can act on them.
      if (!modal) key = k;
      return false;
    case KeyResult::Handled:
      key = k;
      return false;
  }
  return false;
}

}  // namespace

// Out-of-range numbers give an empty item, so callers may ask past count or past the array's size.
const std::string& Menu::Item(int k) const {
  static const std::string kNone;
  if (k < 1 || k > st.count || k > static_cast<int>(items.size())) return kNone;
  return items[static_cast<std::size_t>(k - 1)];
}

bool Menu::IsSeparator(int k) const {
  const std::string& s = Item(k);
  // Any item made only of line characters counts, including one the caller wrote that way.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c == kSeparatorChar; });
}

int Menu::ReverseFrame() const {
  int f = colours.frame & 0xFF;
  // With frame 0x1F, MakeAttribute gets 1 and 7.
  return MakeAttribute(f / 16, (f % 16) % 8);
}

void Highlight(Menu& m, bool redraw) {
  VertMenuState& st = m.st;
  Console& con = m.con;
  if (st.count == 0 || m.current < 1) {
    con.Locate(st.top, st.left + 2);
    return;
  }
  m.current = std::min(m.current, st.count);
  if (st.offset >= m.current) st.offset = m.current - 1;
  // With 30 items, 19 rows, current 25 and offset 0, the offset becomes 6; the clamp caps it at
  // 11.
  if (m.current > st.offset + st.rows) st.offset = m.current - st.rows;
  st.offset = std::clamp(st.offset, 0, std::max(0, st.count - st.rows));
  if (st.offset != st.shownOffset || redraw) {
    // Characters only: the bar keeps its colour. The whole field is
    // rewritten so no character of the previous item stays behind.
    int first = st.offset;
    // PrintBlock fills all st.rows rows, so rows past the last item come out blank.
    int available = std::clamp(static_cast<int>(m.items.size()) - first, 0, st.rows);
    std::span<const std::string> shown(m.items.data() + std::min<std::size_t>(first, m.items.size()),
                                       static_cast<std::size_t>(available));
    // Items past the last one are shown blank, even if the array holds more.
    int itemRows = std::clamp(st.count - first, 0, available);
    con.Locate(st.top, st.left + 2);
    con.PrintBlock(shown.first(static_cast<std::size_t>(itemRows)), st.rows, 1, st.width + 1,
                   kKeepAttribute);
    st.shownOffset = st.offset;
  }
  // With top 5, current 25 and offset 6, the bar is on row 23.
  int row = st.top + m.current - st.offset - 1;
  // The old bar row goes back to the text colour only when the bar actually moved.
  if (st.barRow != 0 && st.barRow != row)
    con.PaintRect(st.barRow, st.left + 1, st.barRow, st.left + st.width + 2, m.colours.text);
  con.PaintRect(row, st.left + 1, row, st.left + st.width + 2, m.colours.bar);
  st.barRow = row;
  if (m.HasThumb()) {
    int thumb = ThumbRowFor(m);
    if (thumb != st.thumbRow) {
      // The cell the thumb left gets the track character again.
      if (st.thumbRow != 0) Put(con, "\xB2", st.thumbRow, st.right, m.ReverseFrame());
      Put(con, "\x08", thumb, st.right, m.colours.frame);
      st.thumbRow = thumb;
    }
  }
  con.Locate(row, st.left + 2);
}

void Step(Menu& m, int dir, bool wrap) {
  int n = m.st.count;
  int k = m.current;
  // The try count ends the search on a menu of separators only; without wrap, it stops at either
  // end and current stays.
  for (int tries = 0; tries < n; ++tries) {
    k += dir;
    if (k < 1 || k > n) {
      if (!wrap) break;
      k = k < 1 ? n : 1;
    }
    if (!m.IsSeparator(k)) {
      m.current = k;
      break;
    }
  }
  Highlight(m);
}

void PageUp(Menu& m) {
  VertMenuState& st = m.st;
  if (st.count == 0 || st.offset == 0) return;
  // The bar keeps its screen row: with 19 rows, offset 25 and current 30, the offset becomes 6 and
  // current 11.
  int barIndex = m.current - st.offset - 1;
  st.offset = std::max(0, st.offset - st.rows);
  m.current = std::clamp(st.offset + barIndex + 1, 1, st.count);
  Settle(m);
  Highlight(m);
}

void PageDown(Menu& m) {
  VertMenuState& st = m.st;
  if (st.count == 0) return;
  int barIndex = m.current - st.offset - 1;
  // A full page is moved only when a whole page still follows it. With 50 items and 19 rows,
  // offset 0 goes to 19, and then to 31, the last page.
  if (2 * st.rows + st.offset < st.count)
    st.offset += st.rows;
  else
    st.offset = std::max(0, st.count - st.rows);
  m.current = std::clamp(st.offset + barIndex + 1, 1, st.count);
  Settle(m);
  Highlight(m);
}

// Leaves a separator for the nearest item below it, else the nearest above; with only separators,
// current stays.
void Settle(Menu& m) {
  if (!m.IsSeparator(m.current)) return;
  for (int k = m.current + 1; k <= m.st.count; ++k)
    if (!m.IsSeparator(k)) {
      m.current = k;
      return;
    }
  for (int k = m.current - 1; k >= 1; --k)
    if (!m.IsSeparator(k)) {
      m.current = k;
      return;
    }
}

}  // namespace vert_menu

void VertMenu(Console& con, VertMenuState& state, std::span<std::string> items, int& current,
              int width, int& rowLimit, std::string& key, MenuMode& menuMode,
              const PopupColours& colours) {
  using namespace vert_menu;
  // Menu only refers to the caller's state, items and current, so every change it makes lands
  // there.
  Menu m{con, state, items, current, colours};
  key.clear();
  switch (menuMode) {
    case kMenuModal:
      Open(m, width, rowLimit);
      while (!Poll(m, key, true)) {
      }
      Close(m);
      return;
    case kMenuClose:
      Close(m);
      return;
    case kMenuOpen:
    case kMenuFinished:
      Open(m, width, rowLimit);
      break;
    case kMenuRedraw:
      if (state.open)
        Redraw(m, width, rowLimit);
      else
        Open(m, width, rowLimit);
      break;
    case kMenuContinue:
      // Continuing a menu that was never opened opens it.
      if (!state.open) Open(m, width, rowLimit);
      break;
    default:
      return;
  }
  // The caller may have moved the current item between calls.
  if (state.count == 0) {
    current = 0;
  } else if (state.count > 0 && (current < 1 || current > state.count)) {
    current = std::clamp(current, 1, state.count);
    Highlight(m);
  } else if (state.count > 0 && state.barRow != state.top + current - state.offset - 1) {
    Highlight(m);
  }
  // kMenuFinished when Enter, Esc or Space (or their mouse equivalents) ended the choice in this
  // poll.
  menuMode = Poll(m, key, false) ? kMenuFinished : kMenuContinue;
}

}  // namespace tw
