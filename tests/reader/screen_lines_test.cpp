// The message text in the reader's window: long lines wrapped at a word
// boundary with paging and "[Line N]" counting the rows, network control
// lines left out on screen but kept by Save, tabs, and which lines are drawn
// in the quote colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "reader/screen_lines.h"
#include "reader_fixture.h"

namespace tw {
// Readable failures for the rows of ScreenLinesOf.
void PrintTo(const ScreenLine& line, std::ostream* os) {
  *os << (line.quote ? "quote " : "") << '"' << line.text << '"';
}
}  // namespace tw

namespace tw::test {
namespace {

using Rows = std::vector<std::string>;

// 200 characters; at 78 columns it breaks after "hundred" and "through".
const std::string kLong200 =
    "Packets from today's boards carry long lines: this one runs to two hundred characters, so the reader has to "
    "wrap it at a word boundary and page through the rows it makes, keeping all its words intact.";
const Rows kLong200Rows = {
    "Packets from today's boards carry long lines: this one runs to two hundred",
    "characters, so the reader has to wrap it at a word boundary and page through",
    "the rows it makes, keeping all its words intact.",
};
const std::string kLongQuote =
    "> Quoted text can be long as well: this line needs a second row, drawn in the quote colour too.";
const Rows kLongQuoteRows = {"> Quoted text can be long as well: this line needs a second row, drawn in the",
                             "quote colour too."};

struct WrapCase {
  const char* name;
  std::string line;
  std::size_t width;
  Rows rows;
};

class WrapLineCases : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapLineCases, RowsOfOneLine) { EXPECT_EQ(WrapLine(GetParam().line, GetParam().width), GetParam().rows); }

INSTANTIATE_TEST_SUITE_P(
    Lines, WrapLineCases,
    ::testing::Values(
        WrapCase{"Empty", "", 10, {""}},
        WrapCase{"FitsExactly", "short line", 10, {"short line"}},
        WrapCase{"OneOver", "aaaa bbbbbb", 10, {"aaaa", "bbbbbb"}},
        WrapCase{"SpaceRightAtTheWidth", "aaaaaaaaaa bbb", 10, {"aaaaaaaaaa", "bbb"}},
        WrapCase{"SpacesAtTheBreakDropped", "aaaa    bbbbbbbb", 10, {"aaaa", "bbbbbbbb"}},
        WrapCase{"TrailingSpacesMakeNoRow", "aaaaaaaaaa     ", 10, {"aaaaaaaaaa"}},
        WrapCase{"LongWordBroken", "abcdefghijklmnopqrstuvwxy", 10, {"abcdefghij", "klmnopqrst", "uvwxy"}},
        WrapCase{"LongWordAfterShortOne", "ab abcdefghijklmno cd", 10, {"ab", "abcdefghij", "klmno cd"}},
        WrapCase{"IndentedLongWordKeepsItsIndent", "   abcdefghijkl", 10, {"   abcdefg", "hijkl"}},
        WrapCase{"OnlySpaces", std::string(15, ' '), 10, {std::string(10, ' ')}},
        WrapCase{"Screen78", std::string(78, 'a'), kTextWindowWidth, {std::string(78, 'a')}},
        WrapCase{"Screen79", std::string(72, 'b') + " cccccc", kTextWindowWidth, {std::string(72, 'b'), "cccccc"}},
        WrapCase{"Screen200", kLong200, kTextWindowWidth, kLong200Rows}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExpandTabsTest, EachTabMovesToTheNextMultipleOfEight) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a\tb", "a       b"},
      {"\tindented", "        indented"},
      {"1234567\tx", "1234567 x"},
      {"12345678\tx", "12345678        x"},
      {"\t\t", std::string(16, ' ')},
      {"no tabs", "no tabs"},
  };
  for (const auto& [line, expanded] : cases) EXPECT_EQ(ExpandTabs(line), expanded) << line;
}

// The walker expands tabs on the way and copies the runs between them: its
// rows are those of the expanded line wrapped, at every width.
TEST(RowWalkerTest, TabsExpandedOnTheWayWrapAsTheExpandedLine) {
  const std::vector<std::string> lines = {
      "a\tb",
      "\tindented text that runs on past the width of the window",
      std::string(130, 'x') + "\t" + std::string(40, 'y'),
      "words\tand\ttabs\tmixed with words and more words\t\tend",
      std::string(300, 'z'),
      "trailing tab\t",
  };
  for (const std::string& line : lines)
    for (const std::size_t width : {std::size_t{10}, std::size_t{78}, std::size_t{130}}) {
      RowWalker walker(line, true, width);
      std::vector<std::string> rows;
      std::string row;
      while (walker.Next(row)) rows.push_back(row);
      EXPECT_EQ(rows, WrapLine(ExpandTabs(line), width)) << line.substr(0, 20) << " at " << width;
    }
}

