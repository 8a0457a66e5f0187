// Packets as real boards write them: every departure from the clean form the
// builder can write, opened the way the program opens a packet, and every
// message shown with its whole text through the message display.
#include <map>
#include <set>

#include "console/strings.h"
#include "open_close_fixture.h"
#include "packet_description.h"
#include "qwk/index_file.h"
#include "reader/conference_entries.h"
#include "reader/message_display.h"

namespace tw::test {
namespace {

// A packet of explicit messages in two conferences and generated ones in
// three; the departure under test is added to it.
constexpr std::string_view kBasePacket = R"(bbs-id REALBBS
user JOHN DOE
conference 1 General
conference 2 Coding
conference 3 Trades
message
  conference 1
  to JOHN DOE
  subject A long one
  text
First line.
Second line, a little longer than the first.
.
end
message
  conference 2
  subject Two blocks exactly
  text
0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456
Short.
.
end
generate 60 messages in 3 conferences seed 5
)";

PacketDescription Described(std::string_view departure) {
  const packet::ParseResult parsed =
      packet::ParsePacketDescription(std::string(kBasePacket) + std::string(departure), ".");
  EXPECT_TRUE(parsed.ok) << parsed.error;
  return parsed.description;
}

// What the packet description says every message holds, by message number.
std::map<std::string, std::vector<std::string>> DescribedTexts(const PacketDescription& d) {
  std::map<std::string, std::vector<std::string>> texts;
  packet::ForEachMessage(d, [&texts](const packet::MessageSpec& m) { texts[TrimText(*m.number)] = m.lines; });
  return texts;
}

struct Opened {
  std::vector<std::string> listEntries;
  std::map<std::string, std::vector<std::string>> shown;  // message number -> lines shown
  std::vector<int> conferenceNumbers;
  std::string bbsId;
};

// Builds the conference list and shows every message of every conference.
Opened ShowEverything(PacketContext& ctx) {
  Opened opened;
  PacketSession& packet = ctx.packet;
  BuildConferenceEntries(ctx);
  opened.listEntries = packet.list.entries;
  opened.conferenceNumbers = packet.data.control.conferenceTable.conferenceNumbers;
  opened.bbsId = packet.data.control.bbsId;
  for (const int number : opened.conferenceNumbers) {
    packet.conference.indexName = IndexFileName(number);
    packet.conference.messageFileName = "messages.dat";
    ReaderState reader;
    if (!OpenConferenceFiles(ctx, reader)) continue;
    for (std::int64_t position = 1; position <= reader.conferenceIndex->EntryCount(); ++position) {
      reader.messagePosition = static_cast<int>(position);
      if (!LoadMessage(ctx, reader)) break;
      ShowLoadedMessage(ctx, reader, false);
      opened.shown[TrimText(reader.header.messageNumber)] = reader.messageLines;
    }
    CloseConferenceFiles(reader);
  }
  return opened;
}

class RealBoardPacketsTest : public OpenCloseTest {
 protected:
  Opened OpenAndShow(const PacketDescription& d) {
    MakePacket(d);
    Opened opened;
    bool ran = false;
    const Next next = Open([&](PacketContext& ctx) {
      ran = true;
      opened = ShowEverything(ctx);
      return PacketExit::ToPacketList;
    });
    EXPECT_TRUE(ran) << "the packet did not open";
    EXPECT_EQ(next, Next::PacketList);
    return opened;
  }
};

TEST_F(RealBoardPacketsTest, EveryMessageShowsItsWholeText) {
  struct Case {
    const char* departure;
    std::vector<int> conferences;  // as the list shows them
  };
  const Case cases[] = {
      {"", {1, 2, 3}},
      {"control-list no\n", {1, 2, 3}},
      {"control-list no\ncontrol-screens no\n", {1, 2, 3}},
      {"control-before-count 0\n", {1, 2, 3}},
      {"control-line5 0 ,REALBBS\npacket-date 01/15/24 13:45\n", {1, 2, 3}},
      {"control-line5 0000,REALBBS\n", {1, 2, 3}},
      {"index-files none\n", {1, 2, 3}},
      {"index-files four-digit\nmember-case lower\n", {1, 2, 3}},
      {"index-conference-byte 00\n", {1, 2, 3}},
      {"block-count-offset -1 every 6\n", {1, 2, 3}},
      {"block-count-offset +1 every 5\n", {1, 2, 3}},
      {"block-count-offset -1 every 3\nindex-files none\n", {1, 2, 3}},
      {"padding nul\n", {1, 2, 3}},
      {"compression store\nmember-date 1980-01-01 00:00\nmember-case as-is\n"
       "file headers.dat\n[1]\n.\nfile toreader.ext\nALIAS JOHN\n.\nfile qlr.dat\nx\n.\n",
       {1, 2, 3}},
      // A conference with messages that control.dat does not list.
      {"message\n  conference 7\n  text\nIn seven.\n.\nend\n", {1, 2, 3, 7}},
      {"message\n  conference 7\n  text\nIn seven.\n.\nend\nindex-files none\n", {1, 2, 3, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.departure);
    Start();
    const PacketDescription d = Described(c.departure);
    const Opened opened = OpenAndShow(d);
    EXPECT_EQ(opened.shown, DescribedTexts(d));
    EXPECT_EQ(opened.conferenceNumbers, c.conferences);
    EXPECT_EQ(opened.bbsId, "REALBBS");
  }
}

TEST_F(RealBoardPacketsTest, LastLinesWithoutTheirEndAndOddHeaderBytes) {
  Start();
  const PacketDescription d = Described(R"(padding nul
message
  conference 3
  number \x20\x20\x20\x20\x2099
  status \x20
  to JOHN DOE
  password SECRET
  active FF
  logical 01 00
  last-line-end no
  text
From: A SENDER WITH A VERY LONG NAME INDEED
Subject: A subject far longer than twenty-five characters
@MSGID: 1:2/3 4567abcd
@TZ: 0100

The body, whose last line has no end.
.
end
message
  conference 2
  last-line-end no
  text
Only line, without its end.
.
end
)");
  const Opened opened = OpenAndShow(d);
  const auto texts = DescribedTexts(d);
  EXPECT_EQ(opened.shown, texts);
  ASSERT_TRUE(opened.shown.count("99"));
  EXPECT_EQ(opened.shown.at("99").back(), "The body, whose last line has no end.");
}

// The same packet with and without its index files: the program builds what
// is missing and the conference list is the same, entry for entry.
TEST_F(RealBoardPacketsTest, APacketWithoutIndexesListsLikeOneWithThem) {
  Start();
  const Opened with = OpenAndShow(Described(""));
  const Opened without = OpenAndShow(Described("index-files none\n"));
  EXPECT_EQ(without.listEntries, with.listEntries);
  EXPECT_EQ(without.shown, with.shown);
  // Personal is among the entries: the builder lists messages to the user.
  ASSERT_FALSE(with.listEntries.empty());
  EXPECT_NE(with.listEntries[0].find("Personal"), std::string::npos);
}

}  // namespace
}  // namespace tw::test
