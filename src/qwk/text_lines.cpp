/*
 * Splits a file into lines one byte at a time and accepts any of the three line ends.
 */
#include "qwk/text_lines.h"

namespace tw {

bool LineReader::Next(std::string& line) {
  line.clear();
  if (!in_.is_open()) return false;
  std::streambuf* buffer = in_.rdbuf();
  bool any = false;
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) return any;
    any = true;
    if (c == '\n') return true;
    if (c == '\r') {
      // The byte after a CR is only peeked at, so a byte that is not LF is left for the next line.
      if (buffer->sgetc() == '\n') buffer->sbumpc();
      return true;
    }
    if (line.size() < kMaxLine) line.push_back(static_cast<char>(c));
  }
}

}  // namespace tw
