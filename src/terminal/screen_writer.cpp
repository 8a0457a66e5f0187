/*
 * Wraps Screen with clipping writes. The direct writes (PrintAt, PrintBlock, rectangles, frames,
 * saved areas) never move the cursor. PrintText and ClearScreen use the cursor and the current
 * colour and never scroll or clear the last row. A character written in the last column sets
 * wrapPending_, so the line break happens only when the next character comes; Locate cancels a
 * pending wrap.
 */
#include "terminal/screen_writer.h"

#include <algorithm>

namespace tw {


// Off-screen cells are ignored. Set bumps the screen's version only when the cell really changes.
void ScreenWriter::PutCell(int row, int col, std::uint8_t ch, int attr) {
  if (!screen_.Valid(row, col)) return;
  Cell c = screen_.At(row, col);
  c.ch = ch;
  if (attr != kKeepAttribute) c.attr = static_cast<std::uint8_t>(attr);
  screen_.Set(row, col, c);
}


void ScreenWriter::PrintAt(std::string_view text, int row, int col, int attr) {
  if (col < 1) col = 1;
  // Row by row: a page of a wide screen is many cells, written as runs.
  while (!text.empty()) {
    // Text that runs past the row continues at column 1 of the next row. Example: with 80 columns,
    // 10 characters at col 75 write 6 here and 4 on the next row.
    if (col > screen_.Cols()) {
      col = 1;
      ++row;
    }
    // A start above the screen, or running off the bottom, ends the write.
    if (row > screen_.Rows() || row < 1) return;
    const auto run = std::min(text.size(), static_cast<std::size_t>(screen_.Cols() - col + 1));
    screen_.SetRun(row, col, text.substr(0, run), attr);
    text.remove_prefix(run);
    col += static_cast<int>(run);
  }
}


void ScreenWriter::PrintAtCursor(std::string_view text, int attr) {
  PrintAt(text, cursor_.row, cursor_.col, attr);
}


void ScreenWriter::PrintBlock(std::span<const std::string> lines, int rowCount, int startChar,
                         int width, int attr) {
  if (startChar < 1) startChar = 1;
  for (int k = 0; k < rowCount; ++k) {
    int row = cursor_.row + k;
    if (row > screen_.Rows()) break;
    std::string_view src;
    if (static_cast<std::size_t>(k) < lines.size()) src = lines[k];
    std::size_t from = static_cast<std::size_t>(startChar - 1);
    // A startChar beyond the line's end leaves an empty source, so the whole row is blank-filled.
    src = from < src.size() ? src.substr(from) : std::string_view{};
    for (int i = 0; i < width; ++i) {
      int col = cursor_.col + i;
      if (col > screen_.Cols()) break;
      auto ch = static_cast<std::size_t>(i) < src.size() ? static_cast<std::uint8_t>(src[i])
                                                         : std::uint8_t{' '};
      PutCell(row, col, ch, attr);
    }
  }
}

namespace {
// Clamps a rectangle to the screen; false when nothing of it is on screen.
bool ClampRect(const Screen& screen, int& top, int& left, int& bottom, int& right) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, screen.Rows());
  right = std::min(right, screen.Cols());
  return top <= bottom && left <= right;
}
}  // namespace


void ScreenWriter::PaintRect(int top, int left, int bottom, int right, int attr) {
  // With kKeepAttribute there would be nothing to paint, so it returns early.
  if (attr == kKeepAttribute || !ClampRect(screen_, top, left, bottom, right)) return;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      Cell cell = screen_.At(r, c);
      cell.attr = static_cast<std::uint8_t>(attr);
      screen_.Set(r, c, cell);
    }
}


void ScreenWriter::ClearRect(int top, int left, int bottom, int right, int attr) {
  if (!ClampRect(screen_, top, left, bottom, right)) return;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) PutCell(r, c, ' ', attr);
}


