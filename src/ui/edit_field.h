#pragma once
// A fixed-width field edited directly in the screen's cells. A character typed
// into the last column ends the field at once, so a one-column field is a
// quick Y/N answer; mouse clicks anywhere on the screen end it too.
#include <string>

#include "terminal/console.h"

namespace tw {

// Edits text in the cells of row, columns col to col + text length - 1.
// - text: initial contents in, the field's characters as they stand on screen
//   out (same length, trailing blanks included).
// - usedLength: characters up to and including the last non-blank one.
// - exitCode: the ending key's character code, minus the scan code of an
//   ending extended key, or kClickLeft / kClickRight / kClickMiddle.
// - numberOnly: only 0-9 + - . E e are accepted; upperCase: typed letters and
//   the initial text become capitals.
// - row, col: the field; after an ending click, the clicked cell.
// - cursorCol: the screen column to start editing at (kept inside the field)
//   in, the column where editing ended out.
// An empty text, or a field whose first cell is off the screen, returns at once
// with exit code 0 without drawing or reading anything. Columns of a field
// that run past column 80 are not edited; their characters come back as given.
void EditField(Console& con, std::string& text, int& usedLength, int& exitCode, bool numberOnly,
               bool upperCase, int doneAttr, int editAttr, int& row, int& col, int& cursorCol);

}  // namespace tw
