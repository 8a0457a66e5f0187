/*
 * Implements the text helpers: trimming, ASCII case copies and compares, a 1-based wildcard search
 * forward (ignoring case) and backward (exact), bit strings and sorting. WildSearch's constructor
 * folds the pattern once and builds a Horspool skip table and two filter bytes. In then either
 * tests sixteen start places per step with SSE2 or walks the text by skips. Both paths confirm a
 * place through the same folding table that At uses.
 */
#include "text/strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tw {

std::string TrimText(std::string_view text) {
  // Only blanks and NUL bytes count as padding; tabs stay. All padding, or an empty input, gives
  // an empty string.
  auto trimmed = [](char c) { return c == ' ' || c == '\0'; };
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && trimmed(text[first])) ++first;
  while (last > first && trimmed(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

std::string AsciiUpperCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string AsciiLowerCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The four-iterator std::equal returns false for differing lengths.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  // The size check keeps the substr offset from wrapping. An empty tail always matches.
  return text.size() >= tail.size() && EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

int FindWild(int start, std::string_view text, std::string_view pattern) {
  // A start below 1 or an empty text gives 0, even for an empty pattern, which otherwise returns
  // start as given.
  if (start < 1 || text.empty()) return 0;
  if (pattern.empty()) return start;
  const std::size_t len = text.size();
  const std::size_t plen = pattern.size();
  // Too few characters are left from start. Example: a text of 5, a pattern of 3 and start 4 leave
  // 5 - 4 + 1 = 2 < 3, so the result is 0.
  if (static_cast<std::size_t>(start) > len || len - static_cast<std::size_t>(start) + 1 < plen)
    return 0;
  for (std::size_t p = static_cast<std::size_t>(start); len - p + 1 >= plen; ++p) {
    std::size_t k = 0;
    for (; k < plen; ++k) {
      char pc = pattern[k];
      if (pc == '?') continue;
      // p is 1-based, so the candidate's k-th character is text[p - 1 + k].
      if (AsciiUpper(pc) != AsciiUpper(text[p - 1 + k])) break;
    }
    if (k == plen) return static_cast<int>(p);
  }
  return 0;
}

WildSearch::WildSearch(std::string_view pattern) : folded_(AsciiUpperCopy(pattern)) {
  const std::size_t m = folded_.size();
  if (m == 0) return;
  // A "?" before the last place can stand over any byte, so no skip may pass
  // it; other bytes skip to their last place before the end (Horspool).
  std::size_t longest = m;
  for (std::size_t k = 0; k + 1 < m; ++k)
    if (folded_[k] == '?') longest = m - 1 - k;
  // Example: pattern "A?CD" (m 4). The "?" at k 1 sets longest to 2, so every byte starts at 2.
  // "A" at k 0 would give 3 and stays at 2, and "C" at k 2 gets 1. The last place, "D", is never
  // entered.
  skip_.fill(longest);
  for (std::size_t k = 0; k + 1 < m; ++k) {
    const auto c = static_cast<unsigned char>(folded_[k]);
    if (folded_[k] != '?') skip_[c] = std::min(skip_[c], m - 1 - k);
  }
  const std::size_t first = folded_.find_first_not_of('?');
  if (first == std::string::npos) return;
  // An all-"?" pattern leaves anchored_ false, so In takes the skip loop, where the first place
  // already matches.
  anchored_ = true;
  firstAt_ = first;
  lastAt_ = folded_.find_last_not_of('?');
  auto filterByte = [](char c, unsigned char& byte, unsigned char& bit) {
    const bool letter = c >= 'A' && c <= 'Z';
    bit = letter ? 0x20 : 0;
    byte = static_cast<unsigned char>(static_cast<unsigned char>(c) | bit);
  };
  filterByte(folded_[firstAt_], firstByte_, firstBit_);
  filterByte(folded_[lastAt_], lastByte_, lastBit_);
}

namespace {

// AsciiUpper as a table: the search's inner loop folds every byte it looks at.
constexpr std::array<char, 256> kFoldTable = [] {
  std::array<char, 256> table{};
  // Bytes 128-255 are not letters to AsciiUpper, so CP437 codes fold to themselves.
  for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = static_cast<char>(AsciiUpper(c));
  return table;
}();

char Fold(char c) { return kFoldTable[static_cast<unsigned char>(c)]; }

}  // namespace

bool WildSearch::At(const char* place) const {
  const std::size_t m = folded_.size();
  const char* pattern = folded_.data();
  // Reads m bytes from place without a bound. Both In loops call it only where place + m stays
  // within the text.
  for (std::size_t k = 0; k < m; ++k)
    if (pattern[k] != '?' && pattern[k] != Fold(place[k])) return false;
  return true;
}

bool WildSearch::In(std::string_view text) const {
  const std::size_t m = folded_.size();
  if (m == 0) return true;
  const std::size_t n = text.size();
  const char* pattern = folded_.data();
#if defined(__SSE2__)
  if (anchored_ && n >= m) {
    const char* data = text.data();
    const __m128i firstByte = _mm_set1_epi8(static_cast<char>(firstByte_));
    const __m128i lastByte = _mm_set1_epi8(static_cast<char>(lastByte_));
    const __m128i firstBit = _mm_set1_epi8(static_cast<char>(firstBit_));
    const __m128i lastBit = _mm_set1_epi8(static_cast<char>(lastBit_));
    std::size_t at = 0;
    // Sixteen starting places at a time while their last compared byte is
    // inside the text.
    for (; at + 15 + m <= n; at += 16) {
      const __m128i atFirst =
          _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + firstAt_)), firstBit);
      const __m128i atLast =
          _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + lastAt_)), lastBit);
      // Bit i marks start at + i, where both filter bytes hold. ctz takes the lowest bit and hits
      // &= hits - 1 clears it, so places are tried left to right.
      auto hits = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(atFirst, firstByte), _mm_cmpeq_epi8(atLast, lastByte))));
      while (hits != 0) {
        if (At(data + at + static_cast<std::size_t>(__builtin_ctz(hits)))) return true;
        hits &= hits - 1;
      }
    }
    for (; at + m <= n; ++at)
      if (At(data + at)) return true;
    return false;
  }
