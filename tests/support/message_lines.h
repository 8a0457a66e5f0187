#pragma once
// The lines of a message text as strings, for comparing in tests.
#include <string>
#include <vector>

#include "qwk/message_text.h"

namespace tw {

inline std::vector<std::string> LinesOf(const MessageText& text) {
  std::vector<std::string> lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) lines.emplace_back(text.Line(i));
  return lines;
}

}  // namespace tw
