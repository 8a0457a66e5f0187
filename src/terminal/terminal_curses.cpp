#include "terminal/terminal_curses.h"
#include "terminal/keys.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <vector>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "text/cp437.h"

namespace tw {

namespace {

// PC colour numbers 0-7 (black blue green cyan red magenta brown grey) in
// the ANSI order curses uses.
constexpr short kAnsiOfPc[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

short AnsiColour(int pc, bool sixteen) {
  return static_cast<short>(kAnsiOfPc[pc & 7] + ((sixteen && (pc & 8)) ? 8 : 0));
}

// Codes for the escape sequences this program teaches curses; far above
// KEY_MAX and the codes ncurses gives extended capabilities.
constexpr int kFirstOwnKeyCode = 0x4000;

// Button-event tracking: press, release and motion while a button is down.
constexpr std::string_view kMouseOn = "\033[?1002h";
constexpr std::string_view kMouseOff = "\033[?1002l\033[?1000l";
constexpr std::string_view kCursorShapeReset = "\033[0 q";

constexpr char kTooSmallNotice[] = "Tarnwick needs a terminal of at least 80 x 25 characters.";

bool CodesetIsUtf8() {
  const char* cs = nl_langinfo(CODESET);
  return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

// The user's locale; when its character set is not UTF-8, C.UTF-8 for the
// character type if the system has it, so the CP437 glyphs can be shown.
// Numbers keep the C format so that no text the program writes depends on
// the locale.
void ChooseLocale() {
  std::setlocale(LC_ALL, "");
  if (!CodesetIsUtf8()) {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    std::string previous = current ? current : "C";
    if (!std::setlocale(LC_CTYPE, "C.UTF-8") && !std::setlocale(LC_CTYPE, "C.utf8"))
      std::setlocale(LC_CTYPE, previous.c_str());
  }
  std::setlocale(LC_NUMERIC, "C");
}

const char* Capability(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return nullptr;
  return s;
}

void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

void WriteRaw(std::string_view text) { WriteAll(STDOUT_FILENO, text.data(), text.size()); }

// What a crash must undo. A fatal-signal handler can reach no object, so this
// is the one piece of global state; it holds only plain data that the handler
// uses with async-signal-safe calls.
struct CrashRestore {
  volatile std::sig_atomic_t armed = 0;
  char text[512] = {};
  std::size_t length = 0;
  termios modes[2] = {};
  bool haveModes[2] = {false, false};
  struct sigaction previous[5] = {};
  std::terminate_handler previousTerminate = nullptr;
};
CrashRestore crashRestore;
std::atomic<bool> terminalInUse{false};

constexpr int kFatalSignals[5] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void RestoreAfterCrash() noexcept {
  if (!crashRestore.armed) return;
  crashRestore.armed = 0;
  WriteAll(STDOUT_FILENO, crashRestore.text, crashRestore.length);
  for (int fd = 0; fd < 2; ++fd)
    if (crashRestore.haveModes[fd]) tcsetattr(fd, TCSANOW, &crashRestore.modes[fd]);
}

extern "C" void OnFatalSignal(int sig, siginfo_t* info, void*) {
  RestoreAfterCrash();
  for (int i = 0; i < 5; ++i)
    if (kFatalSignals[i] == sig) sigaction(sig, &crashRestore.previous[i], nullptr);
  // A fault happens again when the handler returns and then reaches the
  // previous handler (a sanitizer's, or the default) with its real details;
  // a signal sent by kill or raise has to be sent again.
  if (info == nullptr || info->si_code <= 0) std::raise(sig);
}

void OnTerminate() {
  RestoreAfterCrash();
  if (crashRestore.previousTerminate) crashRestore.previousTerminate();
  std::abort();
}

void AppendCrashText(std::string_view s) {
  std::size_t room = sizeof crashRestore.text - crashRestore.length;
  std::size_t n = std::min(room, s.size());
  std::memcpy(crashRestore.text + crashRestore.length, s.data(), n);
  crashRestore.length += n;
}

}  // namespace

CursesTerminal::CursesTerminal(int wakeFd) : wakeFd_(wakeFd) {
  // Without a terminal to read, every key wait would find the end of the
  // input at once and the program could never be answered.
  if (!isatty(STDIN_FILENO)) throw std::runtime_error("standard input is not a terminal");
  if (terminalInUse.exchange(true)) throw std::runtime_error("the terminal is already in use");
  ChooseLocale();
  utf8_ = CodesetIsUtf8();

  for (int fd = 0; fd < 2; ++fd)
    crashRestore.haveModes[fd] = isatty(fd) && tcgetattr(fd, &crashRestore.modes[fd]) == 0;

  // A lone Esc is told from an Alt prefix by this delay (milliseconds).
  set_escdelay(25);
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    terminalInUse = false;
    throw std::runtime_error("cannot use this terminal (is TERM set?)");
  }
  set_term(screen_);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, TRUE);

