#pragma once
// Splitting a text that is held whole into its lines.
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The lines of text without their ends. A line ends at CR LF, and also at a
// lone CR or a lone LF, so that files made on other systems read the same. A
// last line without an end counts; an end at the very end of the text starts
// no empty line.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace tw
