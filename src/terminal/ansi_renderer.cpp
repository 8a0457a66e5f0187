/*
 * Turns a byte stream into Console calls through a three-state machine. In Text, bytes are
 * controls or glyphs. ESC moves to Escape, and ESC [ moves to Csi, where digits and semicolons
 * fill params_ until a final byte hands the sequence to Execute. Execute moves the cursor, clears
 * cells through ClearCells, or passes SGR to Sgr, which updates the colour flags and pushes one
 * attribute through ApplyColour. All parser state lives in members, so a sequence split across
 * Write calls resumes where it stopped.
 */
#include "terminal/ansi_renderer.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace tw {

namespace {

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white)
// to PC colour numbers.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Ceiling for each numeric parameter: further digits keep the value at 9999 instead of overflowing
// int, so ESC[99999A moves by 9999 and is then clamped to the screen.
constexpr int kParamCap = 9999;

}  // namespace

// Taking the cursor here makes an ESC[u before any ESC[s return to where rendering began; the
// white-on-black defaults reach the console at once.
AnsiRenderer::AnsiRenderer(Console& console) : con_(console) {
  savedRow_ = con_.CursorRow();
  savedCol_ = con_.CursorColumn();
  ApplyColour();
}

void AnsiRenderer::Write(std::string_view bytes) {
  for (char ch : bytes) {
    // Checked per byte, so the bytes after a Ctrl-Z in the same chunk are never interpreted.
    if (ended_) return;
    Byte(static_cast<unsigned char>(ch));
  }
}

