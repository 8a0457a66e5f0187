// The Locate command's search text outlives the conference it was typed in.
#include "text/strings.h"
#include "reader_fixture.h"

namespace tw::test {
namespace {

TEST_F(ReaderTest, SearchTextIsOfferedAgainInTheNextConference) {
  Conference(1, "General");
  Conference(2, "Other");
  Messages(1, 3);
  Messages(2, 4);
  Open();
  // General: search for "Subject 3" and leave; the list moves on to Other,
  // where Enter on the offered text finds its message 3. An empty text would
  // have stopped at message 2.
  tc.term.Key("\r", 0.1).Key("l", 0.1).Keys("Subject 3\r", 0.1).Key("c", 0.1);
  tc.term.Key("\r", 0.1).Key("l", 0.1).Key("\r", 0.1).Key("c", 0.1).Key("\x1b", 0.1);
  EXPECT_EQ(Run(), PacketExit::ToPacketList);
  EXPECT_TRUE(tc.term.ScriptEmpty());
  ASSERT_NE(LastWith(1, 61, " 3 of 3 "), nullptr);
  const Screen* other = LastWith(1, 61, " 3 of 4 ");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Text(4, 11, 12), " 2 - Other  ");
  EXPECT_EQ(LastWith(1, 61, " 2 of 4 "), nullptr);
}

}  // namespace
}  // namespace tw::test
