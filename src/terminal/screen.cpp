/*
 * Resizes the cell store and packs and unpacks colour attributes.
 */
#include "terminal/screen.h"

namespace tw {

void Screen::Resize(int rows, int cols) {
  rows = std::clamp(rows, kScreenRows, kMaxScreenRows);
  cols = std::clamp(cols, kScreenCols, kMaxScreenCols);
  if (rows == rows_ && cols == cols_) return;
  std::vector<Cell> cells(static_cast<std::size_t>(rows * cols));
  for (int r = 1; r <= std::min(rows, rows_); ++r)
    for (int c = 1; c <= std::min(cols, cols_); ++c)
      cells[static_cast<std::size_t>((r - 1) * cols + (c - 1))] = At(r, c);
  // The copy above reads through At, which still uses the old cols_, so the fields are replaced
  // only after it.
  cells_ = std::move(cells);
  rows_ = rows;
  cols_ = cols;
  ++version_;
}


int MakeAttribute(int foreground, int background) {
  // Example: foreground 20 (blinking), background 1 gives 4 + 16 + 128 = 148. SplitAttribute(148)
  // gives back 4 + 16 = 20 and 16 / 16 = 1.
  int a = (foreground & 15) + 16 * (background & 7);
  if (foreground & 16) a += 128;
  return a;
}


void SplitAttribute(int attribute, int& foreground, int& background) {
  foreground = attribute & 15;
  if (attribute & 128) foreground += 16;
  background = (attribute & 112) / 16;
}

}  // namespace tw
