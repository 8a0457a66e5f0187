#include <gtest/gtest.h>

#include <cstdint>

#include "test_console.h"
#include "ui/status_line.h"

namespace tw {
namespace {

using test::TestConsole;

// Row 25 is drawn for every message shown; the host's memory figure behind
// it is read at most once a second.
TEST(StatusLine, MemoryFigureIsReadOnceASecond) {
  TestConsole t;
  int reads = 0;
  std::int64_t figure = 1234567;
  t.con.SetMemorySource([&] {
    ++reads;
    return figure;
  });
  for (int message = 0; message < 100; ++message) {
    DrawStatusLine(t.con, "Board", "Tarnwick", 40, 0x1F);
    t.clock.Advance(0.009);
  }
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(t.Text(25, 58, 7), "(1234k)");
  figure = 7654321;
  t.clock.Advance(0.2);
  DrawStatusLine(t.con, "Board", "Tarnwick", 40, 0x1F);
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(t.Text(25, 58, 7), "(7654k)");
}

}  // namespace
}  // namespace tw
