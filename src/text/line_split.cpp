/*
 * Cuts a held text into lines at each CR or LF, treating CR LF as a single end.
 */
#include "text/line_split.h"

namespace tw {

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    // Example: "a\r\nb" gives "a" and "b"; without this step the LF would add an empty line
    // between them.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace tw
