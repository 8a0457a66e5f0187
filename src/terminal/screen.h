#pragma once
// The cell store that every drawing operation writes into; the terminal
// backends only present it. It is 80 x 25 at least and takes the terminal's
// size up to kMaxScreenRows x kMaxScreenCols.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The smallest screen, the one every screen is laid out for first.
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;
// The largest: a bigger terminal shows the screen in its top left corner.
inline constexpr int kMaxScreenRows = 120;
inline constexpr int kMaxScreenCols = 300;
// In a direct write, this attribute means "leave the cell's attribute as it is".
inline constexpr int kKeepAttribute = 255;
// Dark grey on black: the shadow under every pop-up.
inline constexpr int kShadowAttribute = 8;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

// Cells of one rectangle, row by row from the top left.
using SavedArea = std::vector<Cell>;

enum class CursorShape { Underline, HalfBlock };

struct Cursor {
  int row = 1;
  int col = 1;
  bool visible = false;
  CursorShape shape = CursorShape::Underline;
  bool operator==(const Cursor&) const = default;
};

class Screen {
 public:
  Screen() : cells_(static_cast<std::size_t>(kScreenRows * kScreenCols)) {}
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // Takes a new size (clamped to the smallest and the largest screen); the
  // cells the two sizes share keep their content, new ones are blank.
  void Resize(int rows, int cols);
  // 1-based; callers keep inside the screen (Valid tells).
  bool Valid(int row, int col) const { return row >= 1 && row <= rows_ && col >= 1 && col <= cols_; }
  const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }
  void Set(int row, int col, Cell c) {
    Cell& dst = cells_[Index(row, col)];
    if (dst != c) {
      dst = c;
      ++version_;
    }
  }
  // Writes the characters into the row from col on, all of which the caller
  // keeps inside the row, in attr (kKeepAttribute: each cell keeps its own).
  void SetRun(int row, int col, std::string_view text, int attr) {
    Cell* dst = &cells_[static_cast<std::size_t>(Index(row, col))];
    // Written without a branch a cell, so that the loop runs in vector
    // steps; the differences are only gathered.
    unsigned differs = 0;
    const auto* src = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    if (attr == kKeepAttribute) {
      for (std::size_t i = 0; i < n; ++i) {
        differs |= static_cast<unsigned>(dst[i].ch ^ src[i]);
        dst[i].ch = src[i];
      }
    } else {
      const auto a = static_cast<std::uint8_t>(attr);
      for (std::size_t i = 0; i < n; ++i) {
        differs |= static_cast<unsigned>(dst[i].ch ^ src[i]) | static_cast<unsigned>(dst[i].attr ^ a);
        dst[i].ch = src[i];
        dst[i].attr = a;
      }
    }
    if (differs != 0) ++version_;
  }
  // Bumped by every change; backends skip presenting an unchanged screen.
  std::uint64_t Version() const { return version_; }

  // The characters of one row (CP437 bytes), for tests and debugging.
  std::string RowText(int row) const {
    std::string s;
    for (int c = 1; c <= cols_; ++c) s += static_cast<char>(At(row, c).ch);
    return s;
  }
  // Characters of row from col, len cells.
  std::string Text(int row, int col, int len) const {
    std::string s;
    for (int c = col; c < col + len && c <= cols_; ++c) s += static_cast<char>(At(row, c).ch);
    return s;
  }

 private:
  int Index(int row, int col) const { return (row - 1) * cols_ + (col - 1); }
  int rows_ = kScreenRows;
  int cols_ = kScreenCols;
  std::vector<Cell> cells_;
  std::uint64_t version_ = 1;
};

// Foreground 0-15 (16-31: blinking), background 0-7.
int MakeAttribute(int foreground, int background);
void SplitAttribute(int attribute, int& foreground, int& background);

}  // namespace tw
