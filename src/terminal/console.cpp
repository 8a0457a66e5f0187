/*
 * Implements the Console. Cursor output comes from ScreenWriter and input from InputReader, which
 * calls back here through InputOwner for Tick, Present, NextTimedChange and Resized. Presenting is
 * lazy: Flush sends the screen to the terminal only when the screen's version or the cursor differ
 * from what was last presented, and setting presentedVersion_ to 0 forces a full send. The status
 * clock reads local time once and then counts its own seconds from timer ticks, advanced from each
 * input wait.
 */
#include "terminal/console.h"

#include <algorithm>
#include <cstdio>

#include "host/host_memory.h"

namespace tw {

namespace {
// The status clock adds a second every 18 timer ticks.
constexpr std::int64_t kClockStepTicks = 18;
}  // namespace


// InputReader gets *this as its InputOwner, so its callbacks land in this object.
Console::Console(Terminal& terminal, Clock& clock)
    : InputReader(terminal, clock, *this), terminal_(terminal), clock_(clock), memorySource_(HostMemoryLeft) {}


void Console::Flush() {
  if (screen_.Version() == presentedVersion_ && cursor_ == presentedCursor_) return;
  terminal_.Present(screen_, cursor_);
  presentedVersion_ = screen_.Version();
  presentedCursor_ = cursor_;
}


void Console::AskYesNo(std::string& answer, std::string_view prompt, int& key, int promptAttr,
                       int answerAttr, int row, int col) {
  CursorShape shape = cursor_.shape;
  PrintAt(prompt, row, col, promptAttr);
  int answerCol = col + static_cast<int>(prompt.size());
  cursor_.shape = CursorShape::Underline;
  Locate(row, answerCol, true);
  // An empty answer is shown as a blank.
  if (answer.empty()) answer.assign(1, ' ');
  PrintAt(answer.substr(0, 1), row, answerCol, answerAttr);
  std::string k;
  while ((k = ReadKey()).empty()) {
  }
  // Clearing bits 0xA0 folds lowercase to uppercase: 'y' (0x79) becomes 'Y' (0x59). A first byte
  // of 0 marks an extended key, reported as the negative of its second byte.
  int code = static_cast<unsigned char>(k[0]) & ~0xA0;
  if (code == 'Y' || code == 'N') {
    answer = std::string(1, static_cast<char>(code));
    key = code;
  } else if (code == 0) {
    key = k.size() > 1 ? -static_cast<unsigned char>(k[1]) : 0;
  } else {
    key = code;
  }
  // Redraws the answer in the prompt colour once the key is taken.
  PrintAt(answer.substr(0, 1), row, answerCol, promptAttr);
  cursor_.shape = shape;
}


void Console::Delay(int ticks) {
  if (ticks <= 0) return;
  std::int64_t target = clock_.Ticks() + ticks;
  // Waits by pumping input in slices of at most 0.05 s, so input is gathered and the status clock
  // runs during the delay.
  while (clock_.Ticks() < target) {
    double remaining = static_cast<double>(target) / kTicksPerSecond - clock_.Now();
    // Round up a little so a wait never ends just short of the tick.
    Pump(std::clamp(remaining + 1e-6, 1e-4, 0.05));
  }
}


void Console::Tone(int frequency, int ticks) {
  // Frequencies below 37 give neither sound nor delay; any other frequency rings the terminal bell
  // and waits for ticks.
  if (frequency < 37) return;
  terminal_.Bell();
  Delay(ticks);
}


void Console::PlayTune(int tune) {
  Delay(1);
  auto notes = TuneTable(tune);
  if (notes.empty()) return;
  terminal_.Bell();  // one bell per tune; the notes keep their length
  for (const Tune& n : notes) Delay(n.ticks);
}


void Console::StatusClock(int row, int col, int attr, int onOff) {
  if (onOff == 0) {
    statusClock_.running = false;
    return;
  }
  // On/off values other than 0 and 1 change nothing.
  if (onOff != 1) return;
  DateTime now = clock_.Local();
  statusClock_.running = true;
  statusClock_.row = row;
  statusClock_.col = col;
  statusClock_.attr = attr;
  statusClock_.hour = now.hour;
  statusClock_.minute = now.minute;
  statusClock_.second = now.second;
  // The first update happens at once, so the time shown is the time read plus one second.
  statusClock_.lastTick = clock_.Ticks() - kClockStepTicks;
  UpdateStatusClock();
}


void Console::UpdateStatusClock() {
  StatusClockState& s = statusClock_;
  if (!s.running) return;
  std::int64_t now = clock_.Ticks();
  bool changed = false;
  // Catches up in whole 18-tick steps: 40 ticks add two seconds and leave 4 toward the next.
  // 23:59:59 wraps to 00:00:00.
  while (now - s.lastTick >= kClockStepTicks) {
    s.lastTick += kClockStepTicks;
    changed = true;
    if (++s.second == 60) {
      s.second = 0;
      if (++s.minute == 60) {
        s.minute = 0;
        if (++s.hour == 24) s.hour = 0;
      }
    }
  }
  if (changed) DrawStatusClock();
}


std::int64_t Console::MemoryLeft() {
  const double now = clock_.Now();
  // Re-reads after a second has passed, or when the clock reads earlier than the last read.
  if (!memoryReadAt_ || now - *memoryReadAt_ >= 1.0 || now < *memoryReadAt_) {
    memoryLeft_ = memorySource_ ? memorySource_() : 0;
    memoryReadAt_ = now;
  }
  return memoryLeft_;
}


void Console::DrawStatusClock() {
  const StatusClockState& s = statusClock_;
  // Twelve-hour display: hour 0 shows as 12 am, hour 13 as 01 pm.
  int h12 = s.hour % 12 == 0 ? 12 : s.hour % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d %cm", h12, s.minute, s.second,
                s.hour < 12 ? 'a' : 'p');
  PrintAt(text, s.row, s.col, s.attr);
}