  SetUpColours();
  SetUpGlyphs();
  SetUpKeys();

  if (const char* ss = Capability("Ss")) {
    if (const char* s = tiparm(ss, 4)) shapeUnderline_ = s;
    if (const char* s = tiparm(ss, 2)) shapeBlock_ = s;
  }
  cursorShapes_ = !shapeUnderline_.empty() && !shapeBlock_.empty();
  if (const char* s = Capability("clear")) clearTerminal_ = s;

  mouse_ = std::getenv("TARNWICK_NOMOUSE") == nullptr && ProbeMouse();
  EnableMouse();

  crashRestore.length = 0;
  if (mouse_) AppendCrashText(kMouseOff);
  if (cursorShapes_) AppendCrashText(kCursorShapeReset);
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"})
    if (const char* s = Capability(cap)) AppendCrashText(s);
  for (int i = 0; i < 5; ++i) {
    struct sigaction sa {};
    sa.sa_sigaction = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigaction(kFatalSignals[i], &sa, &crashRestore.previous[i]);
  }
  crashRestore.previousTerminate = std::set_terminate(OnTerminate);
  crashRestore.armed = 1;

  werase(stdscr);
  wnoutrefresh(stdscr);
  doupdate();
  WriteMouseMode();
}

CursesTerminal::~CursesTerminal() {
  crashRestore.armed = 0;
  if (!suspended_) {
    DisableMouse();
    curs_set(1);
    endwin();
    RestoreModes();
  }
  delscreen(screen_);
  for (int i = 0; i < 5; ++i) sigaction(kFatalSignals[i], &crashRestore.previous[i], nullptr);
  std::set_terminate(crashRestore.previousTerminate);
  terminalInUse = false;
}

bool CursesTerminal::ProbeMouse() {
  // Mouse reporting works when curses knows how this terminal reports (its
  // kmous entry, or an xterm-like name).
  mmask_t wanted = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED |
                   BUTTON3_PRESSED | BUTTON3_RELEASED | REPORT_MOUSE_POSITION;
  mmask_t got = mousemask(wanted, nullptr);
  bool ok = got != 0 && has_mouse();
  mousemask(0, nullptr);
  return ok;
}

void CursesTerminal::SetUpColours() {
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= 129)
      colourMode_ = ColourMode::Sixteen;
    else if (COLORS >= 8 && COLOR_PAIRS >= 64)
      colourMode_ = ColourMode::Eight;
  }
  if (colourMode_ == ColourMode::Eight) {
    // 64 pairs leave no room for a spare pair 0: grey on black becomes pair 0
    // (told to be white on black), the others fill 1-63.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  }
  for (int a = 0; a < 256; ++a) {
    int fg = a & 15;
    int bg = (a >> 4) & 7;
    unsigned attrs = (a & 128) ? A_BLINK : A_NORMAL;
    short pair = 0;
    switch (colourMode_) {
      case ColourMode::Sixteen:
        pair = static_cast<short>(1 + fg + 16 * bg);
        if (a < 128) init_pair(pair, AnsiColour(fg, true), AnsiColour(bg, true));
        break;
      case ColourMode::Eight:
        pair = static_cast<short>(((fg & 7) ^ 7) + 8 * bg);
        if (a < 128 && pair != 0 && !(fg & 8))
          init_pair(pair, AnsiColour(fg, false), AnsiColour(bg, false));
        if (fg & 8) attrs |= A_BOLD;
        break;
      case ColourMode::None:
        if (bg != 0) attrs |= A_REVERSE;
        if (fg & 8) attrs |= A_BOLD;
        break;
    }
    cellAttrs_[a] = attrs;
    cellPairs_[a] = pair;
  }
}

void CursesTerminal::SetUpGlyphs() {
  for (int code = 0; code < 256; ++code) {
    auto c = static_cast<std::uint8_t>(code);
    wchar_t g = static_cast<wchar_t>(Cp437ToAscii(c));
    if (utf8_) {
      auto u = static_cast<wchar_t>(Cp437ToUnicode(c));
      // A glyph the locale thinks is not one column wide would shift the row.
      if (wcwidth(u) == 1) g = u;
    }
    glyphs_[code] = g;
  }
}

