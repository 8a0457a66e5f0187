/*
 * Turns a message's stored lines into the rows of the text window. IndexScreenRows walks the bytes
 * once, counting each line's rows and noting the running total at every kStride-th line.
 * ScreenRowsAt starts from those marks and wraps only the lines it needs through a RowWalker.
 * RowWalker expands tabs and breaks at spaces lazily, keeping only the characters ahead of the
 * current row. The index must be built at the same width as the rows asked for later.
 */
#include "reader/screen_lines.h"

#include <algorithm>
#include <cstdint>

#include "qwk/control_line.h"

namespace tw {

namespace {

// Only the first six characters are searched for a quote mark; a shorter line is searched whole.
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

// Columns count from the output so far, so each tab reaches the next multiple of kTabStop: in
// "ab\tc" the tab becomes six spaces and c lands in column 8.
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

bool RowWalker::Produce(char& c) {
  if (pendingSpaces_ > 0) {
    --pendingSpaces_;
    ++column_;
    c = ' ';
    return true;
  }
  if (raw_ >= line_.size()) return false;
  c = line_[raw_++];
  if (expandTabs_ && c == '\t') {
    // The tab itself yields one space and the rest wait: at column 3 it gives this space plus 4
    // pending ones, ending at column 8.
    pendingSpaces_ = kTabStop - column_ % kTabStop - 1;
    c = ' ';
  }
  ++column_;
  return true;
}

std::size_t RowWalker::Fill(std::size_t want) {
  constexpr std::size_t kCompactAt = 4096;
  // Once 4096 used characters sit before head_, they are dropped so the window does not grow with
  // the whole line.
  if (head_ >= kCompactAt) {
    window_.erase(0, head_);
    head_ = 0;
  }
  char c = 0;
  while (window_.size() - head_ < want) {
    // The characters up to the next tab are taken as one run: a wide window
    // is filled with a copy, not character by character.
    if (pendingSpaces_ == 0 && raw_ < line_.size()) {
      // The search is redone only when none was made yet or the found tab is passed; npos means no
      // tab remains.
      if (!tabSearched_ || (nextTab_ != std::string_view::npos && nextTab_ < raw_)) {
        nextTab_ = expandTabs_ ? line_.find('\t', raw_) : std::string_view::npos;
        tabSearched_ = true;
      }
      const std::size_t stop = std::min(nextTab_, line_.size());
      if (stop > raw_) {
        const std::size_t run = std::min(stop - raw_, want - (window_.size() - head_));
        window_.append(line_.substr(raw_, run));
        raw_ += run;
        column_ += run;
        continue;
      }
    }
    if (!Produce(c)) break;
    window_.push_back(c);
  }
  return window_.size() - head_;
}

bool RowWalker::Next(std::string& row) {
  if (done_) return false;
  if (width_ == 0) {
    // No width to wrap in: the line is one row.
    Fill(SIZE_MAX);
    row.assign(window_, head_);
    done_ = true;
    return true;
  }
  // One character beyond the width shows whether the line goes on; a space there is still a break,
  // so at width 5 "hello world" gives "hello".
  const std::size_t waiting = Fill(width_ + 1);
  const std::string_view rest = std::string_view(window_).substr(head_);
  if (waiting <= width_) {
    row.assign(rest);
    done_ = true;
    return true;
  }
  // The last space at which the row, without its trailing spaces, still
  // holds text and fits; none: the word is longer than the row.
  std::size_t cut = width_;
  // Width 10, "hello world foo": the window holds "hello world" and the last space is at 5, so the
  // row is "hello" and the next row is "world foo", which fits.
  std::size_t next = width_;
  const std::size_t space = rest.rfind(' ', width_);
  if (space != std::string_view::npos) {
    const std::size_t end = rest.find_last_not_of(' ', space);
    if (end != std::string_view::npos) {
      cut = end + 1;
      next = space;
    }
  }
  row.assign(rest.substr(0, cut));
  head_ += next;
  // The spaces at the break go; a line that ends in them ends here.
  for (;;) {
    if (Fill(1) == 0) {
      done_ = true;
      break;
    }
    if (window_[head_] != ' ') break;
    ++head_;
  }
  return true;
}

std::vector<std::string> WrapLine(std::string_view line, std::size_t width) {
  std::vector<std::string> rows;
  RowWalker walker(line, false, width);
  std::string row;
  while (walker.Next(row)) rows.push_back(row);
  return rows;
}

std::size_t RowCountOf(std::string_view line, std::size_t width) {
  if (IsControlLine(line)) return 0;
  // A line without tabs that fits is one row, counted without a walker.
  if (line.size() <= width && line.find('\t') == std::string_view::npos) return 1;
  RowWalker walker(line, true, width);
  std::string row;
  std::size_t rows = 0;
  while (walker.Next(row)) ++rows;
  return rows;
}

ScreenRowIndex IndexScreenRows(const MessageText& lines, std::size_t width) {
  ScreenRowIndex index;
  index.rowsBefore.reserve(lines.size() / MessageText::kStride + 1);
  const std::string_view bytes = lines.Bytes();
  std::size_t offset = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i % MessageText::kStride == 0) index.rowsBefore.push_back(index.rowCount);
    // An empty line is one row.
    if (offset < bytes.size() && bytes[offset] == kLineEnd) {
      ++index.rowCount;
      ++offset;
      continue;
    }
    // The last line may lack kLineEnd; it then runs to the end of the bytes.
    const std::size_t end = std::min(bytes.find(kLineEnd, offset), bytes.size());
    index.rowCount += RowCountOf(bytes.substr(offset, end - offset), width);
    offset = end + 1;
  }
  return index;
}

std::vector<ScreenLine> ScreenRowsAt(const MessageText& lines, const ScreenRowIndex& index, std::size_t first,
                                     std::size_t count, std::size_t width) {
  std::vector<ScreenLine> rows;
  if (first >= index.rowCount || count == 0 || index.rowsBefore.empty()) return rows;
  // The last stride of lines that starts at or before the row.
  const auto after = std::upper_bound(index.rowsBefore.begin(), index.rowsBefore.end(), first);
  // rowsBefore[0] is 0, so stride is at least 0; with marks {0, 40, 95} and first 60 it is 1,
  // starting at line kStride after 40 rows.
  const auto stride = static_cast<std::size_t>(after - index.rowsBefore.begin()) - 1;
  std::size_t line = stride * MessageText::kStride;
  std::size_t row = index.rowsBefore[stride];  // rows before the line
  std::size_t offset = lines.OffsetOf(line);
  rows.reserve(std::min(count, index.rowCount - first));
  std::string text;
  for (; line < lines.size() && rows.size() < count; ++line, offset = lines.NextLineStart(offset)) {
    const std::string_view source = lines.LineAt(offset);
    const std::size_t made = RowCountOf(source, width);
    if (made == 0) continue;
    // Lines wholly before first are skipped by their count, without wrapping.
    if (row + made <= first) {
      row += made;
      continue;
    }
    const bool quote = IsQuoteLine(source);
    RowWalker walker(source, true, width);
    while (rows.size() < count && walker.Next(text)) {
      // Rows of a line that starts before first are made but dropped until row reaches first.
      if (row++ >= first) rows.push_back({text, quote});
    }
  }
  return rows;
}

std::vector<ScreenLine> ScreenLinesOf(const MessageText& messageLines, std::size_t width) {
  const ScreenRowIndex index = IndexScreenRows(messageLines, width);
  return ScreenRowsAt(messageLines, index, 0, index.rowCount, width);
}

}  // namespace tw
