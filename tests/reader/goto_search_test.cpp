// Goto and Locate on builder-made conferences.
#include <filesystem>
#include <fstream>

#include "reader_command_fixture.h"

namespace tw::test {
namespace {

class GotoTest : public ReaderCommandTest {
 protected:
  void SetUp() override {
    for (int k = 1; k <= 12; ++k) Add("SYSOP", "Subject " + std::to_string(k));
    OpenConference();
    Load(3);
  }
};

struct GotoCase {
  const char* name;
  const char* keys;
  int expected;
};

class GotoKeys : public GotoTest, public ::testing::WithParamInterface<GotoCase> {};

TEST_P(GotoKeys, MovesOnlyToAPositionOfTheConference) {
  tc.term.Keys(GetParam().keys);
  GotoMessage(ctx, reader);
  EXPECT_EQ(reader.messagePosition, GetParam().expected);
  EXPECT_FALSE(windows.IsOpen(4));
}

INSTANTIATE_TEST_SUITE_P(Values, GotoKeys,
                         ::testing::Values(GotoCase{"Five", "5\r", 5}, GotoCase{"Twelve", "12\r", 12},
                                           GotoCase{"One", "1\r", 1}, GotoCase{"ZeroStays", "0\r", 3},
                                           GotoCase{"ThirteenStays", "13\r", 3}, GotoCase{"EmptyStays", "\r", 3},
                                           GotoCase{"EscapeStays", "7\x1b", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GotoTest, PromptShowsTheCountAndTheScreenComesBack) {
  const std::string before = tc.Text(13, 1, 80);
  tc.term.Keys("4\r", 0.5);
  GotoMessage(ctx, reader);
  // While the field waited, the prompt was on screen with the count.
  EXPECT_EQ(tc.term.lastScreen.Text(13, 23, 30), "Goto message number (1 - 12) :");
  EXPECT_EQ(tc.Text(13, 1, 80), before);
}

// Counts of every width: the prompt whole, the field after it taking every
// digit of the count, and the window's frame unbroken on the right; a count
// of up to three digits keeps the window of columns 20 to 60.
TEST_F(ReaderCommandTest, GotoWindowFitsTheCount) {
  struct Case {
    std::int64_t count;
    int right;  // the frame's right column
  } cases[] = {{12, 60}, {999, 60}, {1000, 61}, {2500, 61}, {65535, 62}, {2000000, 66}};
  Add("SYSOP", "Only");
  OpenConference();
  for (const Case& c : cases) {
    // An index of count entries; only its length matters to the window.
    const std::filesystem::path index = WorkPath() / "wide.ndx";
    std::ofstream(index, std::ios::trunc).close();
    std::filesystem::resize_file(index, static_cast<std::uintmax_t>(c.count) * kIndexEntrySize);
    reader.conferenceIndex.emplace(index);
    reader.messageCount = reader.conferenceIndex->EntryCount();
    reader.messagePosition = 1;
    // The count typed in full goes to the last message; the screen is seen
    // before the last digit. A field of five digits or fewer ends with Enter,
    // a full one by itself.
    const std::string count = std::to_string(c.count);
    const std::string allButLast = count.substr(0, count.size() - 1);
    tc.term.Keys(allButLast).Key(count.substr(count.size() - 1), 0.5);
    if (count.size() < 5) tc.term.Key("\r");
    GotoMessage(ctx, reader);
    EXPECT_EQ(reader.messagePosition, c.count);
    const Screen& shown = tc.term.lastScreen;
    const std::string prompt = "Goto message number (1 - " + count + ") :";
    EXPECT_EQ(shown.Text(13, 23, static_cast<int>(prompt.size())), prompt);
    // The field stands one blank after the prompt, inside the frame.
    const int fieldCol = 24 + static_cast<int>(prompt.size());
    EXPECT_EQ(shown.Text(13, fieldCol, static_cast<int>(allButLast.size())), allButLast);
    EXPECT_LT(fieldCol + static_cast<int>(count.size()) - 1, c.right);
    EXPECT_EQ(shown.At(11, 20).ch, 201) << c.count;
    EXPECT_EQ(shown.At(11, c.right).ch, 187) << c.count;
    for (int row = 12; row <= 14; ++row) EXPECT_EQ(shown.At(row, c.right).ch, 186) << c.count << " row " << row;
    EXPECT_EQ(shown.At(15, c.right).ch, 188) << c.count;
  }
}

class LocateTest : public ReaderCommandTest {
 protected:
  void SetUp() override {
    Add("SYSOP", "Welcome");                                  // 1
    Add("JOHN SMITH", "Hello");                               // 2
    Add("SYSOP", "Nothing here");                             // 3
    Add("JANE SMYTH", "Hi");                                  // 4
    Add("SYSOP", "Plain", {"first line", "the NEEDLE is here"});  // 5
    Add("SYSOP", "Last");                                     // 6
    OpenConference();
    Load(1);
  }
  int Locate(const std::string& typed) {
    tc.term.Keys(typed + "\r");
    const int bells = tc.term.bells;
    LocateMessage(ctx, reader);
    return tc.term.bells - bells;
  }
};

TEST_F(LocateTest, LowerCaseFindsUpperCaseInTheFromField) {
  EXPECT_EQ(Locate("smith"), 0);
  EXPECT_EQ(reader.messagePosition, 2);
  EXPECT_EQ(ctx.memory.searchText, "smith");
}

TEST_F(LocateTest, QuestionMarkStandsForAnyCharacterAndTheTextIsKept) {
  EXPECT_EQ(Locate("sm?th"), 0);
  EXPECT_EQ(reader.messagePosition, 2);
  Load(2);
  // The kept search text is offered again: Enter alone searches for it.
  EXPECT_EQ(Locate(""), 0);
  EXPECT_EQ(reader.messagePosition, 4);
  EXPECT_EQ(ctx.memory.searchText, "sm?th");
}

TEST_F(LocateTest, FindsTextInTheMessageBody) {
  EXPECT_EQ(Locate("needle is"), 0);
  EXPECT_EQ(reader.messagePosition, 5);
}

TEST_F(LocateTest, NotFoundPlaysTheTuneAndKeepsThePosition) {
  Load(3);
  EXPECT_EQ(Locate("nowhere"), 1);
  EXPECT_EQ(reader.messagePosition, 3);
  EXPECT_FALSE(windows.IsOpen(1));
}

TEST_F(LocateTest, NeverWrapsAndNeverLooksAtTheMessageOnScreen) {
  Load(2);
  EXPECT_EQ(Locate("john"), 1);
  EXPECT_EQ(reader.messagePosition, 2);
}

TEST_F(LocateTest, FromTheLastMessageTheTunePlaysAtOnce) {
  Load(6);
  EXPECT_EQ(Locate("Last"), 1);
  EXPECT_EQ(reader.messagePosition, 6);
}

TEST_F(LocateTest, EmptyTextMovesToTheNextMessage) {
  Load(3);
  EXPECT_EQ(Locate(""), 0);
  EXPECT_EQ(reader.messagePosition, 4);
}

TEST_F(LocateTest, EscLeavesEverything) {
  Load(1);
  tc.term.Keys("smith\x1b");
  LocateMessage(ctx, reader);
  EXPECT_EQ(reader.messagePosition, 1);
  EXPECT_FALSE(windows.IsOpen(1));
}

TEST_F(LocateTest, SearchWindowShowsItsTexts) {
  tc.term.Keys("hello\r", 0.5);
  LocateMessage(ctx, reader);
  const Screen& shown = tc.term.lastScreen;
  EXPECT_EQ(shown.Text(13, 22, 11), "Search for:");
  EXPECT_EQ(shown.Text(11, 18, 19), "[ Alt-C to clear \xFE ");
  EXPECT_EQ(reader.messagePosition, 2);
}

}  // namespace
}  // namespace tw::test
