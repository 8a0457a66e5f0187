#pragma once
// Text and array primitives: trimming, ASCII letter case, wildcard searches,
// bit strings, list insertion and deletion, and the string and record sorts.
#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tw {

std::string TrimText(std::string_view text);

// ASCII letter case: only A-Z and a-z change. DOS names, QWK fields and key
// letters are cased this way; other codes, CP437 bytes above 127 among them,
// stay as they are whatever locale the terminal set up. The character forms
// take a char, a byte or a key code and give back the same type.
template <std::integral Code>
constexpr Code AsciiUpper(Code c) {
  return (c >= 'a' && c <= 'z') ? static_cast<Code>(c - 'a' + 'A') : c;
}
template <std::integral Code>
constexpr Code AsciiLower(Code c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<Code>(c - 'A' + 'a') : c;
}
std::string AsciiUpperCopy(std::string_view text);
std::string AsciiLowerCopy(std::string_view text);
// Same length and the same characters but for ASCII letter case.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool EndsWithNoCase(std::string_view text, std::string_view tail);

// 1-based position of the first match at or after start; "?" matches any
// character, letters match in either case; 0 when none.
int FindWild(int start, std::string_view text, std::string_view pattern);

// FindWild's rule made ready for many texts, as a search through a whole
// conference needs: the pattern is folded and its skip table built once, so
// each text is searched with skips instead of a compare at every byte. Where
// the processor has SSE2, two of the pattern's fixed bytes are first looked
// for at sixteen places at a time, and only places where both stand are
// compared in full.
class WildSearch {
 public:
  explicit WildSearch(std::string_view pattern);
  // Whether text holds a match; an empty pattern matches any text.
  bool In(std::string_view text) const;
  // The same for lead followed by text, without joining them.
  bool In(char lead, std::string_view text) const;

 private:
  // Whether the pattern is at some place of text (at + its size <= the
  // text's size).
  bool At(const char* place) const;

  std::string folded_;                    // the pattern, letters upper case
  std::array<std::size_t, 256> skip_{};  // by the folded byte under the last place
  // The first and the last of the pattern's places that are not "?", and
  // their bytes as the filter compares them: a letter in lower case, to be
  // met by the text's byte with 0x20 set (which is exact for letters), any
  // other byte as it is (no bit set). anchored_: there are such places.
  bool anchored_ = false;
  std::size_t firstAt_ = 0, lastAt_ = 0;
  unsigned char firstByte_ = 0, lastByte_ = 0, firstBit_ = 0, lastBit_ = 0;
};
// 1-based position of the last match ending at or before start + len - 1
// (start -1: the end of the text); "?" matches any character; case-sensitive.
int FindLast(int start, std::string_view text, std::string_view pattern);

// Bit n lives in character n / 8 under the mask 128 >> (n % 8).
void SetBit(std::string& bits, int bit, int value);
bool TestBit(std::string_view bits, int bit);

// Position (1-based) of the last non-empty of the given elements; 0 when none.
int LastUsed(std::span<const std::string> items);

void SortStrings(std::span<std::string> items, bool descending);


}  // namespace tw
