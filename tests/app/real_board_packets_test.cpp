// Packets as real boards write them: every departure from the clean form the
// builder can write, opened the way the program opens a packet, and every
// message shown with its whole text through the message display.
#include <map>
#include <set>

#include "text/strings.h"
#include "open_close_fixture.h"
#include "packet_description.h"
#include "qwk/index_file.h"
#include "reader/conference_entries.h"
#include "reader/message_display.h"
#include "message_lines.h"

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
      opened.shown[TrimText(reader.header.messageNumber)] = LinesOf(reader.messageLines);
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

// Conference numbers up to 65535, however the board named their index files
// (whole, padded to four digits, cut to their last three, or none at all):
// every message shows in its own conference with its number and name whole,
// also when a conference whose high byte is above 16 is read first, and the
// list holds the described conferences only.
TEST_F(RealBoardPacketsTest, WideConferenceNumbers) {
  struct Case {
    const char* naming;
    std::vector<int> conferences;
  };
  const Case cases[] = {
      {"index-files four-digit\n", {0, 1, 1000, 65535}},
      {"index-files none\n", {0, 1, 1000, 65535}},
      {"index-files three-digit\n", {1, 1000, 65535}},  // 000.ndx and 535.ndx
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.naming);
    Start();
    std::string text = "bbs-id WIDEBBS\n" + std::string(c.naming);
    for (const int n : c.conferences) text += "conference " + std::to_string(n) + " Name " + std::to_string(n) + "\n";
    for (int k = 1; k <= 2; ++k)
      for (const int n : c.conferences)
        text += "message\n  conference " + std::to_string(n) + "\n  subject In " + std::to_string(n) + "\nend\n";
    const packet::ParseResult parsed = packet::ParsePacketDescription(text, ".");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    MakePacket(parsed.description);
    std::vector<int> listed;
    std::map<int, std::vector<std::string>> shown;  // conference -> what each message showed
    const Next next = Open([&](PacketContext& ctx) {
      PacketSession& packet = ctx.packet;
      BuildConferenceEntries(ctx);
      listed = packet.data.control.conferenceTable.conferenceNumbers;
      // The widest first: its high byte must not make the others' numbers shrink.
      for (auto n = listed.rbegin(); n != listed.rend(); ++n) {
        packet.conference.indexName = IndexFileName(*n);
        packet.conference.messageFileName = "messages.dat";
        ReaderState reader;
        if (!OpenConferenceFiles(ctx, reader)) continue;
        for (int position = 1; position <= reader.conferenceIndex->EntryCount(); ++position) {
          reader.messagePosition = position;
          if (!LoadMessage(ctx, reader)) break;
          ShowLoadedMessage(ctx, reader, false);
          shown[*n].push_back(TrimText(reader.header.subject) + " | " + std::to_string(reader.header.conferenceNumber) +
                              " |" + TrimText(tc.Text(4, 11, 28)));
        }
        CloseConferenceFiles(reader);
      }
      return PacketExit::ToPacketList;
    });
    EXPECT_EQ(next, Next::PacketList);
    EXPECT_EQ(listed, c.conferences);
    std::map<int, std::vector<std::string>> expected;
    for (const int n : c.conferences) {
      const std::string number = std::to_string(n);
      expected[n].assign(2, "In " + number + " | " + number + " |" + number + " - Name " + number);
    }
    EXPECT_EQ(shown, expected);
  }
}

