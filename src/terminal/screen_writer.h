#pragma once
// What writes the screen: direct writes into the cell store, rectangles,
// frames, saved areas, and cursor-based output in a current colour that
// scrolls all rows but the last, so that the last keeps its status line.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "terminal/screen.h"

namespace tw {

class ScreenWriter {
 public:
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // Direct writes: never move the cursor; writes past the last cell stop there.
  void PrintAt(std::string_view text, int row, int col, int attr);
  void PrintAtCursor(std::string_view text, int attr);
  // Writes rowCount lines from the cursor position down: line k is
  // lines[k] from its startChar-th character (1-based), at most width cells,
  // blank-filled. Lines past the end of the span are drawn blank.
  void PrintBlock(std::span<const std::string> lines, int rowCount, int startChar, int width,
                  int attr);
  void PaintRect(int top, int left, int bottom, int right, int attr);
  void ClearRect(int top, int left, int bottom, int right, int attr);
  void DrawFrame(int top, int left, int bottom, int right, int style, int attr);
  static int RectCells(int top, int left, int bottom, int right) {
    return (bottom - top + 1) * (right - left + 1);
  }
  void SaveRect(int top, int left, int bottom, int right, SavedArea& area) const;
  void RestoreRect(int top, int left, int bottom, int right, const SavedArea& area);
  int Rows() const { return screen_.Rows(); }
  int Cols() const { return screen_.Cols(); }
  void ScreenInfo(int& rows, int& cols) const {
    rows = screen_.Rows();
    cols = screen_.Cols();
  }

  // Cursor-based output in the current colour; it scrolls all rows but the last.
  void Locate(std::optional<int> row, std::optional<int> col = std::nullopt,
              std::optional<bool> visible = std::nullopt);
  void SetCursorShape(CursorShape shape) { cursor_.shape = shape; }
  CursorShape GetCursorShape() const { return cursor_.shape; }
  bool CursorVisible() const { return cursor_.visible; }
  void SetColor(std::optional<int> foreground, std::optional<int> background = std::nullopt);
  int CurrentAttribute() const { return MakeAttribute(fg_, bg_); }
  void PrintText(std::string_view text, bool lineEnd);
  void ClearScreen();
  int CursorRow() const { return cursor_.row; }
  int CursorColumn() const { return cursor_.col; }
  const Cursor& cursor() const { return cursor_; }
  // which 0: character code, 1: attribute; 0 outside the screen.
  int ScreenCell(int row, int col, int which) const;

 protected:
  void PutCell(int row, int col, std::uint8_t ch, int attr);

  Screen screen_;
  Cursor cursor_;

 private:
  void Scroll();
  void NewLine();

  bool wrapPending_ = false;
  int fg_ = 7;
  int bg_ = 0;
};

}  // namespace tw
