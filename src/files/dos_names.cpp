#include "files/dos_names.h"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>

#include "text/strings.h"

namespace tw {

namespace {

bool ShortNameChar(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '(': case ')':
    case '-': case '@': case '^': case '_': case '`': case '{': case '}': case '~':
      return true;
    default:
      return false;
  }
}

// One part of an alias: blanks and dots dropped, characters that cannot stand
// in a short name replaced by "_" (one for each UTF-8 character), upper case.
std::string AliasPart(std::string_view s) {
  std::string out;
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == ' ' || c == '.') continue;
    if (u >= 0x80 && u < 0xC0) continue;  // UTF-8 continuation byte
    out += ShortNameChar(c) ? AsciiUpper(c) : '_';
  }
  return out;
}

using Spread = std::array<char, 11>;

Spread SpreadName(std::string_view name) {
  Spread s;
  s.fill(' ');
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  for (std::size_t i = 0; i < base.size() && i < 8; ++i) s[i] = AsciiUpper(base[i]);
  for (std::size_t i = 0; i < ext.size() && i < 3; ++i) s[8 + i] = AsciiUpper(ext[i]);
  return s;
}

Spread SpreadPattern(std::string_view pattern) {
  Spread s;
  s.fill(' ');
  std::size_t i = 0;
  auto part = [&](std::size_t first, std::size_t length) {
    std::size_t k = 0;
    for (; i < pattern.size() && pattern[i] != '.'; ++i) {
      if (pattern[i] == '*') {
        for (; k < length; ++k) s[first + k] = '?';
        continue;  // the rest of this part is ignored
      }
      if (k < length) s[first + k++] = AsciiUpper(pattern[i]);
    }
  };
  part(0, 8);
  if (i < pattern.size() && pattern[i] == '.') {
    ++i;
    part(8, 3);
  }
  return s;
}

}  // namespace

bool IsShortName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  std::size_t dot = name.find('.');
  std::size_t baseLength = dot == std::string_view::npos ? name.size() : dot;
  if (baseLength < 1 || baseLength > 8) return false;
  if (dot != std::string_view::npos) {
    std::string_view ext = name.substr(dot + 1);
    if (ext.empty() || ext.size() > 3 || ext.find('.') != std::string_view::npos) return false;
  }
  for (char c : name) {
    if (c != '.' && !ShortNameChar(c)) return false;
  }
  return true;
}

std::vector<std::string> ShortNames(const std::vector<std::string>& hostNames) {
  std::vector<std::string> shown(hostNames.size());
  std::set<std::string> taken;
  // An alias is the base cut to leave room for "~N", then the extension; all
  // bases that agree on the cut part share the aliases of that number width.
  // The last number given to each such stem is kept: the numbers below it
  // are all taken, so the search goes on from there instead of counting up
  // from 1 through thousands of names alike ("BLT-10001" ...).
  std::unordered_map<std::string, int> lastNumber;
  bool allShort = true;
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (IsShortName(hostNames[i])) shown[i] = hostNames[i];
    else allShort = false;
  }
  // A directory of short names only (the usual packet directory) needs no
  // record of the names taken.
  if (allShort) return shown;
  for (const std::string& name : shown)
    if (!name.empty()) taken.insert(AsciiUpperCopy(name));
  for (std::size_t i = 0; i < hostNames.size(); ++i) {
    if (!shown[i].empty()) continue;
    std::string_view name = hostNames[i];
    while (!name.empty() && name.front() == '.') name.remove_prefix(1);
    std::size_t dot = name.rfind('.');
    std::string base = AliasPart(name.substr(0, dot));
    std::string ext = dot == std::string_view::npos ? std::string{} : AliasPart(name.substr(dot + 1));
    if (ext.size() > 3) ext.resize(3);
    if (base.empty()) base = "_";
    const std::string dotExt = ext.empty() ? std::string{} : "." + ext;
    for (int digits = 1, low = 1; shown[i].empty(); ++digits, low *= 10) {
      const int high = low * 10 - 1;
      const std::string stem = base.substr(0, static_cast<std::size_t>(std::max(0, 7 - digits))) + "~";
      int& last = lastNumber[stem + '\0' + std::to_string(digits) + dotExt];
      for (int n = std::max(last + 1, low); n <= high; ++n) {
        std::string alias = stem + std::to_string(n) + dotExt;
        if (taken.insert(alias).second) {
          shown[i] = std::move(alias);
          last = n;
          break;
        }
      }
      if (shown[i].empty()) last = high;
    }
  }
  return shown;
}

bool IsBareFileName(std::string_view name) {
  constexpr std::size_t kHostNameMax = 255;
  if (name.empty() || name.size() > kHostNameMax || name == "." || name == "..") return false;
  if (name.back() == '.' || name.back() == ' ') return false;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?') return false;
  }
  return true;
}

bool HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
  Spread n = SpreadName(name);
  Spread p = SpreadPattern(pattern);
  for (std::size_t i = 0; i < n.size(); ++i) {
    if (p[i] != '?' && p[i] != n[i]) return false;
  }
  return true;
}

}  // namespace tw
