#pragma once
// The palette a colour is picked from: every colour drawn as a sample of the
// pair it belongs to, picked with the arrows and Enter or a click.
#include "terminal/console.h"

namespace tw {

// Picks a foreground (0-15, shown on background) or a background (0-7,
// shown under foreground); returns the colour picked, or -1 after Esc.
// current is highlighted first. frameAttr draws the frame.
int PickColour(Console& con, bool pickForeground, int current, int foreground, int background,
               int frameAttr);

}  // namespace tw
