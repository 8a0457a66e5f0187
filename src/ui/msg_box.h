#pragma once
// The message box: a short message in a framed box with a shadow, centred
// across the screen at the cursor row. It never waits; an empty text takes it
// away again.
#include <string>
#include <string_view>
#include <vector>

#include "terminal/console.h"
#include "terminal/screen.h"
#include "ui/popup_colours.h"

namespace tw {

// The one box on screen, remembered between the call that shows it and the
// call that removes it.
struct MsgBoxState {
  bool shown = false;
  int top = 0;
  int savedBottom = 0;  // last screen row held in saved (the shadow row)
  int savedRight = 0;   // last screen column held in saved
  SavedArea saved;
};

inline constexpr int kMsgBoxMaxLines = 23;

// Pop-ups are laid out for the 80 x 25 screen and keep their size; on a
// larger screen they are centred, moved by these many rows and columns.
inline int PopupRowShift(const Console& con) { return (con.Rows() - kScreenRows) / 2; }
inline int PopupColumnShift(const Console& con) { return (con.Cols() - kScreenCols) / 2; }

// Breaks text into at most kMsgBoxMaxLines lines of at most width characters:
// at the last blank within width + 1 characters of a line's start (the blank
// is dropped), blanks at the start of a line skipped, a longer word broken at
// the width.
std::vector<std::string> MsgBoxLines(std::string_view text, int width);

// Shows text in a box width + 4 columns wide whose top edge is on the cursor
// row, or removes the box shown last when text is empty. The cursor is left
// on the box's bottom edge.
void MsgBox(Console& con, MsgBoxState& state, std::string_view text, int width,
            const PopupColours& colours);

}  // namespace tw
