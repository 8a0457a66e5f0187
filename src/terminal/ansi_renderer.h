#pragma once
// An ANSI.SYS style interpreter: what "type FILE" shows for an ANSI screen.
// Bytes are code page 437 characters and escape sequences; everything is
// drawn into the Console's Screen through its cursor-based output, so the
// cursor moves as it would on a PC and text scrolls rows 1-24 only.
//
// Understood: SGR (ESC[...m) 0 reset, 1 bold (bright foreground), 5/6 blink,
// 7 reverse, 8 concealed, 22/25/27/28 their ends, 30-37 and 40-47 (ANSI colour
// order mapped to PC colour numbers), 39/49 default colours, 90-97/100-107
// bright colours; CUU A, CUD B, CUF C, CUB D, CUP H and HVP f, save s and
// restore u of the cursor, ED J (2 clears the whole screen and homes the
// cursor, 0 and 1 clear to or from the cursor), EL K (0, 1, 2), CR, LF (next
// line, column 1), BS, TAB (next multiple of 8), FF (clears like ESC[2J), BEL
// (ignored), and Ctrl-Z, which ends the text as it did for DOS (ANSI art keeps
// its SAUCE record behind it). Other control codes show their CP437 glyph.
// Unknown or malformed sequences are dropped. The renderer never writes
// outside the screen and takes time linear in its input.
#include <filesystem>
#include <string_view>

#include "terminal/console.h"

namespace tw {

class AnsiRenderer {
 public:
  // Starts in white on black at the console's cursor position.
  explicit AnsiRenderer(Console& console);

  // Interprets the bytes; a sequence may be split across calls.
  void Write(std::string_view bytes);
  // Renders a whole file; false when it cannot be read.
  bool RenderFile(const std::filesystem::path& file);
  // True once a Ctrl-Z was seen: further input is ignored.
  bool Ended() const { return ended_; }

 private:
  enum class State { Text, Escape, Csi };
  static constexpr int kMaxParams = 16;
  static constexpr int kMaxSequence = 64;

  void Byte(unsigned char c);
  void Glyph(unsigned char c);
  void Execute(unsigned char final);
  void Sgr();
  void ApplyColour();
  void ClearCells(int top, int left, int bottom, int right);
  int Param(int index, int fallback) const;

  Console& con_;
  State state_ = State::Text;
  int params_[kMaxParams] = {};
  int paramCount_ = 0;
  bool paramStarted_ = false;
  bool privateMarker_ = false;
  int sequenceLength_ = 0;
  bool ended_ = false;

  int foreground_ = 7;  // ANSI-ordered colours already mapped to PC numbers, 0-7
  int background_ = 0;
  bool bold_ = false;
  bool blink_ = false;
  bool reverse_ = false;
  bool concealed_ = false;
  int savedRow_ = 1;
  int savedCol_ = 1;
};

}  // namespace tw
