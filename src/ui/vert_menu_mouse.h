#pragma once
// The mouse half of the vertical menu. Not for use outside the menu.
#include <string>

#include "ui/vert_menu_parts.h"

namespace tw::vert_menu {

// One poll of the mouse; returns the key the mouse produced (Enter for a
// double click, Esc for the right button, the arrows' and the track's keys),
// or empty.
std::string PollMouse(Menu& m);
// Gives the pointer the whole screen again if the menu confined it.
void FreeMouse(Menu& m);

}  // namespace tw::vert_menu