void CursesTerminal::SetUpKeys() {
  int nextCode = kFirstOwnKeyCode;
  auto teach = [&](const char* sequence, int scanCode) {
    int code = key_defined(sequence);
    if (code > 0) {
      // Known to curses already; bind it only when curses' own code has no
      // meaning of its own (an extended capability).
      if (decoder_.FromKeyCode(code).empty()) decoder_.Bind(code, scanCode);
      return;
    }
    if (code < 0) return;  // clashes with a longer sequence curses knows
    if (define_key(sequence, nextCode) == OK) decoder_.Bind(nextCode++, scanCode);
  };
  for (const KeyCapability& cap : ModifiedKeyCapabilities())
    if (const char* s = Capability(cap.name)) teach(s, cap.scanCode);
  for (const KeySequence& k : ExtraKeySequences()) teach(std::string(k.sequence).c_str(), k.scanCode);
}

void CursesTerminal::EnableMouse() {
  if (!mouse_) return;
  // The click masks too: when a press and its release arrive in one read,
  // curses joins them into a click and drops it unless clicks are asked for.
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED |
                BUTTON3_PRESSED | BUTTON3_RELEASED | REPORT_MOUSE_POSITION | BUTTON1_CLICKED |
                BUTTON2_CLICKED | BUTTON3_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON2_DOUBLE_CLICKED |
                BUTTON3_DOUBLE_CLICKED | BUTTON1_TRIPLE_CLICKED | BUTTON2_TRIPLE_CLICKED |
                BUTTON3_TRIPLE_CLICKED,
            nullptr);
  mouseinterval(0);
  mouseButtons_ = 0;
}

void CursesTerminal::DisableMouse() {
  if (!mouse_) return;
  mousemask(0, nullptr);
  mouseButtons_ = 0;
}

// curses asks only for press and release reports, when it flushes its
// output; drags need button-event tracking, so it is switched on after the
// flush, directly.
void CursesTerminal::WriteMouseMode() {
  if (mouse_) WriteRaw(kMouseOn);
}

// What curses does not undo itself: the tracking mode and the cursor shape.
void CursesTerminal::RestoreModes() {
  if (mouse_) WriteRaw(kMouseOff);
  if (cursorShapes_) WriteRaw(kCursorShapeReset);
}

bool CursesTerminal::LargeEnough() const { return LINES >= kScreenRows && COLS >= kScreenCols; }

void CursesTerminal::Size(int& rows, int& cols) const {
  rows = LINES;
  cols = COLS;
}

void CursesTerminal::DrawCell(int row, int col, Cell cell) {
  wchar_t text[2] = {glyphs_[cell.ch], L'\0'};
  cchar_t cc;
  setcchar(&cc, text, cellAttrs_[cell.attr], cellPairs_[cell.attr], nullptr);
  // The bottom right cell reports an error (the cursor cannot advance) but
  // is drawn.
  mvwadd_wch(stdscr, row - 1, col - 1, &cc);
}

void CursesTerminal::ShowTooSmall() {
  werase(stdscr);
  wattrset(stdscr, A_NORMAL);
  mvwaddnstr(stdscr, 0, 0, kTooSmallNotice, std::max(COLS, 1));
  if (cursorVisible_ != false) curs_set(0);
  cursorVisible_ = false;
  wnoutrefresh(stdscr);
  doupdate();
  noticeShown_ = true;
  repaintAll_ = true;
}

void CursesTerminal::Present(const Screen& screen, const Cursor& cursor) {
  if (suspended_) return;
  if (!LargeEnough()) {
    if (!noticeShown_) ShowTooSmall();
    return;
  }
  if (noticeShown_) {
    werase(stdscr);
    noticeShown_ = false;
    repaintAll_ = true;
  }
  if (screen.Rows() != shownRows_ || screen.Cols() != shownCols_) {
    // A screen of another size: the terminal outside it is blanked once.
    if (shownRows_ != 0) werase(stdscr);
    shownRows_ = screen.Rows();
    shownCols_ = screen.Cols();
    shown_.assign(static_cast<std::size_t>(shownRows_ * shownCols_), Cell{});
    repaintAll_ = true;
  }
  const int rows = std::min(shownRows_, LINES);
  const int cols = std::min(shownCols_, COLS);
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= cols; ++c) {
      const Cell& cell = screen.At(r, c);
      Cell& shown = shown_[static_cast<std::size_t>((r - 1) * shownCols_ + (c - 1))];
      if (repaintAll_ || shown != cell) {
        DrawCell(r, c, cell);
        shown = cell;
      }
    }
  }
  repaintAll_ = false;
  ApplyCursor(cursor);
}

