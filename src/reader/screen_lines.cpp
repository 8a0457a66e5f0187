#include "reader/screen_lines.h"

#include "qwk/control_line.h"

namespace tw {

namespace {

constexpr std::size_t kQuoteLookahead = 6;
constexpr unsigned char kFirstBoxCharacter = 0xB0;
constexpr unsigned char kLastBoxCharacter = 0xDF;
constexpr unsigned char kSquare = 0xFE;

bool IsQuoteMark(unsigned char c) {
  return c == '>' || (c >= kFirstBoxCharacter && c <= kLastBoxCharacter) || c == kSquare;
}

}  // namespace

bool IsQuoteLine(std::string_view line) {
  const std::string_view head = line.substr(0, kQuoteLookahead);
  for (const char c : head)
    if (IsQuoteMark(static_cast<unsigned char>(c))) return true;
  return false;
}

std::string ExpandTabs(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (const char c : line) {
    if (c == '\t')
      out.append(kTabStop - out.size() % kTabStop, ' ');
    else
      out += c;
  }
  return out;
}

std::vector<std::string> WrapLine(std::string_view line, std::size_t width) {
  if (width == 0 || line.size() <= width) return {std::string(line)};
  std::vector<std::string> rows;
  std::string_view rest = line;
  while (rest.size() > width) {
    // The last space at which the row, without its trailing spaces, still
    // holds text and fits; none: the word is longer than the row.
    std::size_t cut = width;
    std::size_t next = width;
    const std::size_t space = rest.rfind(' ', width);
    if (space != std::string_view::npos) {
      const std::size_t end = rest.find_last_not_of(' ', space);
      if (end != std::string_view::npos) {
        cut = end + 1;
        next = space;
      }
    }
    rows.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(next);
    const std::size_t text = rest.find_first_not_of(' ');
    if (text == std::string_view::npos) return rows;
    rest.remove_prefix(text);
  }
  rows.emplace_back(rest);
  return rows;
}

std::vector<ScreenLine> ScreenLinesOf(const std::vector<std::string>& messageLines, std::size_t width) {
  std::vector<ScreenLine> rows;
  rows.reserve(messageLines.size());
  for (const std::string& line : messageLines) {
    if (IsControlLine(line)) continue;
    const bool quote = IsQuoteLine(line);
    for (std::string& row : WrapLine(ExpandTabs(line), width)) rows.push_back({std::move(row), quote});
  }
  return rows;
}

}  // namespace tw
