/*
 * Tests LoadTwitList on the fixture's C: drive: a missing or empty file gives no entries, each
 * line becomes one entry as read, and blank lines become a fixed placeholder string.
 */
#include "qwk/twit_list.h"

#include <gtest/gtest.h>

#include "qwk_fixture.h"

namespace tw {
namespace {

class TwitListTest : public test::QwkFixture {};

TEST_F(TwitListTest, MissingOrEmptyFileGivesNoEntries) {
  EXPECT_TRUE(LoadTwitList(files(), "C:\\tarnwick.twt").empty());
  Write("tarnwick.twt", "");
  EXPECT_TRUE(LoadTwitList(files(), "C:\\tarnwick.twt").empty());
}

TEST_F(TwitListTest, LinesAsReadBlankLinesAsPlaceholder) {
  // The length of 33 keeps the embedded NUL in the text; a line of a space, a NUL and a space is
  // treated like the empty line, while the spaces around Spaced are kept.
  Write("tarnwick.twt", std::string("John Doe\r\n\r\n  Spaced  \r\n \0 \r\nLast", 33));
  EXPECT_EQ(LoadTwitList(files(), "C:\\tarnwick.twt"),
            (TwitList{"John Doe", "!#%&(@$^*)", "  Spaced  ", "!#%&(@$^*)", "Last"}));
}

TEST_F(TwitListTest, EveryLineIsAnEntry) {
  // Counts at, just past and far past 50 show that the list is not cut short, and that entry 50
  // and the last entry are both loaded.
  for (const int count : {50, 51, 60, 5000}) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "Twit " + std::to_string(i) + "\r\n";
    Write("tarnwick.twt", text);
    const TwitList list = LoadTwitList(files(), "C:\\tarnwick.twt");
    ASSERT_EQ(list.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(list[50 - 1], "Twit 50");
    EXPECT_EQ(list.back(), "Twit " + std::to_string(count));
  }
}

}  // namespace
}  // namespace tw
