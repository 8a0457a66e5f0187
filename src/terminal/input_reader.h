#pragma once
// What reads input: the keys and mouse reports the terminal sends, queued in
// order, and the waits for them. A wait blocks only when nothing is queued
// for the screen's loop, and only until input comes or the owner has
// something to do (InputOwner).
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "host/clock.h"
#include "terminal/screen.h"
#include "terminal/terminal.h"

namespace tw {

// What the input side needs from the console that owns it.
class InputOwner {
 public:
  virtual ~InputOwner() = default;
  // Keeps timed screen content (the status clock) up to date.
  virtual void Tick() = 0;
  // The screen reaches the terminal; repaint: every cell, after a resize.
  virtual void Present(bool repaint) = 0;
  // The terminal took a new size: the screen follows it.
  virtual void Resized() = 0;
  // The screen's size, which bounds the mouse.
  virtual int ScreenRows() const = 0;
  virtual int ScreenCols() const = 0;
  // Seconds until the owner's next timed change of the screen, if any.
  virtual std::optional<double> NextTimedChange() const = 0;
  // Bumped by every change of the screen.
  virtual std::uint64_t ScreenVersion() const = 0;
};

class InputReader {
 public:
  InputReader(Terminal& terminal, Clock& clock, InputOwner& owner)
      : terminal_(terminal), clock_(clock), owner_(owner) {}

  // Keyboard. A Stop event from the terminal raises ProgramStop from here
  // (from every wait for input); after it every key read is Esc.
  std::string ReadKey();
  int WaitKey();

  // Mouse: with no mouse every operation does nothing and queries report 0.
  // Whether the terminal reports the mouse.
  bool MouseReset();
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
  // Clears the presses counted so far without taking anything new: a screen
  // that starts counts only the clicks made on it, not those another screen
  // saw (a click on the message text must not choose a conference).
  void ForgetPresses();
  // Timer seconds when the report of the last press of the button (1-3)
  // reached the program.
  double MousePressTime(int button) const;
  void MouseLimit(int top, int left, int bottom, int right);

 protected:
  // Fetches input events, waiting at most timeout seconds when none is ready,
  // and keeps the owner's timed content going.
  void Pump(double timeoutSeconds);
  // Drops what was typed or clicked: the terminal was away.
  void DropInput();
  // The screen takes the terminal's size; the mouse keeps inside it.
  void FollowScreenSize();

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

  void Accept(const InputEvent& e);
  // Applies queued mouse events up to the next button change, so a press
  // and its release are never seen in the same poll.
  bool ApplyMouse();
  // Blocks for input: presents the screen, then waits until something
  // arrives, the owner's next timed change is due, or (a button held) the
  // next repeat poll.
  void AwaitInput();
  // How long AwaitInput may wait.
  double WaitTime() const;
  // Whether a look that found nothing for itself may block. otherInLoop:
  // the screen's loop looks at the other kind of input too.
  bool MayBlock(bool otherInLoop, bool otherQueued, std::uint64_t otherSeen) const;

  Terminal& terminal_;
  Clock& clock_;
  InputOwner& owner_;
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
};

// Seconds a wait for input lasts at most while a mouse button is held, so
// that the repeats of a held button keep their pace.
inline constexpr double kPollInterval = 0.005;
// Seconds a wait for input lasts with nothing else to wake for: in effect
// until input comes.
inline constexpr double kIdleWait = 3600;

}  // namespace tw
