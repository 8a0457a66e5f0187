/*
 * Builds the three labelled figures and opens window 1. If the longest text would pass column 52,
 * the window is widened to the right first. Each text is printed from column 29, the window stays
 * until a key is pressed, and it is then closed with the same corners.
 */
#include "ui/memory_report.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tw {

namespace {

constexpr int kWindow = 1;
constexpr int kTop = 11;
constexpr int kLeft = 25;
constexpr int kBottom = 15;
constexpr int kRight = 52;
constexpr int kTextColumn = 29;
// Blank cells between the longest line and the right edge when the window
// has to grow.
constexpr int kRightMargin = 3;

}  // namespace

std::string SignedFigure(std::int64_t value) {
  // Example: 512 becomes " 512" and -3 becomes "-3", so a blank or a minus sign always comes
  // before the digits.
  std::string digits = std::to_string(value);
  return value < 0 ? digits : " " + digits;
}

void MemoryReport(Console& con, WindowManager& windows, int boxAttribute, int boxTextAttribute) {
  MemoryReport(con, windows, boxAttribute, boxTextAttribute, HostMemoryFigures());
}

void MemoryReport(Console& con, WindowManager& windows, int boxAttribute, int boxTextAttribute,
                  const MemoryFigures& figures) {
  const std::array<std::string, 3> lines = {"String Space =" + SignedFigure(figures.stringSpace),
                                            "Memory Left =" + SignedFigure(figures.memoryLeft),
                                            "Stack Space =" + SignedFigure(figures.stackSpace)};
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  // The texts fit the window while they end before its right edge.
  int right = kRight;
  const int needed = kTextColumn + static_cast<int>(longest);
  // Example: a 30-character text needs 29 + 30 = 59 > 52, so right becomes the smaller of 62 and
  // the screen width.
  if (needed > kRight) right = std::min(needed + kRightMargin, kScreenCols);

  windows.Window(con, kWindow, WindowManager::kOpen, kTop, kLeft, kBottom, right, boxAttribute);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::string_view text = lines[k];
    // A text still too long is cut to right - 29 characters, so it ends before the right edge.
    text = text.substr(0, static_cast<std::size_t>(right - kTextColumn));
    con.PrintAt(text, kTop + 1 + static_cast<int>(k), kTextColumn, boxTextAttribute);
  }
  con.WaitKey();
  // Closing uses the same widened right edge that the window was opened with.
  windows.Window(con, kWindow, WindowManager::kClose, kTop, kLeft, kBottom, right, boxAttribute);
}

}  // namespace tw
