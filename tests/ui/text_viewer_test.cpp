// The text viewer: "@X" colours cell by cell, ANSI screens through the
// program's renderer, paging of long files, and the screen put back.
#include "ui/text_viewer.h"

#include <gtest/gtest.h>

#include <string>

#include "conference_list_fixture.h"

namespace tw::test {
namespace {

// Keys arrive a moment apart, so each wait presents the screen first.
constexpr double kKeyDelay = 0.1;

constexpr const char* kPagePrompt = "Press any key to continue or <Esc> to exit";
constexpr const char* kEndPrompt = "Press any key to continue...        ";

class TextViewerTest : public ConferenceListTest {
 protected:
  void File(const std::string& name, const std::string& content) {
    description.files.push_back({name, content});
  }
  void View(const std::string& name) { ShowTextFile(tc.con, files, std::string(kWork) + name); }
  // The screens shown while the viewer waited at a prompt, in order.
  std::vector<Screen> PromptScreens() const {
    std::vector<Screen> found;
    for (const Screen& s : tc.term.screens) {
      const std::string row = s.RowText(25);
      if (row.find(kPagePrompt) != std::string::npos || row.find(kEndPrompt) != std::string::npos)
        if (found.empty() || found.back().RowText(1) != s.RowText(1) ||
            found.back().RowText(25) != s.RowText(25))
          found.push_back(s);
    }
    return found;
  }
};

TEST(ColourCodeTest, DigitsSetBackgroundBlinkAndForeground) {
  struct Case {
    int from;
    char high, low;
    int expected;
  };
  const Case cases[] = {
      {0x07, '1', 'F', 0x1F},  // blue background, white
      {0x1F, '0', 'E', 0x0E},  // black background, yellow
      {0x07, '9', '4', 0x94},  // blinking blue background, red
      {0x94, '2', '4', 0x24},  // a steady background ends the blinking
      {0x1F, 'G', '3', 0x13},  // a bad first digit keeps the background
      {0x1F, '4', 'x', 0x4F},  // a bad second digit keeps the foreground
      {0x1F, 'a', 'b', 0x1F},  // lower case is not a digit here
      {0x1F, '\0', '\0', 0x1F},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ApplyColourCode(c.from, c.high, c.low), c.expected) << c.high << c.low;
}

TEST(TextLinesTest, LineEndsAndCtrlZ) {
  EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd\r\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitTextLines("a\r\n\r\nb\x1agone"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitTextLines("").empty());
  EXPECT_TRUE(IsAnsiText({"plain", "\x1b[2Jx"}));
  EXPECT_FALSE(IsAnsiText({"a", "b", "c", "\x1b[2J"}));
}

TEST_F(TextViewerTest, ColourCodesColourTheCells) {
  File("COLOUR.TXT", "@X1FHello @X0EWorld\r\nnext @X4\r\n");
  Open();
  tc.con.PrintAt("under", 1, 1, 0x30);
  tc.term.Key("\r", kKeyDelay);
  View("COLOUR.TXT");

  const std::vector<Screen> shown = PromptScreens();
  ASSERT_EQ(shown.size(), 1u);
  const Screen& s = shown[0];
  EXPECT_EQ(s.Text(1, 1, 11), "Hello World");
  for (int col = 1; col <= 6; ++col) EXPECT_EQ(s.At(1, col).attr, 0x1F) << col;
  for (int col = 7; col <= 11; ++col) EXPECT_EQ(s.At(1, col).attr, 0x0E) << col;
  // The colour carries over to the next line; a cut-off code ends its line.
  EXPECT_EQ(s.Text(2, 1, 6), "next  ");
  EXPECT_EQ(s.At(2, 1).attr, 0x0E);
  EXPECT_EQ(s.Text(25, 26, 36), kEndPrompt);
  EXPECT_EQ(s.At(25, 26).attr, 0x0F);
  // The screen as it was before.
  EXPECT_EQ(tc.Text(1, 1, 5), "under");
  EXPECT_EQ(tc.Attr(1, 1), 0x30);
}

TEST_F(TextViewerTest, AnsiScreenGoesThroughTheRenderer) {
  File("ANSI.TXT", "first line\r\n\x1b[2J\x1b[1;33;44mBright\x1b[0m plain\r\n");
  Open();
  tc.term.Key("x", kKeyDelay);
  View("ANSI.TXT");

  const std::vector<Screen> shown = PromptScreens();
  ASSERT_EQ(shown.size(), 1u);
  const Screen& s = shown[0];
  EXPECT_EQ(s.Text(1, 1, 12), "Bright plain");
  EXPECT_EQ(s.At(1, 1).attr, 0x1E);
  EXPECT_EQ(s.At(1, 8).attr, 0x07);
  EXPECT_EQ(s.Text(25, 26, 36), kEndPrompt);
  EXPECT_TRUE(tc.term.ScriptEmpty());
}

std::string NumberedLines(int count) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += "Line " + std::to_string(k) + "\r\n";
  return text;
}

TEST_F(TextViewerTest, LongFileIsPaged) {
  File("LONG.TXT", NumberedLines(50));
  Open();
  tc.term.Key(" ", kKeyDelay).Key(" ", kKeyDelay).Key(" ", kKeyDelay);
  View("LONG.TXT");

  const std::vector<Screen> shown = PromptScreens();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].Text(1, 1, 7), "Line 1 ");
  EXPECT_EQ(shown[0].Text(24, 1, 7), "Line 24");
  EXPECT_EQ(shown[0].Text(25, 20, 42), kPagePrompt);
  EXPECT_EQ(shown[1].Text(1, 1, 7), "Line 25");
  EXPECT_EQ(shown[1].Text(24, 1, 7), "Line 48");
  EXPECT_EQ(shown[1].Text(25, 20, 42), kPagePrompt);
  EXPECT_EQ(shown[2].Text(1, 1, 7), "Line 49");
  EXPECT_EQ(shown[2].Text(2, 1, 7), "Line 50");
  EXPECT_EQ(shown[2].Text(3, 1, 7), "       ");
  EXPECT_EQ(shown[2].Text(25, 26, 36), kEndPrompt);
  EXPECT_TRUE(tc.term.ScriptEmpty());
}

TEST_F(TextViewerTest, EscAtThePagePromptEndsAtOnce) {
  File("LONG.TXT", NumberedLines(50));
  Open();
  tc.term.Key("\x1b", kKeyDelay).Key("z", kKeyDelay);
  View("LONG.TXT");

  const std::vector<Screen> shown = PromptScreens();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text(25, 20, 42), kPagePrompt);
  EXPECT_FALSE(tc.term.ScriptEmpty());  // the "z" was never asked for
}

TEST_F(TextViewerTest, ExactlyOnePageNeedsNoPagePrompt) {
  File("PAGE.TXT", NumberedLines(24));
  Open();
  tc.term.Key(" ", kKeyDelay);
  View("PAGE.TXT");

  const std::vector<Screen> shown = PromptScreens();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Text(24, 1, 7), "Line 24");
  EXPECT_EQ(shown[0].Text(25, 26, 36), kEndPrompt);
}

}  // namespace
}  // namespace tw::test
