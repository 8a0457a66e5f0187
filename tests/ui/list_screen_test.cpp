// Screen tests of the list screen: its key table and how it ends.
#include "ui/list_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/keys.h"
#include "test_console.h"

namespace tw::test {
namespace {

// Delay in seconds between scripted keys.
constexpr double kKeyDelay = 0.1;

class ListScreenTest : public ::testing::Test {
 protected:
  TestConsole tc;
  std::vector<std::string> items{"Ann", "Bob", "Cid"};
  ListScreenLayout layout{5, 10, 12, 20, {{"[ label ]", 12}}, 0x70};
  PopupColours colours{0x1E, 0x17, 0x70};

  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) tc.term.Key(key, kKeyDelay);
  }
};

// Run ends only when a table key's action returns kLeave or the user chooses an item. A kStay
// action is handled and the list goes on. A kLeave action makes Run return that key and keep the
// highlight the action set, while Finished stays false. A second Run starts from current 3, and Up
// then Enter return kEnter with current 2. The menu is then taken away, restoring row 6.
TEST_F(ListScreenTest, TableKeysStayOrLeaveAndTheUsersChoiceEndsIt) {
  const std::string before = tc.Row(6);
  int stayed = 0;
  int current = 1;
  const ListKey keys[] = {
      {-scan::kAltD, [&](int&) { ++stayed; return ListStep::kStay; }},
      {-scan::kAltA, [&](int& at) { at = 3; return ListStep::kLeave; }},
  };
  ListScreen screen(tc.con, items, layout, colours);
  Keys({ExtendedKey(scan::kAltD), ExtendedKey(scan::kDown), ExtendedKey(scan::kAltD), "x",
        ExtendedKey(scan::kAltA)});
  EXPECT_EQ(screen.Run(current, keys), -scan::kAltA);
  EXPECT_EQ(stayed, 2) << "a key that stays is handled and the list goes on";
  EXPECT_EQ(current, 3) << "the action's change of the highlight is kept";
  EXPECT_FALSE(screen.Finished());
  EXPECT_NE(tc.Row(5).find("[ label ]"), std::string::npos) << "the label is on the frame";

  Keys({ExtendedKey(scan::kUp), "\r"});
  EXPECT_EQ(screen.Run(current, keys), kEnter);
  EXPECT_TRUE(screen.Finished());
  EXPECT_EQ(current, 2);
  EXPECT_EQ(tc.Row(6), before) << "the menu is taken away";
}

}  // namespace
}  // namespace tw::test
