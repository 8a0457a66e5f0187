// The text of a reply: the quoting styles, initials and shown names, the
// route line and header block, the stored reply prepared for editing, and the
// reply text read back with its tear line and tagline line.
#include "reply/reply_text.h"
#include "ui/text_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw::test {
namespace {

using Lines = std::vector<std::string>;

const std::string kTop = "\xDA\xC4 Alpha Beta " + std::string(61, '\xC4') + "\xBF";
const std::string kBottom = "\xC0" + std::string(74, '\xC4') + "\xD9";
const std::string kLong = "   " + std::string(77, 'x');          // 80 characters
const std::string kBlankWithZero = std::string("  \0", 3);         // blank: spaces and a zero byte

std::string Boxed(const std::string& text) { return "\xB3 " + text + std::string(72 - text.size(), ' ') + " \xB3"; }

// A small message: a paragraph, an empty line, a quoted line and a long line,
// a blank line holding a zero byte, a last one-line paragraph; network
// control lines inside the first paragraph and before the last one.
const std::string kMsgId = "\x01MSGID: 1:2/3 5e1f2a3b";
const std::string kPid = "\x01PID: Board 1.0";
const Lines kText = {"  Hello there", "second line", "", "AB> already quoted", kLong, kBlankWithZero, "last"};
const Lines kMessage = {"  Hello there", kMsgId, "second line", "", "AB> already quoted", kLong, kBlankWithZero,
                        kPid, "last"};

struct StyleCase {
  const char* name;
  QuoteStyle style;
  Lines expected;
};

class QuoteStyleTest : public ::testing::TestWithParam<StyleCase> {};

// Every style leaves the control lines out; a paragraph runs on across them.
TEST_P(QuoteStyleTest, QuotesTheMessageByteForByte) {
  QuoteOptions options;
  options.style = GetParam().style;
  options.quoteChar = ">";
  options.initials = "AB";
  options.displayName = "Alpha Beta";
  EXPECT_EQ(QuoteMessageLines(kMessage, options), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, QuoteStyleTest,
    ::testing::Values(
        StyleCase{"All", QuoteStyle::All,
                  {"AB> Hello there", "AB> second line", "", "AB> AB> already quoted", "AB> " + std::string(69, 'x'),
                   kBlankWithZero, "AB> last"}},
        StyleCase{"First", QuoteStyle::First,
                  {"AB> Hello there", "  > second line", "", "AB> AB> already quoted", "  > " + std::string(69, 'x'),
                   kBlankWithZero, "AB> last"}},
        StyleCase{"Paragraph", QuoteStyle::Paragraph,
                  {"   Alpha Beta said:", ">   Hello there", "> second line", "", "   Alpha Beta said:",
                   "> AB> already quoted", "> " + kLong, kBlankWithZero, "   Alpha Beta said:", "> last"}},
        StyleCase{"Gap", QuoteStyle::Gap,
                  {kTop, Boxed("  Hello there"), Boxed("second line"), kBottom, "", kTop,
                   Boxed("AB> already quoted"), Boxed(kLong.substr(0, 72)), kBottom, kBlankWithZero, kTop,
                   Boxed("last"), kBottom}},
        StyleCase{"None", QuoteStyle::None, kText}),
    [](const ::testing::TestParamInfo<StyleCase>& info) { return std::string(info.param.name); });

TEST(QuoteStyleOfTest, TheFirstThreeCharactersChoose) {
  EXPECT_EQ(QuoteStyleOf("NONE"), QuoteStyle::None);
  EXPECT_EQ(QuoteStyleOf("PARAGRAPH"), QuoteStyle::Paragraph);
  EXPECT_EQ(QuoteStyleOf("FIRST"), QuoteStyle::First);
  EXPECT_EQ(QuoteStyleOf("GAP"), QuoteStyle::Gap);
  EXPECT_EQ(QuoteStyleOf("ALL"), QuoteStyle::All);
  EXPECT_EQ(QuoteStyleOf("GA"), QuoteStyle::All);
  EXPECT_EQ(QuoteStyleOf(""), QuoteStyle::All);
}

TEST(QuoteGapTest, ABoxEndingOnABlankLineIsClosedOnce) {
  QuoteOptions options;
  options.style = QuoteStyle::Gap;
  options.displayName = "Alpha Beta";
  EXPECT_EQ(QuoteMessageLines({"text", ""}, options), (Lines{kTop, Boxed("text"), kBottom, ""}));
}

TEST(QuoteGapTest, BordersAre76WideAndALongNameGetsNoFill) {
  EXPECT_EQ(GapTopBorder("Alpha Beta"), kTop);
  EXPECT_EQ(kTop.size(), 76u);
  EXPECT_EQ(GapBottomBorder(), kBottom);
  const std::string name(50, 'N');
  EXPECT_EQ(GapTopBorder(name), "\xDA\xC4 " + name + " " + std::string(29, '\xC4') + "\xBF");
}

TEST(QuoteInitialsTest, FirstLetterAndTheLetterAfterTheFirstSpace) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ALPHA BETA               ", "AB"},
      {"ALPHA BETA GAMMA         ", "AB"},
      {"ALPHA                    ", "A "},  // one word: the padding gives a space
      {"ALPHA", "A "},                      // padded here when the caller did not
      {"123 456                  ", "14"},  // no letters
      {"#                        ", "# "},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "AA"},  // no space at all
      {"", "  "},
  };
  for (const auto& [name, initials] : cases) EXPECT_EQ(QuoteInitials(name), initials) << name;
}

