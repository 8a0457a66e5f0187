#include "qwk/rep_headers.h"

#include <gtest/gtest.h>

#include "packet_builder.h"
#include "qwk/message_kludges.h"
#include "temp_dir.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

const fs::path kPackets = fs::path(TW_TEST_SOURCE_DIR) / "qwk" / "packets";
const std::string kLongSubject = "Accents, the euro sign and a Cyrillic word in one text";

TEST(RepHeadersTest, QwkeReplyLinesOnlyForValuesTheHeaderCannotHold) {
  const std::string end(1, kLineEnd);
  EXPECT_EQ(QwkeReplyLines(PadField("ALL", 25), PadField("Short", 25)), "");
  EXPECT_EQ(QwkeReplyLines(std::string(25, 'A'), std::string(25, 'b')), "");
  // The header's copy of a name is upper case: the name as typed is given.
  EXPECT_EQ(QwkeReplyLines(PadField("Ann Smith", 25), PadField("Short", 25)), "To: Ann Smith" + end + end);
  EXPECT_EQ(QwkeReplyLines(std::string(25, 'a'), std::string(25, 'b')), "To: " + std::string(25, 'a') + end + end);
  EXPECT_EQ(QwkeReplyLines("DAVE LONG-NAME-THAT-IS-OVER-TWENTY-FIVE-CHARS   ", PadField("Short", 25)),
            "To: DAVE LONG-NAME-THAT-IS-OVER-TWENTY-FIVE-CHARS" + end + end);
  EXPECT_EQ(QwkeReplyLines(PadField("ALL", 25), kLongSubject), "Subject: " + kLongSubject + end + end);
}

// A reply with a long subject to the message that HEADERS.DAT gives a
// Message-ID gets a section with In-Reply-To; so does a short one to a
// message whose @MSGID kludge gives it; a reply that answers nothing known
// and fits its header gets none.
TEST(RepHeadersTest, SectionsForRepliesWithLongFieldsOrAKnownMessageId) {
  test::TempDir temp;
  const packet::ParseResult qwk = packet::ReadPacketDescription(kPackets / "todays_board.txt");
  ASSERT_TRUE(qwk.ok) << qwk.error;
  ASSERT_TRUE(packet::WritePacketFiles(qwk.description, temp.path()).ok);
  const packet::ParseResult rep = packet::ParsePacketDescription(
      "kind rep\nbbs-id TODAY\n"
      "message\n  conference 0\n  to FRED\n  subject Short one\n  reference 1\n  text\nHi.\n.\nend\n"
      "message\n  conference 7\n  to FRED\n  subject Nothing known\n  reference 99\n  text\nHi.\n.\nend\n"
      "message\n  conference 7\n  to All\n  subject " + kLongSubject + "\n  reference 3\n  qwke yes\n"
      "  text\nMy answer.\n.\nend\n",
      ".");
  ASSERT_TRUE(rep.ok) << rep.error;
  ASSERT_TRUE(packet::WritePacketFiles(rep.description, temp.path()).ok);
  const HeadersDat packetHeaders = ReadHeadersDat(temp.path() / "HEADERS.DAT");

  const std::string text = RepHeadersDatText(temp.path() / "TODAY.msg", temp.path() / "messages.dat", packetHeaders);

  // Block 1 holds the id, each reply two blocks from block 2 on.
  EXPECT_EQ(text, "[80]\r\nTo: FRED\r\nSubject: Short one\r\nIn-Reply-To: <3.d3a3c0e1@enigma-bbs>\r\n\r\n"
                  "[280]\r\nTo: All\r\nSubject: " + kLongSubject +
                      "\r\nIn-Reply-To: <1234.7@vert.synchro.net>\r\n\r\n");
}

TEST(RepHeadersTest, NoRepMessageFileGivesNoText) {
  test::TempDir temp;
  EXPECT_EQ(RepHeadersDatText(temp.path() / "NONE.msg", temp.path() / "messages.dat", HeadersDat()), "");
}

}  // namespace
}  // namespace tw
