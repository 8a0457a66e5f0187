#include "ui/status_line.h"

#include <cstdint>
#include <string>

#include "terminal/console.h"

namespace tw {

void DrawStatusLine(Console& con, std::string_view text, std::string_view program, int programColumn, int attr) {
  con.PrintAt(std::string(80, ' '), 25, 1, attr);
  con.PrintAt(text, 25, 2, attr);
  con.PrintAt(program, 25, programColumn, attr);
  const std::int64_t freeMemory = con.MemoryLeft() / 1000;
  con.PrintAt("(" + std::to_string(freeMemory) + "k)", 25, 58, attr);
  con.StatusClock(25, 69, attr, 1);
}

}  // namespace tw
