#pragma once
// The console services: what writes the screen (ScreenWriter), what reads
// the keyboard and the mouse (InputReader), delays and tones, and the
// status-line clock. One Console exists per program instance; screens
// receive it by reference.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/clock.h"
#include "terminal/input_reader.h"
#include "terminal/keys.h"
#include "terminal/screen_writer.h"
#include "terminal/tunes.h"
#include "terminal/screen.h"
#include "terminal/terminal.h"

namespace tw {

// The console: what writes the screen and what reads input, with the
// status-line clock, delays and tones, and the terminal handed to external
// programs on top of them.
class Console : public ScreenWriter, public InputReader, private InputOwner {
 public:
  Console(Terminal& terminal, Clock& clock);

  Terminal& terminal() { return terminal_; }
  Clock& clock() { return clock_; }

  // One-key Y/N question; see the controls that use it for the key meanings.
  void AskYesNo(std::string& answer, std::string_view prompt, int& key, int promptAttr,
                int answerAttr, int row, int col);

  // Time and sound.
  void Delay(int ticks);
  void Tone(int frequency, int ticks);
  void PlayTune(int tune);
  // Monotonic seconds, for timing clicks and repeats.
  double Timer() { return clock_.Now(); }
  DateTime Now() { return clock_.Local(); }

  void StatusClock(int row, int col, int attr, int onOff);
  bool StatusClockRunning() const { return statusClock_.running; }

  // The host's memory left in bytes for the status line, read at most once
  // a second: a reader drawing message after message would otherwise read
  // /proc for every one of them.
  std::int64_t MemoryLeft();
  // Where MemoryLeft reads from (HostMemoryLeft unless a test says otherwise).
  void SetMemorySource(std::function<std::int64_t()> source) {
    memorySource_ = std::move(source);
    memoryReadAt_.reset();
  }

  // Presents the screen now (normally done whenever input is awaited).
  void Flush();
  // The screen takes the terminal's size now (a resize while the program
  // waits for input does this by itself).
  void FollowTerminalSize() { FollowScreenSize(); }
  // Counts the changes of the screen's size: a screen that lays itself out
  // by the size draws itself again when this moved on.
  std::uint64_t SizeChanges() const { return sizeChanges_; }
  // The screen keeps its size whatever the terminal's (a screen laid out
  // for 80 x 25 only).
  void KeepScreenSize() { keepSize_ = true; }
  // Hands the terminal to an external program, cleared with clearTerminal;
  // Resume repaints every cell.
  void Suspend(bool clearTerminal = false);
  void Resume();

 private:
  struct StatusClockState {
    bool running = false;
    int row = 25, col = 69, attr = 7;
    int hour = 0, minute = 0, second = 0;
    std::int64_t lastTick = 0;
  };

  // InputOwner: the status clock runs and the screen is presented from the
  // waits for input.
  void Tick() override;
  void Present(bool repaint) override;
  std::optional<double> NextTimedChange() const override;
  void Resized() override;
  int ScreenRows() const override { return screen_.Rows(); }
  int ScreenCols() const override { return screen_.Cols(); }
  std::uint64_t ScreenVersion() const override { return screen_.Version(); }

  void UpdateStatusClock();
  void DrawStatusClock();

  Terminal& terminal_;
  Clock& clock_;
  StatusClockState statusClock_;
  std::function<std::int64_t()> memorySource_;
  std::int64_t memoryLeft_ = 0;
  std::optional<double> memoryReadAt_;
  std::uint64_t presentedVersion_ = 0;
  std::uint64_t sizeChanges_ = 0;
  bool keepSize_ = false;
  Cursor presentedCursor_;
};

}  // namespace tw
