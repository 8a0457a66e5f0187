#pragma once
// What a console backend does: present the Screen, deliver input events, ring
// the bell, and hand the real terminal to an external program and back.
#include <optional>
#include <stdexcept>
#include <string>

#include "terminal/screen.h"

namespace tw {

struct InputEvent {
  // Stop: the program has to end: a hang-up, termination or interrupt
  // signal came (signal), or the terminal's input ended (signal 0).
  enum class Kind { Key, Mouse, Resize, Stop };
  Kind kind = Kind::Key;
  // Key: the key string (one character, or NUL + scan code).
  std::string key;
  // Mouse: the cell under the pointer (1-based) and the buttons held after
  // this event (bits: 1 left, 2 right, 4 middle). Resize: row and col may
  // carry the new number of rows and columns.
  int row = 0;
  int col = 0;
  int buttons = 0;
  int signal = 0;

  static InputEvent Key(std::string k) { return InputEvent{Kind::Key, std::move(k), 0, 0, 0, 0}; }
  static InputEvent Mouse(int row, int col, int buttons) {
    return InputEvent{Kind::Mouse, {}, row, col, buttons, 0};
  }
  static InputEvent Stop(int signal) { return InputEvent{Kind::Stop, {}, 0, 0, 0, signal}; }
};

// Raised from the input wait when a Stop event arrives; the program's main
// loop takes it, saves the open packet as after an error and ends.
struct ProgramStop : std::runtime_error {
  explicit ProgramStop(int signal)
      : std::runtime_error(signal ? "ended by a signal" : "the terminal's input ended"), signal(signal) {}
  // 128 + the signal, as a shell reports a program a signal ended; 1 when
  // the input ended.
  int ExitStatus() const { return signal ? 128 + signal : 1; }
  int signal;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Shows the screen and the cursor; only what changed since the last call
  // needs to reach the terminal.
  virtual void Present(const Screen& screen, const Cursor& cursor) = 0;
  // Waits at most timeout seconds for one event.
  virtual std::optional<InputEvent> NextEvent(double timeoutSeconds) = 0;
  // Drops input the user typed ahead (keys already in the terminal's buffer).
  virtual void DiscardPending() = 0;
  virtual bool MouseAvailable() = 0;
  // Whether the terminal is large enough to show the whole screen; while it is
  // not, it shows a notice instead and the program takes no input.
  virtual bool LargeEnough() const = 0;
  // The terminal's size in rows and columns, as it is now.
  virtual void Size(int& rows, int& cols) const = 0;
  virtual void Bell() = 0;
  // Gives the terminal back to its normal state for an external program;
  // with clearTerminal the program finds it cleared.
  virtual void Suspend(bool clearTerminal) = 0;
  // Takes it back; the next Present draws every cell.
  virtual void Resume() = 0;
};

}  // namespace tw