TEST(IsQuoteLineTest, QuoteMarksAndBoxCharactersButNotLetters) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"> quoted", true},
      {"AB> x", true},
      {"12345>", true},
      {"123456>", false},                  // ">" as the seventh character
      {"Caf\x82 au lait", false},          // "Café"
      {"Gr\x94\xE1" "e", false},           // "Größe"
      {"\x80\x81\x9A\xA4\xA5\xAF", false},  // accented letters, "»"
      {"\xE0\xFD", false},                 // Greek letters and "²" above the box range
      {"\xB0 shade", true},
      {"\xB3 boxed", true},
      {"\xC4\xC4 rule", true},
      {"\xDA top", true},
      {"\xDF half", true},
      {"\xFE note", true},
      {"plain", false},
      {"", false},
  };
  for (const auto& [line, quote] : cases) EXPECT_EQ(IsQuoteLine(line), quote) << line;
}

TEST(ScreenLinesOfTest, ControlLinesOutTabsExpandedQuotedRowsKeepTheColour) {
  const std::vector<std::string> lines = {"\x01MSGID: 1:2/3 5e1f2a3b", kLongQuote, "\tplain", "\x01PID: Board 1.0"};
  const std::vector<ScreenLine> expected = {
      {kLongQuoteRows[0], true}, {kLongQuoteRows[1], true}, {"        plain", false}};
  EXPECT_EQ(ScreenLinesOf(lines), expected);
  EXPECT_TRUE(ScreenLinesOf({"\x01" "only control"}).empty());
}

// The rows as they were first made: each line's tabs expanded in a copy of
// it, then wrapped. The text window asks for any run of them from any row.
std::vector<ScreenLine> RowsByCopies(const std::vector<std::string>& lines) {
  std::vector<ScreenLine> rows;
  for (const std::string& line : lines) {
    if (!line.empty() && line.front() == '\x01') continue;
    for (std::string& row : WrapLine(ExpandTabs(line))) rows.push_back({std::move(row), IsQuoteLine(line)});
  }
  return rows;
}

TEST(ScreenRowsAtTest, AnyRunOfRowsFromAnyRowIsWhatTheWholeWrapGives) {
  std::vector<std::string> lines = {kLong200, "", "\x01PID: x", kLongQuote, "\tone\ttab", std::string(200, '\t') + "x",
                                    "a\t" + std::string(100, 'b') + "\t c", std::string(300, ' '), "> q\t" + kLong200};
  // Enough lines for several strides of the index.
  for (int k = 0; k < 150; ++k) lines.push_back(k % 5 ? "Line " + std::to_string(k) : kLong200);
  const std::vector<ScreenLine> expected = RowsByCopies(lines);
  const MessageText text(lines);
  const ScreenRowIndex index = IndexScreenRows(text);
  ASSERT_EQ(index.rowCount, expected.size());
  for (std::size_t first = 0; first <= expected.size(); ++first) {
    const std::size_t count = std::min<std::size_t>(18, expected.size() - first);
    const std::vector<ScreenLine> want(expected.begin() + static_cast<std::ptrdiff_t>(first),
                                       expected.begin() + static_cast<std::ptrdiff_t>(first + count));
    ASSERT_EQ(ScreenRowsAt(text, index, first, 18), want) << "from row " << first;
  }
}

// The index of the rows of 450,000 empty lines is a number per 64 lines:
// rows kept as strings took 40 bytes each, 18 MB.
TEST(ScreenRowsAtTest, TheRowIndexGrowsWithTheLinesByAnEighthOfAByte) {
  constexpr std::size_t kLines = 450000;
  const MessageText text = MessageText::FromText(std::string(kLines, kLineEnd));
  const ScreenRowIndex index = IndexScreenRows(text);
  EXPECT_EQ(index.rowCount, kLines);
  EXPECT_LT(index.MemoryBytes(), kLines / 4);
  EXPECT_EQ(ScreenRowsAt(text, index, kLines - 2, 18), (std::vector<ScreenLine>{{"", false}, {"", false}}));
}