void ScreenWriter::DrawFrame(int top, int left, int bottom, int right, int style, int attr) {
  // horizontal, vertical, top left, top right, bottom left, bottom right
  static constexpr std::uint8_t kStyles[4][6] = {{196, 179, 218, 191, 192, 217},
                                                 {205, 186, 201, 187, 200, 188},
                                                 {205, 179, 213, 184, 212, 190},
                                                 {196, 186, 214, 183, 211, 189}};
  std::uint8_t g[6];
  // Styles 1-4 pick a row of glyphs. Any other value is used as the byte for all six parts, so
  // style 35 draws the whole frame with byte 35.
  if (style >= 1 && style <= 4) {
    std::copy(std::begin(kStyles[style - 1]), std::end(kStyles[style - 1]), g);
  } else {
    std::fill(g, g + 6, static_cast<std::uint8_t>(style));
  }
  PutCell(top, left, g[2], attr);
  for (int c = left + 1; c < right; ++c) PutCell(top, c, g[0], attr);
  PutCell(top, right, g[3], attr);
  for (int r = top + 1; r < bottom; ++r) {
    PutCell(r, left, g[1], attr);
    PutCell(r, right, g[1], attr);
  }
  PutCell(bottom, left, g[4], attr);
  for (int c = left + 1; c < right; ++c) PutCell(bottom, c, g[0], attr);
  PutCell(bottom, right, g[5], attr);
}


void ScreenWriter::SaveRect(int top, int left, int bottom, int right, SavedArea& area) const {
  area.clear();
  // Cells off the screen are saved as default Cells. The area therefore always has RectCells
  // entries, in the order RestoreRect walks.
  if (bottom < top || right < left) return;
  area.reserve(static_cast<std::size_t>(RectCells(top, left, bottom, right)));
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      area.push_back(screen_.Valid(r, c) ? screen_.At(r, c) : Cell{});
}


void ScreenWriter::RestoreRect(int top, int left, int bottom, int right, const SavedArea& area) {
  std::size_t i = 0;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c, ++i) {
      // Off-screen positions still use up an index, which keeps the walk in step with SaveRect.
      if (i >= area.size()) return;
      if (screen_.Valid(r, c)) screen_.Set(r, c, area[i]);
    }
}


void ScreenWriter::Locate(std::optional<int> row, std::optional<int> col, std::optional<bool> visible) {
  if (row) cursor_.row = std::clamp(*row, 1, screen_.Rows());
  if (col) cursor_.col = std::clamp(*col, 1, screen_.Cols());
  if (visible) cursor_.visible = *visible;
  // Clears any pending wrap, so the new position is not moved down by the next PrintText.
  wrapPending_ = false;
}


void ScreenWriter::SetColor(std::optional<int> foreground, std::optional<int> background) {
  // Masked so the foreground stays 0-31 (with blink) and the background 0-7.
  if (foreground) fg_ = *foreground & 31;
  if (background) bg_ = *background & 7;
}


void ScreenWriter::Scroll() {
  // Example with 25 rows: rows 2-24 move up to 1-23 and row 24 is blanked in the current colour;
  // row 25 is never touched.
  for (int r = 1; r < screen_.Rows() - 1; ++r)
    for (int c = 1; c <= screen_.Cols(); ++c) screen_.Set(r, c, screen_.At(r + 1, c));
  for (int c = 1; c <= screen_.Cols(); ++c)
    screen_.Set(screen_.Rows() - 1, c, Cell{' ', static_cast<std::uint8_t>(CurrentAttribute())});
}


void ScreenWriter::NewLine() {
  cursor_.col = 1;
  // On the last scrolling row, or on the status row reached through Locate, it scrolls and sets
  // the cursor to the row above the status row.
  if (cursor_.row >= screen_.Rows() - 1) {
    Scroll();
    cursor_.row = screen_.Rows() - 1;
  } else {
    ++cursor_.row;
  }
}


void ScreenWriter::PrintText(std::string_view text, bool lineEnd) {
  int attr = CurrentAttribute();
  for (char ch : text) {
    // Because the wrap is deferred, exactly 80 characters followed by lineEnd produce one new
    // line, not two.
    if (wrapPending_) {
      wrapPending_ = false;
      NewLine();
    }
    PutCell(cursor_.row, cursor_.col, static_cast<std::uint8_t>(ch), attr);
    if (cursor_.col == screen_.Cols())
      wrapPending_ = true;
    else
      ++cursor_.col;
  }
  if (lineEnd) {
    wrapPending_ = false;
    NewLine();
  }
}


void ScreenWriter::ClearScreen() {
  // Leaves the status row alone.
  ClearRect(1, 1, screen_.Rows() - 1, screen_.Cols(), CurrentAttribute());
  Locate(1, 1);
}


int ScreenWriter::ScreenCell(int row, int col, int which) const {
  if (!screen_.Valid(row, col)) return 0;
  const Cell& c = screen_.At(row, col);
  // Any which other than 0 returns the attribute.
  return which == 0 ? c.ch : c.attr;
}

}  // namespace tw
