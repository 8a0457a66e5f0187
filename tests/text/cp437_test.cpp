#include "text/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace tw {
namespace {

// code is an int so the table can use hex literals; the loop casts it to uint8_t.
struct GlyphCase {
  int code;
  char32_t glyph;
};

TEST(Cp437, GlyphsOfChosenCodes) {
  // Codes 0x00 and 0x20 both map to a space, so the uniqueness test below starts at 1.
  const GlyphCase cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x07, U'\u2022'}, {0x0F, U'\u263C'},
      {0x1B, U'\u2190'}, {0x1F, U'\u25BC'}, {0x20, U' '},      {0x41, U'A'},
      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x9E, U'\u20A7'},
      {0xB3, U'\u2502'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xDB, U'\u2588'},
      {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xFA, U'\u00B7'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.glyph) << "code " << c.code;
}

TEST(Cp437, FrameCharactersOfAllStyles) {
  // horizontal, vertical and the four corners of each frame style
  const int codes[] = {196, 179, 218, 191, 192, 217, 205, 186, 201, 187, 200, 188,
                       213, 184, 212, 190, 214, 183, 211, 189};
  const char32_t glyphs[] = {U'─', U'│', U'┌', U'┐', U'└', U'┘', U'═', U'║', U'╔', U'╗', U'╚',
                             U'╝', U'╒', U'╕', U'╘', U'╛', U'╓', U'╖', U'╙', U'╜'};
  // codes and glyphs are parallel arrays, so they must keep the same length and order.
  for (std::size_t i = 0; i < std::size(codes); ++i)
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(codes[i])), glyphs[i]) << codes[i];
}

TEST(Cp437, EveryCodeBut0HasItsOwnGlyphAndMapsBack) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    char32_t g = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(seen.insert(g).second) << "glyph of " << code << " repeats";
    if (code >= 128) {
      auto back = UnicodeToCp437(g);
      // ASSERT so that *back is never read from an empty optional.
      ASSERT_TRUE(back.has_value()) << code;
      EXPECT_EQ(*back, code);
    }
  }
}

TEST(Cp437, ReverseLookupOfAsciiAndUnknown) {
  EXPECT_EQ(UnicodeToCp437(U'a'), std::optional<std::uint8_t>('a'));
  EXPECT_EQ(UnicodeToCp437(U'\r'), std::optional<std::uint8_t>('\r'));
  EXPECT_FALSE(UnicodeToCp437(U'\u4E2D').has_value());
  EXPECT_FALSE(UnicodeToCp437(U'\u20AC').has_value());  // the euro sign is not in CP437
}

TEST(Cp437, TextRoundTripKeepsControlCharacters) {
  // The literal is split after \xE1 so the following 'e' is not taken into the hex escape. Control
  // bytes such as \x01 come through as themselves, not as glyphs.
  std::string cp437 = "Gr\x81\xE1" "e\r\n\xC9\xCD\xBB\t\x01";
  std::string utf8 = Cp437ToUtf8(cp437);
  EXPECT_EQ(utf8, "Gr\u00FC\u00DF" "e\r\n\u2554\u2550\u2557\t\x01");
  EXPECT_EQ(Utf8ToCp437(utf8), cp437);
}

TEST(Cp437, Utf8WithoutCp437FormOrMalformedBecomesQuestionMark) {
  EXPECT_EQ(Utf8ToCp437("a\u20ACb"), "a?b");
  EXPECT_EQ(Utf8ToCp437("x\xC3"), "x?");          // cut short
  EXPECT_EQ(Utf8ToCp437("\xFF" "y"), "?y");       // not a lead byte
  // A cut-short three-byte sequence gives one '?' for each of its two bytes.
  EXPECT_EQ(Utf8ToCp437("\xE2\x94" "z"), "?" "?z");  // lead and continuation, then ASCII
}

// Line characters become '-' or '|', corners become '+', the block becomes '#', 0 becomes a space,
// and an accented letter such as 0x82 becomes '?'.
TEST(Cp437, AsciiStandIns) {
  EXPECT_EQ(Cp437ToAscii('Q'), 'Q');
  EXPECT_EQ(Cp437ToAscii(196), '-');
  EXPECT_EQ(Cp437ToAscii(186), '|');
  EXPECT_EQ(Cp437ToAscii(201), '+');
  EXPECT_EQ(Cp437ToAscii(219), '#');
  EXPECT_EQ(Cp437ToAscii(0), ' ');
  EXPECT_EQ(Cp437ToAscii(0x82), '?');
}

}  // namespace
}  // namespace tw
