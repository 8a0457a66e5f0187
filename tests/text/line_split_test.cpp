/*
 * Checks SplitLines on CR, LF and CR LF line ends. CR LF counts as one end and LF CR as two. A
 * final line end adds no empty line, and empty text gives no lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/line_split.h"

namespace tw {
namespace {

TEST(SplitLinesTest, EveryLineEndAndTheLastLine) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\rtwo\nthree", {"one", "two", "three"}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two ends, not one
      {"x\r\n\r", {"x", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace tw
