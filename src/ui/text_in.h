#pragma once
// One line of text edited in place at the cursor: the input of every form and
// prompt. How the user left the field tells the form where to go next.
#include <string>

#include "terminal/console.h"

namespace tw {

// fieldExit values.
inline constexpr int kFieldNext = 0;    // Enter, Tab, Down, past the field's end
inline constexpr int kFieldBack = 1;    // Shift-Tab, Up, Left at the first position
inline constexpr int kFieldCancel = 2;  // Esc
inline constexpr int kFieldSpecial = 3; // F2
inline constexpr int kFieldAccept = 4;  // F10: the whole form as it stands

// Edits text in a field of maxLen columns that starts at the cursor, drawn in
// attr. On return text holds the edited text and fieldExit how the user left.
// A text longer than maxLen comes back unchanged at once with kFieldNext.
// A field that runs past column 80 continues on the next row, as PrintAt
// does; cells past the end of the screen are edited but not drawn.
void TextIn(Console& con, std::string& text, int maxLen, bool digitsOnly, bool upperCase,
            int& fieldExit, int attr);

// TextIn for a text of up to maxLen characters in a field of width columns
// on the cursor's row: when the text is longer than the field, it scrolls
// inside it so that the cursor always shows. The keys act as in TextIn, with
// maxLen as the field's end.
void ScrollingTextIn(Console& con, std::string& text, int width, int maxLen, bool upperCase,
                     int& fieldExit, int attr);

}  // namespace tw