void Console::Suspend(bool clearTerminal) {
  Flush();
  terminal_.Suspend(clearTerminal);
}


void Console::Resume() {
  terminal_.Resume();
  DropInput();
  // Zeroing the version makes the Flush below send every cell.
  presentedVersion_ = 0;
  Flush();
}

void Console::Resized() {
  int rows = 0, cols = 0;
  terminal_.Size(rows, cols);
  const int oldRows = screen_.Rows(), oldCols = screen_.Cols();
  // While the terminal is too small the screen keeps its size for when it
  // is large enough again.
  if (keepSize_ || !terminal_.LargeEnough()) return;
  // Copies the old last row before the resize, so the status line can be redrawn on the new last
  // row.
  const SavedArea statusRow = [&] {
    SavedArea row;
    SaveRect(oldRows, 1, oldRows, oldCols, row);
    return row;
  }();
  screen_.Resize(rows, cols);
  if (screen_.Rows() == oldRows && screen_.Cols() == oldCols) return;
  ++sizeChanges_;
  // The status line stays on the last row until its screen draws it anew:
  // its text from the left, the clock with the row's right end.
  const int newRows = screen_.Rows(), newCols = screen_.Cols();
  if (newRows != oldRows) ClearRect(oldRows, 1, oldRows, newCols, 7);
  const Cell fill{' ', statusRow.empty() ? std::uint8_t{7} : statusRow.back().attr};
  for (int c = 1; c <= newCols; ++c)
    screen_.Set(newRows, c, c <= oldCols ? statusRow[static_cast<std::size_t>(c - 1)] : fill);
  if (statusClock_.row == oldRows) {
    statusClock_.row = newRows;
    // The clock keeps its distance from the right edge: at column 69 of 80, widening to 100
    // columns moves it to 89.
    statusClock_.col += newCols - oldCols;
    if (statusClock_.running) DrawStatusClock();
  }
  if (cursor_.row > newRows || cursor_.col > newCols) Locate(std::min(cursor_.row, newRows), std::min(cursor_.col, newCols));
}

void Console::Tick() { UpdateStatusClock(); }

void Console::Present(bool repaint) {
  if (repaint) presentedVersion_ = 0;
  Flush();
}

std::optional<double> Console::NextTimedChange() const {
  if (!statusClock_.running) return std::nullopt;
  // Seconds until the next clock step. The value is negative when the step is overdue, and
  // WaitTime treats that as zero.
  const double due = static_cast<double>(statusClock_.lastTick + kClockStepTicks) / kTicksPerSecond;
  return due - clock_.Now();
}

}  // namespace tw
