#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_console.h"

namespace tw {
namespace {

using test::TestConsole;

// A screen's poll loop as the reader runs it: the mouse, then the keyboard,
// until a key comes; every key redraws row 1.
std::string NextKeyLikeTheReader(TestConsole& t) {
  for (;;) {
    int row = 0, col = 0, buttons = 0;
    t.con.MouseState(row, col, buttons);
    std::string key = t.con.ReadKey();
    if (!key.empty()) return key;
  }
}

// Keys typed ahead are all taken at once: no wait, no time passes and the
// screen reaches the terminal once, when the program runs out of keys.
TEST(InputWait, KeysTypedAheadAreTakenWithoutWaitingOrPresenting) {
  TestConsole t;
  constexpr int kTyped = 300;
  t.term.Keys(std::string(kTyped, '+')).Key("x", 2.0);
  for (int n = 1; n <= kTyped; ++n) {
    EXPECT_EQ(NextKeyLikeTheReader(t), "+");
    t.con.PrintAt("key " + std::to_string(n) + " ", 1, 1, 7);
  }
  EXPECT_EQ(t.clock.Now(), 0.0);
  EXPECT_EQ(t.term.presents, 0);
  EXPECT_TRUE(t.term.waits.empty());
  EXPECT_EQ(NextKeyLikeTheReader(t), "x");
  EXPECT_EQ(t.term.presents, 1);
  EXPECT_EQ(t.term.lastScreen.Text(1, 1, 8), "key 300 ");
  EXPECT_NEAR(t.clock.Now(), 2.0, 1e-9);
}

// How long a wait with nothing to take may last: to the status clock's next
// second, to the next repeat poll while a button is held, and otherwise
// until input comes.
TEST(InputWait, WaitsLastUntilInputOrTheClocksNextSecond) {
  {
    TestConsole t;
    t.clock.Advance(0.3);
    t.con.StatusClock(25, 69, 0x1F, 1);
    const std::string first = t.Text(25, 69, 11);
    t.term.Key("a", 3.5);
    const double due = static_cast<double>(t.clock.Ticks() + 18) / kTicksPerSecond;
    EXPECT_EQ(NextKeyLikeTheReader(t), "a");
    ASSERT_FALSE(t.term.waits.empty());
    EXPECT_NEAR(t.term.waits.front(), due - 0.3, 1e-5);
    // One wake a second, each showing the next second.
    EXPECT_LE(t.term.waits.size(), 5u);
    for (double w : t.term.waits) EXPECT_LE(w, 18 / kTicksPerSecond + 1e-5);
    EXPECT_NE(t.Text(25, 69, 11), first);
  }
  {
    TestConsole t;  // no clock: one wait for the key
    t.term.Key("a", 30.0);
    EXPECT_EQ(NextKeyLikeTheReader(t), "a");
    EXPECT_EQ(t.term.waits, std::vector<double>{kIdleWait});
  }
  {
    TestConsole t;  // a held button is polled for its repeats
    t.term.Mouse(5, 5, 1).Mouse(5, 5, 0, 0.2);
    int row = 0, col = 0, buttons = 0;
    t.con.MouseState(row, col, buttons);
    ASSERT_EQ(buttons, 1);
    while (buttons != 0) t.con.MouseState(row, col, buttons);
    EXPECT_NEAR(t.clock.Now(), 0.2, kPollInterval);
    EXPECT_GE(t.term.waits.size(), 30u);
    for (double w : t.term.waits) EXPECT_EQ(w, kPollInterval);
  }
}

// A loop that reads keys and the mouse by turns gets a queued release at
// once, and a loop that reads keys only still blocks with mouse reports
// queued that it never takes.
TEST(InputWait, QueuedInputForTheOtherLookIsNotWaitedOver) {
  {
    TestConsole t;
    t.term.Click(5, 5, 1, 0.5).Key("a", 3.0);
    int row = 0, col = 0, buttons = 0;
    for (;;) {
      t.con.MouseState(row, col, buttons);
      if (buttons != 0) break;
      ASSERT_TRUE(t.con.ReadKey().empty());
    }
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(t.con.ReadKey().empty());
    t.con.MouseState(row, col, buttons);
    EXPECT_EQ(buttons, 0);
    EXPECT_NEAR(t.clock.Now(), 0.5, 1e-9);
  }
  {
    TestConsole t;
    t.term.Click(5, 5, 1, 0.5).Key("a", 3.0);
    std::string key;
    while ((key = t.con.ReadKey()).empty()) {
    }
    EXPECT_EQ(key, "a");
    EXPECT_LE(t.term.waits.size(), 2u);
  }
}

}  // namespace
}  // namespace tw
