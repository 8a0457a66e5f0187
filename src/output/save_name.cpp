#include "output/save_name.h"

#include <algorithm>

#include "files/dos_files.h"

namespace tw {

namespace {

bool IsControl(char c) {
  const unsigned char code = static_cast<unsigned char>(c);
  return code < 32 || code == 127;
}

// A Unix path that names a file: nothing a terminal or the DOS lookup would
// misread, and a last part that is a name.
bool IsUnixFilePath(std::string_view path) {
  if (path.empty() || std::ranges::any_of(path, IsControl)) return false;
  if (path.find_first_of("\\*?") != std::string_view::npos) return false;
  const std::string_view last = path.substr(path.find_last_of('/') + 1);
  return !last.empty() && last != "." && last != "..";
}

}  // namespace

std::optional<std::string> SaveFileName(std::string_view typed, std::optional<std::string_view> home) {
  // "~" alone names the home directory itself, and "~/..." a file in it:
  // neither is a DOS name.
  if (typed == "~") return std::nullopt;
  const bool inHome = typed.starts_with("~/");
  if (!inHome && ValidPath(typed)) return std::string(typed);
  std::string path(typed);
  if (typed.starts_with('~')) {
    if (!inHome || !home || !home->starts_with('/')) return std::nullopt;
    std::string_view base = *home;
    while (base.size() > 1 && base.back() == '/') base.remove_suffix(1);
    path = std::string(base == "/" ? "" : base) + std::string(typed.substr(1));
  }
  if (!IsUnixFilePath(path)) return std::nullopt;
  return path;
}

}  // namespace tw
