#include "terminal/input_reader.h"

#include <algorithm>

#include "terminal/keys.h"

namespace tw {

namespace {
// Looks of one kind in a row after which a screen counts as not looking at
// the other kind at all (a menu may look at the mouse three times a round).
constexpr int kLooksPerRound = 4;
}  // namespace


void InputReader::Accept(const InputEvent& e) {
  // While the terminal shows its too-small notice nobody sees the screen:
  // what the user types or clicks then is dropped, never acted on blind.
  const bool seen = terminal_.LargeEnough();
  ++inputActivity_;
  switch (e.kind) {
    case InputEvent::Kind::Key:
      if (seen && !e.key.empty()) keys_.push_back(e.key);
      break;
    case InputEvent::Kind::Mouse:
      if (seen && mousePresent_) mouseEvents_.push_back(MouseReport{e.row, e.col, e.buttons, clock_.Now()});
      break;
    case InputEvent::Kind::Stop:
      // Raised once: the saving that follows may still wait for a key, and
      // then gets Esc at once instead of waiting on a terminal nobody reads.
      if (stopped_) break;
      stopped_ = true;
      throw ProgramStop(e.signal);
    case InputEvent::Kind::Resize:
      if (!seen) {
        // A click or drag in progress ends with the screen going away.
        mouseEvents_.clear();
        mouseButtons_ = 0;
        presses_ = {};
      }
      FollowScreenSize();
      owner_.Present(true);
      break;
  }
}


void InputReader::Pump(double timeoutSeconds) {
  owner_.Tick();
  if (timeoutSeconds > 0) owner_.Present(false);
  auto e = terminal_.NextEvent(timeoutSeconds);
  // Take what is already waiting, up to the first key, so that keys typed
  // ahead reach the queue in order without being swallowed in bulk.
  while (e) {
    Accept(*e);
    if (e->kind == InputEvent::Kind::Key) break;
    e = terminal_.NextEvent(0);
  }
  owner_.Tick();
}


void InputReader::AwaitInput() {
  owner_.Tick();
  Pump(WaitTime());
}


bool InputReader::MayBlock(bool otherInLoop, bool otherQueued, std::uint64_t otherSeen) const {
  if (owner_.ScreenVersion() != versionAtLook_) return false;
  return !otherInLoop || (!otherQueued && otherSeen == inputActivity_);
}


double InputReader::WaitTime() const {
  const int held = mouseEvents_.empty() ? mouseButtons_ : mouseEvents_.back().buttons;
  if (mousePresent_ && held != 0) return kPollInterval;
  const std::optional<double> next = owner_.NextTimedChange();
  if (!next) return kIdleWait;
  // A hair past it, so that the wait never ends just short of it.
  return std::max(*next, 0.0) + 1e-6;
}


std::string InputReader::ReadKey() {
  if (stopped_) return std::string(kEscapeKey);
  ++keyLooksInARow_;
  mouseLooksInARow_ = 0;
  const bool mouseInLoop = mousePresent_ && keyLooksInARow_ <= kLooksPerRound;
  if (keys_.empty()) Pump(0);
  // Keys typed before the terminal became too small wait until it is large
  // enough again.
  if (!terminal_.LargeEnough() ||
      (keys_.empty() && inputActivity_ == keyLookSeen_ && MayBlock(mouseInLoop, !mouseEvents_.empty(), mouseLookSeen_)))
    AwaitInput();
  versionAtLook_ = owner_.ScreenVersion();
  if (keys_.empty() || !terminal_.LargeEnough()) {
    keyLookSeen_ = inputActivity_;
    return {};
  }
  std::string k = std::move(keys_.front());
  keys_.pop_front();
  keyLookSeen_ = ++inputActivity_;
  return k;
}


int InputReader::WaitKey() {
  if (stopped_) return kEscape;
  keys_.clear();
  terminal_.DiscardPending();
  for (;;) {
    std::string k = ReadKey();
    if (!k.empty()) return KeyNumber(k);
  }
}


bool InputReader::MouseReset() {
  mousePresent_ = terminal_.MouseAvailable();
  mouseShown_ = false;
  mouseEvents_.clear();
  mouseX_ = mouseY_ = mouseButtons_ = 0;
  presses_ = {};
  limitTop_ = limitLeft_ = 1;
  limitBottom_ = owner_.ScreenRows();
  limitRight_ = owner_.ScreenCols();
  return mousePresent_;
}


void InputReader::MouseMove(int x, int y) {
  if (!mousePresent_) return;
  mouseX_ = std::clamp(x, (limitLeft_ - 1) * 8, (limitRight_ - 1) * 8 + 7);
  mouseY_ = std::clamp(y, (limitTop_ - 1) * 8, (limitBottom_ - 1) * 8 + 7);
}


void InputReader::MousePointerColours(int foregroundRule, int backgroundRule) {
  if (!mousePresent_) return;
  pointerFgRule_ = foregroundRule;
  pointerBgRule_ = backgroundRule;
}


bool InputReader::ApplyMouse() {
  bool applied = false;
  while (!mouseEvents_.empty()) {
    const MouseReport e = mouseEvents_.front();
    mouseEvents_.pop_front();
    applied = true;
    ++inputActivity_;
    int row = std::clamp(e.row, limitTop_, limitBottom_);
    int col = std::clamp(e.col, limitLeft_, limitRight_);
    mouseX_ = (col - 1) * 8;
    mouseY_ = (row - 1) * 8;
    int pressed = e.buttons & ~mouseButtons_;
    for (int i = 0; i < 3; ++i) {
      if (pressed & (1 << i)) {
        ++presses_[i].presses;
        presses_[i].x = mouseX_;
        presses_[i].y = mouseY_;
        presses_[i].time = e.time;
      }
    }
    bool changed = e.buttons != mouseButtons_;
    mouseButtons_ = e.buttons;
    if (changed) {
      mouseChangeTime_ = e.time;
      break;
    }
  }
  return applied;
}


void InputReader::MouseStateRaw(int& x, int& y, int& buttons) {
  x = y = buttons = 0;
  if (!mousePresent_) return;
  ++mouseLooksInARow_;
  keyLooksInARow_ = 0;
  const bool keysInLoop = mouseLooksInARow_ <= kLooksPerRound;
  Pump(0);
  // Only a held button makes a mouse look wait, and then only until the next
  // repeat poll: a look with the buttons up is a question about the moment
  // (WaitForButtonsUp), and the key look of the same loop does the waiting.
  if (mouseEvents_.empty() && mouseButtons_ != 0 && inputActivity_ == mouseLookSeen_ &&
      MayBlock(keysInLoop, !keys_.empty(), keyLookSeen_))
    AwaitInput();
  ApplyMouse();
  mouseLookSeen_ = inputActivity_;
  versionAtLook_ = owner_.ScreenVersion();
  x = mouseX_;
  y = mouseY_;
  buttons = mouseButtons_;
}


void InputReader::MouseState(int& row, int& col, int& buttons) {
  int x = 0, y = 0;
  MouseStateRaw(x, y, buttons);
  if (!mousePresent_) {
    row = col = 0;
    return;
  }
  row = y / 8 + 1;
  col = x / 8 + 1;
}


void InputReader::LastMouseState(int& row, int& col, int& buttons) const {
  row = col = buttons = 0;
  if (!mousePresent_) return;
  row = mouseY_ / 8 + 1;
  col = mouseX_ / 8 + 1;
  buttons = mouseButtons_;
}


void InputReader::WaitForButtonsUp() {
  int row = 0, col = 0, buttons = 0;
  do MouseState(row, col, buttons);
  while (buttons != 0);
}


void InputReader::MousePresses(int button, int& buttonsNow, int& count, int& x, int& y) {
  buttonsNow = count = x = y = 0;
  if (!mousePresent_ || button < 1 || button > 3) return;
  int bx = 0, by = 0;
  MouseStateRaw(bx, by, buttonsNow);
  MouseButtonLog& log = presses_[button - 1];
  count = log.presses;
  x = log.x;
  y = log.y;
  log.presses = 0;
}


void InputReader::ForgetPresses() { presses_ = {}; }


double InputReader::MousePressTime(int button) const {
  if (button < 1 || button > 3) return 0;
  return presses_[static_cast<std::size_t>(button - 1)].time;
}


void InputReader::MouseLimit(int top, int left, int bottom, int right) {
  if (!mousePresent_) return;
  limitTop_ = std::clamp(top, 1, owner_.ScreenRows());
  limitLeft_ = std::clamp(left, 1, owner_.ScreenCols());
  limitBottom_ = std::clamp(bottom, limitTop_, owner_.ScreenRows());
  limitRight_ = std::clamp(right, limitLeft_, owner_.ScreenCols());
  MouseMove(mouseX_, mouseY_);
}

void InputReader::FollowScreenSize() {
  const int oldRows = owner_.ScreenRows(), oldCols = owner_.ScreenCols();
  owner_.Resized();
  const int rows = owner_.ScreenRows(), cols = owner_.ScreenCols();
  if (rows == oldRows && cols == oldCols) return;
  // A limit that reached the screen's edge reaches the new edge.
  if (limitBottom_ >= oldRows || limitBottom_ > rows) limitBottom_ = rows;
  if (limitRight_ >= oldCols || limitRight_ > cols) limitRight_ = cols;
  limitTop_ = std::min(limitTop_, limitBottom_);
  limitLeft_ = std::min(limitLeft_, limitRight_);
  if (mousePresent_) MouseMove(mouseX_, mouseY_);
}

void InputReader::DropInput() {
  keys_.clear();
  mouseEvents_.clear();
  mouseButtons_ = 0;
}

}  // namespace tw
