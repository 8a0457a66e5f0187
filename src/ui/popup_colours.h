#pragma once
// The colours every message box and vertical menu draws with. Screens change
// frame and text before a pop-up and put them back after; bar stays as set at
// start-up.
namespace tw {

struct PopupColours {
  int frame = 0x1F;
  int text = 0x1F;
  int bar = 0x70;
};

}  // namespace tw
