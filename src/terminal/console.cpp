#include "terminal/console.h"

#include <algorithm>
#include <cstdio>

#include "host/host_memory.h"
#include "text/strings.h"

namespace tw {

namespace {
// The status clock adds a second every 18 timer ticks.
constexpr std::int64_t kClockStepTicks = 18;
// Looks of one kind in a row after which a screen counts as not looking at
// the other kind at all (a menu may look at the mouse three times a round).
constexpr int kLooksPerRound = 4;
}  // namespace

int MakeAttribute(int foreground, int background) {
  int a = (foreground & 15) + 16 * (background & 7);
  if (foreground & 16) a += 128;
  return a;
}

void SplitAttribute(int attribute, int& foreground, int& background) {
  foreground = attribute & 15;
  if (attribute & 128) foreground += 16;
  background = (attribute & 112) / 16;
}

int AltLetterScan(char letter) {
  static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr int kFirst[] = {16, 30, 44};
  char up = AsciiUpper(letter);
  for (int r = 0; r < 3; ++r) {
    auto pos = kRows[r].find(up);
    if (pos != std::string_view::npos) return kFirst[r] + static_cast<int>(pos);
  }
  return 0;
}

std::string ExtendedKey(int scanCode) {
  std::string k(1, '\0');
  k += static_cast<char>(scanCode);
  return k;
}

int KeyNumber(std::string_view key) {
  if (key.empty()) return 0;
  if (key[0] == '\0' && key.size() >= 2) return -static_cast<unsigned char>(key[1]);
  return static_cast<unsigned char>(key[0]);
}

std::span<const Tune> TuneTable(int tune) {
  static const Tune t1[] = {{100, 5}};
  static const Tune t2[] = {{200, 5}};
  static const Tune t3[] = {{400, 5}};
  static const Tune t4[] = {{800, 5}};
  static const Tune t5[] = {{1600, 5}};
  static const Tune t6[] = {{659, 1}, {523, 1}, {659, 1}, {523, 1}};
  static const Tune t7[] = {{300, 1}, {350, 1}, {400, 1}, {450, 1}, {500, 1},
                            {550, 1}, {600, 1}, {650, 1}, {700, 1}, {750, 1}};
  static const Tune t8[] = {{1000, 1}, {1100, 1}, {1200, 1}, {1300, 1},
                            {1400, 1}, {1500, 1}, {1600, 1}, {1700, 1}};
  static const Tune t9[] = {{200, 1}, {400, 1}, {800, 1}, {1600, 1}, {3200, 1}, {6400, 1}};
  static const Tune t10[] = {{220, 1}, {330, 1}, {440, 1}, {660, 1}, {880, 1}, {1319, 1}, {1760, 1}};
  switch (tune) {
    case 1: return t1;
    case 2: return t2;
    case 3: return t3;
    case 4: return t4;
    case 5: return t5;
    case 6: return t6;
    case 7: return t7;
    case 8: return t8;
    case 9: return t9;
    case 10: return t10;
    default: return {};
  }
}

Console::Console(Terminal& terminal, Clock& clock)
    : terminal_(terminal), clock_(clock), memorySource_(HostMemoryLeft) {}

void Console::PutCell(int row, int col, std::uint8_t ch, int attr) {
  if (!Screen::Valid(row, col)) return;
  Cell c = screen_.At(row, col);
  c.ch = ch;
  if (attr != kKeepAttribute) c.attr = static_cast<std::uint8_t>(attr);
  screen_.Set(row, col, c);
}

void Console::PrintAt(std::string_view text, int row, int col, int attr) {
  if (col < 1) col = 1;
  for (char ch : text) {
    if (col > kScreenCols) {
      col = 1;
      ++row;
    }
    if (row > kScreenRows || row < 1) return;
    PutCell(row, col, static_cast<std::uint8_t>(ch), attr);
    ++col;
  }
}

void Console::PrintAtCursor(std::string_view text, int attr) {
  PrintAt(text, cursor_.row, cursor_.col, attr);
}

void Console::PrintBlock(std::span<const std::string> lines, int rowCount, int startChar,
                         int width, int attr) {
  if (startChar < 1) startChar = 1;
  for (int k = 0; k < rowCount; ++k) {
    int row = cursor_.row + k;
    if (row > kScreenRows) break;
    std::string_view src;
    if (static_cast<std::size_t>(k) < lines.size()) src = lines[k];
    std::size_t from = static_cast<std::size_t>(startChar - 1);
    src = from < src.size() ? src.substr(from) : std::string_view{};
    for (int i = 0; i < width; ++i) {
      int col = cursor_.col + i;
      if (col > kScreenCols) break;
      auto ch = static_cast<std::size_t>(i) < src.size() ? static_cast<std::uint8_t>(src[i])
                                                         : std::uint8_t{' '};
      PutCell(row, col, ch, attr);
    }
  }
}

namespace {
// Clamps a rectangle to the screen; false when nothing of it is on screen.
bool ClampRect(int& top, int& left, int& bottom, int& right) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, kScreenRows);
  right = std::min(right, kScreenCols);
  return top <= bottom && left <= right;
}
}  // namespace

