// Runs a vertical menu of 30 items on the real terminal, in steps as the
// program's screens do, with the current item shown on the last row. On
// Enter or Space it prints "CHOSEN n" (the item number) after the terminal is
// given back, on Esc "CANCELLED". The end-to-end test drives it in tmux.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/console.h"
#include "console/terminal_curses.h"
#include "ui/popup_colours.h"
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
    int mode = tw::kMenuOpen;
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
  } catch (const std::exception& e) {
    std::fprintf(stderr, "menu_demo: %s\n", e.what());
    return 1;
  }
  if (cancelled)
    std::printf("CANCELLED\n");
  else
    std::printf("CHOSEN %d\n", chosen);
  return 0;
}
