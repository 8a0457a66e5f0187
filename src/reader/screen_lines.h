#pragma once
// The message text as the reader's text window shows it: which lines are
// drawn as quoted text, tabs expanded, and the rows a message's lines make
// when the long ones are wrapped at a word boundary.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "packet/reader_state.h"

namespace tw {

// Columns of the text window (screen columns 2 to 79).
inline constexpr std::size_t kTextWindowWidth = 78;
// A tab moves to the next multiple of this many columns.
inline constexpr std::size_t kTabStop = 8;

// A line drawn as quoted text: its first six characters hold ">", a line or
// box drawing character (0xB0-0xDF) or the square 0xFE.
bool IsQuoteLine(std::string_view line);

// The line with each tab replaced by the spaces up to the next tab stop,
// columns counted from the start of the line.
std::string ExpandTabs(std::string_view line);

// The rows of one (tab-expanded) line in a window width columns wide. A line
// that fits is one row, unchanged. A longer one breaks at the last space that
// leaves the row within the width; the spaces at a break are dropped, and a
// word longer than the width is cut at the width. Spaces past the width at
// the end of a line make no row of their own.
std::vector<std::string> WrapLine(std::string_view line, std::size_t width = kTextWindowWidth);

// The rows of a message: control lines left out, each other line's tabs
// expanded and the line wrapped; every row of a quoted line is quoted.
std::vector<ScreenLine> ScreenLinesOf(const std::vector<std::string>& messageLines,
                                      std::size_t width = kTextWindowWidth);

}  // namespace tw