void Console::PaintRect(int top, int left, int bottom, int right, int attr) {
  if (attr == kKeepAttribute || !ClampRect(top, left, bottom, right)) return;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      Cell cell = screen_.At(r, c);
      cell.attr = static_cast<std::uint8_t>(attr);
      screen_.Set(r, c, cell);
    }
}

void Console::ClearRect(int top, int left, int bottom, int right, int attr) {
  if (!ClampRect(top, left, bottom, right)) return;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) PutCell(r, c, ' ', attr);
}

void Console::DrawFrame(int top, int left, int bottom, int right, int style, int attr) {
  // horizontal, vertical, top left, top right, bottom left, bottom right
  static constexpr std::uint8_t kStyles[4][6] = {{196, 179, 218, 191, 192, 217},
                                                 {205, 186, 201, 187, 200, 188},
                                                 {205, 179, 213, 184, 212, 190},
                                                 {196, 186, 214, 183, 211, 189}};
  std::uint8_t g[6];
  if (style >= 1 && style <= 4) {
    std::copy(std::begin(kStyles[style - 1]), std::end(kStyles[style - 1]), g);
  } else {
    std::fill(g, g + 6, static_cast<std::uint8_t>(style));
  }
  PutCell(top, left, g[2], attr);
  for (int c = left + 1; c < right; ++c) PutCell(top, c, g[0], attr);
  PutCell(top, right, g[3], attr);
  for (int r = top + 1; r < bottom; ++r) {
    PutCell(r, left, g[1], attr);
    PutCell(r, right, g[1], attr);
  }
  PutCell(bottom, left, g[4], attr);
  for (int c = left + 1; c < right; ++c) PutCell(bottom, c, g[0], attr);
  PutCell(bottom, right, g[5], attr);
}

void Console::SaveRect(int top, int left, int bottom, int right, SavedArea& area) const {
  area.clear();
  if (bottom < top || right < left) return;
  area.reserve(static_cast<std::size_t>(RectCells(top, left, bottom, right)));
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      area.push_back(Screen::Valid(r, c) ? screen_.At(r, c) : Cell{});
}

void Console::RestoreRect(int top, int left, int bottom, int right, const SavedArea& area) {
  std::size_t i = 0;
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c, ++i) {
      if (i >= area.size()) return;
      if (Screen::Valid(r, c)) screen_.Set(r, c, area[i]);
    }
}

void Console::Locate(std::optional<int> row, std::optional<int> col, std::optional<bool> visible) {
  if (row) cursor_.row = std::clamp(*row, 1, kScreenRows);
  if (col) cursor_.col = std::clamp(*col, 1, kScreenCols);
  if (visible) cursor_.visible = *visible;
  wrapPending_ = false;
}

void Console::SetColor(std::optional<int> foreground, std::optional<int> background) {
  if (foreground) fg_ = *foreground & 31;
  if (background) bg_ = *background & 7;
}

void Console::Scroll() {
  for (int r = 1; r < kScreenRows - 1; ++r)
    for (int c = 1; c <= kScreenCols; ++c) screen_.Set(r, c, screen_.At(r + 1, c));
  for (int c = 1; c <= kScreenCols; ++c)
    screen_.Set(kScreenRows - 1, c, Cell{' ', static_cast<std::uint8_t>(CurrentAttribute())});
}

void Console::NewLine() {
  cursor_.col = 1;
  if (cursor_.row >= kScreenRows - 1) {
    Scroll();
    cursor_.row = kScreenRows - 1;
  } else {
    ++cursor_.row;
  }
}

