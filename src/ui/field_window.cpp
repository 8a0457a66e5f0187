/*
 * Opens the numbered field window, moved by the pop-up shifts to stay centred, and writes the
 * clear and restore hint on its top edge.
 */
#include "ui/field_window.h"

#include "ui/msg_box.h"

namespace tw {

void OpenFieldWindow(Console& con, WindowManager& windows, int number, int boxAttr) {
  const int r = PopupRowShift(con), c = PopupColumnShift(con);
  windows.Window(con, number, WindowManager::kOpen, 11 + r, 16 + c, 15 + r, 62 + c, boxAttr);
  // Bright white on the window's background.
  con.PrintAt("[ Alt-C to clear \xFE Alt-R to restore field ]", 11 + r, 18 + c, (boxAttr & 0xF0) | 0x0F);
}

}  // namespace tw
