#pragma once
// Row 25 of the main screens: the screen's own text from column 2, the
// program's name and version, the memory left and the clock.
#include <string_view>

namespace tw {

class Console;

void DrawStatusLine(Console& con, std::string_view text, std::string_view program, int programColumn, int attr);

}  // namespace tw