// A 200-character line and a long quoted line followed by 20 short ones make
// 25 rows: the first page shows the wrapped rows, "[More]" and Space pages
// by rows, and the row count decides where the message ends.
TEST_F(ReaderTest, LongLinesWrapAndPagingCountsTheRows) {
  Conference(1, "General");
  std::vector<std::string> lines = {kLong200, kLongQuote};
  for (const std::string& line : NumberedLines(20)) lines.push_back(line);
  TextMessage(1, lines);
  TextMessage(1, {"Second"});
  OpenConference(1);
  tc.term.Key(" ").Key(" ").Key("c");
  Read();
  const int hi = MakeAttribute(settings.highlite.fg, settings.highlite.bg);

  const Screen* first = FirstWith(1, 61, " 1 of 2 ");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(AtLine(*first, 1)) << LineLabelOf(*first);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(first->Text(6 + k, 1, 80), " " + PadField(kLong200Rows[static_cast<std::size_t>(k)], 79)) << k;
    EXPECT_EQ(first->At(6 + k, 2).attr, settings.attr.msg) << k;
  }
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(first->Text(9 + k, 2, 78), PadField(kLongQuoteRows[static_cast<std::size_t>(k)], 78)) << k;
    EXPECT_EQ(first->At(9 + k, 2).attr, hi) << k;
    EXPECT_EQ(first->At(9 + k, 79).attr, hi) << k;
  }
  EXPECT_EQ(first->Text(11, 2, 7), "Line 1 ");
  EXPECT_EQ(first->Text(23, 2, 8), "Line 13 ");
  EXPECT_EQ(first->Text(24, 70, 6), "[More]");

  // Row 18 is "Line 13"; the last row (25) is "Line 20".
  const Screen* last = LastAtLine(18);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Text(6, 2, 8), "Line 13 ");
  EXPECT_EQ(last->Text(13, 2, 8), "Line 20 ");
  EXPECT_EQ(last->Text(14, 2, 78), std::string(78, ' '));
  EXPECT_EQ(last->Text(24, 70, 6), std::string(6, '\xC4'));
  // The next Space leaves the message.
  EXPECT_EQ(ShownPosition(), " 2 of 2   ");
  EXPECT_TRUE(ReadBit(1));
}

// A message of 450,000 empty lines pages like any other: Ctrl-End shows its
// last rows and the line number counts them all.
TEST_F(ReaderTest, AMessageOfManyEmptyLinesPagesToItsEnd) {
  constexpr int kLines = 450000;
  Conference(1, "General");
  std::vector<std::string> lines(kLines);
  lines.back() = "the end";
  TextMessage(1, std::move(lines));
  OpenConference(1);
  tc.term.Scan(scan::kCtrlEnd, 0.5).Key("c", 0.5);
  Read();
  const Screen* last = LastAtLine(kLines - 17);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->Text(23, 2, 8), "the end ");
  EXPECT_EQ(last->Text(22, 2, 8), std::string(8, ' '));
}

TEST_F(ReaderTest, LinesOf78And79Characters) {
  Conference(1, "General");
  TextMessage(1, {std::string(78, 'a'), std::string(72, 'b') + " cccccc", "end"});
  OpenConference(1);
  tc.term.Key("c");
  Read();
  EXPECT_EQ(LastText(6, 1, 80), " " + std::string(78, 'a') + " ");
  EXPECT_EQ(LastText(7, 1, 80), " " + std::string(72, 'b') + std::string(7, ' '));
  EXPECT_EQ(LastText(8, 1, 8), " cccccc ");
  EXPECT_EQ(LastText(9, 1, 5), " end ");
  // Four rows fit on one page.
  EXPECT_EQ(LastText(24, 70, 6), std::string(6, '\xC4'));
}

TEST_F(ReaderTest, ControlLinesAreNotShownButSaveKeepsThem) {
  Conference(1, "General");
  TextMessage(1, {"\x01MSGID: 1:2/3 5e1f2a3b", "Hello", "\x01PID: Board 1.0", "World"});
  OpenConference(1);
  settings.saveName = "C:\\OUT.TXT";
  tc.term.Key("s", 0.5).Key("\r", 0.5).Key("c", 0.5);
  Read();
  const Screen* shown = FirstWith(6, 2, "Hello ");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Text(7, 2, 6), "World ");
  for (int row = 8; row <= 23; ++row) EXPECT_EQ(shown->Text(row, 2, 78), std::string(78, ' ')) << row;
  for (int row = 6; row <= 23; ++row) EXPECT_EQ(shown->RowText(row).find('\x01'), std::string::npos) << row;
  EXPECT_NE(dir.Read("OUT.TXT").find("\x01MSGID: 1:2/3 5e1f2a3b\r\nHello\r\n\x01PID: Board 1.0\r\nWorld\r\n"),
            std::string::npos);
}

TEST_F(ReaderTest, TabsMoveToTheNextMultipleOfEightColumns) {
  Conference(1, "General");
  TextMessage(1, {"a\tb", "\tindented", "1234567\tx", "12345678\tx"});
  OpenConference(1);
  tc.term.Key("c");
  Read();
  const Rows expected = {"a       b", "        indented", "1234567 x", "12345678        x"};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const int row = 6 + static_cast<int>(k);
    EXPECT_EQ(LastText(row, 2, 78), PadField(expected[k], 78)) << row;
    EXPECT_EQ(tc.term.lastScreen.RowText(row).find('\t'), std::string::npos) << row;
  }
}

}  // namespace
}  // namespace tw::test