void Console::PrintText(std::string_view text, bool lineEnd) {
  int attr = CurrentAttribute();
  for (char ch : text) {
    if (wrapPending_) {
      wrapPending_ = false;
      NewLine();
    }
    PutCell(cursor_.row, cursor_.col, static_cast<std::uint8_t>(ch), attr);
    if (cursor_.col == kScreenCols)
      wrapPending_ = true;
    else
      ++cursor_.col;
  }
  if (lineEnd) {
    wrapPending_ = false;
    NewLine();
  }
}

void Console::ClearScreen() {
  ClearRect(1, 1, kScreenRows - 1, kScreenCols, CurrentAttribute());
  Locate(1, 1);
}

int Console::ScreenCell(int row, int col, int which) const {
  if (!Screen::Valid(row, col)) return 0;
  const Cell& c = screen_.At(row, col);
  return which == 0 ? c.ch : c.attr;
}

void Console::Flush() {
  if (screen_.Version() == presentedVersion_ && cursor_ == presentedCursor_) return;
  terminal_.Present(screen_, cursor_);
  presentedVersion_ = screen_.Version();
  presentedCursor_ = cursor_;
}

void Console::Accept(const InputEvent& e) {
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
      presentedVersion_ = 0;
      Flush();
      break;
  }
}

void Console::Pump(double timeoutSeconds) {
  UpdateStatusClock();
  if (timeoutSeconds > 0) Flush();
  auto e = terminal_.NextEvent(timeoutSeconds);
  // Take what is already waiting, up to the first key, so that keys typed
  // ahead reach the queue in order without being swallowed in bulk.
  while (e) {
    Accept(*e);
    if (e->kind == InputEvent::Kind::Key) break;
    e = terminal_.NextEvent(0);
  }
  UpdateStatusClock();
}

void Console::AwaitInput() {
  UpdateStatusClock();
  Pump(WaitTime());
}

bool Console::MayBlock(bool otherInLoop, bool otherQueued, std::uint64_t otherSeen) const {
  if (screen_.Version() != versionAtLook_) return false;
  return !otherInLoop || (!otherQueued && otherSeen == inputActivity_);
}

double Console::WaitTime() const {
  const int held = mouseEvents_.empty() ? mouseButtons_ : mouseEvents_.back().buttons;
  if (mousePresent_ && held != 0) return kPollInterval;
  if (!statusClock_.running) return kIdleWait;
  const double due = static_cast<double>(statusClock_.lastTick + kClockStepTicks) / kTicksPerSecond;
  // A hair past the tick, so that the wait never ends just short of it.
  return std::max(due - clock_.Now(), 0.0) + 1e-6;
}

std::string Console::ReadKey() {
  if (stopped_) return "\x1b";
  ++keyLooksInARow_;
  mouseLooksInARow_ = 0;
  const bool mouseInLoop = mousePresent_ && keyLooksInARow_ <= kLooksPerRound;
  if (keys_.empty()) Pump(0);
  // Keys typed before the terminal became too small wait until it is large
  // enough again.
  if (!terminal_.LargeEnough() ||
      (keys_.empty() && inputActivity_ == keyLookSeen_ && MayBlock(mouseInLoop, !mouseEvents_.empty(), mouseLookSeen_)))
    AwaitInput();
  versionAtLook_ = screen_.Version();
  if (keys_.empty() || !terminal_.LargeEnough()) {
    keyLookSeen_ = inputActivity_;
    return {};
  }
  std::string k = std::move(keys_.front());
  keys_.pop_front();
  keyLookSeen_ = ++inputActivity_;
  return k;
}

int Console::WaitKey() {
  if (stopped_) return 27;  // Esc
  keys_.clear();
  terminal_.DiscardPending();
  for (;;) {
    std::string k = ReadKey();
    if (!k.empty()) return KeyNumber(k);
  }
}

