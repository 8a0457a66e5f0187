// Goto and Locate on builder-made conferences.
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
