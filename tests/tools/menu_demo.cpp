// Runs a vertical menu of 30 items on the real terminal, in steps as the
// program's screens do, with the current item shown on the last row, then a
// one-line text field. After the terminal is given back it prints "CHOSEN n"
// (the item number; "CANCELLED" on Esc) and "TEXT [text] EXIT code" for the
// field. The end-to-end test drives it in tmux.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "host/clock.h"
#include "terminal/console.h"
#include "terminal/terminal_curses.h"
#include "ui/popup_colours.h"
#include "ui/text_in.h"
#include "ui/vert_menu.h"

namespace {

std::vector<std::string> DemoItems() {
  std::vector<std::string> items;
  for (int i = 1; i <= 30; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "Item %02d", i);
    items.push_back(text);
  }
  items[11] = "Kestrel";
  items[24] = "Kiwi";
  items[5] = "-";
  return items;
}

void ShowStatus(tw::Console& con, int current, int offset) {
  std::string text = "CURRENT " + std::to_string(current) + " OFFSET " + std::to_string(offset);
  text.resize(40, ' ');
  con.PrintAt(text, tw::kScreenRows, 1, 0x70);
}

}  // namespace

int main() {
  int chosen = 0;
  bool cancelled = false;
  std::string text = "abc";
  int fieldExit = -1;
  try {
    tw::RealClock clock;
    tw::CursesTerminal terminal;
    tw::Console con(terminal, clock);
    con.MouseReset();
    con.ClearRect(1, 1, tw::kScreenRows, tw::kScreenCols, 0x07);
    con.PrintAt("Tarnwick menu demo - arrows, letters, mouse; Enter chooses, Esc leaves", 1, 2,
                0x0F);

    std::vector<std::string> items = DemoItems();
    tw::VertMenuState state;
    tw::PopupColours colours{0x1E, 0x1F, 0x70};
    int current = 1;
    int rowLimit = 20;
    tw::MenuMode mode = tw::kMenuOpen;
    std::string key;
    do {
      con.Locate(3, 5, false);
      con.MouseShow();
      tw::VertMenu(con, state, items, current, 20, rowLimit, key, mode, colours);
      con.MouseHide();
      ShowStatus(con, current, state.offset);
    } while (mode != tw::kMenuFinished);
    mode = tw::kMenuClose;
    tw::VertMenu(con, state, items, current, 20, rowLimit, key, mode, colours);
    cancelled = key == "\x1b";
    chosen = current;

    con.PrintAt("Name:", 22, 3, 0x0F);
    con.Locate(22, 10, true);
    tw::TextIn(con, text, 20, false, false, fieldExit, 0x1F);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "menu_demo: %s\n", e.what());
    return 1;
  }
  if (cancelled)
    std::printf("CANCELLED\n");
  else
    std::printf("CHOSEN %d\n", chosen);
  std::printf("TEXT [%s] EXIT %d\n", text.c_str(), fieldExit);
  return 0;
}
