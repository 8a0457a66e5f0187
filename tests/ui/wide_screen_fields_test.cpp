// Input fields on a screen wider than 80 columns: a field that starts at or
// runs past column 80 keeps to its row, as the centred pop-ups place them.
#include <gtest/gtest.h>

#include <string>

#include "test_console.h"
#include "ui/edit_field.h"
#include "ui/text_in.h"

namespace tw {
namespace {

using test::TestConsole;

constexpr int kAttr = 0x1E;

struct WideCase {
  const char* name;
  int col;  // the field's first column on a screen of 132
};

class WideFields : public ::testing::TestWithParam<WideCase> {
 protected:
  WideFields() {
    tc.term.SetSize(50, 132);
    tc.con.FollowTerminalSize();
  }
  TestConsole tc;
};

TEST_P(WideFields, TextInKeepsToItsRow) {
  const int col = GetParam().col;
  tc.term.Keys("12345\r");
  tc.con.Locate(25, col);
  std::string text;
  int exit = -1;
  TextIn(tc.con, text, 5, true, true, exit, kAttr);
  EXPECT_EQ(text, "12345");
  EXPECT_EQ(tc.Text(25, col, 5), "12345");
  for (int c = col; c < col + 5; ++c) EXPECT_EQ(tc.Attr(25, c), kAttr) << c;
  EXPECT_EQ(tc.Text(26, 1, 5), "     ");
}

TEST_P(WideFields, EditFieldAnswersInItsCell) {
  const int col = GetParam().col;
  tc.term.Keys("y");
  std::string answer = "N";
  int used = 0, exit = 0, row = 25, c = col, cursor = col;
  EditField(tc.con, answer, used, exit, false, true, kAttr, 0x70, row, c, cursor);
  EXPECT_EQ(answer, "Y");
  EXPECT_EQ(exit, 'Y');
  EXPECT_EQ(tc.Char(25, col), 'Y');
  EXPECT_EQ(tc.Attr(25, col), kAttr);
}

INSTANTIATE_TEST_SUITE_P(Columns, WideFields,
                         ::testing::Values(WideCase{"AcrossColumn80", 78}, WideCase{"PastColumn80", 92},
                                           WideCase{"AtTheRightEdge", 128}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw
