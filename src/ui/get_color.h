#pragma once
// The current colour of cursor-based output, so that a screen can change it
// briefly and put it back.
#include "terminal/console.h"

namespace tw {

// foreground 0-31 (16-31 blinking), background 0-7. Nothing on screen, the
// cursor and the current colour change.
void GetColor(const Console& con, int& foreground, int& background);

}  // namespace tw
