#pragma once
// The terminal backend for a real terminal, on ncursesw: presents the Screen
// through the CP437 glyph table in 16 foreground and 8 background colours,
// turns terminal keys and xterm mouse reports into input events, and gives
// the terminal back in its normal state on Suspend, on destruction and, as
// far as possible, on a crash.
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "terminal/key_decoder.h"
#include "terminal/terminal.h"

struct screen;  // curses' SCREEN

namespace tw {

class CursesTerminal : public Terminal {
 public:
  // Takes over the terminal on stdin/stdout; throws std::runtime_error when
  // there is none curses can drive. Only one may exist at a time. wakeFd
  // (StopSignals) becomes readable when a signal asks the program to end;
  // NextEvent then reports a Stop event, as it does when the terminal hangs
  // up.
  explicit CursesTerminal(int wakeFd = -1);
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void Present(const Screen& screen, const Cursor& cursor) override;
  std::optional<InputEvent> NextEvent(double timeoutSeconds) override;
  void DiscardPending() override;
  bool MouseAvailable() override { return mouse_; }
  bool LargeEnough() const override;
  void Size(int& rows, int& cols) const override;
  void Bell() override;
  void Suspend(bool clearTerminal) override;
  void Resume() override;

  // Whether the terminal's character set is UTF-8 (otherwise cells are
  // shown in plain ASCII stand-ins).
  bool Utf8() const { return utf8_; }

 private:
  enum class ColourMode { None, Eight, Sixteen };

  void SetUpColours();
  void SetUpKeys();
  void SetUpGlyphs();
  bool ProbeMouse();
  void EnableMouse();
  void DisableMouse();
  void WriteMouseMode();
  void RestoreModes();
  void DrawCell(int row, int col, Cell cell);
  void ShowTooSmall();
  void ApplyCursor(const Cursor& cursor);
  void WriteCursorShape(CursorShape shape);
  std::optional<InputEvent> ReadMouse();
  // One event from what curses can read now, without waiting.
  std::optional<InputEvent> ReadCurses();
  InputEvent TakeSignal();
  std::optional<InputEvent> Translate(int result, unsigned code);

  struct screen* screen_ = nullptr;
  bool utf8_ = false;
  bool mouse_ = false;
  bool suspended_ = false;
  bool noticeShown_ = false;
  bool repaintAll_ = true;
  bool cursorShapes_ = false;
  ColourMode colourMode_ = ColourMode::None;
  std::array<wchar_t, 256> glyphs_{};
  std::array<unsigned, 256> cellAttrs_{};  // curses attributes of each attribute byte
  std::array<short, 256> cellPairs_{};     // and its colour pair
  std::vector<Cell> shown_;  // what the terminal shows, shownCols_ cells a row
  int shownRows_ = 0;
  int shownCols_ = 0;
  std::optional<bool> cursorVisible_;
  std::optional<CursorShape> cursorShape_;
  std::string shapeUnderline_;  // DECSCUSR texts from terminfo's Ss
  std::string shapeBlock_;
  std::string clearTerminal_;  // terminfo's clear
  int mouseButtons_ = 0;
  int wakeFd_ = -1;
  // The last read from curses gave nothing, and how many reads in a row
  // found the terminal readable but nothing to read.
  bool lastReadEmpty_ = false;
  int emptyReads_ = 0;
  KeyDecoder decoder_;
  std::deque<InputEvent> pending_;
};

}  // namespace tw
