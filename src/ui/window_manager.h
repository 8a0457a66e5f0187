#pragma once
// Numbered pop-up windows: opening one saves the screen under its rectangle,
// blanks it and draws a double frame; closing it puts the saved cells back.
// Windows nest and are closed in reverse order of opening.
#include <array>

#include "terminal/console.h"
#include "terminal/screen.h"

namespace tw {

class WindowManager {
 public:
  static constexpr int kMaxWindows = 10;
  static constexpr int kClose = 0;
  static constexpr int kOpen = 1;

  // number: 1-10, or 0 for the topmost window. action: kOpen or kClose.
  // The rectangle includes the frame; when closing, a 0 in any coordinate
  // means the rectangle remembered at the opening. attribute 0 blanks the
  // rectangle black on black and draws no frame.
  void Window(Console& con, int number, int action, int top, int left, int bottom, int right,
              int attribute);

  // The number of the topmost window (0 when none is open).
  int WindowLevel() const { return windowLevel_; }
  // True while the window's saved cells are held.
  bool IsOpen(int number) const;

 private:
  struct Rect {
    int top = 0, left = 0, bottom = 0, right = 0;
  };
  struct Entry {
    Rect rect;
    SavedArea saved;
    bool open = false;
  };

  void Open(Console& con, int number, const Rect& rect, int attribute);
  void Close(Console& con, int number, const Rect& given);

  // Index 0 is unused so that window numbers index the table directly.
  std::array<Entry, kMaxWindows + 1> windowTable_{};
  int windowLevel_ = 0;
};

}  // namespace tw
