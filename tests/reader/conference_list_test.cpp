// The conference list screen: layout, entries, markers, list files, the keys
// and mouse actions, the door requests, Reset, advancing and leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "conference_list_fixture.h"
#include "text/strings.h"
#include "qwk/index_file.h"
#include "qwk/message_header.h"
#include "reader/conference_entries.h"

namespace tw::test {
namespace {

constexpr int kFrameAttr = 0x70;  // CONFHILITE 0 on 7
constexpr int kItemAttr = 0x1F;   // CONFITEM 15 on 1

// ---------------------------------------------------------------- layout

TEST_F(ConferenceListTest, ScreenLayoutCellForCell) {
  Conference(1, "Main Board");
  Conference(5, "General");
  Messages(5, 12);
  Open();
  tc.term.Key("\x1b");
  Run();

  std::string top = "  \x18 \x19 <Enter> selects  <A>dd Conf  <D>rop Conf  <R>eset Flags  <E>nter Message  ";
  EXPECT_EQ(ShownText(1, 1, 80), top);
  for (int col = 1; col <= 80; ++col) {
    const bool letter = (col >= 8 && col <= 12) || col == 25 || col == 37 || col == 50 || col == 65;
    EXPECT_EQ(ShownAttr(1, col), letter ? 30 : 31) << "column " << col;
  }
  // The background outside the frame.
  for (int row : {2, 10, 24}) {
    for (int col : {1, 29, 80}) {
      EXPECT_EQ(Shown().At(row, col).ch, 179) << row << "," << col;
      EXPECT_EQ(ShownAttr(row, col), settings.attr.menuBg);
    }
  }
  EXPECT_EQ(ShownText(25, 1, 21), " Packet: TESTBBS.QWK ");
  EXPECT_EQ(ShownText(25, 34, 13), "Tarnwick v1.0");
  EXPECT_EQ(ShownText(25, 58, 1), "(");
  EXPECT_NE(ShownText(25, 58, 11).find("k)"), std::string::npos);
  EXPECT_EQ(ShownText(25, 71, 1), ":");  // the clock's "hh:mm:ss xm" from column 69
  for (int col : {1, 2, 40, 60, 80}) EXPECT_EQ(ShownAttr(25, col), 31);

  // Two entries: a frame from row 3, column 2 to row 6, column 28.
  EXPECT_EQ(Shown().At(3, 2).ch, 218);
  EXPECT_EQ(Shown().At(3, 28).ch, 191);
  EXPECT_EQ(Shown().At(6, 2).ch, 192);
  EXPECT_EQ(Shown().At(6, 28).ch, 217);
  EXPECT_EQ(Shown().At(4, 2).ch, 179);
  EXPECT_EQ(ShownAttr(3, 2), kFrameAttr);
  // Entry 1 has no messages, so the highlight starts on conference 5.
  EXPECT_EQ(ShownText(4, 3, 25), " 1   Main Board          ");
  EXPECT_EQ(ShownAttr(4, 3), kItemAttr);
  EXPECT_EQ(ShownText(5, 3, 25), " 5   General        (12) ");
  EXPECT_EQ(ShownAttr(5, 3), kFrameAttr);
  EXPECT_EQ(ShownAttr(5, 27), kFrameAttr);
}

// The status line names the packet by its host name, as the packet list
// does, cut before the program's title.
TEST_F(ConferenceListTest, TheStatusLineNamesThePacketByItsHostName) {
  Conference(1, "One");
  Messages(1, 1);
  for (const auto& [host, shown] : {std::pair<std::string, std::string>{"enigma-large.qwk", "enigma-large.qwk"},
                                    {"a-board-with-a-very-long-name.qwk", "a-board-with-a-very-..."}}) {
    dir.Write(host, "packet");
    settings.qwkDir = "C:\\";
    Open();
    const std::vector<std::string> names = files.MatchingNames("C:\\*.QWK", false);
    ASSERT_EQ(names.size(), 1u);
    session.data.packetFileName = TrimText(names[0]);
    tc.term.Key("\x1b", 0.5);
    Run();
    EXPECT_EQ(ShownText(25, 1, 34), " Packet: " + shown + std::string(24 - shown.size(), ' ') + "T") << host;
    std::filesystem::remove(dir.path() / host);
  }
}

struct GeometryCase {
  const char* name;
  int conferences;
  int bottomRow;     // frame's bottom row
  int rightColumn;   // frame's right column
  int lastEntryRow;  // row of the last entry drawn
  int lastEntryCol;
  int lastNumber;  // conference number in that cell
};

class ConferenceListGeometry : public ConferenceListTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(ConferenceListGeometry, ColumnsOfNineteen) {
  const GeometryCase& c = GetParam();
  for (int n = 1; n <= c.conferences; ++n) Conference(n, "Conf " + std::to_string(n));
  Open();
  tc.term.Key("\x1b");
  Run();
  EXPECT_EQ(Shown().At(3, 2).ch, 218);
  EXPECT_EQ(Shown().At(c.bottomRow, 2).ch, 192);
  EXPECT_EQ(Shown().At(c.bottomRow, c.rightColumn).ch, 217);
  EXPECT_EQ(Shown().At(3, c.rightColumn).ch, 191);
  const std::string number = std::to_string(c.lastNumber);
  EXPECT_EQ(ShownText(c.lastEntryRow, c.lastEntryCol, 1 + static_cast<int>(number.size())), " " + number);
  // Past the frame the background goes on.
  if (c.rightColumn < 80) {
    EXPECT_EQ(Shown().At(10, c.rightColumn + 1).ch, 179);
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, ConferenceListGeometry,
                         ::testing::Values(GeometryCase{"Five", 5, 9, 28, 8, 3, 5},
                                           GeometryCase{"Nineteen", 19, 23, 28, 22, 3, 19},
                                           GeometryCase{"Thirty", 30, 23, 53, 14, 28, 30},
                                           GeometryCase{"Sixty", 60, 23, 78, 22, 53, 57}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConferenceListTest, SecondColumnEndsInBlankCells) {
  for (int n = 1; n <= 30; ++n) Conference(n, "Conf " + std::to_string(n));
  Open();
  tc.term.Key("\x1b");
  Run();
  EXPECT_EQ(ShownText(4, 28, 4), " 20 ");
  for (int row = 15; row <= 22; ++row) {
    EXPECT_EQ(ShownText(row, 28, 25), std::string(25, ' ')) << row;
    EXPECT_EQ(ShownAttr(row, 28), kItemAttr);
  }
}

// ---------------------------------------------------------------- entries

TEST(ConferenceEntryText, Layout) {
  struct Case {
    int number;
    const char* name;
    std::int64_t count;
    const char* text;
  } cases[] = {
      {5, "General", 12, " 5   General        (12) "},
      {123, "Programming i", 7, " 123 Programming i   (7) "},
      {42, "Empty", 0, " 42  Empty                "},
      {7, "Big", 999, " 7   Big           (999) "},
      {7, "Many", 1234, " 7   Many          (1234)"},
      // Wide numbers and counts stay whole; the name gives way.
      {7, "Huge", 12345, " 7   Huge         (12345)"},
      {7, "Programming i", 2000000, " 7   Programmin (2000000)"},
      {1000, "Programming i", 12, " 1000 Programming   (12) "},
      {65535, "Programming i", 7, " 65535 Programming   (7) "},
      {65535, "Programming i", 0, " 65535 Programming       "},
      {65535, "Programming i", 2000000, " 65535 Programm (2000000)"},
  };
  for (const Case& c : cases) {
    // Names come from the table already cut to 13.
    const std::string entry = ConferenceEntryText(c.number, c.name, c.count);
    EXPECT_EQ(entry, std::string(c.text).substr(0, 25)) << c.name << " " << c.number << " " << c.count;
    EXPECT_EQ(entry.size(), 25u);
  }
}

TEST(ConferenceEntryText, TheReadMarkerFollowsTheNumber) {
  struct Case {
    int number;
    std::size_t marker;
    const char* marked;
  } cases[] = {
      {5, 4, " 5  \xFEGeneral        (12) "},
      {123, 4, " 123\xFEGeneral        (12) "},
      {1000, 5, " 1000\xFEGeneral       (12) "},
      {65535, 6, " 65535\xFEGeneral      (12) "},
  };
  for (const Case& c : cases) {
    std::string entry = ConferenceEntryText(c.number, "General", 12);
    EXPECT_EQ(MarkerIndex(entry), c.marker) << c.number;
    SetEntryMarker(entry, kAllReadMarker);
    EXPECT_EQ(entry, c.marked);
    // A marker set stays where the next one is looked for.
    EXPECT_EQ(MarkerIndex(entry), c.marker) << c.number;
    SetEntryMarker(entry, ' ');
    EXPECT_EQ(entry, ConferenceEntryText(c.number, "General", 12));
  }
  EXPECT_EQ(MarkerIndex(PseudoEntryText("Replies", 12345)), kMarkerIndex);
}

// Wide numbers and a huge count in a list of three columns: each entry
// fills its 25 cells, the frame stays in line, and the markers show after
// the numbers.
TEST_F(ConferenceListTest, WideNumbersAndCountsKeepTheirCells) {
  Conference(7, "Huge Archive");
  Conference(1000, "Thousand Club");
  Conference(65535, "Last Of All");
  for (int k = 100; k < 136; ++k) Conference(k, "Filler");  // 39 entries: three columns
  Messages(1000, 3);
  Messages(65535, 2);
  description.indexNaming = packet::IndexNaming::kFourDigit;  // 1000.ndx, 65535.ndx
  // Conference 7's index counts 2,000,000 entries (a file with no data
  // written: only its length is read).
  std::ofstream(WorkPath() / "007.ndx").close();
  std::filesystem::resize_file(WorkPath() / "007.ndx", 2000000u * kIndexEntrySize);
  Open();
  session.list.firstBuild = false;  // no sort and no list files of two million entries
  SetBit(session.read.readFlags[4], kVisitedBit, 1);  // 1000
  SetBit(session.read.readFlags[5], kAllReadBit, 1);  // 65535
  tc.term.Key("\x1b");
  Run();
  const std::vector<std::string>& entries = session.list.entries;
  ASSERT_EQ(entries.size(), 39u);
  EXPECT_EQ(entries[0], " 7   Huge Archi (2000000)");
  EXPECT_EQ(entries[37], std::string(" 1000") + kVisitedMarker + "Thousand Clu   (3) ");
  EXPECT_EQ(entries[38], std::string(" 65535") + kAllReadMarker + "Last Of All   (2) ");
  EXPECT_EQ(ShownText(4, 3, 25), entries[0]);
  for (int row = 4; row <= 22; ++row) {
    EXPECT_EQ(Shown().At(row, 2).ch, 179) << row;
    EXPECT_EQ(Shown().At(row, 78).ch, 179) << row;
  }
  EXPECT_EQ(Shown().At(23, 78).ch, 217);
}

// Names longer than 13 characters are shown whole while the list has
// fewer than three columns; the entries grow only as far as the longest
// name needs, and the frame follows them.
TEST_F(ConferenceListTest, FewColumnsShowLongNamesWhole) {
  Conference(1, "Local - Conference One");
  Conference(2, "Local - Two");
  Messages(1, 2);
  Messages(2, 1);
  Open();
  StoreReply(1, "Answer");
  tc.term.Key("\x1b");
  Run();
  EXPECT_EQ(ShownText(4, 3, 35), "     Replies                  (1) " + std::string(1, '\xB3'));
  EXPECT_EQ(ShownText(5, 3, 34), " 1   Local - Conference One   (2) ");
  EXPECT_EQ(ShownText(6, 3, 34), " 2   Local - Two              (1) ");
  EXPECT_EQ(Shown().At(7, 37).ch, 217);  // the frame's corner after 34 cells
}

// A wide number takes its cells beyond the usual three from the name; the
// entries grow by them too, so a long name stays whole.
TEST_F(ConferenceListTest, FewColumnsCountTheCellsOfWideNumbers) {
  Conference(1, "Short");
  Conference(65535, "Local - Last Conference");
  Messages(65535, 2);
  description.indexNaming = packet::IndexNaming::kFourDigit;
  Open();
  tc.term.Key("\x1b");
  Run();
  EXPECT_EQ(ShownText(5, 3, 37), " 65535 Local - Last Conference   (2) ");
  EXPECT_EQ(Shown().At(6, 40).ch, 217);
}

TEST_F(ConferenceListTest, ThreeColumnsKeepEntriesOfTwentyFiveCells) {
  for (int k = 1; k <= 40; ++k) Conference(k, k == 1 ? "Local - Conference One" : "C" + std::to_string(k));
  Messages(1, 1);
  Open();
  tc.term.Key("\x1b");
  Run();
  EXPECT_EQ(ShownText(4, 3, 25), " 1   Local - Confe   (1) ");
}

TEST(ListEntryWidth, GrowsOnlyAsFarAsNeededAndTheScreenAllows) {
  EXPECT_EQ(ListEntryWidth(5, 13), 25);
  EXPECT_EQ(ListEntryWidth(5, 22), 34);
  EXPECT_EQ(ListEntryWidth(5, 200), 76);
  EXPECT_EQ(ListEntryWidth(20, 200), 38);  // two columns share the width
  EXPECT_EQ(ListEntryWidth(39, 200), 25);  // three columns stay as they are
}

TEST(PseudoEntryText, Layout) {
  EXPECT_EQ(PseudoEntryText("Replies", 7), "     Replies         (7) ");
  EXPECT_EQ(PseudoEntryText("Personal", 0), "     Personal        (0) ");
  EXPECT_EQ(PseudoEntryText("Personal", 42), "     Personal       (42) ");
  EXPECT_EQ(PseudoEntryText("Replies", 123), "     Replies        (123)");
  EXPECT_EQ(PseudoEntryText("Replies", 1234), "     Replies       (1234)");
  EXPECT_EQ(PseudoEntryText("Personal", 2000000), "     Personal   (2000000)");
}

TEST_F(ConferenceListTest, RepliesAndPersonalComeFirst) {
  Conference(1, "Main");
  Messages(1, 3);
  packet::MessageSpec mine;
  mine.conference = 1;
  mine.to = "JOHN DOE";
  mine.subject = "For you";
  mine.personal = true;
  Message(mine);
  Open();
  for (int k = 0; k < 7; ++k) StoreReply(1, "Reply " + std::to_string(k));
  tc.term.Key("\x1b");
  Run();
  ASSERT_EQ(session.list.pseudoCount, 2);
  EXPECT_EQ(ShownText(4, 3, 25), "     Replies         (7) ");
  EXPECT_EQ(ShownText(5, 3, 25), "     Personal        (1) ");
  EXPECT_EQ(ShownText(6, 3, 25), " 1   Main            (4) ");
  EXPECT_EQ(session.list.slots, (std::vector<int>{1, 2, 3}));
}

TEST_F(ConferenceListTest, PersonalAloneUsesSlotTwo) {
  Conference(1, "Main");
  packet::MessageSpec mine;
  mine.conference = 1;
  mine.subject = "Hi";
  mine.personal = true;
  Message(mine);
  Open();
  SetBit(session.read.readFlags[2], kVisitedBit, 1);
  tc.term.Key("\x1b");
  Run();
  ASSERT_EQ(session.list.pseudoCount, 1);
  EXPECT_EQ(ShownText(4, 3, 25), std::string("    ") + kVisitedMarker + "Personal        (1) ");
  EXPECT_EQ(session.list.slots.front(), kPersonalSlot);
}

// A message read in Personal is read in its conference, and the other way
// round: the same message is never offered as unread twice.
struct EverywhereCase {
  const char* name;
  const char* keys;
  int readSlotPosition;  // the list position whose messages are marked read afterwards
  std::vector<int> read;
};

class ReadEverywhere : public ConferenceListTest, public ::testing::WithParamInterface<EverywhereCase> {};

TEST_P(ReadEverywhere, MarksTheTwin) {
  Conference(1, "Main");
  for (const char* subject : {"A plain one", "B for you", "C for you too"}) {
    packet::MessageSpec m;
    m.conference = 1;
    m.subject = subject;
    m.personal = subject[0] != 'A';
    Message(m);
  }
  Open();
  tc.term.Keys(GetParam().keys, 0.5).Key("\x1b", 2);
  Run();
  ASSERT_EQ(session.list.pseudoCount, 1);
  const int slot = session.list.slots[static_cast<std::size_t>(GetParam().readSlotPosition - 1)];
  for (int position = 1; position <= 3; ++position) {
    const bool expected =
        std::find(GetParam().read.begin(), GetParam().read.end(), position) != GetParam().read.end();
    EXPECT_EQ(TestBit(session.read.readFlags[static_cast<std::size_t>(slot)], position), expected) << position;
  }
}

INSTANTIATE_TEST_SUITE_P(Reader, ReadEverywhere,
                         ::testing::Values(EverywhereCase{"PersonalMarksTheConference", "\r++", 2, {2, 3}},
                                           EverywhereCase{"ConferenceMarksPersonal", "\t\r+++", 1, {1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unread messages beside the count: from the read marks the packet opens
// with, and again after reading; a conference with none read keeps "(N)".
TEST_F(ConferenceListTest, UnreadCountsStandBesideTheCount) {
  Conference(1, "Main");
  Conference(2, "Other");
  Messages(1, 4);
  Messages(2, 3);
  Open();
  BuildConferenceEntries(ctx);
  ASSERT_EQ(session.list.pseudoCount, 0);
  const auto slotOf = [this](int position) {
    return static_cast<std::size_t>(session.list.slots[static_cast<std::size_t>(position - 1)]);
  };
  SetBit(session.read.readFlags[slotOf(1)], 1, 1);
  SetBit(session.read.readFlags[slotOf(1)], 3, 1);
  session.list.needsRebuild = true;
  // Other (entry 2) is opened, its first message read with "+", and left.
  tc.term.Key("\t", 0.5).Key("\r", 0.5).Key("+", 0.5).Key("c", 0.5).Key("\x1b", 0.5);
  Run();
  const Screen* before = ShownWith(" 2   Other           (3) ", 5);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->Text(4, 3, 25), " 1   Main          (2/4) ");
  EXPECT_EQ(ShownText(4, 3, 25), " 1   Main          (2/4) ");
  EXPECT_EQ(ShownText(5, 3, 25).substr(0, 5), " 2  " + std::string(1, kVisitedMarker));
  EXPECT_EQ(ShownText(5, 3, 25).substr(5), "Other         (2/3) ");
}

TEST(ConferenceEntryTextTest, UnreadTakesCellsFromTheName) {
  EXPECT_EQ(ConferenceEntryText(1, "Main", 4, kListEntryWidth, 4), " 1   Main            (4) ");
  EXPECT_EQ(ConferenceEntryText(1, "Main", 4, kListEntryWidth, 0), " 1   Main          (0/4) ");
  EXPECT_EQ(ConferenceEntryText(12, "A long conference name", 1500, kListEntryWidth, 999),
            " 12  A long co (999/1500)");
}

TEST_F(ConferenceListTest, MarkersFromSlots) {
  for (int n = 1; n <= 4; ++n) {
    Conference(n, "Conf " + std::to_string(n));
    Messages(n, 2);
  }
  Open();
  // Slot 3 visited, slot 4 visited and all read, slot 5 all read only,
  // slot 6 read bits only.
  SetBit(session.read.readFlags[3], kVisitedBit, 1);
  SetBit(session.read.readFlags[4], kVisitedBit, 1);
  SetBit(session.read.readFlags[4], kAllReadBit, 1);
  SetBit(session.read.readFlags[5], kAllReadBit, 1);
  SetBit(session.read.readFlags[6], 1, 1);
  tc.term.Key("\x1b");
  Run();
  const unsigned char expected[] = {0xF9, 0xFE, 0xFE, ' '};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Shown().At(4 + k, 7).ch, expected[k]) << "entry " << k + 1;
}

// ---------------------------------------------------------------- list files

TEST_F(ConferenceListTest, FirstOpeningSortsBySubjectAndWritesTheListFile) {
  Conference(7, "Seven");
  const char* subjects[] = {"Zebra", "RE: apple", "Apple", "(R)Apple"};
  const char* numbers[] = {"10", "11", "12", "9"};
  for (int k = 0; k < 4; ++k) {
    packet::MessageSpec m;
    m.conference = 7;
    m.subject = subjects[k];
    m.number = numbers[k];
    m.from = k == 0 ? "  bad guy " : "ANN";
    m.status = k == 1 ? '*' : ' ';
    Message(m);
  }
  Open();
  twitList = {"BAD GUY"};
  tc.term.Key("\x1b");
  Run();
  // The list alone leaves the index in packet order and writes no list file.
  {
    IndexFile index(WorkPath() / "007.ndx");
    ASSERT_EQ(index.EntryCount(), 4);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(index.BlockNumber(k), k + 1);
  }
  EXPECT_FALSE(WorkExists("007.lst"));

  // Opening the conference sorts it first: Apple 9, RE: apple 11, Apple 12,
  // Zebra 10; blocks 2..5 in packet order.
  tc.term.Key("\r").Key("\x1b", 0.5).Key("\x1b", 0.5);
  Run();
  EXPECT_EQ(ShownText(25, 1, 21), " Packet: TESTBBS.QWK ");
  IndexFile index(WorkPath() / "007.ndx");
  ASSERT_EQ(index.EntryCount(), 4);
  std::vector<int> blocks;
  for (int k = 1; k <= 4; ++k) blocks.push_back(index.BlockNumber(k));
  EXPECT_EQ(blocks, (std::vector<int>{5, 3, 4, 2}));

  MessageFile messages(WorkPath() / "messages.dat");
  std::string expected;
  for (int block : blocks) {
    const MessageHeader h = *messages.ReadHeader(block);
    std::string line = " ";
    line += h.status == '*' ? static_cast<char>(0x9E) : ' ';
    line += h.from.starts_with("  bad") ? static_cast<char>(0xEA) : ' ';
    line += " " + h.messageNumber + h.from.substr(0, 20) + h.to.substr(0, 20) + h.subject.substr(0, 20) + "\r\n";
    expected += line;
  }
  EXPECT_EQ(ReadWork("007.lst"), expected);
  EXPECT_EQ(ReadWork("007.lst").size(), 4u * 73u);
}

TEST_F(ConferenceListTest, MessageSortOffKeepsTheIndex) {
  Conference(7, "Seven");
  for (const char* s : {"Zebra", "Apple"}) {
    packet::MessageSpec m;
    m.conference = 7;
    m.subject = s;
    Message(m);
  }
  settings.messageSort = "NONE";
  Open();
  tc.term.Key("\x1b");
  Run();
  IndexFile index(WorkPath() / "007.ndx");
  EXPECT_EQ(index.BlockNumber(1), 2);
  EXPECT_EQ(index.BlockNumber(2), 3);
}

TEST_F(ConferenceListTest, ReplyListRebuiltEveryBuildOthersOnlyOnTheirFirstOpening) {
  Conference(1, "Main");
  Messages(1, 2, true);
  Open();
  StoreReply(1, "First");
  tc.term.Key("\x1b");
  Run();
  ASSERT_TRUE(WorkExists("reply.lst"));
  EXPECT_EQ(ReadWork("reply.lst").size(), 73u);
  EXPECT_FALSE(WorkExists("personal.lst"));
  EXPECT_FALSE(WorkExists("001.lst"));

  // Replies, Personal, Main: Personal and Main opened once each (the list
  // starts on the entry after the one last open).
  const auto openPersonalAndMain = [this] {
    session.list.position = 1;
    tc.term.Key("\r").Key("\x1b", 0.5).Key("\r").Key("\x1b", 0.5).Key("\x1b", 0.5);
    Run();
  };
  openPersonalAndMain();
  ASSERT_TRUE(WorkExists("personal.lst"));
  ASSERT_TRUE(WorkExists("001.lst"));
  EXPECT_EQ(ReadWork("001.lst").size(), 2u * 73u);
  std::filesystem::remove(WorkPath() / "personal.lst");
  std::filesystem::remove(WorkPath() / "001.lst");

  StoreReply(1, "Second");  // marks the list for a rebuild
  openPersonalAndMain();
  EXPECT_EQ(ReadWork("reply.lst").size(), 2u * 73u);
  EXPECT_EQ(ReadWork("reply.lst").substr(73 + 4, 7), "1      ");
  EXPECT_FALSE(WorkExists("personal.lst"));
  EXPECT_FALSE(WorkExists("001.lst"));
  EXPECT_EQ(ShownText(4, 3, 25), "     Replies         (2) ");
}

// ---------------------------------------------------------------- advancing

struct AdvanceCase {
  const char* name;
  std::vector<std::int64_t> counts;
  int pseudoCount;
  int from;
  int expected;
};

class NextListPositionTest : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(NextListPositionTest, SkipsEntriesWithoutMessages) {
  const AdvanceCase& c = GetParam();
  PacketSession packet;
  packet.list.entries.assign(c.counts.size(), std::string(25, ' '));
  packet.list.counts = c.counts;
  packet.list.pseudoCount = c.pseudoCount;
  EXPECT_EQ(NextListPosition(packet, c.from), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NextListPositionTest,
    ::testing::Values(AdvanceCase{"FirstWithMessagesAfterOpening", {0, 3, 0, 5}, 0, 0, 2},
                      AdvanceCase{"SkipsTheEmptyOne", {0, 3, 0, 5}, 0, 2, 4},
                      AdvanceCase{"Wraps", {0, 3, 0, 5}, 0, 4, 2},
                      AdvanceCase{"PseudoConferenceNeverSkipped", {0, 0, 0}, 1, 2, 1},
                      AdvanceCase{"NoneQualifiesOneRoundThenStays", {0, 0, 0}, 0, 2, 2},
                      AdvanceCase{"NoneQualifiesFromTheStart", {0, 0, 0}, 0, 0, 1},
                      AdvanceCase{"NoEntries", {}, 0, 0, 0},
                      AdvanceCase{"StalePositionPastTheEnd", {4, 0, 0}, 0, 9, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConferenceListTest, TabAndPageDownAdvanceWithWrap) {
  Conference(1, "One");
  Conference(2, "Two");
  Conference(3, "Three");
  Messages(1, 1);
  Messages(3, 1);
  Open();
  tc.term.Key("\t").Key("\t").Scan(81).Key("\x1b");
  Run();
  EXPECT_EQ(session.list.position, 3);  // 1 -> 3 -> 1 -> 3
  EXPECT_EQ(ShownAttr(6, 3), kFrameAttr);
}

TEST_F(ConferenceListTest, ReturningFromAConferenceHighlightsTheNextWithMessages) {
  Conference(1, "One");
  Conference(2, "Two");
  Conference(3, "Three");
  Messages(1, 1);
  Messages(3, 1);
  Open();
  // Open 3, leave the reader: back at 1 after the wrap; then leave the list.
  tc.term.Key("\t").Key("\r").Key("\x1b", 0.5).Key("\x1b", 0.5);
  Run();
  EXPECT_EQ(session.read.position.listPosition, 3);
  EXPECT_EQ(session.list.position, 1);
  EXPECT_EQ(ShownAttr(4, 3), kFrameAttr);
}

// ---------------------------------------------------------------- opening

TEST_F(ConferenceListTest, EnterOpensTheHighlightedEntry) {
  Conference(1, "One");
  Conference(6, "Six");
  Messages(6, 2);
  Open();
  StoreReply(6, "Mine");
  tc.term.Key(" ");
  tc.term.Key("\x1b", 0.5).Key("\x1b", 0.5);  // out of the reader, then out of the list
  Run();
  // Space on Replies (entry 1).
  EXPECT_EQ(session.conference.indexName, "reply.ndx");
  EXPECT_EQ(session.conference.messageFileName, "TESTBBS.msg");
  EXPECT_EQ(session.conference.slot, kRepliesSlot);
  EXPECT_TRUE(session.conference.skipReadOnEntry);
}

TEST_F(ConferenceListTest, OpeningAConferenceHandsOverItsIndexAndSlot) {
  Conference(1, "One");
  Conference(6, "Six");
  Messages(1, 1);
  Messages(6, 2);
  Open();
  tc.term.Scan(80).Key("\r").Key("\x1b", 0.5).Key("\x1b", 0.5);
  Run();
  EXPECT_EQ(session.conference.indexName, "006.ndx");
  EXPECT_EQ(session.conference.messageFileName, "messages.dat");
  EXPECT_EQ(session.conference.slot, 4);
  EXPECT_EQ(session.conference.name.substr(0, 3), "Six");
  EXPECT_EQ(session.read.position.listPosition, 2);
}

// Leaving a conference hands the read state to be kept aside, with the
// bookmark already saying where the user was.
TEST_F(ConferenceListTest, LeavingAConferenceKeepsTheReadStateAside) {
  Conference(1, "One");
  Conference(6, "Six");
  Messages(1, 1);
  Messages(6, 2);
  Open();
  std::vector<int> kept;
  ctx.readStateChanged = [&] { kept.push_back(session.read.position.listPosition); };
  tc.term.Scan(80).Key("\r").Key("\x1b", 0.5).Key("\x1b", 0.5);
  Run();
  EXPECT_EQ(kept, std::vector<int>{2});
}

TEST_F(ConferenceListTest, AConferenceNamedRepliesIsStillAConference) {
  Conference(3, "Replies");
  Messages(3, 1);
  Open();
  tc.term.Key("\r").Key("\x1b", 0.5).Key("\x1b", 0.5);
  Run();
  EXPECT_EQ(session.conference.indexName, "003.ndx");
  EXPECT_EQ(session.conference.slot, 3);
}

TEST_F(ConferenceListTest, OpeningAConferenceWithoutIndexDoesNothing) {
  Conference(1, "One");
  Open();
  tc.term.Key("\r").Key("\x1b");
  Run();
  EXPECT_EQ(session.conference.indexName, "");
  EXPECT_EQ(session.conference.slot, 0);
}

TEST_F(ConferenceListTest, PendingResumeOpensAtOnce) {
  Conference(1, "One");
  Conference(2, "Two");
  Conference(3, "Three");
  for (int n = 1; n <= 3; ++n) Messages(n, 2);
  Open();
  session.read.position = {3, 2};
  session.read.resumeEntry = session.read.resumeMessage = true;
  tc.term.Key("\x1b", 0.5).Key("\x1b", 0.5);  // out of the reader, then out of the list
  Run();
  EXPECT_EQ(session.read.position.listPosition, 3);
  EXPECT_EQ(session.read.position.messagePosition, 2);
  EXPECT_EQ(session.conference.indexName, "003.ndx");
  EXPECT_EQ(session.conference.slot, 5);
  EXPECT_FALSE(session.read.resumeEntry);
  EXPECT_FALSE(session.read.resumeMessage);  // taken by the reader
  EXPECT_EQ(session.list.position, 1);  // advanced past 3 on the return
}

// ---------------------------------------------------------------- mouse

TEST_F(ConferenceListTest, MouseActions) {
  Conference(1, "One");
  Conference(2, "Two");
  Conference(3, "Three");
  for (int n = 1; n <= 3; ++n) Messages(n, 1);
  Open();
  // A click beside the list advances; one on row 25 opens; a double click
  // on entry 3 opens it.
  // Each opened conference is left again with Esc in the reader.
  tc.term.Click(20, 60).Wait(1).Click(25, 10).Wait(1).Key("\x1b").Wait(1).Click(6, 5).Click(6, 5, 1, 0.1)
      .Wait(1).Key("\x1b").Wait(1).Click(10, 60, 2);
  EXPECT_EQ(Run(), PacketExit::ToPacketList);
  EXPECT_EQ(session.read.position.listPosition, 3);
  EXPECT_EQ(session.conference.indexName, "003.ndx");
}

TEST_F(ConferenceListTest, ClickOnStatusLineOpensTheHighlightedEntry) {
  Conference(1, "One");
  Conference(2, "Two");
  Messages(1, 1);
  Messages(2, 1);
  Open();
  tc.term.Click(20, 60).Wait(1).Click(25, 10).Wait(1).Key("\x1b").Wait(1).Key("\x1b");
  Run();
  EXPECT_EQ(session.read.position.listPosition, 2);
  EXPECT_EQ(session.list.position, 1);
}

// A click acts on the screen it was made on, once: clicks on the reader's
// message text never reach the list afterwards.
struct LeakCase {
  const char* name;
  const char* clicks;  // l: left click on the text, n: on [>], r: right click, e: Esc
  int position;        // the list's highlight after the reader
};

class ClicksStayOnTheirScreen : public ConferenceListTest, public ::testing::WithParamInterface<LeakCase> {};

TEST_P(ClicksStayOnTheirScreen, ReaderClicksNeverActOnTheList) {
  Conference(1, "One");
  Conference(2, "Two");
  Conference(3, "Three");
  for (int n = 1; n <= 3; ++n) Messages(n, 1);
  Open();
  tc.term.Key("\r", 0.5);
  for (const char* c = GetParam().clicks; *c != '\0'; ++c) {
    if (*c == 'l') tc.term.Click(6, 5, 1, 1).Wait(1);
    if (*c == 'n') tc.term.Click(1, 79, 1, 1).Wait(1);
    if (*c == 'r') tc.term.Click(10, 60, 2, 1).Wait(1);
    if (*c == 'e') tc.term.Key("\x1b", 1);
  }
  tc.term.Key("\x1b", 1);
  EXPECT_EQ(Run(), PacketExit::ToPacketList);
  EXPECT_EQ(session.list.position, GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(Reader, ClicksStayOnTheirScreen,
                         ::testing::Values(LeakCase{"TextClickThenEsc", "le", 2},
                                           LeakCase{"TwoTextClicksThenEsc", "lle", 2},
                                           LeakCase{"NextTextRightClick", "nlr", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- requests

MessageHeader StoredHeader(const std::filesystem::path& repFile, int block) {
  MessageFile rep(repFile);
  return *rep.ReadHeader(block);
}

TEST_F(ConferenceListTest, AddRequestStoresAHeaderOnlyMessage) {
  Conference(1, "One");
  Conference(12, "Twelve");
  Messages(1, 1);
  Open();
  tc.term.Scan(80).Key("a").Key("\r").Key("\x1b");
  Run();
  ASSERT_TRUE(WorkExists("TESTBBS.msg"));
  EXPECT_EQ(ReadWork("TESTBBS.msg").size(), 2u * 128u);
  const MessageHeader h = StoredHeader(WorkPath() / "TESTBBS.msg", 2);
  EXPECT_EQ(h.status, '+');
  EXPECT_EQ(h.messageNumber, "12     ");
  EXPECT_EQ(h.to, PadField("TESTDOOR", 25));
  EXPECT_EQ(h.from, PadField("JOHN DOE", 25));
  EXPECT_EQ(h.subject, PadField("ADD", 25));
  EXPECT_EQ(h.referenceNumber, std::string(8, ' '));
  EXPECT_EQ(h.blockCount, "1     ");
  EXPECT_EQ(h.conferenceNumber, 12);
  EXPECT_EQ(session.replies.store.replyCount, 1);
  EXPECT_EQ(session.conference.name.substr(0, 6), "Twelve");
  // The list was built again: Replies now leads it.
  EXPECT_EQ(ShownText(4, 3, 25), "     Replies         (1) ");
}

TEST_F(ConferenceListTest, DropRequestAsksWithYesAsDefault) {
  Conference(1, "One");
  Messages(1, 1);
  Open();
  tc.term.Key("D").Key("\x1b").Key("\x1b");  // Esc as the answer: nothing stored
  Run();
  EXPECT_FALSE(WorkExists("TESTBBS.msg"));

  tc.term.Key("d").Key("y").Key("\x1b");
  Run();
  const MessageHeader h = StoredHeader(WorkPath() / "TESTBBS.msg", 2);
  EXPECT_EQ(h.subject, PadField("DROP", 25));
  EXPECT_EQ(h.conferenceNumber, 1);
}

TEST_F(ConferenceListTest, QuestionBoxShowsTheDefault) {
  Conference(1, "One");
  Conference(2, "Two");
  Messages(1, 1);
  Open();
  tc.term.Scan(80).Key("a").Wait(1).Key("n").Key("\x1b");
  Run();
  EXPECT_FALSE(WorkExists("TESTBBS.msg"));
  const Screen* asked = ShownWith("Add this conference?", 13);
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->Text(13, 51, 1), "Y");
  EXPECT_EQ(asked->At(13, 51).attr, popupColours.text);
}

TEST_F(ConferenceListTest, RefusedRequestsPlayTheTune) {
  Conference(1, "One");
  Conference(2, "Two");
  Messages(1, 1);
  packet::MessageSpec mine;
  mine.conference = 1;
  mine.subject = "Hi";
  mine.personal = true;
  Message(mine);
  Open();
  // Personal (entry 1): Add, Drop and then entry 2 (conference 1, present): Add.
  tc.term.Key("a").Key("d").Scan(80).Key("A").Key("\x1b");
  Run();
  EXPECT_EQ(tc.term.bells, 3);
  EXPECT_FALSE(WorkExists("TESTBBS.msg"));
}

// ---------------------------------------------------------------- reset

TEST_F(ConferenceListTest, ResetClearsTheSlotAndOpensTheConference) {
  Conference(1, "One");
  Conference(2, "Two");
  Messages(1, 3);
  Messages(2, 3);
  Open();
  for (int bit : {1, 2, 3, kVisitedBit, kAllReadBit}) SetBit(session.read.readFlags[4], bit, 1);
  SetBit(session.read.readFlags[3], kVisitedBit, 1);
  tc.term.Scan(80).Key("r").Key("\x1b", 1.5).Key("\x1b", 0.5);
  const std::int64_t before = tc.clock.Ticks();
  Run();
  EXPECT_GE(tc.clock.Ticks() - before, 18);
  // The read marks are gone; leaving the reader marks the conference visited again.
  for (int bit : {1, 2, 3, kAllReadBit}) EXPECT_FALSE(TestBit(session.read.readFlags[4], bit)) << bit;
  EXPECT_TRUE(TestBit(session.read.readFlags[3], kVisitedBit));  // the other slot kept
  EXPECT_NE(session.list.entries[1][kMarkerIndex], '\xFE');
  EXPECT_EQ(session.conference.indexName, "002.ndx");
  EXPECT_EQ(session.conference.slot, 4);
  EXPECT_EQ(session.read.position.listPosition, 2);
}

TEST_F(ConferenceListTest, ResetOnAConferenceWithoutIndexIsRefused) {
  Conference(1, "One");
  Conference(2, "Two");
  Messages(1, 1);
  Open();
  tc.term.Scan(80).Key("R").Key("\x1b");
  Run();
  EXPECT_EQ(tc.term.bells, 1);
  EXPECT_EQ(session.conference.indexName, "");
}

// ---------------------------------------------------------------- leaving

class LeavingKeys : public ConferenceListTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeavingKeys, ShowCompressingAndReturnToThePacketList) {
  Conference(1, "One");
  Messages(1, 1);
  Open();
  const std::string key = GetParam();
  if (key == "right")
    tc.term.Click(20, 60, 2);
  else
    tc.term.Key(key);
  EXPECT_EQ(Run(), PacketExit::ToPacketList);
  EXPECT_EQ(tc.Text(25, 1, 21), " Compressing....     ");
  for (int col = 1; col <= 21; ++col) EXPECT_EQ(tc.Attr(25, col), 159);
  EXPECT_FALSE(tc.con.StatusClockRunning());
}

INSTANTIATE_TEST_SUITE_P(Keys, LeavingKeys, ::testing::Values("\x1b", "q", "Q", "right"), [](const auto& info) {
  const std::string key = info.param;
  if (key == "\x1b") return std::string("Escape");
  if (key == "right") return std::string("RightClick");
  return (std::islower(static_cast<unsigned char>(key[0])) ? "Lower" : "Upper") +
         std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key[0]))));
});

TEST_F(ConferenceListTest, OtherKeysDrawTheFrameAgainWithoutTheBackground) {
  Conference(1, "One");
  Messages(1, 1);
  Open();
  tc.term.Key("x").Key("\x1b");
  Run();
  EXPECT_EQ(Shown().At(3, 2).ch, 218);
  EXPECT_EQ(ShownText(4, 3, 25), " 1   One             (1) ");
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

TEST_F(ConferenceListTest, ALongFirstPassShowsItsProgressOnRowTwentyFive) {
  Conference(5, "A conference name that is long");  // the table keeps 13
  Messages(5, 4096);
  Open();
  tc.term.Key("\r").Key("\x1b", 0.5).Key("\x1b", 0.5);
  Run();
  const Screen* progress = ShownWith(" A conference      ", 25);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->Text(25, 2, 19), "A conference " + std::string(6, ' '));
  EXPECT_EQ(progress->At(25, 2).attr, 31);
  const Screen* counted = ShownWith("(4096)", 25);
  ASSERT_NE(counted, nullptr);
  EXPECT_EQ(counted->At(25, 21).attr, 31);
}

TEST_F(ConferenceListTest, DamagedIndexesAreSurvived) {
  Conference(5, "Five");
  Conference(6, "Six");
  Messages(5, 1);
  Open();
  // 005.ndx: one good entry, one pointing far past messages.dat, a partial
  // entry; 006.ndx: only a partial entry.
  std::string index = ReadWork("005.ndx");
  const auto far = IndexEntry::ForBlock(99999, '5').Bytes();
  index.append(far.begin(), far.end());
  index += "\x01\x02";
  dir.Write("TW$$WORK/005.ndx", index);
  dir.Write("TW$$WORK/006.ndx", "abc");
  tc.term.Key("\x1b");
  Run();
  EXPECT_EQ(ShownText(4, 3, 25), " 5   Five            (2) ");
  EXPECT_EQ(ShownText(5, 3, 25), " 6   Six                 ");
  // Opening Five sorts it and writes its list file.
  tc.term.Key("\r").Key("\x1b", 0.5).Key("\x1b", 0.5).Key("\x1b", 0.5);
  Run();
  const std::string list = ReadWork("005.lst");
  ASSERT_EQ(list.size(), 2u * 73u);
  // The entry without a header sorts first with its blank key and lists
  // blank fields.
  EXPECT_EQ(list.substr(0, 73), std::string(71, ' ') + "\r\n");
  EXPECT_EQ(ReadWork("005.ndx").substr(10), "\x01\x02");
}

TEST_F(ConferenceListTest, MemoryReportThenTheFrameAgain) {
  Conference(1, "One");
  Messages(1, 1);
  Open();
  tc.term.Scan(68).Wait(1).Key(" ").Wait(1).Key("\x1b");
  Run();
  EXPECT_NE(ShownWith("String Space =", 12), nullptr);
  EXPECT_EQ(ShownText(4, 3, 25), " 1   One             (1) ");
  EXPECT_EQ(Shown().At(3, 2).ch, 218);
  EXPECT_EQ(Shown().At(12, 40).ch, 179);  // the report's window is gone
}

}  // namespace
}  // namespace tw::test
