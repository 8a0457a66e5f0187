#pragma once
// The vertical menu: a framed column of items with a highlight bar, a scroll
// bar when the items do not all fit, first-letter search and mouse support.
// It runs modally (one call until the user chooses) or in steps (one poll of
// keyboard and mouse per call), so that a screen can handle its own keys
// while the menu stays on screen.
#include <span>
#include <string>

#include "terminal/console.h"
#include "terminal/screen.h"
#include "ui/popup_colours.h"

namespace tw {

// How a call of the menu runs, in and out.
enum MenuMode : int {
  kMenuModal = 0,     // run until Enter, Esc or Space; take the menu away
  kMenuOpen = 1,      // open, one poll, return with kMenuContinue
  kMenuRedraw = 2,    // items changed: redraw them, then as kMenuContinue
  kMenuContinue = 3,  // one poll
  kMenuFinished = 4,  // returned after Enter, Esc or Space; in: as kMenuOpen
  kMenuClose = 5,     // restore the screen under the menu
};

// Mouse timing, in seconds.
inline constexpr double kMenuRepeatInterval = 0.05;
inline constexpr double kMenuFirstRepeatDelay = 0.25;
inline constexpr double kMenuDoubleClickTime = 0.5;

// What a press on the menu took hold of, until the button is released.
enum class MenuGrip { None, Items, ArrowUp, ArrowDown, Thumb, Track };

struct VertMenuMouse {
  int buttons = 0;  // buttons seen at the previous poll
  int row = 0;      // pointer cell at the previous poll
  int col = 0;
  MenuGrip grip = MenuGrip::None;
  int pressRow = 0;
  // Auto-repeat of the arrows and of dragging out of the list: direction
  // (-1 up, +1 down, 0 none) and when the next step is due.
  int repeatDir = 0;
  double nextRepeat = 0;
  // The first release of a possible double click.
  bool clickArmed = false;
  double clickTime = 0;
  int clickItem = 0;
  bool confined = false;
  // The right button counts only after it has been seen up while the menu is
  // open, so a menu opened by a right click is not closed by that same click.
  bool rightArmed = false;
};

// Everything the menu keeps between calls; the caller owns one per menu.
struct VertMenuState {
  bool open = false;
  // Geometry fixed at opening (screen rows and columns, 1-based).
  int frameTop = 0;  // top frame row
  int left = 0;      // left frame column
  int right = 0;     // right frame column (the scroll bar when scrolling)
  int top = 0;       // first item row
  int bottom = 0;    // last item row
  int rows = 0;      // visible item rows
  int count = 0;     // number of items
  int width = 0;
  int rowLimit = 0;
  bool scrolling = false;
  SavedArea saved;   // rows frameTop to bottom + 2, columns left to right + 2
  int offset = 0;    // items above the first visible one
  int shownOffset = 0;  // offset whose items the rows show now
  int barRow = 0;    // row painted as the highlight bar, 0 when none
  int thumbRow = 0;  // row of the scroll-bar thumb, 0 when none
  VertMenuMouse mouse;
};

// The menu over items (item k is items[k - 1]; the menu has as many items as
// the last non-empty element says). An item "-" is a separator: the menu
// turns it into a line of width "─" in the caller's array. The cursor
// position at an opening call is the frame's top left corner.
// current: the highlighted item, in and out (out of range at opening: 1;
// an empty menu reports 0). rowLimit: last row the frame may use, in and out
// (0 or too large: the screen's rows minus 1). key: the key that ended or
// interrupted the call, or empty. menuMode: see kMenuModal ... kMenuClose.
void VertMenu(Console& con, VertMenuState& state, std::span<std::string> items, int& current,
              int width, int& rowLimit, std::string& key, MenuMode& menuMode,
              const PopupColours& colours);

}  // namespace tw
