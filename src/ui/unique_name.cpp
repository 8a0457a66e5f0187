#include "ui/unique_name.h"

#include <cstdint>
#include <cstdlib>

namespace tw {

std::string UniqueName(DosFiles& files, Clock& clock, std::string_view directory) {
  std::string prefix(directory);
  if (!prefix.empty() && prefix.back() != '\\') prefix += '\\';
  // The low 16 bits of the tick count taken as a signed number, made positive.
  auto low = static_cast<std::int16_t>(static_cast<std::uint16_t>(clock.Ticks() & 0xFFFF));
  std::int64_t n = std::abs(static_cast<std::int64_t>(low));
  for (;;) {
    std::string name = prefix + std::to_string(n);
    // A directory of that name would make the name unusable for a file too.
    if (!files.FileExists(name) && files.CountDirs(name) == 0) return name;
    ++n;
  }
}

}  // namespace tw