#endif
  for (std::size_t at = 0; at + m <= n;) {
    std::size_t k = m;
    while (k > 0) {
      const char pc = pattern[k - 1];
      if (pc != '?' && pc != Fold(text[at + k - 1])) break;
      --k;
    }
    if (k == 0) return true;
    // Shifts by the skip of the folded byte under the pattern's last place. Every entry is at
    // least 1, so the loop always advances. Example: "ABC" skips 2 on "A", 1 on "B" and 3 on
    // anything else.
    at += skip_[static_cast<unsigned char>(Fold(text[at + m - 1]))];
  }
  return false;
}

bool WildSearch::In(char lead, std::string_view text) const {
  const std::size_t m = folded_.size();
  if (m == 0) return true;
  // A match that starts at lead: the rest of the pattern at the text's start.
  if (m <= text.size() + 1 && (folded_[0] == '?' || folded_[0] == Fold(lead))) {
    // m <= text size + 1 keeps text[k - 1] in range for every k below m.
    std::size_t k = 1;
    while (k < m && (folded_[k] == '?' || folded_[k] == Fold(text[k - 1]))) ++k;
    if (k == m) return true;
  }
  // Any other match lies wholly within text, so the plain search covers it.
  return In(text);
}

// An empty pattern finds nothing (0); no caller passes one.
int FindLast(int start, std::string_view text, std::string_view pattern) {
  const long long len = static_cast<long long>(text.size());
  const long long plen = static_cast<long long>(pattern.size());
  if (plen == 0 || plen > len) return 0;
  // e is the 1-based last end place. Example: a text of 10, a pattern of 3 and start 5 give e = 7,
  // so candidates end at 7 down to 3. Start 9 would give 11, which is cut to 10.
  long long e = static_cast<long long>(start) + plen - 1;
  if (start == -1 || e > len) e = len;
  for (long long cand = e; cand >= plen; --cand) {
    long long k = plen - 1;
    long long t = cand - 1;
    for (; k >= 0; --k, --t) {
      char pc = pattern[static_cast<std::size_t>(k)];
      if (pc == '?') continue;
      // Bytes compare exactly here, so unlike FindWild, case matters.
      if (pc != text[static_cast<std::size_t>(t)]) break;
    }
    if (k < 0) return static_cast<int>(cand - plen + 1);
  }
  return 0;
}

void SetBit(std::string& bits, int bit, int value) {
  if (bit < 0) return;
  std::size_t index = static_cast<std::size_t>(bit) / 8;
  if (index >= bits.size()) return;
  // Example: bit 10 is in character 1 under the mask 128 >> 2 = 32. Bits below 0 or past the
  // string's end are ignored, and the string never grows.
  unsigned char mask = static_cast<unsigned char>(128u >> (bit % 8));
  unsigned char c = static_cast<unsigned char>(bits[index]);
  c = value != 0 ? static_cast<unsigned char>(c | mask) : static_cast<unsigned char>(c & ~mask);
  bits[index] = static_cast<char>(c);
}

bool TestBit(std::string_view bits, int bit) {
  if (bit < 0) return false;
  std::size_t index = static_cast<std::size_t>(bit) / 8;
  // Bits past the end, like negative ones, read as clear.
  if (index >= bits.size()) return false;
  unsigned char mask = static_cast<unsigned char>(128u >> (bit % 8));
  return (static_cast<unsigned char>(bits[index]) & mask) != 0;
}

int LastUsed(std::span<const std::string> items) {
  for (std::size_t i = items.size(); i > 0; --i)
    if (!items[i - 1].empty()) return static_cast<int>(i);
  // Gives 0 when every item is empty or there are no items.
  return 0;
}

// std::string's comparison is char_traits<char>::compare, which compares as
// unsigned bytes and puts a prefix first: exactly the order asked for.
void SortStrings(std::span<std::string> items, bool descending) {
  if (items.size() < 2) return;
  if (descending)
    std::sort(items.begin(), items.end(), std::greater<>());
  else
    std::sort(items.begin(), items.end(), std::less<>());
}

}  // namespace tw
