#pragma once
// Line-by-line reading of the text files that packets bring and the user
// writes (control.dat, DOOR.ID, the twit list).
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace tw {

class LineReader {
 public:
  // Lines longer than this keep their first kMaxLine bytes; the rest of such
  // a line is skipped, so one endless line can not fill the memory.
  static constexpr std::size_t kMaxLine = 65536;

  explicit LineReader(const std::filesystem::path& hostPath) : in_(hostPath, std::ios::binary) {}
  bool IsOpen() const { return in_.is_open(); }
  // The next line without its end. A line ends at CR LF, and also at a lone
  // CR or a lone LF, so that packets made on other systems read the same.
  // False when the file has no more lines (a last line without an end still
  // counts).
  bool Next(std::string& line);

 private:
  std::ifstream in_;
};

}  // namespace tw
