#include "ui/field_window.h"

namespace tw {

void OpenFieldWindow(Console& con, WindowManager& windows, int number, int boxAttr) {
  windows.Window(con, number, WindowManager::kOpen, 11, 16, 15, 62, boxAttr);
  // Bright white on the window's background.
  con.PrintAt("[ Alt-C to clear \xFE Alt-R to restore field ]", 11, 18, (boxAttr & 0xF0) | 0x0F);
}

}  // namespace tw
