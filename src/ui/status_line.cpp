#include "ui/status_line.h"

#include <cstdint>
#include <string>

#include "terminal/console.h"

namespace tw {

void DrawStatusLine(Console& con, std::string_view text, std::string_view program, int programColumn, int attr) {
  // The last row across the screen; the memory figure and the clock keep
  // their places at its right end.
  const int row = con.Rows();
  const int cols = con.Cols();
  con.PrintAt(std::string(static_cast<std::size_t>(cols), ' '), row, 1, attr);
  con.PrintAt(text, row, 2, attr);
  con.PrintAt(program, row, programColumn, attr);
  const std::int64_t freeMemory = con.MemoryLeft() / 1000;
  con.PrintAt("(" + std::to_string(freeMemory) + "k)", row, cols - 22, attr);
  con.StatusClock(row, cols - 11, attr, 1);
}

}  // namespace tw