TEST(QuoteDisplayNameTest, LowerCaseWordsCapitalisedAndTheSysopFromControlLine4) {
  struct Case {
    std::string quoteName, sysopLine, shown;
  };
  const std::vector<Case> cases = {
      {"ALPHA BETA               ", "", "Alpha Beta"},
      {"ALPHA BETA GAMMA         ", "", "Alpha Beta Gamma"},
      {"  alpha  ", "", "Alpha"},
      {"O'NEIL MARY-ANN", "", "O'neil Mary-ann"},
      {"123 #4", "", "123 #4"},
      {std::string("\0SYSOP  ", 8), "JOHN Q. PUBLIC, Sysop", "John Q. Public"},
      {"sYsOp", "JANE DOE", "Jane Doe"},
      {"SYSOP", "  jane  doe ,x", "Jane  Doe"},
      {"SYSOPS", "JANE DOE", "Sysops"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteDisplayName(c.quoteName, c.sysopLine), c.shown) << c.quoteName;
}

class QuotedReplyTest : public ::testing::Test {
 protected:
  QuotedReplyTest() {
    reader.messageLines = {"Hello", "", "World"};
    reader.routeLine = "->1/2";
    settings.quoteType = "FIRST";
    settings.quoteChar = "|";
    source.quoteName = "ALPHA BETA               ";
    source.routeFlag = "YES";
    source.sysopLine = "JOHN DOE,Sysop";
    source.headerBlock = {"=====", " BBS Name: Board", "-----"};
  }
  ReaderState reader;
  Settings settings;
  QuotedReplySource source;
};

TEST_F(QuotedReplyTest, RouteLineThenHeaderBlockThenQuotedText) {
  settings.hdrInReply = "YES";
  EXPECT_EQ(QuotedReplyLines(reader, settings, source),
            (Lines{"->1/2", "", "=====", " BBS Name: Board", "-----", "", "AB| Hello", "", "AB| World"}));
}

TEST_F(QuotedReplyTest, NoRouteLineWhenRouteIsOffOrNoneWasCaptured) {
  source.routeFlag = "NO";
  EXPECT_EQ(QuotedReplyLines(reader, settings, source), (Lines{"AB| Hello", "", "AB| World"}));
  source.routeFlag = "YES";
  reader.routeLine.clear();
  EXPECT_EQ(QuotedReplyLines(reader, settings, source), (Lines{"AB| Hello", "", "AB| World"}));
}

TEST_F(QuotedReplyTest, HeaderBlockOnlyWhenHeaderInReplyIsOn) {
  source.routeFlag = "NO";
  settings.hdrInReply = "NO";
  EXPECT_EQ(QuotedReplyLines(reader, settings, source).front(), "AB| Hello");
  settings.hdrInReply = "Y";
  EXPECT_EQ(QuotedReplyLines(reader, settings, source).front(), "=====");
}

TEST_F(QuotedReplyTest, TheSysopIsShownByTheNameOfControlLine4) {
  source.routeFlag = "NO";
  source.quoteName = "SYSOP                    ";
  settings.quoteType = "PAR";
  EXPECT_EQ(QuotedReplyLines(reader, settings, source),
            (Lines{"   John Doe said:", "| Hello", "", "   John Doe said:", "| World"}));
}

TEST(EditedReplyLinesTest, TheOldTearAndTaglineLinesAreDropped) {
  EXPECT_EQ(EditedReplyLines({"Hi", "---", " * Tarnwick v1.0 * old tag", "after"}), (Lines{"Hi", "after"}));
  // A "---" not followed by the program's tagline line stays, also at the end.
  EXPECT_EQ(EditedReplyLines({"a", "---", "b", "---"}), (Lines{"a", "---", "b", "---"}));
  // A tagline line of this program goes wherever it stands.
  EXPECT_EQ(EditedReplyLines({"* Tarnwick v0.9 * x", "kept"}), (Lines{"kept"}));
}

// The text the editor saved: a Ctrl-Z is an end mark only as the very last
// byte; inside the text it is a character, and nothing after it is lost.
TEST(SplitReplyLinesTest, OnlyALastCtrlZEndsTheText) {
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"a\r\nb\x1a", {"a", "b"}},
      {"a\r\n\x1a", {"a"}},
      {"a\x1a\r\nb\r\n", {"a\x1a", "b"}},
      {"a\r\n\x1a\r\nafter\r\n", {"a", "\x1a", "after"}},
      {"x\x1a\x1a", {"x\x1a"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitReplyLines(c.bytes), c.lines) << c.bytes;
}

TEST(SplitTextLinesTest, LinesEndAtCrLfCrOrLf) {
  EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitTextLines("a\r\n"), (Lines{"a"}));
  EXPECT_EQ(SplitTextLines("a\r\n\r\n"), (Lines{"a", ""}));
  EXPECT_EQ(SplitTextLines("no end"), (Lines{"no end"}));
  EXPECT_EQ(SplitTextLines(""), Lines{});
}

