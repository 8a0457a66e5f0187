// Kill in the Replies conference: the reply on screen leaves the REP message
// file, its index and the attachment tables; the reader shows the reply now
// at its place (or the last), or goes back to the list when none is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qwk/reply_index.h"
#include "qwk/safe_name.h"
#include "reader_fixture.h"

namespace tw::test {
namespace {

class KillTest : public ReaderTest {
 protected:
  // Stores one reply per subject and opens the Replies conference at position.
  void OpenReplies(const std::vector<std::string>& subjects, int position) {
    Conference(1, "General");
    Messages(1, 1);
    Open();
    for (const std::string& subject : subjects) StoreReply(1, subject);
    BuildConferenceEntries(ctx);
    session.replies.attachments.assign(51, {});
    for (std::size_t k = 1; k <= subjects.size(); ++k) session.replies.attachments[k].name = "FILE" + std::to_string(k);
    session.conference.indexName = std::string(kReplyIndexName);
    session.conference.messageFileName = RepMessageFileName(session.replies.store);
    session.conference.slot = kRepliesSlot;
    session.conference.messagePosition = position;
  }
  std::string ShownSubject() const { return LastText(3, 12, 25); }
};

struct KillCase {
  const char* name;
  int position;
  const char* answer;
  std::string shown;                 // "N of M" from column 61
  std::string subject;               // the reply then shown
  std::vector<std::string> attached;  // attachment names of replies 1 to 3
};

class KillCases : public KillTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillCases, RemoveTheReplyOnScreen) {
  const KillCase& c = GetParam();
  OpenReplies({"First", "Second", "Third"}, c.position);
  tc.term.Key("k", 0.2).Key(c.answer, 0.2).Key("c", 0.5);
  EXPECT_EQ(Read(), PacketExit::ToPacketList);
  EXPECT_EQ(ShownPosition(), c.shown);
  EXPECT_EQ(ShownSubject(), PadField(c.subject, 25));
  for (std::size_t k = 0; k < c.attached.size(); ++k)
    EXPECT_EQ(session.replies.attachments[k + 1].name, c.attached[k]) << k + 1;
  EXPECT_TRUE(session.list.needsRebuild);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, KillCases,
    ::testing::Values(KillCase{"Middle", 2, "y", " 2 of 2   ", "Third", {"FILE1", "FILE3", ""}},
                      KillCase{"Last", 3, "Y", " 2 of 2   ", "Second", {"FILE1", "FILE2", ""}},
                      KillCase{"First", 1, "y", " 1 of 2   ", "Second", {"FILE2", "FILE3", ""}},
                      KillCase{"AnsweredNo", 2, "n", " 2 of 3   ", "Second", {"FILE1", "FILE2", "FILE3"}},
                      KillCase{"Escaped", 2, "\x1b", " 2 of 3   ", "Second", {"FILE1", "FILE2", "FILE3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// After a kill the Index list holds the replies that are stored: its last
// entry is the last reply, and choosing it shows that reply.
TEST_F(KillTest, IndexListAfterAKillShowsWhatIsStored) {
  OpenReplies({"First", "Second", "Third"}, 2);
  tc.term.Key("k", 0.2).Key("y", 0.2).Key("i", 0.5).Scan(scan::kEnd, 0.2).Key("\r", 0.2).Key("c", 0.5);
  EXPECT_EQ(Read(), PacketExit::ToPacketList);
  const Screen* list = LastWith(2, 6, "[ Cnf ]");
  ASSERT_NE(list, nullptr);
  for (int row = 3; row <= 8; ++row) EXPECT_EQ(list->RowText(row).find("Second"), std::string::npos) << row;
  EXPECT_EQ(ShownPosition(), " 2 of 2   ");
  EXPECT_EQ(ShownSubject(), PadField("Third", 25));
}

TEST_F(KillTest, TheMiddleReplyIsCutOutOfTheMessageFile) {
  OpenReplies({"First", "Second", "Third"}, 2);
  const std::string messageFile = RepMessageFileName(session.replies.store);
  const std::string before = ReadWork(messageFile);
  ASSERT_EQ(before.size(), 7u * 128);
  tc.term.Key("k", 0.2).Key("y", 0.2).Key("c", 0.5);
  Read();
  EXPECT_EQ(ReadWork(messageFile), before.substr(0, 3 * 128) + before.substr(5 * 128));
  EXPECT_EQ(session.replies.store.replyCount, 2);
  EXPECT_EQ(ReadWork("reply.ndx").size(), 2u * 5);
}

// A kill that can not write its new message file keeps every reply, its
// index and the attachment tables, and says so.
TEST_F(KillTest, AFailedWriteKeepsEveryReply) {
  OpenReplies({"First", "Second", "Third"}, 2);
  const std::string messageFile = RepMessageFileName(session.replies.store);
  const std::string before = ReadWork(messageFile);
  const std::string index = ReadWork("reply.ndx");
  std::filesystem::create_directory(WorkPath() / "temp.$$$");
  tc.term.Key("k", 0.2).Key("y", 0.2).Key(" ", 0.5).Key("c", 0.5);
  EXPECT_EQ(Read(), PacketExit::ToPacketList);
  EXPECT_EQ(ReadWork(messageFile), before);
  EXPECT_EQ(ReadWork("reply.ndx"), index);
  EXPECT_EQ(session.replies.store.replyCount, 3);
  EXPECT_EQ(session.replies.attachments[2].name, "FILE2");
  EXPECT_EQ(session.replies.attachments[3].name, "FILE3");
  EXPECT_EQ(ShownPosition(), " 2 of 3   ");
  EXPECT_EQ(ShownSubject(), PadField("Second", 25));
  bool told = false;
  for (const Screen& screen : tc.term.screens)
    for (int row = 1; row <= 25 && !told; ++row) told = screen.RowText(row).find("not killed") != std::string::npos;
  EXPECT_TRUE(told);
}

TEST_F(KillTest, KillingTheOnlyReplyRemovesEverythingThatWouldSendIt) {
  OpenReplies({"Only"}, 1);
  const std::string messageFile = RepMessageFileName(session.replies.store);
  const std::string repPacket = BbsFileName(session.data.control.bbsId, ".rep");
  ASSERT_TRUE(WorkExists(messageFile));
  settings.replyDir = "C:\\REP\\";
  dir.Write("REP/" + repPacket, "an earlier REP packet");
  dir.Write("TW$$WORK/attxref.dat", "A1,FILE1\r\n");
  tc.term.Key("k", 0.2).Key("y", 0.2);
  EXPECT_EQ(Read(), PacketExit::ToPacketList);
  EXPECT_EQ(session.replies.store.replyCount, 0);
  EXPECT_FALSE(WorkExists(messageFile));
  EXPECT_FALSE(WorkExists("reply.ndx"));
  EXPECT_FALSE(WorkExists("attxref.dat"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "REP" / repPacket));
}

}  // namespace
}  // namespace tw::test