void Console::AskYesNo(std::string& answer, std::string_view prompt, int& key, int promptAttr,
                       int answerAttr, int row, int col) {
  CursorShape shape = cursor_.shape;
  PrintAt(prompt, row, col, promptAttr);
  int answerCol = col + static_cast<int>(prompt.size());
  cursor_.shape = CursorShape::Underline;
  Locate(row, answerCol, true);
  if (answer.empty()) answer.assign(1, ' ');
  PrintAt(answer.substr(0, 1), row, answerCol, answerAttr);
  std::string k;
  while ((k = ReadKey()).empty()) {
  }
  int code = static_cast<unsigned char>(k[0]) & ~0xA0;
  if (code == 'Y' || code == 'N') {
    answer = std::string(1, static_cast<char>(code));
    key = code;
  } else if (code == 0) {
    key = k.size() > 1 ? -static_cast<unsigned char>(k[1]) : 0;
  } else {
    key = code;
  }
  PrintAt(answer.substr(0, 1), row, answerCol, promptAttr);
  cursor_.shape = shape;
}

int Console::MouseReset() {
  mousePresent_ = terminal_.MouseAvailable();
  mouseShown_ = false;
  mouseEvents_.clear();
  mouseX_ = mouseY_ = mouseButtons_ = 0;
  presses_ = {};
  limitTop_ = limitLeft_ = 1;
  limitBottom_ = kScreenRows;
  limitRight_ = kScreenCols;
  return mousePresent_ ? -1 : 0;
}

void Console::MouseMove(int x, int y) {
  if (!mousePresent_) return;
  mouseX_ = std::clamp(x, (limitLeft_ - 1) * 8, (limitRight_ - 1) * 8 + 7);
  mouseY_ = std::clamp(y, (limitTop_ - 1) * 8, (limitBottom_ - 1) * 8 + 7);
}

void Console::MousePointerColours(int foregroundRule, int backgroundRule) {
  if (!mousePresent_) return;
  pointerFgRule_ = foregroundRule;
  pointerBgRule_ = backgroundRule;
}

bool Console::ApplyMouse() {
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

void Console::MouseStateRaw(int& x, int& y, int& buttons) {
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
  versionAtLook_ = screen_.Version();
  x = mouseX_;
  y = mouseY_;
  buttons = mouseButtons_;
}

void Console::MouseState(int& row, int& col, int& buttons) {
  int x = 0, y = 0;
  MouseStateRaw(x, y, buttons);
  if (!mousePresent_) {
    row = col = 0;
    return;
  }
  row = y / 8 + 1;
  col = x / 8 + 1;
}

void Console::LastMouseState(int& row, int& col, int& buttons) const {
  row = col = buttons = 0;
  if (!mousePresent_) return;
  row = mouseY_ / 8 + 1;
  col = mouseX_ / 8 + 1;
  buttons = mouseButtons_;
}

void Console::WaitForButtonsUp() {
  int row = 0, col = 0, buttons = 0;
  do MouseState(row, col, buttons);
  while (buttons != 0);
}

void Console::MousePresses(int button, int& buttonsNow, int& count, int& x, int& y) {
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

double Console::MousePressTime(int button) const {
  if (button < 1 || button > 3) return 0;
  return presses_[static_cast<std::size_t>(button - 1)].time;
}

void Console::MouseLimit(int top, int left, int bottom, int right) {
  if (!mousePresent_) return;
  limitTop_ = std::clamp(top, 1, kScreenRows);
  limitLeft_ = std::clamp(left, 1, kScreenCols);
  limitBottom_ = std::clamp(bottom, limitTop_, kScreenRows);
  limitRight_ = std::clamp(right, limitLeft_, kScreenCols);
  MouseMove(mouseX_, mouseY_);
}

void Console::Delay(int ticks) {
  if (ticks <= 0) return;
  std::int64_t target = clock_.Ticks() + ticks;
  while (clock_.Ticks() < target) {
    double remaining = static_cast<double>(target) / kTicksPerSecond - clock_.Now();
    // Round up a little so a wait never ends just short of the tick.
    Pump(std::clamp(remaining + 1e-6, 1e-4, 0.05));
  }
}

void Console::Tone(int frequency, int ticks) {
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
  if (!memoryReadAt_ || now - *memoryReadAt_ >= 1.0 || now < *memoryReadAt_) {
    memoryLeft_ = memorySource_ ? memorySource_() : 0;
    memoryReadAt_ = now;
  }
  return memoryLeft_;
}

void Console::DrawStatusClock() {
  const StatusClockState& s = statusClock_;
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
  keys_.clear();
  mouseEvents_.clear();
  mouseButtons_ = 0;
  presentedVersion_ = 0;
  Flush();
}

}  // namespace tw
