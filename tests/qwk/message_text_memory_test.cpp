// A message's lines held as one text: the same lines SplitText finds, read
// at any position and in order, and memory that grows with the bytes of the
// message rather than with its number of lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qwk/message_header.h"
#include "qwk/message_text.h"
#include "message_lines.h"

namespace tw::test {
namespace {

const std::string e(1, kLineEnd);

std::vector<std::string> ByLine(const MessageText& text) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < text.size(); ++i) lines.emplace_back(text.Line(i));
  return lines;
}

std::vector<std::string> ByIterator(const MessageText& text) {
  std::vector<std::string> lines;
  for (const std::string& line : text) lines.push_back(line);
  return lines;
}

struct TextCase {
  const char* name;
  std::string text;
};

class FromTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(FromTextCases, GivesTheLinesOfSplitText) {
  const MessageText text = MessageText::FromText(GetParam().text);
  const std::vector<std::string> expected = SplitText(GetParam().text);
  EXPECT_EQ(text.size(), expected.size());
  EXPECT_EQ(LinesOf(text), expected);
  EXPECT_EQ(ByLine(text), expected);
  EXPECT_EQ(ByIterator(text), expected);
  EXPECT_EQ(text.Line(expected.size()), "") << "past the end";
}

std::string ManyLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + (i % 7 == 0 ? "" : " text") + e;
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FromTextCases,
    ::testing::Values(TextCase{"Empty", ""}, TextCase{"OnlyPadding", std::string(128, ' ')},
                      TextCase{"PaddingAndNuls", std::string(60, ' ') + std::string(68, '\0')},
                      TextCase{"OneLine", "Hello" + e + std::string(122, ' ')},
                      TextCase{"EmptyLines", e + e + "x" + e + e},
                      TextCase{"LastLineWithoutEnd", "one" + e + "two  " + std::string(20, ' ')},
                      TextCase{"NoLineEndAtAll", "only text"},
                      TextCase{"PaddingInsideALineKept", "a  " + e + "  b" + e},
                      TextCase{"AcrossManyStrides", ManyLines(1000) + "tail"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageTextTest, LinesGivenOneByOneReadBackTheSame) {
  const std::vector<std::string> lines = {"first", "", "\x01" "control", "> quote", ""};
  MessageText text(lines);
  EXPECT_EQ(LinesOf(text), lines);
  text.Append("more");
  EXPECT_EQ(text.size(), lines.size() + 1);
  EXPECT_EQ(text.Line(lines.size()), "more");
  const MessageText braced{"a", "b"};
  EXPECT_EQ(LinesOf(braced), (std::vector<std::string>{"a", "b"}));
  // A line appended after a last line that came without its line end.
  MessageText taken = MessageText::FromText("x" + e + "y");
  taken.Append("z");
  EXPECT_EQ(LinesOf(taken), (std::vector<std::string>{"x", "y", "z"}));
}

// 450,000 empty lines: a string per line would take sizeof(std::string)
// (32 bytes here) for each, 14 MB; held as one text they take a byte each
// and an eighth of a byte of index.
TEST(MessageTextTest, MemoryGrowsWithTheBytesNotTheLines) {
  constexpr std::size_t kLines = 450000;
  const MessageText text = MessageText::FromText(std::string(kLines, kLineEnd));
  ASSERT_EQ(text.size(), kLines);
  EXPECT_LT(text.MemoryBytes(), kLines + kLines / 4);
  EXPECT_LT(text.MemoryBytes(), kLines * sizeof(std::string) / 16);
  EXPECT_EQ(text.Line(kLines - 1), "");
  // And a long text stays about its own size.
  const std::string words = ManyLines(20000);
  const MessageText wordy = MessageText::FromText(words);
  EXPECT_LT(wordy.MemoryBytes(), words.size() * 5 / 4 + 8192);
}

}  // namespace
}  // namespace tw::test
