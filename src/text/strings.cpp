#include "text/strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace tw {

std::string TrimText(std::string_view text) {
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
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

int FindWild(int start, std::string_view text, std::string_view pattern) {
  if (start < 1 || text.empty()) return 0;
  if (pattern.empty()) return start;
  const std::size_t len = text.size();
  const std::size_t plen = pattern.size();
  if (static_cast<std::size_t>(start) > len || len - static_cast<std::size_t>(start) + 1 < plen)
    return 0;
  for (std::size_t p = static_cast<std::size_t>(start); len - p + 1 >= plen; ++p) {
    std::size_t k = 0;
    for (; k < plen; ++k) {
      char pc = pattern[k];
      if (pc == '?') continue;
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
  skip_.fill(longest);
  for (std::size_t k = 0; k + 1 < m; ++k) {
    const auto c = static_cast<unsigned char>(folded_[k]);
    if (folded_[k] != '?') skip_[c] = std::min(skip_[c], m - 1 - k);
  }
}

namespace {

// AsciiUpper as a table: the search's inner loop folds every byte it looks at.
constexpr std::array<char, 256> kFoldTable = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = static_cast<char>(AsciiUpper(c));
  return table;
}();

char Fold(char c) { return kFoldTable[static_cast<unsigned char>(c)]; }

}  // namespace

bool WildSearch::In(std::string_view text) const {
  const std::size_t m = folded_.size();
  if (m == 0) return true;
  const std::size_t n = text.size();
  const char* pattern = folded_.data();
  for (std::size_t at = 0; at + m <= n;) {
    std::size_t k = m;
    while (k > 0) {
      const char pc = pattern[k - 1];
      if (pc != '?' && pc != Fold(text[at + k - 1])) break;
      --k;
    }
    if (k == 0) return true;
    at += skip_[static_cast<unsigned char>(Fold(text[at + m - 1]))];
  }
  return false;
}

bool WildSearch::In(char lead, std::string_view text) const {
  const std::size_t m = folded_.size();
  if (m == 0) return true;
  // A match that starts at lead: the rest of the pattern at the text's start.
  if (m <= text.size() + 1 && (folded_[0] == '?' || folded_[0] == Fold(lead))) {
    std::size_t k = 1;
    while (k < m && (folded_[k] == '?' || folded_[k] == Fold(text[k - 1]))) ++k;
    if (k == m) return true;
  }
  return In(text);
}

// An empty pattern finds nothing (0); no caller passes one.
int FindLast(int start, std::string_view text, std::string_view pattern) {
  const long long len = static_cast<long long>(text.size());
  const long long plen = static_cast<long long>(pattern.size());
  if (plen == 0 || plen > len) return 0;
  long long e = static_cast<long long>(start) + plen - 1;
  if (start == -1 || e > len) e = len;
  for (long long cand = e; cand >= plen; --cand) {
    long long k = plen - 1;
    long long t = cand - 1;
    for (; k >= 0; --k, --t) {
      char pc = pattern[static_cast<std::size_t>(k)];
      if (pc == '?') continue;
      if (pc != text[static_cast<std::size_t>(t)]) break;
    }
    if (k < 0) return static_cast<int>(cand - plen + 1);
  }
  return 0;
}

int FirstCode(std::string_view text) {
  if (text.empty()) return -1;
  return static_cast<unsigned char>(text[0]);
}

void SetBit(std::string& bits, int bit, int value) {
  if (bit < 0) return;
  std::size_t index = static_cast<std::size_t>(bit) / 8;
  if (index >= bits.size()) return;
  unsigned char mask = static_cast<unsigned char>(128u >> (bit % 8));
  unsigned char c = static_cast<unsigned char>(bits[index]);
  c = value != 0 ? static_cast<unsigned char>(c | mask) : static_cast<unsigned char>(c & ~mask);
  bits[index] = static_cast<char>(c);
}

int TestBit(std::string_view bits, int bit) {
  if (bit < 0) return 0;
  std::size_t index = static_cast<std::size_t>(bit) / 8;
  if (index >= bits.size()) return 0;
  unsigned char mask = static_cast<unsigned char>(128u >> (bit % 8));
  return (static_cast<unsigned char>(bits[index]) & mask) != 0 ? -1 : 0;
}

// ArrayDelete and ArrayInsert: the slice must hold count + 1 elements; a
// shorter slice limits the count to what it holds (nothing outside it is
// touched), so inserting into a full slice pushes its last element out.
void ArrayDelete(std::span<std::string> items, int count) {
  if (count < 1 || items.size() < 2) return;
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), items.size() - 1);
  std::rotate(items.begin(), items.begin() + 1, items.begin() + static_cast<std::ptrdiff_t>(n) + 1);
}

void ArrayInsert(std::span<std::string> items, std::string& newText, int count) {
  if (count < 1 || items.empty()) return;
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), items.size() - 1);
  // Old element n comes out; the new text goes in at 0 and 0..n-1 move up.
  std::swap(newText, items[n]);
  std::rotate(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(n),
              items.begin() + static_cast<std::ptrdiff_t>(n) + 1);
}

