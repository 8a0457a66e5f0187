#include "text/strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace tw {
namespace {

using namespace std::string_literals;

TEST(TrimText, BlanksAndNulsBothEnds) {
  EXPECT_EQ(TrimText("  \0AB \0"s), "AB");
  EXPECT_EQ(TrimText("    "), "");
  EXPECT_EQ(TrimText(""), "");
  EXPECT_EQ(TrimText(" A B "), "A B");
  EXPECT_EQ(TrimText("\tA\t"), "\tA\t");
}

TEST(AsciiCase, LettersChangeAndEverythingElseStays) {
  struct Case {
    char c;
    char upper;
    char lower;
  } cases[] = {
      {'a', 'A', 'a'},       {'z', 'Z', 'z'},       {'m', 'M', 'm'},       {'A', 'A', 'a'},
      {'Z', 'Z', 'z'},       {'@', '@', '@'},       {'[', '[', '['},       {'`', '`', '`'},
      {'{', '{', '{'},       {'0', '0', '0'},       {' ', ' ', ' '},       {'\0', '\0', '\0'},
      {'\x80', '\x80', '\x80'}, {'\x87', '\x87', '\x87'}, {'\xE1', '\xE1', '\xE1'}, {'\xFF', '\xFF', '\xFF'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsciiUpper(c.c), c.upper) << static_cast<int>(c.c);
    EXPECT_EQ(AsciiLower(c.c), c.lower) << static_cast<int>(c.c);
  }
  // CP437 bytes above 127 (accented letters among them) are never cased.
  for (int b = 128; b < 256; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_EQ(AsciiUpper(c), c) << b;
    EXPECT_EQ(AsciiLower(c), c) << b;
    EXPECT_EQ(AsciiUpper(static_cast<unsigned char>(b)), b) << b;
  }
  // Key codes: letters change, extended keys (negative) and wide characters
  // outside ASCII do not.
  EXPECT_EQ(AsciiUpper(int{'q'}), 'Q');
  EXPECT_EQ(AsciiUpper(-72), -72);
  EXPECT_EQ(AsciiUpper(U'b'), U'B');
  EXPECT_EQ(AsciiUpper(U'\u00E9'), U'\u00E9');
  EXPECT_EQ(AsciiLower(U'\u00C9'), U'\u00C9');
}

TEST(AsciiCase, Copies) {
  struct Case {
    const char* text;
    const char* upper;
    const char* lower;
  } cases[] = {
      {"", "", ""},
      {"Tw.Bmk", "TW.BMK", "tw.bmk"},
      {"John Doe 42", "JOHN DOE 42", "john doe 42"},
      {"caf\x82 \x90X", "CAF\x82 \x90X", "caf\x82 \x90x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsciiUpperCopy(c.text), c.upper) << c.text;
    EXPECT_EQ(AsciiLowerCopy(c.text), c.lower) << c.text;
  }
  EXPECT_EQ(AsciiUpperCopy("a\0b"s), "A\0B"s);
}

TEST(AsciiCase, EqualsAndEndsWithNoCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
    bool endsWith;  // a ends with b
  } cases[] = {
      {"reply.ndx", "REPLY.NDX", true, true},
      {"Tarnwick", "tARNWICK", true, true},
      {"", "", true, true},
      {"abc", "abd", false, false},
      {"abcd", "abc", false, false},
      {"abcd", "BCD", false, true},
      {"000.NDX", ".ndx", false, true},
      {"ndx", ".ndx", false, false},
      {"x.ndx", "", false, true},
      {"@", "`", false, false},            // 0x40 and 0x60 are no letters
      {"[", "{", false, false},
      {"\x82", "\x90", false, false},      // CP437 e-acute and E-acute stay apart
      {"caf\x82", "CAF\x82", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << c.a << " " << c.b;
    EXPECT_EQ(EqualsNoCase(c.b, c.a), c.equal) << c.b << " " << c.a;
    EXPECT_EQ(EndsWithNoCase(c.a, c.b), c.endsWith) << c.a << " " << c.b;
  }
}

struct WildCase {
  int start;
  const char* text;
  const char* pattern;
  int expected;
};

TEST(FindWild, Table) {
  const WildCase cases[] = {
      {1, "ABCDEF", "b?d", 2},  {3, "ABCDEF", "b?d", 0},  {5, "ABCDEF", "", 5},
      {0, "ABCDEF", "A", 0},    {-3, "ABCDEF", "A", 0},   {1, "", "", 0},
      {1, "", "A", 0},          {1, "ABC", "ABCD", 0},    {2, "ABC", "BC", 2},
      {3, "ABC", "BC", 0},      {1, "abc", "ABC", 1},     {1, "ABC", "???", 1},
      {4, "ABC", "?", 0},       {1, "x[y", "[", 2},       {1, "a{b", "[", 0},
      {1, "caf\x82", "\xa2", 0}, {1, "hello world", "O W", 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindWild(c.start, c.text, c.pattern), c.expected)
        << c.start << " '" << c.text << "' '" << c.pattern << "'";
}

// WildSearch must find exactly what FindWild from position 1 finds: the
// table above, and many texts and patterns over a small alphabet where
// letters of both cases, "?" and near misses meet often.
TEST(WildSearch, AgreesWithFindWild) {
  const WildCase cases[] = {
      {1, "ABCDEF", "b?d", 1}, {1, "ABC", "ABCD", 0}, {1, "abc", "ABC", 1}, {1, "ABC", "???", 1},
      {1, "x[y", "[", 1},      {1, "a{b", "[", 0},    {1, "caf\x82", "\xa2", 0}, {1, "hello world", "O W", 1},
      {1, "", "A", 0},         {1, "aaab", "aab", 1}, {1, "abab?", "b??", 1},   {1, "xyz", "?yz?", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WildSearch(c.pattern).In(c.text), FindWild(1, c.text, c.pattern) > 0) << c.text << " / " << c.pattern;
  EXPECT_TRUE(WildSearch("").In(""));
  EXPECT_TRUE(WildSearch("").In("any"));

  std::uint32_t seed = 12345;
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  const std::string alphabet = "aAbB?\xe3 ";
  for (int round = 0; round < 20000; ++round) {
    std::string text(next(40), ' ');
    for (char& c : text) c = alphabet[next(static_cast<std::uint32_t>(alphabet.size()))];
    std::string pattern(1 + next(6), ' ');
    for (char& c : pattern) c = alphabet[next(static_cast<std::uint32_t>(alphabet.size()))];
    const bool expected = !text.empty() && FindWild(1, text, pattern) > 0;
    ASSERT_EQ(WildSearch(pattern).In(text), expected) << "'" << text << "' / '" << pattern << "'";
    // With a lead byte: as if it stood before the text.
    const char lead = alphabet[next(static_cast<std::uint32_t>(alphabet.size()))];
    ASSERT_EQ(WildSearch(pattern).In(lead, text), FindWild(1, lead + text, pattern) > 0)
        << "'" << lead << text << "' / '" << pattern << "'";
  }
}

TEST(FindLast, Table) {
  const WildCase cases[] = {
      {-1, "C:\\QWK\\IN\\", "\\", 10}, {9, "C:\\QWK\\IN\\", "\\", 7}, {40, "KEY=A=B", "=", 6},
      {-1, "abc", "ABC", 0},            {-1, "abc", "a?c", 1},        {-1, "ab", "abc", 0},
      {1, "abcabc", "abc", 1},          {3, "abcabc", "abc", 1},      {4, "abcabc", "abc", 4},
      {2, "abcabc", "c", 0},            {-1, "abc", "", 0},           {0, "ab", "b", 0},
      {-5, "ab", "b", 0},               {100, "abab", "ab", 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindLast(c.start, c.text, c.pattern), c.expected)
        << c.start << " '" << c.text << "' '" << c.pattern << "'";
}

TEST(FirstCode, Codes) {
  EXPECT_EQ(FirstCode(""), -1);
  EXPECT_EQ(FirstCode("A"), 65);
  EXPECT_EQ(FirstCode("\xff"), 255);
  EXPECT_EQ(FirstCode("\0x"s), 0);
  EXPECT_EQ(SmallerOf(3, 4), 3);
  EXPECT_EQ(SmallerOf(4, 3), 3);
}

TEST(BitString, SetAndTest) {
  std::string bits(2, '\0');
  SetBit(bits, 9, 1);
  EXPECT_EQ(bits, "\0\x40"s);
  EXPECT_EQ(TestBit(bits, 16), 0);
  EXPECT_EQ(TestBit(bits, 9), -1);
  EXPECT_EQ(TestBit(bits, 8), 0);
  SetBit(bits, 0, 5);
  EXPECT_EQ(static_cast<unsigned char>(bits[0]), 128);
  SetBit(bits, 16, 1);  // beyond the string: nothing
  SetBit(bits, -1, 1);
  EXPECT_EQ(bits.size(), 2u);
  EXPECT_EQ(TestBit(bits, -1), 0);
  SetBit(bits, 9, 0);
  SetBit(bits, 0, 0);
  EXPECT_EQ(bits, "\0\0"s);
  std::string all(125, '\0');
  for (int b = 0; b < 1000; ++b) SetBit(all, b, 1);
  EXPECT_EQ(all, std::string(125, '\xff'));
  EXPECT_EQ(TestBit(all, 999), -1);
  EXPECT_EQ(TestBit(all, 1000), 0);
}

TEST(ArrayDelete, RotatesElementToEnd) {
  std::vector<std::string> a{"w", "x", "y", "z"};
  ArrayDelete(std::span(a).subspan(1), 2);
  EXPECT_EQ(a, (std::vector<std::string>{"w", "y", "z", "x"}));
  ArrayDelete(std::span(a).subspan(1), 0);
  EXPECT_EQ(a, (std::vector<std::string>{"w", "y", "z", "x"}));
  ArrayDelete(std::span(a).subspan(2), 9);  // limited to the slice
  EXPECT_EQ(a, (std::vector<std::string>{"w", "y", "x", "z"}));
}

TEST(ArrayInsert, ShiftsUpAndReturnsTheLast) {
  std::vector<std::string> a{"w", "x", "y", "z"};
  std::string n = "n";
  ArrayInsert(std::span(a).subspan(1), n, 2);
  EXPECT_EQ(a, (std::vector<std::string>{"w", "n", "x", "y"}));
  EXPECT_EQ(n, "z");
  std::string m = "m";
  ArrayInsert(std::span(a).subspan(1), m, 0);
  EXPECT_EQ(a, (std::vector<std::string>{"w", "n", "x", "y"}));
  EXPECT_EQ(m, "m");
  ArrayInsert(std::span(a).subspan(3), m, 5);  // one element: replaced, old one out
  EXPECT_EQ(a, (std::vector<std::string>{"w", "n", "x", "m"}));
  EXPECT_EQ(m, "y");
}

TEST(LastUsed, Positions) {
  std::vector<std::string> a{"", "a", "", "b", "", ""};
  EXPECT_EQ(LastUsed(std::span<const std::string>(a).subspan(1)), 3);
  EXPECT_EQ(LastUsed(std::span<const std::string>(a).subspan(4)), 0);
  EXPECT_EQ(LastUsed(std::span<const std::string>(a).first(2)), 2);
  EXPECT_EQ(LastUsed({}), 0);
}

TEST(SortStrings, UnsignedBytesPrefixFirst) {
  std::vector<std::string> a{"b", "a", "ab", "B"};
  SortStrings(a, false);
  EXPECT_EQ(a, (std::vector<std::string>{"B", "a", "ab", "b"}));
  SortStrings(a, true);
  EXPECT_EQ(a, (std::vector<std::string>{"b", "ab", "a", "B"}));
  std::vector<std::string> high{"\x80", "z", "", "\xff", "\x01"};
  SortStrings(high, false);
  EXPECT_EQ(high, (std::vector<std::string>{"", "\x01", "z", "\x80", "\xff"}));
  std::vector<std::string> part{"d", "c", "b", "a"};
  SortStrings(std::span(part).subspan(1, 2), false);
  EXPECT_EQ(part, (std::vector<std::string>{"d", "b", "c", "a"}));
}

TEST(SortStrings, LargeAndSortedInputs) {
  std::vector<std::string> a;
  for (int i = 0; i < 100000; ++i) a.push_back(std::to_string(i % 977) + "x");
  std::vector<std::string> expected = a;
  std::sort(expected.begin(), expected.end());
  SortStrings(a, false);
  EXPECT_EQ(a, expected);
  SortStrings(a, false);  // already sorted
  EXPECT_EQ(a, expected);
  std::vector<std::string> same(50000, "same");
  SortStrings(same, true);
  EXPECT_EQ(same[0], "same");
}

// An 18-byte SortKey record: 12-byte subject key, int32 number, 2 bytes payload.
std::vector<std::uint8_t> SubjectRecord(const std::string& subject, std::int32_t number, int tag) {
  std::vector<std::uint8_t> r(18, ' ');
  std::memcpy(r.data(), subject.data(), std::min<std::size_t>(12, subject.size()));
  auto u = static_cast<std::uint32_t>(number);
  for (int i = 0; i < 4; ++i) r[12 + i] = static_cast<std::uint8_t>(u >> (8 * i));
  r[16] = static_cast<std::uint8_t>(tag);
  r[17] = static_cast<std::uint8_t>(tag >> 8);
  return r;
}

std::int32_t NumberOf(const std::uint8_t* r) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(r[12 + i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

TEST(SortRecords, SubjectKeyThenNumber) {
  std::vector<std::uint8_t> data;
  auto add = [&](const std::string& s, std::int32_t n) {
    auto r = SubjectRecord(s, n, 0);
    data.insert(data.end(), r.begin(), r.end());
  };
  add("HELLO", 30);
  add("ABOUT", 7);
  add("HELLO", 2);
  add("ZEBRA", 1);
  add("HELLO", -5);
  add("ABOUT", 3);
  const RecordKey keys[] = {{0, 12, 0}, {12, -2, 0}};
  SortRecords(data, 18, 6, keys);
  std::vector<std::pair<std::string, int>> got;
  for (int i = 0; i < 6; ++i) {
    const std::uint8_t* r = data.data() + i * 18;
    got.emplace_back(std::string(reinterpret_cast<const char*>(r), 5), NumberOf(r));
  }
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{
                     {"ABOUT", 3}, {"ABOUT", 7}, {"HELLO", -5}, {"HELLO", 2}, {"HELLO", 30}, {"ZEBRA", 1}}));

  // Descending second key only refines runs of equal first keys.
  const RecordKey keys2[] = {{0, 12, 0}, {12, -2, 1}};
  SortRecords(data, 18, 6, keys2);
  EXPECT_EQ(NumberOf(data.data() + 2 * 18), 30);
  EXPECT_EQ(NumberOf(data.data() + 4 * 18), -5);
  EXPECT_EQ(NumberOf(data.data() + 5 * 18), 1);
}

TEST(SortRecords, EveryKeyType) {
  // Record: int16 at 0, float at 2, double at 6, 3-byte string at 14 (17 bytes).
  struct Rec {
    std::int16_t i16;
    float f;
    double d;
    char s[3];
  };
  std::vector<Rec> recs{{5, 1.5f, -2.0, {'b', 'x', 'y'}},
                        {-3, -1.0f, 10.0, {'\xff', 'a', 'a'}},
                        {100, 0.25f, 0.5, {'a', 'z', 'z'}},
                        {-300, 99.0f, -1e300, {'b', 'x', 'a'}}};
  auto pack = [&] {
    std::vector<std::uint8_t> out;
    for (const Rec& r : recs) {
      std::uint8_t b[17];
      std::memcpy(b, &r.i16, 2);
      std::memcpy(b + 2, &r.f, 4);
      std::memcpy(b + 6, &r.d, 8);
      std::memcpy(b + 14, r.s, 3);
      out.insert(out.end(), b, b + 17);
    }
    return out;
  };
  auto column = [](const std::vector<std::uint8_t>& data, int pos) {
    std::vector<std::uint8_t> firsts;
    for (std::size_t i = 0; i < data.size(); i += 17) firsts.push_back(data[i + pos]);
    return firsts;
  };
  auto i16s = [](const std::vector<std::uint8_t>& data) {
    std::vector<int> v;
    for (std::size_t i = 0; i < data.size(); i += 17) {
      std::int16_t x;
      std::memcpy(&x, &data[i], 2);
      v.push_back(x);
    }
    return v;
  };
  auto data = pack();
  RecordKey k1[] = {{0, -1, 0}};
  SortRecords(data, 17, 4, k1);
  EXPECT_EQ(i16s(data), (std::vector<int>{-300, -3, 5, 100}));
  data = pack();
  RecordKey k3[] = {{2, -3, 1}};  // float descending: 99, 1.5, 0.25, -1
  SortRecords(data, 17, 4, k3);
  EXPECT_EQ(i16s(data), (std::vector<int>{-300, 5, 100, -3}));
  data = pack();
  RecordKey k4[] = {{6, -4, 0}};  // double: -1e300, -2, 0.5, 10
  SortRecords(data, 17, 4, k4);
  EXPECT_EQ(i16s(data), (std::vector<int>{-300, 5, 100, -3}));
  data = pack();
  RecordKey ks[] = {{14, 1, 0}, {16, 1, 0}};  // 'a', 'b'(y), 'b'(a), 0xff: unsigned
  SortRecords(data, 17, 4, ks);
  EXPECT_EQ(column(data, 14), (std::vector<std::uint8_t>{'a', 'b', 'b', 0xff}));
  EXPECT_EQ(column(data, 16), (std::vector<std::uint8_t>{'z', 'a', 'y', 'a'}));
  // A key outside the record is ignored; a count beyond the data is limited.
  data = pack();
  RecordKey bad[] = {{15, 4, 0}};
  SortRecords(data, 17, 4, bad);
  EXPECT_EQ(data, pack());
  RecordKey k1b[] = {{0, -1, 0}};
  SortRecords(data, 17, 400, k1b);
  EXPECT_EQ(i16s(data), (std::vector<int>{-300, -3, 5, 100}));
}

TEST(SortRecords, NanAndSignedZeroDoNotBreakTheSort) {
  std::vector<float> values;
  std::mt19937 rng(7);
  for (int i = 0; i < 5000; ++i) {
    int r = static_cast<int>(rng() % 4);
    values.push_back(r == 0 ? std::nanf("") : r == 1 ? -0.0f : static_cast<float>(rng() % 100));
  }
  std::vector<std::uint8_t> data(values.size() * 4);
  std::memcpy(data.data(), values.data(), data.size());
  RecordKey k[] = {{0, -3, 0}};
  SortRecords(data, 4, static_cast<int>(values.size()), k);
  std::vector<float> out(values.size());
  std::memcpy(out.data(), data.data(), data.size());
  bool seenNan = false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (std::isnan(out[i])) {
      seenNan = true;
    } else {
      EXPECT_FALSE(seenNan) << "number after NaN at " << i;
      if (i > 0) {
        EXPECT_LE(out[i - 1], out[i]);
      }
    }
  }
}

TEST(SortRecords, HundredThousandRandomRecords) {
  constexpr int kCount = 100000;
  std::mt19937 rng(12345);
  std::vector<std::uint8_t> data;
  data.reserve(kCount * 18);
  const char* words[] = {"RE: HELLO", "MEETING", "SALE", "ZZZ", "\xe9T\xe9", "A"};
  for (int i = 0; i < kCount; ++i) {
    std::string subject = words[rng() % 6];
    subject += static_cast<char>('A' + rng() % 3);
    auto number = static_cast<std::int32_t>(rng() % 2000) - 1000;
    auto r = SubjectRecord(subject, number, i);
    data.insert(data.end(), r.begin(), r.end());
  }
  using Key = std::tuple<std::string, std::int32_t>;
  auto keyOf = [](const std::uint8_t* r) {
    return Key{std::string(reinterpret_cast<const char*>(r), 12), NumberOf(r)};
  };
  // Expected: a stable sort by (subject bytes unsigned, number).
  std::vector<std::vector<std::uint8_t>> recs;
  for (int i = 0; i < kCount; ++i) recs.emplace_back(data.begin() + i * 18, data.begin() + (i + 1) * 18);
  std::stable_sort(recs.begin(), recs.end(), [&](const auto& a, const auto& b) {
    return keyOf(a.data()) < keyOf(b.data());
  });

  const RecordKey keys[] = {{0, 12, 0}, {12, -2, 0}};
  SortRecords(data, 18, kCount, keys);
  std::vector<std::vector<std::uint8_t>> got;
  for (int i = 0; i < kCount; ++i) {
    got.emplace_back(data.begin() + i * 18, data.begin() + (i + 1) * 18);
    ASSERT_EQ(keyOf(got.back().data()), keyOf(recs[i].data())) << "record " << i;
  }
  // The same records, each exactly once.
  std::sort(got.begin(), got.end());
  std::sort(recs.begin(), recs.end());
  EXPECT_EQ(got, recs);

  // Descending on sorted input, then ascending again: no quadratic blow-up.
  const RecordKey down[] = {{0, 12, 1}, {12, -2, 1}};
  SortRecords(data, 18, kCount, down);
  for (int i = 1; i < kCount; ++i)
    ASSERT_GE(keyOf(data.data() + (i - 1) * 18), keyOf(data.data() + i * 18));
}

}  // namespace
}  // namespace tw
