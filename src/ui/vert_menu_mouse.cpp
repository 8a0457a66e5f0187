// The vertical menu's mouse: clicks and drags on the items, double clicks,
// the scroll-bar arrows with auto-repeat, the track and the thumb, and the
// right button as Esc.
#include <algorithm>

#include "ui/vert_menu_mouse.h"

namespace tw::vert_menu {

namespace {


bool InBox(const Menu& m, int row, int col) {
  const VertMenuState& st = m.st;
  int lastCol = m.HasBar() ? st.right : st.right - 1;
  return row >= st.frameTop && row <= st.bottom + 1 && col >= st.left + 1 && col <= lastCol;
}

bool OnItemRow(const Menu& m, int row) { return row >= m.st.top && row <= m.st.bottom; }

int ItemAt(const Menu& m, int row) { return m.st.offset + row - m.st.top + 1; }

// The item under the pointer becomes current, unless it is a separator.
void PointAt(Menu& m, int row) {
  int item = ItemAt(m, row);
  if (item < 1 || item > m.st.count || m.IsSeparator(item)) return;
  if (item != m.current) {
    m.current = item;
    Highlight(m);
  }
}

// True when an auto-repeat step is due; schedules the next one. A poll that
// comes late does not bring a burst of steps.
bool RepeatDue(VertMenuMouse& ms, double now) {
  if (now < ms.nextRepeat) return false;
  ms.nextRepeat += kMenuRepeatInterval;
  if (ms.nextRepeat <= now) ms.nextRepeat = now + kMenuRepeatInterval;
  return true;
}

void StartRepeat(VertMenuMouse& ms, int dir, double now) {
  ms.repeatDir = dir;
  ms.nextRepeat = now + kMenuFirstRepeatDelay;
}

// One step of an arrow: from the top (bottom) visible item one further.
std::string ArrowStep(Menu& m, int dir) {
  if (m.st.count > 0) {
    m.current = dir < 0 ? m.st.offset + 1 : std::min(m.st.offset + m.st.rows, m.st.count);
    Step(m, dir, false);
  }
  return ExtendedKey(dir < 0 ? scan::kUp : scan::kDown);
}

// Dragging with the left button over the items, or out of the list above or
// below it (which moves like Up and Down, with the arrows' timing, but never
// wraps around).
std::string DragOverItems(Menu& m, int row, bool moved, double now) {
  VertMenuMouse& ms = m.st.mouse;
  if (OnItemRow(m, row)) {
    ms.repeatDir = 0;
    if (moved) PointAt(m, row);
    return {};
  }
  int dir = row < m.st.top ? -1 : +1;
  if (ms.repeatDir != dir) {
    StartRepeat(ms, dir, now);
  } else if (!RepeatDue(ms, now)) {
    return {};
  }
  Step(m, dir, false);
  return ExtendedKey(dir < 0 ? scan::kUp : scan::kDown);
}

void DragThumb(Menu& m, int row) {
  const VertMenuState& st = m.st;
  // With fewer than four visible rows the track is a single cell: there is
  // no distance to drag over.
  if (st.rows <= 3 || st.count < 2) return;
  int r = std::clamp(row, st.top + 1, st.bottom - 1);
  int item = (st.count - 1) * (r - st.top - 1) / (st.rows - 3) + 1;
  m.current = std::clamp(item, 1, st.count);
  m.st.offset = std::min(m.current - 1, st.count - st.rows);
  Settle(m);
  Highlight(m);
}

std::string Press(Menu& m, int row, int col, double now) {
  VertMenuState& st = m.st;
  VertMenuMouse& ms = st.mouse;
  ms.repeatDir = 0;
  if (!InBox(m, row, col)) {
    ms.grip = MenuGrip::None;
    ms.clickArmed = false;
    return {};
  }
  ms.pressRow = row;
  m.con.MouseLimit(st.frameTop, st.left + 1, st.bottom + 1, m.HasBar() ? st.right : st.right - 1);
  ms.confined = true;
  if (m.HasBar() && col == st.right && row >= st.top && row <= st.bottom) {
    ms.clickArmed = false;
    if (row == st.top) {
      ms.grip = MenuGrip::ArrowUp;
      StartRepeat(ms, -1, now);
      return ArrowStep(m, -1);
    }
    if (row == st.bottom) {
      ms.grip = MenuGrip::ArrowDown;
      StartRepeat(ms, +1, now);
      return ArrowStep(m, +1);
    }
    if (row == st.thumbRow) {
      ms.grip = MenuGrip::Thumb;
      m.con.MouseLimit(st.top + 1, st.right, st.bottom - 1, st.right);
      return {};
    }
    ms.grip = MenuGrip::Track;
    return {};
  }
  ms.grip = MenuGrip::Items;
  return DragOverItems(m, row, true, now);
}

std::string Hold(Menu& m, int row, int col, bool moved, bool rowChanged, double now) {
  VertMenuState& st = m.st;
  VertMenuMouse& ms = st.mouse;
  switch (ms.grip) {
    case MenuGrip::Items:
      return DragOverItems(m, row, moved, now);
    case MenuGrip::ArrowUp:
    case MenuGrip::ArrowDown: {
      int dir = ms.grip == MenuGrip::ArrowUp ? -1 : +1;
      int arrowRow = dir < 0 ? st.top : st.bottom;
      if (col == st.right && row == arrowRow && RepeatDue(ms, now)) return ArrowStep(m, dir);
      return {};
    }
    case MenuGrip::Thumb:
      if (rowChanged) DragThumb(m, row);
      return {};
    case MenuGrip::Track:
    case MenuGrip::None:
      return {};
  }
  return {};
}

// A release over an item arms a double click; a second one soon after it
// chooses. The two are timed by when the terminal's reports arrived, so a
// double click is not lost to a program that is slow to look.
std::string Release(Menu& m, int row, int col) {
  VertMenuState& st = m.st;
  VertMenuMouse& ms = st.mouse;
  MenuGrip grip = ms.grip;
  ms.grip = MenuGrip::None;
  ms.repeatDir = 0;
  FreeMouse(m);
  if (grip == MenuGrip::Items) {
    int item = ItemAt(m, row);
    bool overItem = OnItemRow(m, row) && col >= st.left + 1 && col <= st.right - 1 &&
                    item >= 1 && item <= st.count && !m.IsSeparator(item);
    if (!overItem) return {};
    const double at = m.con.MouseChangeTime();
    if (ms.clickArmed && at - ms.clickTime <= kMenuDoubleClickTime &&
        ms.clickItem >= 1 && ms.clickItem <= st.count && !m.IsSeparator(ms.clickItem)) {
      ms.clickArmed = false;
      m.current = ms.clickItem;
      Highlight(m);
      return std::string(kEnterKey);
    }
    ms.clickArmed = true;
    ms.clickTime = at;
    ms.clickItem = m.current;
    return {};
  }
  if (grip == MenuGrip::Track && col == st.right && row > st.top && row < st.bottom) {
    if (st.thumbRow < row) {
      PageDown(m);
      return ExtendedKey(scan::kPgDn);
    }
    if (st.thumbRow > row) {
      PageUp(m);
      return ExtendedKey(scan::kPgUp);
    }
  }
  return {};
}

}  // namespace

void FreeMouse(Menu& m) {
  VertMenuMouse& ms = m.st.mouse;
  if (!ms.confined) return;
  int rows = 0, cols = 0;
  m.con.ScreenInfo(rows, cols);
  m.con.MouseLimit(1, 1, rows, cols);
  ms.confined = false;
}

std::string PollMouse(Menu& m) {
  int row = 0, col = 0, buttons = 0;
  m.con.MouseState(row, col, buttons);
  double now = m.con.Timer();
  VertMenuMouse& ms = m.st.mouse;
  int before = ms.buttons;
  bool moved = row != ms.row || col != ms.col;
  bool rowChanged = row != ms.row;
  ms.buttons = buttons;
  ms.row = row;
  ms.col = col;

  if (!(buttons & 2)) ms.rightArmed = true;
  if ((buttons & 2) && ms.rightArmed) {
    ms.grip = MenuGrip::None;
    ms.repeatDir = 0;
    FreeMouse(m);
    return std::string(kEscapeKey);
  }
  bool left = (buttons & 1) != 0;
  bool wasLeft = (before & 1) != 0;
  // The console delivers each button change in a poll of its own, so a
  // press is a change from up to down between two polls.
  if (left && !wasLeft) return Press(m, row, col, now);
  if (left) return Hold(m, row, col, moved, rowChanged, now);
  if (wasLeft) return Release(m, row, col);
  return {};
}

}  // namespace tw::vert_menu
