#pragma once
// The multi-column chooser: equally wide entries in columns side by side, a
// highlight moved with the cursor keys and the mouse. It returns on any key
// or mouse action it does not handle itself, and with kScreenResized when
// the screen took a new size.
#include <span>
#include <string>

#include "terminal/console.h"

namespace tw {

// Values the caller keeps between calls (marked in/out) and the chooser's
// answer.
struct ChooseColumnsState {
  int current = 1;     // in/out: the highlighted entry, from 1
  int firstShown = 1;  // in/out: the entry in the top left cell
  int count = 0;       // entries in use (at most the span's size)
  int normalAttribute = 7;
  int highlightAttribute = 0x70;
  int rowsPerColumn = 19;
  int columnsShown = 3;
  int gap = 1;   // cells between one column's entries and the next column
  int top = 1;   // in/out: top row; receives the click row on a click result
  int left = 1;  // in/out: left column; receives the click column likewise
  int result = 0;  // out: key number of an unhandled key, or a mouse code
};

// Presses of the left button at most this many clock ticks apart make a
// double click.
inline constexpr int kDoubleClickTicks = 8;

// entries[0] is entry 1. Every entry is drawn as wide as entry 1: shorter
// ones are padded with blanks, longer ones cut.
void ChooseColumns(Console& con, std::span<const std::string> entries, ChooseColumnsState& state);

}  // namespace tw
