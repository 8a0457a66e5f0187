#include "ui/choose_columns.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tw {

namespace {

struct Layout {
  int count = 0;
  int width = 0;
  int rows = 1;
  int columns = 1;
  int gap = 0;
  int top = 1;
  int left = 1;
  int Cells() const { return rows * columns; }
  int ColumnLeft(int column) const { return left + column * (width + gap); }
};

// A direct write cut to the screen: the console's PrintAt would carry text
// past the last column on to the next row.
void PrintClipped(Console& con, std::string_view text, int row, int col, int attr) {
  if (row < 1 || row > con.Rows()) return;
  if (col < 1) {
    auto skip = static_cast<std::size_t>(1 - col);
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    col = 1;
  }
  if (col > con.Cols()) return;
  text = text.substr(0, static_cast<std::size_t>(con.Cols() - col + 1));
  con.PrintAt(text, row, col, attr);
}

void Draw(Console& con, std::span<const std::string> entries, const Layout& layout,
          const ChooseColumnsState& state) {
  con.MouseHide();
  const std::string blank(static_cast<std::size_t>(layout.width), ' ');
  std::string cell;
  for (int k = 0; k < layout.Cells(); ++k) {
    int entry = state.firstShown + k;
    int row = layout.top + k % layout.rows;
    int col = layout.ColumnLeft(k / layout.rows);
    if (entry <= layout.count) {
      std::string_view text = entries[static_cast<std::size_t>(entry - 1)];
      cell.assign(text.substr(0, blank.size()));
      cell.resize(blank.size(), ' ');
      int attr = entry == state.current ? state.highlightAttribute : state.normalAttribute;
      PrintClipped(con, cell, row, col, attr);
    } else {
      PrintClipped(con, blank, row, col, state.normalAttribute);
    }
  }
  con.MouseShow();
}

// Moves the view by whole columns until the current entry is shown.
void FollowCurrent(const Layout& layout, ChooseColumnsState& state) {
  while (state.current < state.firstShown && state.firstShown > 1) {
    state.firstShown = std::max(1, state.firstShown - layout.rows);
  }
  while (state.current > state.firstShown + layout.Cells() - 1) state.firstShown += layout.rows;
}

// The entry drawn in the cell, the last entry for a blank cell after it, or
// nothing for a cell outside the entries (gaps included).
std::optional<int> EntryAt(const Layout& layout, const ChooseColumnsState& state, int row,
                           int col) {
  if (layout.count == 0 || layout.width == 0) return std::nullopt;
  if (row < layout.top || row >= layout.top + layout.rows || col < layout.left) return std::nullopt;
  int offset = col - layout.left;
  int column = offset / (layout.width + layout.gap);
  if (column >= layout.columns || offset % (layout.width + layout.gap) >= layout.width) {
    return std::nullopt;
  }
  int entry = state.firstShown + column * layout.rows + (row - layout.top);
  return std::min(entry, layout.count);
}

// Handles a cursor key; false for every other key.
bool MoveByKey(int key, const Layout& layout, ChooseColumnsState& state) {
  switch (key) {
    case -scan::kDown:
      if (state.current < layout.count) ++state.current;
      break;
    case -scan::kUp:
      if (state.current > 1) --state.current;
      break;
    case -scan::kRight:
      state.current = std::min(state.current + layout.rows, layout.count);
      break;
    case -scan::kLeft:
      if (state.current - layout.rows < 1) {
        state.current = 1;
        state.firstShown = 1;
      } else {
        state.current -= layout.rows;
      }
      break;
    default:
      return false;
  }
  if (layout.count == 0) state.current = 0;
  FollowCurrent(layout, state);
  return true;
}

// Presses of one button since the last look, with the cell of the last one
// and the tick its report arrived in.
struct Presses {
  int count = 0;
  int row = 0;
  int col = 0;
  std::int64_t tick = 0;
};

Presses TakePresses(Console& con, int button) {
  int buttonsNow = 0, count = 0, x = 0, y = 0;
  con.MousePresses(button, buttonsNow, count, x, y);
  const auto tick = static_cast<std::int64_t>(con.MousePressTime(button) * kTicksPerSecond);
  return Presses{count, y / 8 + 1, x / 8 + 1, tick};
}

}  // namespace

void ChooseColumns(Console& con, std::span<const std::string> entries, ChooseColumnsState& state) {
  Layout layout;
  layout.count = std::clamp(state.count, 0, static_cast<int>(entries.size()));
  layout.width = layout.count > 0 ? static_cast<int>(entries[0].size()) : 0;
  layout.rows = std::clamp(state.rowsPerColumn, 1, con.Rows());
  layout.columns = std::clamp(state.columnsShown, 1, con.Cols());
  layout.gap = std::clamp(state.gap, 0, con.Cols());
  layout.top = state.top;
  layout.left = state.left;

  if (layout.count == 0) {
    state.current = 0;
    state.firstShown = 1;
  } else {
    state.current = std::clamp(state.current, 1, layout.count);
    state.firstShown = std::clamp(state.firstShown, 1, layout.count);
    // The view always starts at the top of a column.
    state.firstShown -= (state.firstShown - 1) % layout.rows;
    FollowCurrent(layout, state);
  }
  Draw(con, entries, layout, state);

  std::optional<std::int64_t> lastPressTick;
  const std::uint64_t sizeSeen = con.SizeChanges();
  for (;;) {
    // The mouse is looked at before the keyboard so that a click and a key
    // arriving together are taken in the order a user makes them.
    if (con.MousePresent()) {
      Presses left = TakePresses(con, 1);
      if (left.count > 0) {
        std::optional<int> hit = EntryAt(layout, state, left.row, left.col);
        if (!hit) {
          state.result = kClickLeft;
          state.top = left.row;
          state.left = left.col;
          break;
        }
        // Timed by the presses' arrival, not by when this loop saw them.
        const std::int64_t now = left.tick;
        state.current = *hit;
        Draw(con, entries, layout, state);
        if (left.count > 1 || (lastPressTick && now - *lastPressTick <= kDoubleClickTicks)) {
          state.result = kDoubleClick;
          break;
        }
        lastPressTick = now;
        continue;
      }
      Presses right = TakePresses(con, 2);
      if (right.count > 0) {
        state.result = kClickRight;
        state.top = right.row;
        state.left = right.col;
        break;
      }
      Presses middle = TakePresses(con, 3);
      if (middle.count > 0) {
        state.result = kClickMiddle;
        state.top = middle.row;
        state.left = middle.col;
        break;
      }
    }
    std::string key = con.ReadKey();
    if (key.empty() && con.SizeChanges() != sizeSeen) {
      state.result = kScreenResized;
      break;
    }
    if (key.empty()) continue;
    int number = KeyNumber(key);
    if (!MoveByKey(number, layout, state)) {
      state.result = number;
      break;
    }
    Draw(con, entries, layout, state);
  }
  con.MouseHide();
}

}  // namespace tw
