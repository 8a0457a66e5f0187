#include "files/drive_map.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

#include "text/strings.h"

namespace tw {

namespace fs = std::filesystem;

namespace {

// Letters of either case give 0-25 ('c' gives 2). Anything else gives -1, which Map, Unmap and
// Root treat as no drive.
int Slot(char letter) {
  unsigned char c = static_cast<unsigned char>(letter);
  if (!std::isalpha(c)) return -1;
  return AsciiUpper(c) - 'A';
}

// Absolute, lexically normal, without a trailing separator (except "/").
fs::path Normal(const fs::path& p) {
  std::error_code ec;
  fs::path a = p.is_absolute() ? p : fs::absolute(p, ec);
  // When the absolute path cannot be made, the path is kept as given.
  if (ec) a = p;
  a = a.lexically_normal();
  // "/a/b/" normalises to "/a/b/" with an empty file name and becomes "/a/b". "/" has no relative
  // path and stays "/".
  if (!a.has_filename() && a.has_relative_path()) a = a.parent_path();
  return a;
}

// The names of rest when root holds path, component by component.
bool Below(const fs::path& path, const fs::path& root, std::vector<std::string>& rest) {
  // Each root component, skipping empty ones, must equal the next non-empty component of path
  // exactly, case included. What remains becomes rest: "/home/ann/x" below "/home" gives {"ann",
  // "x"}.
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r) {
    if (r->empty()) continue;
    while (p != path.end() && p->empty()) ++p;
    if (p == path.end() || *p != *r) return false;
    ++p;
  }
  rest.clear();
  for (; p != path.end(); ++p) {
    if (!p->empty()) rest.push_back(p->string());
  }
  return true;
}

// Counts non-empty components, the root directory included: "/" counts 1 and "/home/ann" counts 3.
std::size_t Depth(const fs::path& p) {
  std::size_t n = 0;
  for (const auto& c : p) {
    if (!c.empty()) ++n;
  }
  return n;
}

fs::path HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  // With HOME unset or empty, the password entry of the current user is tried, then "/".
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return "/";
}

}  // namespace

DriveMap DriveMap::FromEnvironment() {
  DriveMap map;
  map.Map('Z', "/");
  const char* overrideC = std::getenv("TARNWICK_DRIVE_C");
  if (!overrideC) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and ignored, as the XDG rules say.
    fs::path data = (xdg && xdg[0] == '/') ? fs::path(xdg) / "tarnwick"
                                           : HomeDirectory() / ".local" / "share" / "tarnwick";
    std::error_code ec;
    fs::create_directories(data, ec);  // a failure shows later as "Path not found"
    map.Map('C', data);
  }
  // TARNWICK_DRIVE_<LETTER>=<host directory> maps a letter; an empty value
  // removes the letter (even C: or Z:).
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string name = std::string("TARNWICK_DRIVE_") + letter;
    const char* value = std::getenv(name.c_str());
    if (!value) continue;
    if (*value) {
      map.Map(letter, value);
    } else {
      map.Unmap(letter);
    }
  }
  return map;
}

void DriveMap::Map(char letter, std::filesystem::path hostRoot) {
  int slot = Slot(letter);
  if (slot < 0) return;
  roots_[slot] = Normal(hostRoot);
}

void DriveMap::Unmap(char letter) {
  int slot = Slot(letter);
  if (slot >= 0) roots_[slot].reset();
}

std::optional<std::filesystem::path> DriveMap::Root(char letter) const {
  int slot = Slot(letter);
  if (slot < 0) return std::nullopt;
  return roots_[slot];
}

std::optional<std::string> DriveMap::ToDos(const std::filesystem::path& hostPath) const {
  std::error_code ec;
  fs::path lexical = Normal(hostPath);
  fs::path canonical = fs::weakly_canonical(lexical, ec);
  if (ec) canonical = lexical;
  int bestSlot = -1;
  std::size_t bestDepth = 0;
  std::vector<std::string> bestRest, rest;
  for (int slot = 0; slot < 26; ++slot) {
    if (!roots_[slot]) continue;
    fs::path root = *roots_[slot];
    fs::path rootCanonical = fs::weakly_canonical(root, ec);
    if (ec) rootCanonical = root;
    // Compare like with like: as written, and with links resolved.
    for (const auto& [path, base] : {std::pair{lexical, root}, std::pair{canonical, rootCanonical}}) {
      if (!Below(path, base, rest)) continue;
      std::size_t depth = Depth(base);
      // Only a strictly greater depth replaces the best match, so of equally deep roots the
      // earlier letter wins. With C: as /home/ann (depth 3) and Z: as / (depth 1), /home/ann/f
      // becomes C:\f.
      if (bestSlot < 0 || depth > bestDepth) {
        bestSlot = slot;
        bestDepth = depth;
        bestRest = rest;
      }
    }
  }
  if (bestSlot < 0) return std::nullopt;
  // A path equal to its root gives just the letter and ":\", such as "Z:\".
  std::string dos(1, static_cast<char>('A' + bestSlot));
  dos += ":\\";
  for (std::size_t i = 0; i < bestRest.size(); ++i) {
    if (i) dos += '\\';
    dos += bestRest[i];
  }
  return dos;
}

}  // namespace tw