bool AnsiRenderer::RenderFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  char buffer[8192];
  // Reads 8192-byte chunks; since the parser keeps its state between Write calls, a sequence cut
  // at a chunk edge still completes in the next chunk.
  while (!ended_ && in) {
    in.read(buffer, sizeof buffer);
    std::streamsize got = in.gcount();
    if (got <= 0) break;
    Write(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
  return true;
}

void AnsiRenderer::Byte(unsigned char c) {
  switch (state_) {
    // Text bytes fall through to the control switch below.
    case State::Text: break;
    case State::Escape:
      if (c == '[') {
        state_ = State::Csi;
        paramCount_ = 0;
        paramStarted_ = false;
        privateMarker_ = false;
        sequenceLength_ = 0;
        // Zeroing makes an empty field read 0: ESC[;5H closes field 0 unstarted, so Param(0,1)
        // gives 0, clamped to row 1, and column 5.
        std::fill(std::begin(params_), std::end(params_), 0);
        return;
      }
      // ESC not followed by "[": the ESC is dropped, the byte shown normally.
      state_ = State::Text;
      break;
    case State::Csi:
      // The 65th byte after ESC [ abandons the sequence and is drawn as text, bounding the work
      // spent on any one sequence.
      if (++sequenceLength_ > kMaxSequence) {
        state_ = State::Text;  // runaway sequence: dropped
        break;
      }
      if (c >= '0' && c <= '9') {
        // Digits of parameters past the sixteenth are dropped.
        if (paramCount_ < kMaxParams) {
          if (!paramStarted_) {
            paramStarted_ = true;
            params_[paramCount_] = 0;
          }
          params_[paramCount_] = std::min(params_[paramCount_] * 10 + (c - '0'), kParamCap);
        }
        return;
      }
      if (c == ';') {
        // A ';' closes the current field even when it had no digits.
        if (paramCount_ < kMaxParams) ++paramCount_;
        paramStarted_ = false;
        return;
      }
      if (c >= 0x3C && c <= 0x3F) {  // < = > ?: private sequences, ignored
        privateMarker_ = true;
        return;
      }
      if (c >= 0x20 && c <= 0x2F) return;  // intermediate bytes
      if (c >= 0x40 && c <= 0x7E) {
        state_ = State::Text;
        // Counts a trailing field that has digits: ESC[m leaves paramCount_ at 0, ESC[5m gives 1.
        if (paramStarted_ && paramCount_ < kMaxParams) ++paramCount_;
        if (!privateMarker_) Execute(c);
        return;
      }
      // Anything else breaks the sequence and is shown as text.
      state_ = State::Text;
      break;
  }

  // Listed controls act on the cursor or the screen; every other byte, including unlisted
  // controls, is drawn as its glyph.
  switch (c) {
    case kEscape: state_ = State::Escape; return;
    case 26: ended_ = true; return;  // Ctrl-Z: end of the text
    case 7: return;                  // BEL
    case 13: con_.Locate(con_.CursorRow(), 1); return;
    case 10: con_.PrintText({}, true); return;
    // Backspace stops at column 1 and erases nothing.
    case 8: con_.Locate(con_.CursorRow(), std::max(1, con_.CursorColumn() - 1)); return;
    case 9: {
      int col = con_.CursorColumn();
      // Next tab stop is 8k+1: column 5 goes to 9, column 9 to 17; at column 80 the limit gives
      // 80, so no move happens.
      int next = std::min(kScreenCols, ((col - 1) / 8 + 1) * 8 + 1);
      if (next > col) con_.Locate(con_.CursorRow(), next);
      return;
    }
    case 12:
      ClearCells(1, 1, kScreenRows, kScreenCols);
      con_.Locate(1, 1);
      return;
    default: Glyph(c); return;
  }
}

void AnsiRenderer::Glyph(unsigned char c) {
  char ch = static_cast<char>(c);
  con_.PrintText(std::string_view(&ch, 1), false);
}

int AnsiRenderer::Param(int index, int fallback) const {
  if (index >= paramCount_) return fallback;
  return params_[index];
}

void AnsiRenderer::Execute(unsigned char final) {
  const int row = con_.CursorRow();
  const int col = con_.CursorColumn();
  // A missing or zero count means 1, so ESC[0A moves up one row like ESC[A.
  auto count = [this] { return std::max(1, Param(0, 1)); };
  switch (final) {
    case 'A': con_.Locate(std::max(1, row - count()), col); break;
    case 'B': con_.Locate(std::min(kScreenRows, row + count()), col); break;
    case 'C': con_.Locate(row, std::min(kScreenCols, col + count())); break;
    case 'D': con_.Locate(row, std::max(1, col - count())); break;
    case 'H':
    case 'f': {
      int r = std::clamp(Param(0, 1), 1, kScreenRows);
      int c = std::clamp(Param(1, 1), 1, kScreenCols);
      con_.Locate(r, c);
      break;
    }
    case 's':
      savedRow_ = row;
      savedCol_ = col;
      break;
    // The saved position is restored exactly as it was stored.
    case 'u': con_.Locate(savedRow_, savedCol_); break;
    case 'J':
      switch (Param(0, 0)) {
        case 0:
          ClearCells(row, col, row, kScreenCols);
          // Mode 0 clears from the cursor to the end of its row, then every row below it.
          if (row < kScreenRows) ClearCells(row + 1, 1, kScreenRows, kScreenCols);
          break;
        case 1:
          if (row > 1) ClearCells(1, 1, row - 1, kScreenCols);
          ClearCells(row, 1, row, col);
          break;
        case 2:
          ClearCells(1, 1, kScreenRows, kScreenCols);
          con_.Locate(1, 1);
          break;
        default: break;
      }
      break;
    case 'K':
      switch (Param(0, 0)) {
        case 0: ClearCells(row, col, row, kScreenCols); break;
        case 1: ClearCells(row, 1, row, col); break;
        case 2: ClearCells(row, 1, row, kScreenCols); break;
        default: break;
      }
      break;
    case 'm': Sgr(); break;
    default: break;  // unknown: ignored
  }
}

void AnsiRenderer::Sgr() {
  // A bare ESC[m resets like ESC[0m. Parameters apply left to right, so ESC[0;1;31m resets, sets
  // bold, then sets foreground kAnsiToPc[1], which is 4.
  if (paramCount_ == 0) {
    foreground_ = 7;
    background_ = 0;
    bold_ = blink_ = reverse_ = concealed_ = false;
  }
  for (int i = 0; i < paramCount_; ++i) {
    int p = params_[i];
    if (p == 0) {
      foreground_ = 7;
      background_ = 0;
      bold_ = blink_ = reverse_ = concealed_ = false;
    } else if (p == 1) {
      bold_ = true;
    } else if (p == 5 || p == 6) {
      blink_ = true;
    } else if (p == 7) {
      reverse_ = true;
    } else if (p == 8) {
      concealed_ = true;
    } else if (p == 22) {
      bold_ = false;
    } else if (p == 25) {
      blink_ = false;
    } else if (p == 27) {
      reverse_ = false;
    } else if (p == 28) {
      concealed_ = false;
    } else if (p >= 30 && p <= 37) {
      foreground_ = kAnsiToPc[p - 30];
    } else if (p == 39) {
      foreground_ = 7;
    } else if (p >= 40 && p <= 47) {
      background_ = kAnsiToPc[p - 40];
    } else if (p == 49) {
      background_ = 0;
    } else if (p >= 90 && p <= 97) {
      // A bright colour also sets bold_, because the bright shade is the bold foreground; a later
      // 22 brings back the normal shade.
      foreground_ = kAnsiToPc[p - 90];
      bold_ = true;
    } else if (p >= 100 && p <= 107) {
      background_ = kAnsiToPc[p - 100];
    }
  }
  ApplyColour();
}

// Reverse swaps first, then concealment, bold and blink adjust the foreground: ESC[7;1m on
// white-on-black gives foreground 0+8=8 on background 7.
void AnsiRenderer::ApplyColour() {
  int fg = reverse_ ? background_ : foreground_;
  int bg = reverse_ ? foreground_ : background_;
  if (concealed_) fg = bg;
  if (bold_) fg += 8;
  if (blink_) fg += 16;
  con_.SetColor(fg, bg);
}

void AnsiRenderer::ClearCells(int top, int left, int bottom, int right) {
  top = std::clamp(top, 1, kScreenRows);
  bottom = std::clamp(bottom, 1, kScreenRows);
  left = std::clamp(left, 1, kScreenCols);
  right = std::clamp(right, 1, kScreenCols);
  // Clamping keeps every clear on the screen; a rectangle that is inverted after clamping clears
  // nothing. Cleared cells take the attribute last set by ApplyColour.
  if (top > bottom || left > right) return;
  con_.ClearRect(top, left, bottom, right, con_.CurrentAttribute());
}

}  // namespace tw
