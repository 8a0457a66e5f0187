/*
 * Tests the byte-string helpers: trimming, ASCII-only case mapping and comparison, wildcard search
 * where '?' matches any byte, search backwards, bit strings, and sorting by byte order. FindWild
 * and FindLast return 1-based positions, or 0 for no match. WildSearch is built once from a
 * pattern and only answers whether the pattern occurs; it is checked against FindWild with fixed
 * cases and with seeded pseudo-random inputs. Case folding touches only A–Z and a–z, so bytes
 * above 127 compare as they are.
 */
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
  // The s suffix keeps the embedded NULs in the string. Only blanks and NULs are trimmed, so tabs
  // stay (last case).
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
    // With an unsigned char argument the int overload is used, and it returns 128..255 unchanged.
    EXPECT_EQ(AsciiUpper(static_cast<unsigned char>(b)), b) << b;
  }
  // Key codes: letters change, extended keys (negative) and wide characters
  // outside ASCII do not.
  EXPECT_EQ(AsciiUpper(int{'q'}), 'Q');
  // Negative values are extended key codes and pass through unchanged.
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
  // The embedded NUL is kept and both letters around it are cased, so the copy works on the whole
  // length, not up to the NUL.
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
    // Both argument orders are checked because equality must not depend on which side holds the
    // upper case.
    EXPECT_EQ(EqualsNoCase(c.b, c.a), c.equal) << c.b << " " << c.a;
    EXPECT_EQ(EndsWithNoCase(c.a, c.b), c.endsWith) << c.a << " " << c.b;
  }
}

// Shared by the FindWild, WildSearch and FindLast tables; start and expected are 1-based.
struct WildCase {
  int start;
  const char* text;
  const char* pattern;
  int expected;
};

TEST(FindWild, Table) {
  // Start 3 on "ABCDEF" with "b?d" gives 0 because the only match, at 2, lies before the start. An
  // empty pattern returns the start (5) inside a text but 0 on empty text. A start of 0 or below,
  // or past the end, gives 0.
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
  // An empty pattern matches even empty text here, although FindWild(1, "", "") returns 0.
  EXPECT_TRUE(WildSearch("").In(""));
  EXPECT_TRUE(WildSearch("").In("any"));

  std::uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed makes each run use the same inputs; the
  // upper bits (seed >> 16) are taken because the low bits of such a generator repeat quickly.
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  const std::string alphabet = "aAbB?\xe3 ";
  for (int round = 0; round < 20000; ++round) {
    // Texts are 0 to 39 bytes and patterns 1 to 6, so patterns longer than their text also occur.
    std::string text(next(40), ' ');
    for (char& c : text) c = alphabet[next(static_cast<std::uint32_t>(alphabet.size()))];
    std::string pattern(1 + next(6), ' ');
    for (char& c : pattern) c = alphabet[next(static_cast<std::uint32_t>(alphabet.size()))];
    const bool expected = !text.empty() && FindWild(1, text, pattern) > 0;
    ASSERT_EQ(WildSearch(pattern).In(text), expected) << "'" << text << "' / '" << pattern << "'";
    // With a lead byte: as if it stood before the text.
    const char lead = alphabet[next(static_cast<std::uint32_t>(alphabet.size()))];
    // char + std::string builds the combined text, so In(lead, text) must agree with a plain
    // search in lead + text.
    ASSERT_EQ(WildSearch(pattern).In(lead, text), FindWild(1, lead + text, pattern) > 0)
        << "'" << lead << text << "' / '" << pattern << "'";
  }
}

// Long texts, where sixteen places are looked at a time: letters must meet
// their other case, and no other byte may meet the one 0x20 away from it
// ("@" and "`", "[" and "{", 0xC3 and 0xE3), wherever in the text and the
// pattern they stand, "?" included.
TEST(WildSearch, LongTextsAgreeWithFindWildForBytesThirtyTwoApart) {
  // The alphabet pairs bytes that lie 0x20 apart, so only real letters may meet their other case.
  const std::string alphabet = "aA@`[{?\xc3\xe3 ";
  std::uint32_t seed = 777;
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  for (int round = 0; round < 20000; ++round) {
    // Texts of up to 99 bytes cover several sixteen-place steps and a tail shorter than one step.
    std::string text(next(100), ' ');
    for (char& c : text) c = alphabet[next(static_cast<std::uint32_t>(alphabet.size()))];
    std::string pattern(1 + next(5), ' ');
    for (char& c : pattern) c = alphabet[next(static_cast<std::uint32_t>(alphabet.size()))];
    const bool expected = !text.empty() && FindWild(1, text, pattern) > 0;
    ASSERT_EQ(WildSearch(pattern).In(text), expected) << "'" << text << "' / '" << pattern << "'";
  }
  // A hit only at the very end of a long text, and one just after a
  // sixteen-place step.
  const std::string filler(70, 'x');
  EXPECT_TRUE(WildSearch("q?Z").In(filler + "QyZ"));
  // "QyZ"[0] is 'Q', so the text ends in "Qy": the match is cut short by the end of the text.
  EXPECT_FALSE(WildSearch("q?Z").In(filler + "QyZ"[0] + std::string("y")));
  // Seventeen backticks put "@B" just after the first sixteen places; a backtick must not stand
  // for '@'.
  EXPECT_TRUE(WildSearch("@b").In(std::string(17, '`') + "@B" + filler));
  EXPECT_FALSE(WildSearch("@b").In(std::string(17, '`') + "`B" + filler));
}

