#pragma once
// A complete console on the memory backend with a virtual clock, for screen tests.
#include <string>

#include "terminal/console.h"
#include "terminal/terminal_memory.h"

namespace tw::test {

struct TestConsole {
  VirtualClock clock;
  MemoryTerminal term{clock};
  Console con{term, clock};

  TestConsole() { con.MouseReset(); }
  // Characters of a row from col, len cells.
  std::string Text(int row, int col, int len) const { return con.screen().Text(row, col, len); }
  std::string Row(int row) const { return con.screen().RowText(row); }
  int Attr(int row, int col) const { return con.screen().At(row, col).attr; }
  unsigned char Char(int row, int col) const { return con.screen().At(row, col).ch; }
};

}  // namespace tw::test
