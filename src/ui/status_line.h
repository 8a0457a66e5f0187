#pragma once
// The last row of the main screens: the screen's own text from column 2, the
// program's name and version, the memory left and the clock.
#include <string_view>

namespace tw {

class Console;

// Bright white on blue: the status line and the top line of the main screens.
inline constexpr int kStatusLineAttr = 0x1F;
// Black on white: the one-key answer of a question asked in a box.
inline constexpr int kAnswerPromptAttr = 0x70;

void DrawStatusLine(Console& con, std::string_view text, std::string_view program, int programColumn, int attr);

}  // namespace tw