// A start of -1 searches from the end, and a start past the end is clamped to it ("abab" at 100
// gives 3). The answer is the last match beginning at or before the start; for example, "\\" in
// "C:\QWK\IN\" from 9 gives 7. Starts of 0 or below -1, and an empty pattern, give 0.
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

TEST(BitString, SetAndTest) {
  std::string bits(2, '\0');
  // Bits count from the top bit of the first byte: bit 9 is 0x40 in byte 1, and bit 0 is 0x80 in
  // byte 0.
  SetBit(bits, 9, 1);
  EXPECT_EQ(bits, "\0\x40"s);
  EXPECT_FALSE(TestBit(bits, 16));
  EXPECT_TRUE(TestBit(bits, 9));
  EXPECT_FALSE(TestBit(bits, 8));
  // Any non-zero value sets the bit.
  SetBit(bits, 0, 5);
  EXPECT_EQ(static_cast<unsigned char>(bits[0]), 128);
  // Bits outside the string are ignored, and the string never grows.
  SetBit(bits, 16, 1);  // beyond the string: nothing
  SetBit(bits, -1, 1);
  EXPECT_EQ(bits.size(), 2u);
  EXPECT_FALSE(TestBit(bits, -1));
  SetBit(bits, 9, 0);
  SetBit(bits, 0, 0);
  EXPECT_EQ(bits, "\0\0"s);
  // 125 bytes hold exactly 1000 bits, so bit 999 is the last one and bit 1000 reads as clear.
  std::string all(125, '\0');
  for (int b = 0; b < 1000; ++b) SetBit(all, b, 1);
  EXPECT_EQ(all, std::string(125, '\xff'));
  EXPECT_TRUE(TestBit(all, 999));
  EXPECT_FALSE(TestBit(all, 1000));
}

TEST(LastUsed, Positions) {
  // LastUsed gives the 1-based index of the last non-empty string. subspan(1) sees "a", "", "b",
  // "", "" and gives 3; first(2) sees "", "a" and gives 2; all-empty or no strings give 0.
  std::vector<std::string> a{"", "a", "", "b", "", ""};
  EXPECT_EQ(LastUsed(std::span<const std::string>(a).subspan(1)), 3);
  EXPECT_EQ(LastUsed(std::span<const std::string>(a).subspan(4)), 0);
  EXPECT_EQ(LastUsed(std::span<const std::string>(a).first(2)), 2);
  EXPECT_EQ(LastUsed({}), 0);
}

TEST(SortStrings, UnsignedBytesPrefixFirst) {
  std::vector<std::string> a{"b", "a", "ab", "B"};
  // Order is by unsigned byte, so 'B' (0x42) comes before 'a' and a prefix comes before its longer
  // strings. true reverses the order.
  SortStrings(a, false);
  EXPECT_EQ(a, (std::vector<std::string>{"B", "a", "ab", "b"}));
  SortStrings(a, true);
  EXPECT_EQ(a, (std::vector<std::string>{"b", "ab", "a", "B"}));
  std::vector<std::string> high{"\x80", "z", "", "\xff", "\x01"};
  SortStrings(high, false);
  EXPECT_EQ(high, (std::vector<std::string>{"", "\x01", "z", "\x80", "\xff"}));
  std::vector<std::string> part{"d", "c", "b", "a"};
  // Only the span's two middle elements are sorted; the ends stay in place.
  SortStrings(std::span(part).subspan(1, 2), false);
  EXPECT_EQ(part, (std::vector<std::string>{"d", "b", "c", "a"}));
}

TEST(SortStrings, LargeAndSortedInputs) {
  std::vector<std::string> a;
  // Only 977 distinct values among 100000 strings give many duplicates. std::sort is the
  // reference, which agrees with byte order for these ASCII strings.
  for (int i = 0; i < 100000; ++i) a.push_back(std::to_string(i % 977) + "x");
  std::vector<std::string> expected = a;
  std::sort(expected.begin(), expected.end());
  SortStrings(a, false);
  EXPECT_EQ(a, expected);
  SortStrings(a, false);  // already sorted
  EXPECT_EQ(a, expected);
  std::vector<std::string> same(50000, "same");
  // Sorting equal strings in reverse must leave them unchanged.
  SortStrings(same, true);
  EXPECT_EQ(same[0], "same");
}

}  // namespace
}  // namespace tw
