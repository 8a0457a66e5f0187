#pragma once
// A terminal with no display: input comes from a script of keys and mouse
// events timed on a virtual clock. Tests and headless runs use it.
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/clock.h"
#include "terminal/terminal.h"

namespace tw {

// Thrown when the program waits for input long after the script ran out, so a
// test that forgot a key fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("input script exhausted") {}
};

// Seconds a wait lasts at most once the script is played out.
inline constexpr double kPlayedOutWait = 0.005;

class MemoryTerminal : public Terminal {
 public:
  explicit MemoryTerminal(VirtualClock& clock) : clock_(clock) {}

  // Script building. Each event becomes due `after` seconds after the previous
  // one was delivered (or after the clock's current time for the first one).
  MemoryTerminal& Key(std::string_view key, double after = 0);
  MemoryTerminal& Keys(std::string_view text, double after = 0);  // one event per character
  MemoryTerminal& Scan(int scanCode, double after = 0);           // extended key: NUL + scan
  MemoryTerminal& Mouse(int row, int col, int buttons, double after = 0);
  // Press and release of one button at a cell.
  MemoryTerminal& Click(int row, int col, int button = 1, double after = 0);
  // A signal that asks the program to end; 0: the terminal's input ends.
  MemoryTerminal& Stop(int signal, double after = 0);
  MemoryTerminal& Wait(double seconds);  // adds to the delay of the next event
  // The terminal takes a new size (rows x columns; it starts at 25 x 80).
  MemoryTerminal& Resize(int rows, int cols, double after = 0);
  bool ScriptEmpty() const { return script_.empty(); }
  // Virtual seconds of waiting with an empty script before ScriptExhausted.
  void SetIdleLimit(double seconds) { idleLimit_ = seconds; }
  void SetMouse(bool available) { mouse_ = available; }
  // Events scripted without a delay of their own come this many seconds
  // after the one before, as from a user typing rather than typing ahead,
  // so that the program waits, and presents, before each of them.
  void SetTypingGap(double seconds) { typingGap_ = seconds; }

  // What the program did.
  int bells = 0;
  int presents = 0;
  int suspends = 0;
  int resumes = 0;
  int clearedSuspends = 0;  // suspends that cleared the terminal
  bool suspended = false;
  // The terminal was too small at the last Present: it showed the notice,
  // and lastScreen kept the screen seen before.
  bool noticeShown = false;
  // The timeout of every wait that was allowed to block (above 0), in order.
  std::vector<double> waits;
  Cursor lastCursor;
  // The screen as last presented: what the user saw while the program waited.
  Screen lastScreen;

  void Present(const Screen& screen, const Cursor& cursor) override;
  std::optional<InputEvent> NextEvent(double timeoutSeconds) override;
  void DiscardPending() override {}
  bool MouseAvailable() override { return mouse_; }
  bool LargeEnough() const override { return rows_ >= kScreenRows && cols_ >= kScreenCols; }
  void Size(int& rows, int& cols) const override {
    rows = rows_;
    cols = cols_;
  }
  // The size the terminal has before any scripted Resize.
  void SetSize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
  }
  void Bell() override { ++bells; }
  void Suspend(bool clearTerminal) override;
  void Resume() override;

 private:
  struct Scripted {
    InputEvent event;
    double after;
  };
  void Push(InputEvent e, double after);
  VirtualClock& clock_;
  std::deque<Scripted> script_;
  double pendingWait_ = 0;
  double lastDelivered_ = -1;  // below 0: nothing delivered yet
  double idle_ = 0;
  double idleLimit_ = 600;
  double typingGap_ = 0;
  bool mouse_ = true;
  int rows_ = kScreenRows;
  int cols_ = kScreenCols;
  std::uint64_t lastVersion_ = 0;
};

}  // namespace tw
