#pragma once
// The console services: direct writes into the cell store, cursor-based
// output, keyboard, mouse, delays and tones, and the status-line clock. One
// Console exists per program instance; screens receive it by reference.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/clock.h"
#include "terminal/screen.h"
#include "terminal/terminal.h"

namespace tw {

// Mouse event codes the controls return in place of a key number.
inline constexpr int kClickLeft = 1000;
inline constexpr int kClickRight = 1001;
inline constexpr int kClickMiddle = 1002;
inline constexpr int kDoubleClick = 1003;

// Scan codes of the extended keys (the key number is minus the code).
namespace scan {
inline constexpr int kShiftTab = 15, kAltQ = 16, kAltW = 17, kAltE = 18, kAltR = 19, kAltT = 20,
                     kAltY = 21, kAltU = 22, kAltI = 23, kAltO = 24, kAltP = 25, kAltA = 30,
                     kAltS = 31, kAltD = 32, kAltF = 33, kAltG = 34, kAltH = 35, kAltJ = 36,
                     kAltK = 37, kAltL = 38, kAltZ = 44, kAltX = 45, kAltC = 46, kAltV = 47,
                     kAltB = 48, kAltN = 49, kAltM = 50, kF1 = 59, kF10 = 68, kHome = 71, kUp = 72,
                     kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81,
                     kIns = 82, kDel = 83, kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117,
                     kCtrlHome = 119;
}  // namespace scan

// The PC scan code of Alt + a letter (either case), 0 for anything else.
int AltLetterScan(char letter);
// A key string for an extended key.
std::string ExtendedKey(int scanCode);
// Character code of a one-character key, minus the scan code of an extended
// key, 0 for an empty key string.
int KeyNumber(std::string_view key);

struct Tune {
  int frequency;
  int ticks;
};
// Notes of tune 1-10; empty for any other number.
std::span<const Tune> TuneTable(int tune);

class Console {
 public:
  Console(Terminal& terminal, Clock& clock);

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Terminal& terminal() { return terminal_; }
  Clock& clock() { return clock_; }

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
  void ScreenInfo(int& rows, int& cols) const {
    rows = kScreenRows;
    cols = kScreenCols;
  }

  // Cursor-based output in the current colour; it scrolls rows 1-24 only.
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

  // Keyboard. A Stop event from the terminal raises ProgramStop from here
  // (from every wait for input); after it every key read is Esc.
  std::string ReadKey();
  int WaitKey();
  // One-key Y/N question; see the controls that use it for the key meanings.
  void AskYesNo(std::string& answer, std::string_view prompt, int& key, int promptAttr,
                int answerAttr, int row, int col);

  // Mouse: with no mouse every operation does nothing and queries report 0.
  int MouseReset();
  bool MousePresent() const { return mousePresent_; }
  void MouseShow() { mouseShown_ = mousePresent_; }
  void MouseHide() { mouseShown_ = false; }
  bool MouseShown() const { return mouseShown_; }
  void MouseMove(int x, int y);
  void MousePointerColours(int foregroundRule, int backgroundRule);
  // The state after the next button change the terminal reported (one change
  // per call, so that no press or release goes unseen). Everything the
  // terminal has sent is read first: a release already waiting is never
  // reported as a button still held.
  void MouseState(int& row, int& col, int& buttons);
  // The state the last look at the mouse found, without taking anything new
  // from the input: for a second look at the same moment, which must not
  // take a change meant for the first.
  void LastMouseState(int& row, int& col, int& buttons) const;
  // Timer seconds when the report of the last button change that
  // MouseState took reached the program; clicks are timed by these, not by
  // when the program got round to looking.
  double MouseChangeTime() const { return mouseChangeTime_; }
  // Returns once no mouse button is held, so that a release is not taken for
  // the answer to what comes next.
  void WaitForButtonsUp();
  void MouseStateRaw(int& x, int& y, int& buttons);
  // button: 1 left, 2 right, 3 middle.
  void MousePresses(int button, int& buttonsNow, int& count, int& x, int& y);
  // Timer seconds when the report of the last press of the button (1-3)
  // reached the program.
  double MousePressTime(int button) const;
  void MouseLimit(int top, int left, int bottom, int right);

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
  // Hands the terminal to an external program, cleared with clearTerminal;
  // Resume repaints every cell.
  void Suspend(bool clearTerminal = false);
  void Resume();

