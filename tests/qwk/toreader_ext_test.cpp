/*
 * Checks that ToReaderAreas turns AREA lines into conference numbers in file order, in either
 * case, after spaces or tabs and without a final line end, and skips numbers outside 0 to 65535,
 * malformed numbers and other keywords.
 */
#include "qwk/toreader_ext.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

TEST(ToReaderExtTest, AreaLinesGiveTheConferenceNumbers) {
  const struct {
    const char* text;
    std::vector<int> areas;
  } cases[] = {
      {"AREA 1000 aE\r\nAREA 0 aO\r\n", {1000, 0}},
      {"ALIAS JOHN DOE\r\n  area 7 a\nAREA\t2003\tHp\r\n", {7, 2003}},
      {"AREA 65536 a\r\nAREA -1 a\r\nAREA 12x a\r\nAREAS 5\r\nAREA\r\n", {}},
      {"AREA 42", {42}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ToReaderAreas(c.text), c.areas) << c.text;
}

}  // namespace
}  // namespace tw