// Boards that list every sub-board send thousands of conferences: control.dat
// lists all 3,000 and the list shows them, with the messages of the few that
// have any; a packet that lists none has more than 400 conferences named by
// its index files alone, and all of them are added.
TEST_F(RealBoardPacketsTest, ThousandsOfConferences) {
  struct Case {
    const char* listing;
    int conferences;
    int every;           // a message in conferences every, 2 * every ...
    const char* prefix;  // of the last conference's name
  } cases[] = {{"", 3000, 100, "Sub-board "}, {"control-list no\n", 450, 1, "Conference "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    Start();
    std::string text = std::string("bbs-id MANYBBS\nindex-files four-digit\n") + c.listing;
    std::vector<int> expected;
    for (int n = 1; n <= c.conferences; ++n) {
      const std::string number = std::to_string(n);
      text += "conference " + number + " Sub-board " + number + "\n";
      if (n % c.every != 0) continue;
      text += "message\n  conference " + number + "\n  text\nIn " + number + ".\n.\nend\n";
    }
    const packet::ParseResult parsed = packet::ParsePacketDescription(text, ".");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    const Opened opened = OpenAndShow(parsed.description);
    ASSERT_EQ(opened.conferenceNumbers.size(), static_cast<std::size_t>(c.conferences));
    EXPECT_EQ(opened.conferenceNumbers.back(), c.conferences);
    EXPECT_EQ(opened.shown, DescribedTexts(parsed.description));
    EXPECT_EQ(opened.shown.size(), static_cast<std::size_t>(c.conferences / c.every));
    ASSERT_EQ(opened.listEntries.size(), static_cast<std::size_t>(c.conferences));
    const std::string last = std::to_string(c.conferences);
    EXPECT_EQ(opened.listEntries.back(), ConferenceEntryText(c.conferences, ConferenceName(c.prefix + last), 1));
  }
}

// A board that sends indexes but no personal.ndx: the messages addressed to
// the user (compared trimmed and without regard to case) make the Personal
// conference; a board's own personal.ndx is taken as it came.
TEST_F(RealBoardPacketsTest, PersonalWithoutPersonalIndex) {
  constexpr std::string_view kMail = R"(bbs-id MAILBBS
user JOHN DOE
conference 1 General
conference 2 Coding
message
  conference 1
  to John Doe
  subject First to me
  personal no
end
message
  conference 2
  to ALL
  subject To everyone
end
message
  conference 2
  to JOHN DOES
  subject Not quite me
end
message
  conference 2
  to JOHN DOE
  subject Second to me
  personal no
end
)";
  struct Case {
    const char* departure;
    std::vector<std::string> personal;  // subjects in Personal
  };
  const Case cases[] = {
      {"", {"First to me", "Second to me"}},
      {"index-files four-digit\n", {"First to me", "Second to me"}},
      // The board chose one: its personal.ndx stands.
      {"message\n  conference 1\n  to ALL\n  subject Chosen\n  personal yes\nend\n", {"Chosen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.departure);
    Start();
    const packet::ParseResult parsed = packet::ParsePacketDescription(std::string(kMail) + c.departure, ".");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    MakePacket(parsed.description);
    std::vector<std::string> entries, subjects;
    Open([&](PacketContext& ctx) {
      BuildConferenceEntries(ctx);
      entries = ctx.packet.list.entries;
      ctx.packet.conference.indexName = "personal.ndx";
      ctx.packet.conference.messageFileName = "messages.dat";
      ReaderState reader;
      if (OpenConferenceFiles(ctx, reader)) {
        for (int position = 1; position <= reader.conferenceIndex->EntryCount(); ++position) {
          reader.messagePosition = position;
          if (!LoadMessage(ctx, reader)) break;
          subjects.push_back(TrimText(reader.header.subject));
        }
        CloseConferenceFiles(reader);
      }
      return PacketExit::ToPacketList;
    });
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0], PseudoEntryText("Personal", static_cast<std::int64_t>(c.personal.size())));
    EXPECT_EQ(subjects, c.personal);
  }
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// A board that cut conference 1000's index name to 100.ndx, listed no
// conference in control.dat and named AREA 1000 in TOREADER.EXT: the list,
// the header rows and the conference table (which the reply form checks
// against) say 1000, never 100.
TEST_F(RealBoardPacketsTest, ToReaderAreasWinOverACutIndexName) {
  const packet::ParseResult parsed =
      packet::ReadPacketDescription(std::filesystem::path(TW_TEST_SOURCE_DIR) / "qwk" / "packets" / "conference_1000.txt");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  Start();
  MakePacket(parsed.description);
  std::vector<int> listed;
  std::vector<std::string> shown;
  bool qwke = false;
  const Next next = Open([&](PacketContext& ctx) {
    PacketSession& packet = ctx.packet;
    qwke = packet.data.qwke;
    BuildConferenceEntries(ctx);
    listed = packet.data.control.conferenceTable.conferenceNumbers;
    for (const int n : listed) {
      packet.conference.indexName = IndexFileName(n);
      packet.conference.messageFileName = "messages.dat";
      ReaderState reader;
      if (!OpenConferenceFiles(ctx, reader)) continue;
      for (int position = 1; position <= reader.conferenceIndex->EntryCount(); ++position) {
        reader.messagePosition = position;
        if (!LoadMessage(ctx, reader)) break;
        ShowLoadedMessage(ctx, reader, false);
        shown.push_back(std::to_string(reader.header.conferenceNumber) + " |" + TrimText(tc.Text(4, 11, 28)));
      }
      CloseConferenceFiles(reader);
    }
    return PacketExit::ToPacketList;
  });
  EXPECT_EQ(next, Next::PacketList);
  EXPECT_TRUE(qwke);
  EXPECT_EQ(listed, std::vector<int>{1000});
  EXPECT_EQ(shown, std::vector<std::string>{"1000 |1000 - Conference 1000"});
}

}  // namespace
}  // namespace tw::test
