/*
 * Builds and reads key strings: an extended key is a NUL byte followed by its scan code, and
 * KeyNumber makes that code negative so one int separates plain keys from extended ones.
 */
#include "terminal/keys.h"

#include "text/strings.h"

namespace tw {

int AltLetterScan(char letter) {
  static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr int kFirst[] = {16, 30, 44};
  char up = AsciiUpper(letter);
  for (int r = 0; r < 3; ++r) {
    // Example: 'E' is at position 2 of the first row, so 16 + 2 = 18.
    auto pos = kRows[r].find(up);
    if (pos != std::string_view::npos) return kFirst[r] + static_cast<int>(pos);
  }
  return 0;
}

std::string ExtendedKey(int scanCode) {
  std::string k(1, '\0');
  k += static_cast<char>(scanCode);
  return k;
}

int KeyNumber(std::string_view key) {
  if (key.empty()) return 0;
  if (key[0] == '\0' && key.size() >= 2) return -static_cast<unsigned char>(key[1]);
  return static_cast<unsigned char>(key[0]);
}

}  // namespace tw
