#pragma once
// Pieces of the vertical menu shared by its keyboard and mouse halves. Not for
// use outside the menu.
#include <span>
#include <string>

#include "terminal/console.h"
#include "ui/popup_colours.h"
#include "ui/vert_menu.h"

namespace tw::vert_menu {

// One call's view of the menu: the caller's state and arguments together.
struct Menu {
  Console& con;
  VertMenuState& st;
  std::span<std::string> items;
  int& current;
  const PopupColours& colours;

  // Item k (1-based); empty outside the array, so a caller that shrank the
  // array between calls can never make the menu read past its end.
  const std::string& Item(int k) const;
  bool IsSeparator(int k) const;
  bool HasBar() const { return st.scrolling && st.rows >= 2; }
  bool HasThumb() const { return st.scrolling && st.rows >= 3; }
  int ReverseFrame() const;
};

// Brings the current item into view, repaints the bar and the thumb and puts
// the cursor on the current row. redraw: rewrite the visible texts anyway.
void Highlight(Menu& m, bool redraw = false);
// One item up (dir -1) or down (+1), past separators; at either end it wraps
// when wrap is set and stays otherwise.
void Step(Menu& m, int dir, bool wrap);
void PageUp(Menu& m);
void PageDown(Menu& m);
// Moves the current item off a separator, downwards first.
void Settle(Menu& m);

}  // namespace tw::vert_menu
