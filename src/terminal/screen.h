#pragma once
// The 80 x 25 cell store that every drawing operation writes into; the terminal
// backends only present it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tw {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;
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
  Screen() { cells_.fill(Cell{}); }
  // 1-based; callers keep inside the screen (Valid tells).
  static bool Valid(int row, int col) {
    return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols;
  }
  const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }
  void Set(int row, int col, Cell c) {
    Cell& dst = cells_[Index(row, col)];
    if (dst != c) {
      dst = c;
      ++version_;
    }
  }
  // Bumped by every change; backends skip presenting an unchanged screen.
  std::uint64_t Version() const { return version_; }

  // The characters of one row (CP437 bytes), for tests and debugging.
  std::string RowText(int row) const {
    std::string s;
    for (int c = 1; c <= kScreenCols; ++c) s += static_cast<char>(At(row, c).ch);
    return s;
  }
  // Characters of row from col, len cells.
  std::string Text(int row, int col, int len) const {
    std::string s;
    for (int c = col; c < col + len && c <= kScreenCols; ++c) s += static_cast<char>(At(row, c).ch);
    return s;
  }

 private:
  static int Index(int row, int col) { return (row - 1) * kScreenCols + (col - 1); }
  std::array<Cell, kScreenRows * kScreenCols> cells_;
  std::uint64_t version_ = 1;
};

// Foreground 0-15 (16-31: blinking), background 0-7.
int MakeAttribute(int foreground, int background);
void SplitAttribute(int attribute, int& foreground, int& background);

}  // namespace tw
