#pragma once
// The message text as the reader's text window shows it: which lines are
// drawn as quoted text, tabs expanded, and the rows a message's lines make
// when the long ones are wrapped at a word boundary.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "session/reader_state.h"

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

// The rows of one line one at a time, as WrapLine makes them, with the tabs
// expanded on the way when asked: a long line is never copied whole.
class RowWalker {
 public:
  RowWalker(std::string_view line, bool expandTabs, std::size_t width = kTextWindowWidth)
      : line_(line), expandTabs_(expandTabs), width_(width) {}
  // The next row into row; false when the line has no more.
  bool Next(std::string& row);

 private:
  bool Produce(char& c);
  // Makes at least want characters wait in the window, as far as the line
  // has them; returns how many wait.
  std::size_t Fill(std::size_t want);

  std::string_view line_;
  bool expandTabs_;
  std::size_t width_;
  std::size_t raw_ = 0;            // next character of the line
  std::size_t pendingSpaces_ = 0;  // of a tab being expanded
  std::size_t column_ = 0;         // expanded characters made so far
  std::size_t nextTab_ = 0;        // the next tab at or after raw_, once searched
  bool tabSearched_ = false;
  std::string window_;             // made, not yet used from head_ on
  std::size_t head_ = 0;
  bool done_ = false;
};

// The rows a message line makes in the text window: none for a control line.
std::size_t RowCountOf(std::string_view line, std::size_t width = kTextWindowWidth);

// Counts the rows of the message's lines.
ScreenRowIndex IndexScreenRows(const MessageText& lines, std::size_t width = kTextWindowWidth);

// count rows from row first (from 0) on, fewer at the end of the message:
// control lines left out, each other line's tabs expanded and the line
// wrapped; every row of a quoted line is quoted.
std::vector<ScreenLine> ScreenRowsAt(const MessageText& lines, const ScreenRowIndex& index, std::size_t first,
                                     std::size_t count, std::size_t width = kTextWindowWidth);

// All the rows of a message.
std::vector<ScreenLine> ScreenLinesOf(const MessageText& messageLines, std::size_t width = kTextWindowWidth);

}  // namespace tw