 private:
  struct MouseButtonLog {
    int presses = 0;
    int x = 0;
    int y = 0;
    double time = 0;
  };
  // A mouse report and when it was read from the terminal.
  struct MouseReport {
    int row = 0;
    int col = 0;
    int buttons = 0;
    double time = 0;
  };
  struct StatusClockState {
    bool running = false;
    int row = 25, col = 69, attr = 7;
    int hour = 0, minute = 0, second = 0;
    std::int64_t lastTick = 0;
  };

  void PutCell(int row, int col, std::uint8_t ch, int attr);
  // Fetches input events, waiting at most timeout seconds when none is ready,
  // and runs the status clock.
  void Pump(double timeoutSeconds);
  void Accept(const InputEvent& e);
  // Applies queued mouse events up to the next button change, so a press
  // and its release are never seen in the same poll.
  bool ApplyMouse();
  // Blocks for input: presents the screen, then waits until something
  // arrives, the status clock's next second is due, or (a button held) the
  // next repeat poll.
  void AwaitInput();
  // How long AwaitInput may wait.
  double WaitTime() const;
  // Whether a look that found nothing for itself may block. otherInLoop:
  // the screen's loop looks at the other kind of input too.
  bool MayBlock(bool otherInLoop, bool otherQueued, std::uint64_t otherSeen) const;
  void UpdateStatusClock();
  void DrawStatusClock();
  void Scroll();
  void NewLine();

  Terminal& terminal_;
  Clock& clock_;
  Screen screen_;
  Cursor cursor_;
  bool wrapPending_ = false;
  int fg_ = 7;
  int bg_ = 0;
  std::deque<std::string> keys_;
  std::deque<MouseReport> mouseEvents_;
  bool stopped_ = false;
  bool mousePresent_ = false;
  bool mouseShown_ = false;
  int mouseX_ = 0, mouseY_ = 0, mouseButtons_ = 0;
  double mouseChangeTime_ = 0;
  int limitTop_ = 1, limitLeft_ = 1, limitBottom_ = kScreenRows, limitRight_ = kScreenCols;
  int pointerFgRule_ = -2, pointerBgRule_ = -2;
  std::array<MouseButtonLog, 3> presses_{};
  StatusClockState statusClock_;
  // Input that arrived or was taken (a running count), and its value when
  // each kind of look last ended; and how many looks of one kind came in a
  // row since the last look of the other. A screen that reads keys and the
  // mouse by turns must not sleep in one look while the other has not yet
  // seen what came (a key typed ahead, a release, the button state before a
  // press); a screen that reads only one of them still sleeps.
  std::uint64_t inputActivity_ = 0;
  std::uint64_t keyLookSeen_ = 0;
  std::uint64_t mouseLookSeen_ = 0;
  int keyLooksInARow_ = 0;
  int mouseLooksInARow_ = 0;
  // The screen's version at the end of the last look: a screen drawn on
  // since then may be drawn on further (a menu opened in steps gets its
  // labels after its first poll), so that look does not sleep.
  std::uint64_t versionAtLook_ = 0;
  std::function<std::int64_t()> memorySource_;
  std::int64_t memoryLeft_ = 0;
  std::optional<double> memoryReadAt_;
  std::uint64_t presentedVersion_ = 0;
  Cursor presentedCursor_;
};

// Seconds a wait for input lasts at most while a mouse button is held, so
// that the repeats of a held button keep their pace.
inline constexpr double kPollInterval = 0.005;
// Seconds a wait for input lasts with nothing else to wake for: in effect
// until input comes.
inline constexpr double kIdleWait = 3600;

}  // namespace tw
