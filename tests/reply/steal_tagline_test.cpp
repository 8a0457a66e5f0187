// The reader's steal-tagline command: the tagline at the end of the message
// on screen, edited in a field and appended to "tarnwick.tag".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader_fixture.h"

namespace tw::test {
namespace {

struct StealCase {
  const char* name;
  std::vector<std::string> lastLines;  // the end of the message
  std::string typed;                    // keys in the edit field
  std::string fileAfter;                // "tarnwick.tag" after the command
};

class StealTaglineCases : public ReaderTest, public ::testing::WithParamInterface<StealCase> {};

TEST_P(StealTaglineCases, AppendsWhatTheFieldHolds) {
  const StealCase& c = GetParam();
  Conference(1, "General");
  std::vector<std::string> lines{"Hello there.", ""};
  lines.insert(lines.end(), c.lastLines.begin(), c.lastLines.end());
  TextMessage(1, lines);
  OpenConference(1);
  files.ChangeDrive("C:");
  files.ChangeDir("\\");
  dir.Write("tarnwick.tag", "Old tagline\r\n");
  tc.term.Key("t", 0.2);
  tc.term.Keys(c.typed);
  tc.term.Key("c", 0.5);
  Read();
  EXPECT_EQ(dir.Read("tarnwick.tag"), c.fileAfter);
  // The field's window is gone and the message is on screen again.
  EXPECT_EQ(LastText(3, 12, 4), "Text");
}

INSTANTIATE_TEST_SUITE_P(
    Reader, StealTaglineCases,
    ::testing::Values(
        StealCase{"OwnTaglineLine", {"---", " * Tarnwick v1.0 * Home is where the modem is"}, "\r",
                  "Old tagline\r\nHome is where the modem is\r\n"},
        StealCase{"MegaMail", {"---", "\xFE MegaMail 2.1: A quiet line"}, "\r", "Old tagline\r\n A quiet line\r\n"},
        StealCase{"NoTearLineGivesAnEmptyField", {"Bye."}, "Typed\r", "Old tagline\r\nTyped\r\n"},
        StealCase{"EscAddsNothing", {"---", " * Tarnwick v1.0 * Not this one"}, "\x1b", "Old tagline\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// After the steal the message is shown again from its first line, as after
// every command that puts a window over it.
TEST_F(ReaderTest, StealTaglineShowsTheMessageFromLineOne) {
  Conference(1, "General");
  std::vector<std::string> lines = NumberedLines(40);
  lines.push_back("---");
  lines.push_back(" * Tarnwick v1.0 * Long one");
  TextMessage(1, lines);
  OpenConference(1);
  files.ChangeDrive("C:");
  files.ChangeDir("\\");
  tc.term.Scan(scan::kPgDn, 0.2).Key("t", 0.2).Key("\r", 0.2).Key("c", 0.5);
  Read();
  ASSERT_NE(FirstWith(6, 2, "Line 18 "), nullptr);
  EXPECT_EQ(dir.Read("tarnwick.tag"), "Long one\r\n");
  EXPECT_EQ(LastText(6, 2, 8), "Line 1  ");
}

}  // namespace
}  // namespace tw::test
