/*
 * Plays back a script of input events on a virtual clock and records what the program did with the
 * terminal. The builder methods queue each event through Push with its delay, adding in any
 * earlier Wait. NextEvent then moves the shared clock either to the front event's due time,
 * counted from the previous delivery, or through the whole timeout. Present counts only a changed
 * screen version or cursor, and Resume resets the remembered version.
 */
#include "terminal/terminal_memory.h"

#include <algorithm>

namespace tw {

void MemoryTerminal::Push(InputEvent e, double after) {
  // A delay of 0 or less takes the typing gap, and any pending Wait is added to it; with a gap of
  // 0.1 after Wait(2), the event comes 2.1 seconds after the one before.
  if (after <= 0) after = typingGap_;
  script_.push_back(Scripted{std::move(e), after + pendingWait_});
  pendingWait_ = 0;
}

MemoryTerminal& MemoryTerminal::Key(std::string_view key, double after) {
  Push(InputEvent::Key(std::string(key)), after);
  return *this;
}

MemoryTerminal& MemoryTerminal::Keys(std::string_view text, double after) {
  for (char c : text) {
    Push(InputEvent::Key(std::string(1, c)), after);
    // Only the first character carries the given delay; each later one falls back to the typing
    // gap.
    after = 0;
  }
  return *this;
}

MemoryTerminal& MemoryTerminal::Scan(int scanCode, double after) {
  std::string k(1, '\0');
  k += static_cast<char>(scanCode);
  Push(InputEvent::Key(k), after);
  return *this;
}

MemoryTerminal& MemoryTerminal::Mouse(int row, int col, int buttons, double after) {
  Push(InputEvent::Mouse(row, col, buttons), after);
  return *this;
}

MemoryTerminal& MemoryTerminal::Click(int row, int col, int button, double after) {
  // Button 2 gives bit 2 and button 3 bit 4; any other number gives bit 1. The release has no
  // delay of its own, so it comes one typing gap later.
  int bit = button == 2 ? 2 : button == 3 ? 4 : 1;
  Mouse(row, col, bit, after);
  return Mouse(row, col, 0, 0);
}

MemoryTerminal& MemoryTerminal::Resize(int rows, int cols, double after) {
  InputEvent e;
  e.kind = InputEvent::Kind::Resize;
  e.row = rows;
  e.col = cols;
  Push(std::move(e), after);
  return *this;
}

MemoryTerminal& MemoryTerminal::Stop(int signal, double after) {
  Push(InputEvent::Stop(signal), after);
  return *this;
}

MemoryTerminal& MemoryTerminal::Wait(double seconds) {
  pendingWait_ += seconds;
  return *this;
}

void MemoryTerminal::Present(const Screen& screen, const Cursor& cursor) {
  noticeShown = !LargeEnough();
  if (noticeShown) return;
  if (screen.Version() != lastVersion_ || cursor != lastCursor) ++presents;
  lastVersion_ = screen.Version();
  lastCursor = cursor;
  lastScreen = screen;
}

std::optional<InputEvent> MemoryTerminal::NextEvent(double timeoutSeconds) {
  if (timeoutSeconds < 0) timeoutSeconds = 0;
  if (timeoutSeconds > 0) waits.push_back(timeoutSeconds);
  double now = clock_.Now();
  if (script_.empty()) {
    // Nothing will ever come: the wait is cut short, so that a test which
    // stopped scripting still sees the program's few further looks, and
    // ScriptExhausted ends one that would wait for ever.
    timeoutSeconds = std::min(timeoutSeconds, kPlayedOutWait);
    clock_.Advance(timeoutSeconds);
    idle_ += timeoutSeconds;
    if (idle_ > idleLimit_) throw ScriptExhausted();
    return std::nullopt;
  }
  idle_ = 0;
  // Delays count from the previous delivery, or for the first event from the
  // first time the program looked for input.
  if (lastDelivered_ < 0) lastDelivered_ = now;
  double due = lastDelivered_ + script_.front().after;
  // Not due within this wait, so the whole timeout passes with no event. For example, with the
  // last delivery at 1.0, a delay of 0.5, now 1.2 and a timeout of 0.1, the event is due at 1.5,
  // which is later than 1.3.
  if (due > now + timeoutSeconds) {
    clock_.Advance(timeoutSeconds);
    return std::nullopt;
  }
  if (due > now) clock_.Advance(due - now);
  InputEvent e = std::move(script_.front().event);
  script_.pop_front();
  // From now on, LargeEnough and Size use the new size.
  if (e.kind == InputEvent::Kind::Resize) {
    rows_ = e.row;
    cols_ = e.col;
  }
  lastDelivered_ = clock_.Now();
  return e;
}

void MemoryTerminal::Suspend(bool clearTerminal) {
  ++suspends;
  if (clearTerminal) ++clearedSuspends;
  suspended = true;
}

void MemoryTerminal::Resume() {
  ++resumes;
  suspended = false;
  // After a resume, the next Present counts even if nothing changed, unless the screen's version
  // is itself 0.
  lastVersion_ = 0;
}

}  // namespace tw