std::string Text(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\xE3';
  return text;
}

TEST(ReplyTextTest, TearLineAndTaglineLineAreAppended) {
  EXPECT_EQ(TaglineLine("Tag"), " * Tarnwick v1.0 * Tag");
  const std::string expected = Text({"Hello", "World", "---", " * Tarnwick v1.0 * Tag"});
  EXPECT_EQ(ReplyTextFromLines({"Hello", "World"}, "Tag"), expected);
  // A text whose last line has no line end reads the same.
  EXPECT_EQ(ReplyTextFromLines(SplitTextLines("Hello\r\nWorld"), "Tag"), expected);
  EXPECT_EQ(ReplyTextFromLines({}, ""), Text({"---", " * Tarnwick v1.0 * "}));
}

TEST(ReplyTextTest, TearLinesOfTheUserAreKept) {
  EXPECT_EQ(ReplyTextFromLines({"a", "---", "b"}, "T"), Text({"a", "---", "b", "---", " * Tarnwick v1.0 * T"}));
  EXPECT_EQ(ReplyTextFromLines({"Hi", "---"}, "T"), Text({"Hi", "---", "---", " * Tarnwick v1.0 * T"}));
}

TEST(ReplyTextTest, TheOtherProgramsTaglineEndsTheTextAndBecomesTheTagline) {
  EXPECT_EQ(ReplyTextFromLines({"Body", "---", "\xFE TLX v1.2 \xFE Their tag", "ignored"}, "Mine"),
            Text({"Body", "---", " * Tarnwick v1.0 * Their tag"}));
  // The mark may stand second; without a later mark the tagline starts at
  // the line's second character.
  EXPECT_EQ(ReplyTextFromLines({"--- ", " \xFE TLX v1"}, "Mine"), Text({"---", " * Tarnwick v1.0 * \xFE TLX v1"}));
  // Beyond the first 8 characters the mark does not count.
  EXPECT_EQ(ReplyTextFromLines({"---", "   \xFE TLX v1"}, "T"),
            Text({"---", "   \xFE TLX v1", "---", " * Tarnwick v1.0 * T"}));
}

TEST(ReplyTextTest, MacrosExpandEachLineAndTheTaglineButNotTheLineAfterATear) {
  const LineExpander expand = [](std::string_view line) {
    std::string out(line);
    if (const std::size_t at = out.find("@X"); at != std::string::npos) out.replace(at, 2, "Y");
    return out;
  };
  EXPECT_EQ(ReplyTextFromLines({"@X", "---", "@X", "@X"}, "@X", expand),
            Text({"Y", "---", "@X", "Y", "---", " * Tarnwick v1.0 * Y"}));
}

TEST(ReplyTextTest, AnEditedReplyGetsTheCurrentTaglineOnce) {
  const Lines stored = {"Text", "---", " * Tarnwick v1.0 * Old", ""};
  EXPECT_EQ(ReplyTextFromLines(EditedReplyLines(stored), "New"), Text({"Text", "", "---", " * Tarnwick v1.0 * New"}));
}

}  // namespace
}  // namespace tw::test
