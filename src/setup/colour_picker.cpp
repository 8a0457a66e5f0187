/*
 * Shows a framed palette over the screen, moves a highlight with the cursor keys or takes a click,
 * and returns the chosen colour after restoring the area it covered. LayoutFor sizes the box from
 * the colour count. CellPosition and the click arithmetic in PickColour share one grid that fills
 * each column top to bottom, kRowsPerColumn cells deep. Every way out of the key loop passes
 * through the single RestoreRect.
 */
#include "setup/colour_picker.h"

#include <string>

#include "config/setting_keys.h"
#include "terminal/screen.h"

namespace tw {

namespace {

constexpr int kTop = 6;
constexpr int kLeft = 27;
constexpr int kCellWidth = 13;
constexpr int kRowsPerColumn = 8;

struct Layout {
  int count;
  int columns;
  int bottom;
  int right;
};

Layout LayoutFor(bool pickForeground) {
  Layout l;
  l.count = pickForeground ? kMaxForeground + 1 : kMaxBackground + 1;
  // Columns round up: 16 foregrounds make 2 columns and 8 backgrounds make 1. The frame spans rows
  // 6 to 15 and, for 16 colours, columns 27 to 54.
  l.columns = (l.count + kRowsPerColumn - 1) / kRowsPerColumn;
  l.bottom = kTop + kRowsPerColumn + 1;
  l.right = kLeft + l.columns * kCellWidth + 1;
  return l;
}

void CellPosition(int colour, int& row, int& col) {
  // Example: colour 10 sits at row 6 + 1 + 2 = 9 and column 27 + 1 + 13 = 41.
  row = kTop + 1 + colour % kRowsPerColumn;
  col = kLeft + 1 + (colour / kRowsPerColumn) * kCellWidth;
}

void DrawCell(Console& con, bool pickForeground, int colour, bool selected, int foreground,
              int background) {
  int row = 0, col = 0;
  CellPosition(colour, row, col);
  const int attr = pickForeground ? MakeAttribute(colour, background) : MakeAttribute(foreground, colour);
  std::string number = std::to_string(colour);
  if (number.size() < 2) number.insert(0, " ");
  std::string text;
  text += selected ? '\x10' : ' ';  // the arrowheads of code page 437
  text += number + " Sample ";
  text += selected ? '\x11' : ' ';
  text.resize(kCellWidth, ' ');
  con.PrintAt(text, row, col, attr);
}

}  // namespace

int PickColour(Console& con, bool pickForeground, int current, int foreground, int background,
               int frameAttr) {
  const Layout l = LayoutFor(pickForeground);
  if (current < 0 || current >= l.count) current = 0;
  SavedArea saved;
  con.SaveRect(kTop, kLeft, l.bottom, l.right, saved);
  con.ClearRect(kTop, kLeft, l.bottom, l.right, frameAttr);
  con.DrawFrame(kTop, kLeft, l.bottom, l.right, 1, frameAttr);
  con.PrintAt(pickForeground ? " Foreground " : " Background ", kTop, kLeft + 2, frameAttr);
  for (int c = 0; c < l.count; ++c) DrawCell(con, pickForeground, c, c == current, foreground, background);
  int picked = -1;
  int lastButtons = 0;
  for (;;) {
    std::string key = con.ReadKey();
    int next = current;
    if (!key.empty()) {
      const int k = KeyNumber(key);
      if (k == 27) break;
      if (k == 13 || k == ' ') {
        picked = current;
        break;
      }
      if (k == -72) next = current - 1;
      if (k == -80) next = current + 1;
      if (k == -75) next = current - kRowsPerColumn;
      if (k == -77) next = current + kRowsPerColumn;
      if (k == -71) next = 0;
      if (k == -79) next = l.count - 1;
    } else {
      int row = 0, col = 0, buttons = 0;
      con.MouseState(row, col, buttons);
      // Only a fresh press counts: the left button must be down now but not at the previous poll,
      // so holding it acts once.
      const bool pressed = (buttons & 1) != 0 && (lastButtons & 1) == 0;
      lastButtons = buttons;
      if (pressed) {
        bool inside = row > kTop && row < l.bottom && col > kLeft && col < l.right;
        if (!inside) break;  // a click outside cancels, as a menu does
        // The inverse of CellPosition: row 9, column 41 gives (41 - 28) / 13 * 8 + (9 - 7) = 10.
        int colour = (col - kLeft - 1) / kCellWidth * kRowsPerColumn + (row - kTop - 1);
        if (colour < l.count) {
          picked = colour;
          break;
        }
      }
      continue;
    }
    // Moves off the grid are ignored. In the 8-colour box, stepping a column on from 3 gives 11,
    // and nothing happens.
    if (next >= 0 && next < l.count && next != current) {
      DrawCell(con, pickForeground, current, false, foreground, background);
      current = next;
      DrawCell(con, pickForeground, current, true, foreground, background);
    }
  }
  con.RestoreRect(kTop, kLeft, l.bottom, l.right, saved);
  return picked;
}

}  // namespace tw
