// Shows the curses backend at work: the four frame styles, every colour
// pair, a blinking sample and all 256 characters, then echoes each key as
// its codes ("KEY 97", "KEY 0 59") and each mouse button change
// ("MOUSE row col buttons") until q is pressed; x runs a small external
// program in between, as the reader does with the editor, and T crashes on
// purpose (std::terminate) to show the terminal is restored even then.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "host/clock.h"
#include "terminal/console.h"
#include "terminal/terminal_curses.h"

namespace {

constexpr int kKeyRow = 20;
constexpr int kCountRow = 19;
constexpr int kMouseRow = 21;
constexpr int kGrey = 7;

void DrawTestCard(tw::Console& con) {
  con.ClearRect(1, 1, tw::kScreenRows, tw::kScreenCols, kGrey);
  con.PrintAt("Tarnwick key test - press keys, click, x runs a program, q quits", 1, 2, 15);
  for (int style = 1; style <= 4; ++style) {
    int left = 2 + (style - 1) * 14;
    con.DrawFrame(2, left, 5, left + 11, style, 11);
    con.PrintAt("Style " + std::to_string(style), 3, left + 2, kGrey);
  }
  // Every colour pair: a row per background, the foreground's hex digit.
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      char text[4];
      std::snprintf(text, sizeof text, " %X ", fg);
      con.PrintAt(text, 7 + bg, 2 + fg * 3, tw::MakeAttribute(fg, bg));
    }
  }
  con.PrintAt("YELLOW-ON-BLUE", 16, 2, tw::MakeAttribute(14, 1));
  con.PrintAt("BLINKING", 16, 20, tw::MakeAttribute(16 + 15, 4));
  // All 256 characters, 64 to a row.
  for (int code = 0; code < 256; ++code)
    con.PrintAt(std::string(1, static_cast<char>(code)), 22 + code / 64, 9 + code % 64, kGrey);
  con.PrintAt("Chars:", 22, 2, kGrey);
}

void Show(tw::Console& con, int row, const std::string& text) {
  con.ClearRect(row, 1, row, 60, kGrey);
  con.PrintAt(text, row, 2, 14);
}

}  // namespace

int main() {
  try {
    tw::RealClock clock;
    tw::CursesTerminal terminal;
    tw::Console con(terminal, clock);
    con.MouseReset();
    con.MouseShow();
    DrawTestCard(con);
    Show(con, kKeyRow, "KEY");
    Show(con, kMouseRow, con.MousePresent() ? "MOUSE" : "NO MOUSE");
    int count = 0;
    int lastButtons = 0;
    for (;;) {
      std::string key = con.ReadKey();
      if (key == "q") break;
      if (key == "T") std::terminate();
      if (key == "x") {
        con.Suspend();
        int status = std::system("printf 'EXTERNAL PROGRAM - press Enter\\n'; read line");
        (void)status;
        con.Resume();
      }
      if (!key.empty()) {
        std::string text = "KEY";
        for (char c : key) text += " " + std::to_string(static_cast<unsigned char>(c));
        Show(con, kKeyRow, text);
        Show(con, kCountRow, "COUNT " + std::to_string(++count));
      }
      int row = 0, col = 0, buttons = 0;
      con.MouseState(row, col, buttons);
      if (buttons != lastButtons) {
        Show(con, kMouseRow,
             "MOUSE " + std::to_string(row) + " " + std::to_string(col) + " " +
                 std::to_string(buttons));
        lastButtons = buttons;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "keytest: %s\n", e.what());
    return 1;
  }
  return 0;
}
