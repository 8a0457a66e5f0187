#pragma once
// A memory console that keeps every screen it presented, so that a test can
// look at what was shown on the way (a question, a notice, a list before it
// was left), not only at the screen the program ended with.
#include <string>
#include <vector>

#include "terminal/console.h"
#include "terminal/terminal_memory.h"

namespace tw::test {

class RecordingTerminal : public MemoryTerminal {
 public:
  using MemoryTerminal::MemoryTerminal;
  void Present(const Screen& screen, const Cursor& cursor) override {
    MemoryTerminal::Present(screen, cursor);
    screens.push_back(screen);
  }
  std::vector<Screen> screens;
};

struct RecordingConsole {
  VirtualClock clock;
  RecordingTerminal term{clock};
  Console con{term, clock};

  // Scripts here are typed, not typed ahead: the program waits, and
  // presents a screen to record, before each event.
  RecordingConsole() {
    con.MouseReset();
    term.SetTypingGap(0.001);
  }
  std::string Text(int row, int col, int len) const { return con.screen().Text(row, col, len); }
  int Attr(int row, int col) const { return con.screen().At(row, col).attr; }
};

}  // namespace tw::test
