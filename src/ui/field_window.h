#pragma once
// The small window around one or two input fields (the Locate text, the
// file attached to a reply): rows 11 to 15, columns 16 to 62, with the Alt-C
// and Alt-R hint on its top edge, on the 80 x 25 screen; centred on a larger
// one (PopupRowShift and PopupColumnShift tell by how much).
#include "terminal/console.h"
#include "ui/window_manager.h"

namespace tw {

void OpenFieldWindow(Console& con, WindowManager& windows, int number, int boxAttr);

}  // namespace tw
