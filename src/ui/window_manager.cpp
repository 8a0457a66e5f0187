#include "ui/window_manager.h"

namespace tw {

namespace {
constexpr int kDoubleFrame = 2;
}  // namespace

bool WindowManager::IsOpen(int number) const {
  return number >= 1 && number <= kMaxWindows && windowTable_[number].open;
}

void WindowManager::Window(Console& con, int number, int action, int top, int left, int bottom,
                           int right, int attribute) {
  // Numbers outside the table cannot be remembered; they are ignored rather
  // than let through to index the table.
  if (number < 0 || number > kMaxWindows) return;
  Rect rect{top, left, bottom, right};
  if (action == kOpen) {
    Open(con, number, rect, attribute);
  } else if (action == kClose) {
    Close(con, number, rect);
  }
}

void WindowManager::Open(Console& con, int number, const Rect& rect, int attribute) {
  ++windowLevel_;
  if (windowLevel_ < number) {
    windowLevel_ = number;
  } else if (number == 0) {
    number = windowLevel_;
  }
  // An opening past the tenth level draws nothing; its closing only lowers
  // the level again.
  if (windowLevel_ < 1 || windowLevel_ > kMaxWindows || number < 1 || number > kMaxWindows) return;

  Entry& entry = windowTable_[number];
  entry.rect = rect;
  con.SaveRect(rect.top, rect.left, rect.bottom, rect.right, entry.saved);
  entry.open = true;
  con.ClearRect(rect.top, rect.left, rect.bottom, rect.right, attribute);
  if (attribute != 0) {
    con.DrawFrame(rect.top, rect.left, rect.bottom, rect.right, kDoubleFrame, attribute);
  }
}

void WindowManager::Close(Console& con, int number, const Rect& given) {
  if (windowLevel_ < number) {
    windowLevel_ = number;
  } else if (number == 0) {
    number = windowLevel_;
  }
  if (windowLevel_ > kMaxWindows) {
    // Matches an opening that drew nothing: without lowering the level here
    // no window below it could ever be closed again.
    --windowLevel_;
    return;
  }
  if (windowLevel_ < 1 || number < 1) return;

  Entry& entry = windowTable_[number];
  Rect target = entry.rect;
  bool givenComplete = given.top != 0 && given.left != 0 && given.bottom != 0 && given.right != 0;
  // The saved cells only fit a rectangle of the saved shape; any other one
  // would scramble them, so the remembered rectangle is used instead.
  if (givenComplete && given.bottom - given.top == entry.rect.bottom - entry.rect.top &&
      given.right - given.left == entry.rect.right - entry.rect.left) {
    target = given;
  }
  if (entry.open) con.RestoreRect(target.top, target.left, target.bottom, target.right, entry.saved);
  entry.saved.clear();
  entry.saved.shrink_to_fit();
  entry.open = false;
  --windowLevel_;
}

}  // namespace tw