void CursesTerminal::ApplyCursor(const Cursor& cursor) {
  bool visible = cursor.visible && cursor.row >= 1 && cursor.row <= std::min(shownRows_, LINES) &&
                 cursor.col >= 1 && cursor.col <= std::min(shownCols_, COLS);
  if (!visible && cursorVisible_ != false) curs_set(0);
  if (visible) {
    leaveok(stdscr, FALSE);
    wmove(stdscr, cursor.row - 1, cursor.col - 1);
  } else {
    leaveok(stdscr, TRUE);
  }
  wnoutrefresh(stdscr);
  doupdate();
  // Shown only after the update so it does not flash at the old place.
  if (visible && cursorVisible_ != true) curs_set(1);
  cursorVisible_ = visible;
  if (cursorShapes_ && cursorShape_ != cursor.shape) {
    WriteRaw(cursor.shape == CursorShape::Underline ? shapeUnderline_ : shapeBlock_);
    cursorShape_ = cursor.shape;
  }
}

std::optional<InputEvent> CursesTerminal::NextEvent(double timeoutSeconds) {
  if (!pending_.empty()) {
    InputEvent e = std::move(pending_.front());
    pending_.pop_front();
    return e;
  }
  if (suspended_) {
    // The terminal belongs to another program; only wait, for a signal at most.
    const int ms = timeoutSeconds <= 0 ? 0 : static_cast<int>(std::ceil(timeoutSeconds * 1000));
    if (wakeFd_ >= 0) {
      pollfd wake{wakeFd_, POLLIN, 0};
      if (::poll(&wake, 1, ms) > 0) return TakeSignal();
    } else if (ms > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    return std::nullopt;
  }
  // What curses holds already (the rest of a key sequence read ahead) comes
  // first; only when it has nothing is the terminal waited on.
  if (auto e = ReadCurses()) return e;
  // Something was read that makes no event (a wheel report, an unknown key).
  if (!lastReadEmpty_) return std::nullopt;
  const int ms = timeoutSeconds <= 0 ? 0 : static_cast<int>(std::ceil(timeoutSeconds * 1000));
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  const nfds_t count = wakeFd_ >= 0 ? 2 : 1;
  int ready = ::poll(fds, count, ms);
  if (ready < 0 && errno == EINTR) ready = ::poll(fds, count, 0);
  if (ready <= 0) return std::nullopt;
  if (count == 2 && (fds[1].revents & POLLIN)) return TakeSignal();
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return InputEvent::Stop(0);
  if (!(fds[0].revents & POLLIN)) return std::nullopt;
  if (auto e = ReadCurses()) return e;
  // The terminal said there was input and curses read none: the end of the
  // input, unless curses only took the first bytes of a character. Twice in
  // a row with nothing left to read is the end.
  int waiting = 0;
  if (lastReadEmpty_ && ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0 && ++emptyReads_ >= 2)
    return InputEvent::Stop(0);
  return std::nullopt;
}

InputEvent CursesTerminal::TakeSignal() {
  unsigned char sig = 0;
  if (::read(wakeFd_, &sig, 1) != 1) sig = SIGTERM;
  return InputEvent::Stop(sig);
}

std::optional<InputEvent> CursesTerminal::ReadCurses() {
  wtimeout(stdscr, 0);
  wint_t code = 0;
  int result = wget_wch(stdscr, &code);
  lastReadEmpty_ = result == ERR;
  if (result == ERR) return std::nullopt;
  emptyReads_ = 0;
  if (result == OK && code == kEscape) {
    // curses has already waited ESCDELAY for a key sequence; a character
    // that is there at once was typed with Alt.
    wint_t next = 0;
    int nextResult = wget_wch(stdscr, &next);
    if (nextResult == OK) {
      std::string alt = KeyDecoder::FromAltChar(next);
      if (!alt.empty()) return InputEvent::Key(alt);
      unget_wch(static_cast<wchar_t>(next));
    } else if (nextResult == KEY_CODE_YES) {
      ungetch(static_cast<int>(next));
    }
    return InputEvent::Key("\033");
  }
  return Translate(result, code);
}

std::optional<InputEvent> CursesTerminal::Translate(int result, unsigned code) {
  if (result == KEY_CODE_YES) {
    if (code == KEY_RESIZE) {
      // Repaint everything at the new size; the next Present decides between
      // the screen and the notice.
      werase(stdscr);
      clearok(curscr, TRUE);
      repaintAll_ = true;
      noticeShown_ = false;
      InputEvent e;
      e.kind = InputEvent::Kind::Resize;
      return e;
    }
    if (code == KEY_MOUSE) return ReadMouse();
    std::string key = decoder_.FromKeyCode(static_cast<int>(code));
    if (key.empty()) return std::nullopt;
    return InputEvent::Key(std::move(key));
  }
  std::string key = KeyDecoder::FromChar(static_cast<char32_t>(code));
  if (key.empty()) return std::nullopt;
  return InputEvent::Key(std::move(key));
}

std::optional<InputEvent> CursesTerminal::ReadMouse() {
  MEVENT ev{};
  if (getmouse(&ev) != OK) return std::nullopt;
  int row = std::clamp(ev.y + 1, 1, std::clamp(LINES, kScreenRows, kMaxScreenRows));
  int col = std::clamp(ev.x + 1, 1, std::clamp(COLS, kScreenCols, kMaxScreenCols));
  struct Button {
    mmask_t pressed, released, clicked, doubleClicked, tripleClicked;
    int bit;
  };
  // curses numbers the middle button 2 and the right one 3.
  const Button buttons[] = {
      {BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON1_CLICKED, BUTTON1_DOUBLE_CLICKED,
       BUTTON1_TRIPLE_CLICKED, 1},
      {BUTTON3_PRESSED, BUTTON3_RELEASED, BUTTON3_CLICKED, BUTTON3_DOUBLE_CLICKED,
       BUTTON3_TRIPLE_CLICKED, 2},
      {BUTTON2_PRESSED, BUTTON2_RELEASED, BUTTON2_CLICKED, BUTTON2_DOUBLE_CLICKED,
       BUTTON2_TRIPLE_CLICKED, 4},
  };
  bool relevant = (ev.bstate & REPORT_MOUSE_POSITION) != 0;
  int held = mouseButtons_;
  // Clicks curses put together from reports that came in one read are given
  // back as the presses and releases they were, so that the program's own
  // click and double-click timing sees every one of them.
  std::vector<int> states;
  for (const Button& b : buttons) {
    if (ev.bstate & b.pressed) held |= b.bit;
    if (ev.bstate & b.released) held &= ~b.bit;
    int clicks = (ev.bstate & b.tripleClicked) ? 3 : (ev.bstate & b.doubleClicked) ? 2 : (ev.bstate & b.clicked) ? 1 : 0;
    for (int i = 0; i < clicks; ++i) {
      states.push_back(held | b.bit);
      states.push_back(held & ~b.bit);
    }
    if (clicks > 0) held &= ~b.bit;
    if (ev.bstate & (b.pressed | b.released | b.clicked | b.doubleClicked | b.tripleClicked)) relevant = true;
  }
  if (!relevant) return std::nullopt;  // wheel and the like
  mouseButtons_ = held;
  if (states.empty()) return InputEvent::Mouse(row, col, held);
  for (std::size_t i = 1; i < states.size(); ++i) pending_.push_back(InputEvent::Mouse(row, col, states[i]));
  return InputEvent::Mouse(row, col, states.front());
}

void CursesTerminal::DiscardPending() {
  flushinp();
  // Mouse events stay: dropping a release would leave a button held.
  std::erase_if(pending_, [](const InputEvent& e) { return e.kind == InputEvent::Kind::Key; });
}

void CursesTerminal::Bell() {
  if (!suspended_) beep();
}

void CursesTerminal::Suspend(bool clearTerminal) {
  if (suspended_) return;
  crashRestore.armed = 0;
  DisableMouse();
  endwin();
  RestoreModes();
  // endwin leaves the terminal showing what it showed before the program
  // took it (often an earlier program's output).
  if (clearTerminal) WriteRaw(clearTerminal_);
  suspended_ = true;
}

void CursesTerminal::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  pending_.clear();
  EnableMouse();
  // The first update after endwin takes the terminal back; clearok makes it
  // redraw every cell, and the next Present draws the model again.
  clearok(curscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
  WriteMouseMode();
  repaintAll_ = true;
  noticeShown_ = false;
  cursorVisible_.reset();
  cursorShape_.reset();
  crashRestore.armed = 1;
}

}  // namespace tw
