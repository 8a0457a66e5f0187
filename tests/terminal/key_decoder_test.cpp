/*
 * Checks how KeyDecoder turns input into key strings: curses key codes through FromKeyCode, typed
 * characters through the static FromChar, Alt combinations through the static FromAltChar, and the
 * escape-sequence table from ExtraKeySequences. Extended keys are compared against
 * ExtendedKey(scanCode), and an empty string means the input gives no key. Bind adds a mapping to
 * one decoder instance, which FromKeyCode then returns.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

// The macro has to be defined before curses.h is included, or the header leaves out its
// wide-character declarations.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <algorithm>
#include <set>

#include "terminal/console.h"

namespace tw {
namespace {

struct CodeCase {
  int keyCode;
  std::string key;
};

// Short alias for ExtendedKey that keeps the case tables compact.
std::string Ext(int scanCode) { return ExtendedKey(scanCode); }

TEST(KeyDecoder, CursesKeyCodes) {
  // Several codes share a result: KEY_A1 and KEY_HOME both give Ext(71), KEY_C3 and KEY_NPAGE give
  // Ext(81), and KEY_SLEFT and KEY_LEFT give Ext(75). KEY_F(37) and KEY_PRINT have no mapping and
  // give "".
  const CodeCase cases[] = {
      {KEY_F(1), Ext(59)},      {KEY_F(10), Ext(68)},       {KEY_F(11), Ext(133)},
      {KEY_F(12), Ext(134)},    {KEY_F(13), Ext(84)},       {KEY_F(25), Ext(94)},
      {KEY_F(49), Ext(104)},    {KEY_HOME, Ext(71)},        {KEY_UP, Ext(72)},
      {KEY_PPAGE, Ext(73)},     {KEY_LEFT, Ext(75)},        {KEY_RIGHT, Ext(77)},
      {KEY_END, Ext(79)},       {KEY_DOWN, Ext(80)},        {KEY_NPAGE, Ext(81)},
      {KEY_IC, Ext(82)},        {KEY_DC, Ext(83)},          {KEY_BTAB, Ext(15)},
      {KEY_A1, Ext(71)},        {KEY_C3, Ext(81)},          {KEY_SLEFT, Ext(75)},
      {KEY_ENTER, "\r"},        {KEY_BACKSPACE, "\b"},      {KEY_F(37), ""},
      {KEY_PRINT, ""},
  };
  KeyDecoder decoder;
  for (const auto& c : cases) EXPECT_EQ(decoder.FromKeyCode(c.keyCode), c.key) << c.keyCode;
}

TEST(KeyDecoder, BoundCodesWin) {
  KeyDecoder decoder;
  // The code gives "" before Bind, so the later result can only come from the binding.
  EXPECT_EQ(decoder.FromKeyCode(0x4001), "");
  decoder.Bind(0x4001, scan::kCtrlLeft);
  EXPECT_TRUE(decoder.IsBound(0x4001));
  // kCtrlLeft comes out as Ext(115), the same code the extra sequence "\033[1;5D" gives below.
  EXPECT_EQ(decoder.FromKeyCode(0x4001), Ext(115));
}

// CR and LF both become "\r", DEL and BS both become "\b", and NUL gives no key. Some non-ASCII
// characters become one byte (é becomes 0x82, ─ becomes 0xC4), while ☺ and U+4E2D give "".
TEST(KeyDecoder, TypedCharacters) {
  const struct {
    char32_t ch;
    std::string key;
  } cases[] = {
      {U'a', "a"},    {U'Q', "Q"},        {U'\r', "\r"},      {U'\n', "\r"},
      {U'\t', "\t"},  {U'\x1B', "\x1B"},  {U'\x7F', "\b"},    {U'\b', "\b"},
      {U'\x03', "\x03"}, {U'\0', ""},     {U'é', "\x82"},     {U'ü', "\x81"},
      {U'─', "\xC4"}, {U'\u00A0', "\xFF"}, {U'☺', ""},        {U'\u4E2D', ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeyDecoder::FromChar(c.ch), c.key) << static_cast<unsigned>(c.ch);
}

// Letters fold to one code ('d' and 'D' both give kAltD). Digits 1 to 9 give 120 to 128, and 0,
// '-' and '=' give 129 to 131.
TEST(KeyDecoder, AltCombinations) {
  const struct {
    char32_t ch;
    int scanCode;
  } cases[] = {
      {U'd', scan::kAltD}, {U'D', scan::kAltD}, {U'c', scan::kAltC}, {U'r', scan::kAltR},
      {U'q', scan::kAltQ}, {U'm', scan::kAltM}, {U'1', 120},         {U'9', 128},
      {U'0', 129},         {U'-', 130},         {U'=', 131},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeyDecoder::FromAltChar(c.ch), Ext(c.scanCode)) << static_cast<char>(c.ch);
  EXPECT_EQ(KeyDecoder::FromAltChar(U'['), "");
  EXPECT_EQ(KeyDecoder::FromAltChar(U'\x1B'), "");
}

TEST(KeyDecoder, ExtraSequencesCoverXtermAndTmuxKeys) {
  const struct {
    std::string_view sequence;
    int scanCode;
  } expected[] = {
      {"\033[1;5D", 115}, {"\033[1;5C", 116}, {"\033[1;5F", 117}, {"\033[1;5H", 119},
      {"\033[1~", 71},    {"\033[4~", 79},    {"\033OH", 71},     {"\033[Z", 15},
      {"\033OP", 59},     {"\033[21~", 68},   {"\033[2~", 82},    {"\033[3~", 83},
  };
  auto table = ExtraKeySequences();
  for (const auto& e : expected) {
    auto it = std::find_if(table.begin(), table.end(),
                           [&](const KeySequence& k) { return k.sequence == e.sequence; });
    // The ASSERT ends the test before the end iterator is dereferenced. substr(1) drops the ESC so
    // the message can be read.
    ASSERT_NE(it, table.end()) << e.sequence.substr(1);
    EXPECT_EQ(it->scanCode, e.scanCode) << e.sequence.substr(1);
  }
  std::set<std::string_view> seen;
  // Every entry must start with ESC, and set::insert returning false flags a sequence listed
  // twice.
  for (const KeySequence& k : table) {
    EXPECT_EQ(k.sequence.substr(0, 1), "\033");
    EXPECT_TRUE(seen.insert(k.sequence).second) << k.sequence.substr(1) << " twice";
  }
}

}  // namespace
}  // namespace tw