int LastUsed(std::span<const std::string> items) {
  for (std::size_t i = items.size(); i > 0; --i)
    if (!items[i - 1].empty()) return static_cast<int>(i);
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

namespace {

// One key, checked against the record length.
struct KeyField {
  std::size_t position;
  int type;
  std::size_t size;
  bool descending;
};

template <typename T>
T LoadLittle(const std::uint8_t* p) {
  static_assert(sizeof(T) <= 8);
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  T out;
  if constexpr (sizeof(T) == 2) {
    auto u = static_cast<std::uint16_t>(v);
    std::memcpy(&out, &u, 2);
  } else if constexpr (sizeof(T) == 4) {
    auto u = static_cast<std::uint32_t>(v);
    std::memcpy(&out, &u, 4);
  } else {
    std::memcpy(&out, &v, 8);
  }
  return out;
}

// A strict weak order on floating values: every NaN is above every number and
// equal to every other NaN; -0 equals +0.
template <typename F>
int CompareFloating(F a, F b) {
  bool na = std::isnan(a), nb = std::isnan(b);
  if (na || nb) return na == nb ? 0 : (na ? 1 : -1);
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Negative, zero or positive as record a's key is below, equal to or above b's
// (ascending sense; the caller applies the descending flag).
int CompareKey(const KeyField& k, const std::uint8_t* a, const std::uint8_t* b) {
  a += k.position;
  b += k.position;
  switch (k.type) {
    case -1: {
      auto x = LoadLittle<std::int16_t>(a), y = LoadLittle<std::int16_t>(b);
      return x < y ? -1 : (y < x ? 1 : 0);
    }
    case -2: {
      auto x = LoadLittle<std::int32_t>(a), y = LoadLittle<std::int32_t>(b);
      return x < y ? -1 : (y < x ? 1 : 0);
    }
    case -3: return CompareFloating(LoadLittle<float>(a), LoadLittle<float>(b));
    case -4: return CompareFloating(LoadLittle<double>(a), LoadLittle<double>(b));
    default: return std::memcmp(a, b, k.size);
  }
}

}  // namespace

// Sorts an index of the records instead of the records themselves, so any
// record length sorts with std::sort (introsort: O(n log n) worst case, no
// deep recursion); the permutation is applied once at the end. Key runs are
// refined with an explicit work list, not recursion. A key whose field does not
// lie inside the record, or whose type is unknown, is ignored; a count larger
// than the data holds is limited to the whole records present.
void SortRecords(std::span<std::uint8_t> records, int recordLength, int count,
                 std::span<const RecordKey> keys) {
  if (recordLength < 1 || count < 2) return;
  const std::size_t recLen = static_cast<std::size_t>(recordLength);
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), records.size() / recLen);
  if (n < 2) return;

  std::vector<KeyField> fields;
  for (const RecordKey& k : keys) {
    std::size_t size = 0;
    switch (k.type) {
      case -1: size = 2; break;
      case -2: size = 4; break;
      case -3: size = 4; break;
      case -4: size = 8; break;
      default: size = k.type > 0 ? static_cast<std::size_t>(k.type) : 0; break;
    }
    if (size == 0 || k.position < 0 || static_cast<std::size_t>(k.position) + size > recLen) continue;
    fields.push_back(KeyField{static_cast<std::size_t>(k.position), k.type, size, k.descending != 0});
  }
  if (fields.empty()) return;

  const std::uint8_t* base = records.data();
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);

  struct Range {
    std::size_t first;
    std::size_t last;  // one past
    std::size_t key;
  };
  std::vector<Range> work{{0, n, 0}};
  while (!work.empty()) {
    Range r = work.back();
    work.pop_back();
    const KeyField& k = fields[r.key];
    auto begin = order.begin() + static_cast<std::ptrdiff_t>(r.first);
    auto end = order.begin() + static_cast<std::ptrdiff_t>(r.last);
    if (k.descending)
      std::sort(begin, end, [&](std::uint32_t x, std::uint32_t y) {
        return CompareKey(k, base + y * recLen, base + x * recLen) < 0;
      });
    else
      std::sort(begin, end, [&](std::uint32_t x, std::uint32_t y) {
        return CompareKey(k, base + x * recLen, base + y * recLen) < 0;
      });
    if (r.key + 1 >= fields.size()) continue;
    // Runs of neighbours whose key fields are equal byte for byte.
    std::size_t i = r.first;
    while (i < r.last) {
      std::size_t j = i + 1;
      const std::uint8_t* fi = base + order[i] * recLen + k.position;
      while (j < r.last && std::memcmp(fi, base + order[j] * recLen + k.position, k.size) == 0) ++j;
      if (j - i >= 2) work.push_back(Range{i, j, r.key + 1});
      i = j;
    }
  }

  std::vector<std::uint8_t> sorted(n * recLen);
  for (std::size_t i = 0; i < n; ++i)
    std::memcpy(sorted.data() + i * recLen, base + static_cast<std::size_t>(order[i]) * recLen, recLen);
  std::memcpy(records.data(), sorted.data(), n * recLen);
}

}  // namespace tw
