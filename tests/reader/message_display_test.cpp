// The message display: the header rows, the page with quoted lines and
// "[More]", paging long messages, skipping read and twit messages, the end of
// the conference.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "text/strings.h"
#include "reader/message_display.h"
#include "reader_fixture.h"

namespace tw::test {
namespace {

// Twelve messages to JOHN DOE, numbered 101 to 112, with a reference only on message 5. Opening at
// 5 makes the number cell read 105 and the position cell " 5 of 12", and gives Refer to a value
// other than NONE.
TEST_F(ReaderTest, HeaderRowsCellForCell) {
  Conference(1, "General");
  for (int k = 1; k <= 12; ++k) {
    packet::MessageSpec m;
    m.conference = 1;
    m.number = std::to_string(100 + k);
    m.subject = "Subject " + std::to_string(k);
    m.to = "JOHN DOE";
    m.from = "ALICE";
    m.status = '+';
    m.reference = k == 5 ? "77" : "0";
    m.date = "03-04-24";
    m.time = "17:05";
    Message(m);
  }
  OpenConference(1, 5);
  // Typed once the message is in view: the screen looked at is the one the
  // program waited on.
  tc.term.Key("c", 1.0);
  // Bells are counted from here, so only the tone of the message opened is measured, not any sound
  // made while opening.
  const int bellsBefore = tc.term.bells;
  EXPECT_EQ(Read(), PacketExit::ToPacketList);
  // Addressed to the user: the tone sounded once.
  EXPECT_EQ(tc.term.bells, bellsBefore + 1);

  const int hdr = settings.attr.hdr;
  // Both names are padded to 25 cells, so the To and From cells are compared at full field width,
  // trailing blanks included.
  const std::string to = PadField("JOHN DOE", 25), from = PadField("ALICE", 25);
  struct Cells {
    int row, col;
    std::string text;
  };
  // Each entry gives a row, its first column and the exact text there. Trailing blanks are part of
  // the text, so a value that ran long or short would fail.
  const std::vector<Cells> cells = {
      {1, 1, " To      : " + to + "  "},
      {1, 40, "Msg. #   : 105    "},
      {1, 61, " 5 of 12   "},
      {2, 1, " From    : " + from + "  "},
      {2, 40, "Refer to : 77      "},
      {3, 2, "Subject : " + PadField("Subject 5", 25)},
      {3, 40, "Date     : 03-04-24  (17:05)"},
      {4, 2, "Conf. # : 1 - " + session.data.control.conferenceTable.conferenceNames[0]},
      {4, 40, "Status   : Private not Received"},
  };
  // The whole span's text is checked, then the attribute of each of its columns; the streamed row
  // and column name the failing cell.
  for (const Cells& c : cells) {
    EXPECT_EQ(LastText(c.row, c.col, static_cast<int>(c.text.size())), c.text) << c.row << "," << c.col;
    for (int col = c.col; col < c.col + static_cast<int>(c.text.size()); ++col)
      EXPECT_EQ(LastAttr(c.row, col), hdr) << c.row << "," << col;
  }
  // The mouse labels, black on the header's background.
  const int label = MakeAttribute(0, settings.hdr.bg);
  EXPECT_EQ(LastText(1, 75, 6), "[R][>]");
  EXPECT_EQ(LastText(2, 75, 6), "[G][<]");
  EXPECT_EQ(LastText(3, 75, 6), "[I][\xAE]");
  EXPECT_EQ(LastText(4, 75, 6), "[E][\xAF]");
  // All 24 cells of the four label rows, columns 75 to 80, must carry the label attribute.
  for (int row = 1; row <= 4; ++row)
    for (int col = 75; col <= 80; ++col) EXPECT_EQ(LastAttr(row, col), label);
  // The rules, the status line.
  // Row 5: the rule, and where the reader is, ending three cells before the
  // row's end.
  const std::string where = LineLabelOf(tc.term.lastScreen);
  ASSERT_TRUE(where.starts_with("[Line 1/")) << where;
  EXPECT_TRUE(where.ends_with(" 100%]")) << where;
  // The label's last cell is column 77, leaving 78 to 80 for the rule: a 15-character label starts
  // at 78 - 15 = 63 and ends at 77.
  const int whereColumn = 78 - static_cast<int>(where.size());
  // Everything left of the label, columns 1 to whereColumn - 1, is the rule character.
  EXPECT_EQ(LastText(5, 1, whereColumn - 1), std::string(static_cast<std::size_t>(whereColumn - 1), '\xC4'));
  EXPECT_EQ(LastText(5, whereColumn, static_cast<int>(where.size()) + 3), where + "\xC4\xC4\xC4");
  EXPECT_EQ(LastText(24, 1, 80), std::string(80, '\xC4'));
  EXPECT_EQ(LastText(25, 1, 29), " Tarnwick Test Bo \xB3 TESTBBS  ");
  EXPECT_EQ(LastText(25, 33, 13), "Tarnwick v1.0");
  EXPECT_EQ(session.read.position.messagePosition, 5);
}

// The conference row shows the number whole and as much of the name as
// fits before "Status" (a name longer than the list's, as a table may hold).
TEST_F(ReaderTest, ConferenceRowOfAWideNumber) {
  // A five-digit conference number, to show the number is never cut.
  Conference(65535, "Last Of All");
  TextMessage(65535, {"Hello"});
  description.indexNaming = packet::IndexNaming::kFourDigit;  // 65535.ndx
  OpenConference(65535);
  ConferenceTable& table = session.data.control.conferenceTable;
  session.data.conferenceNumbering = ConferenceNumbering::Of(table.conferenceNumbers);
  struct Case {
    std::string name;
    std::string row;  // columns 11 to 39
  } cases[] = {
      {"Last Of All  ", " 65535 - Last Of All         "},
      {"A Name Far Longer Than The Row Holds", " 65535 - A Name Far Longer T "},
  };
  // Both the short and the full name are set to the same text before each read. The 29 cells hold
  // " 65535 - " (9 cells), so the long name is cut to 19 characters and a blank: "A Name Far
  // Longer T ".
  for (const Case& c : cases) {
    table.conferenceNames[0] = c.name;
    table.fullNames.assign(1, c.name);  // the row shows the whole name
    tc.term.Key("c");
    EXPECT_EQ(Read(), PacketExit::ToPacketList);
    EXPECT_EQ(LastText(4, 2, 38), "Conf. # :" + c.row) << c.name;
    EXPECT_EQ(LastText(4, 40, 10), "Status   :");
  }
}

// A single message addressed to ALL with no reference shows NONE and sounds no tone.
TEST_F(ReaderTest, NoReferenceShowsNoneAndNoTone) {
  Conference(1, "General");
  Messages(1, 1);
  OpenConference(1);
  tc.term.Key("c");
  const int bellsBefore = tc.term.bells;
  Read();
  EXPECT_EQ(LastText(2, 40, 16), "Refer to : NONE ");
  EXPECT_EQ(tc.term.bells, bellsBefore);  // addressed to ALL
}

// The reply conference is entered by hand: the list position, index, message file and the replies
// slot are set directly. Its messages have no number, so the cell reads N/A.
TEST_F(ReaderTest, RepliesShowNotApplicableAsNumber) {
  Conference(1, "General");
  Messages(1, 1);
  Open();
  StoreReply(1, "Mine");
  BuildConferenceEntries(ctx);
  session.list.position = 1;
  session.conference.indexName = "reply.ndx";
  session.conference.messageFileName = "TESTBBS.msg";
  session.conference.slot = kRepliesSlot;
  session.conference.skipReadOnEntry = true;
  tc.term.Key("c");
  Read();
  EXPECT_EQ(LastText(1, 40, 14), "Msg. #   : N/A");
  EXPECT_EQ(ShownPosition(), " 1 of 1   ");
}

// A quoted line takes the highlight from column 2 through 79, and any other line the message
// attribute. A ">" as the fifth character marks a quote, as the seventh it does not; high bytes
// from the accented-letter cases are not quote marks.
TEST_F(ReaderTest, QuoteLinesHighlighted) {
  Conference(1, "General");
  // Each line and whether it is drawn as quoted text.
  const std::vector<std::pair<std::string, bool>> lines = {
      {"a>b", true},
      {"1234>x", true},
      {"123456>y", false},  // ">" as the seventh character
      {"\xB3 boxed", true},
      {"\xDA\xC4\xC4 top", true},
      {"\xFE note", true},
      {"Caf\x82 au lait", false},  // accented letters are text, not quote marks
      {"Gr\x94\xE1" "e", false},
      {"\x82 high", false},
      {"plain", false},
  };
  std::vector<std::string> text;
  for (const auto& line : lines) text.push_back(line.first);
  TextMessage(1, text);
  OpenConference(1);
  tc.term.Key("c");
  Read();
  const int hi = MakeAttribute(settings.highlite.fg, settings.highlite.bg);
  // Row 6 is the first text row; the line starts at column 2 with a blank on either side.
  EXPECT_EQ(LastText(6, 1, 5), " a>b ");
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const int row = 6 + static_cast<int>(k);
    const int attr = lines[k].second ? hi : settings.attr.msg;
    EXPECT_EQ(LastText(row, 2, static_cast<int>(lines[k].first.size())), lines[k].first) << row;
    EXPECT_EQ(LastAttr(row, 2), attr) << row;
    EXPECT_EQ(LastAttr(row, 79), attr) << row;
  }
  // Ten lines fit on one page, so the rule under the text has no "[More]".
  EXPECT_EQ(LastText(24, 70, 6), std::string(6, '\xC4'));  // fits: no "[More]"
}

// Of the lines with "(#", the last one's digits give the route, with "->" in front; a missing
// closing parenthesis still yields the digits. A line without "(#" gives an empty route. Status
// texts are padded to 20 cells.
TEST(MessageDisplayRules, RouteLineLastPostLinkWins) {
  EXPECT_EQ(RouteLineOf({"x PostLink(tm) (#12)", "hello", "PostLink(tm) node (#99) x"}), "->99");
  EXPECT_EQ(RouteLineOf({"PostLink(tm) without address"}), "");
  EXPECT_EQ(RouteLineOf({"PostLink(tm) (#5"}), "->5");
  EXPECT_EQ(StatusTextOf(' '), "Public not Received ");
  EXPECT_EQ(StatusTextOf('-'), "Public Received     ");
  EXPECT_EQ(StatusTextOf('*'), "Private Received    ");
}

TEST_F(ReaderTest, FortyLinesPagedWithSpaceThenNextMessage) {
  Conference(1, "General");
  TextMessage(1, NumberedLines(40));
  TextMessage(1, {"Second"});
  OpenConference(1);
  tc.term.Key(" ").Key(" ").Key(" ").Key("c");
  Read();
  const Screen* first = FirstWith(1, 61, " 1 of 2 ");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Text(24, 70, 6), "[More]");
  const Screen* page2 = LastAtLine(18);
  ASSERT_NE(page2, nullptr);
  EXPECT_EQ(page2->Text(6, 2, 8), "Line 18 ");
  EXPECT_EQ(page2->Text(24, 70, 6), "[More]");
  const Screen* page3 = LastAtLine(35);
  ASSERT_NE(page3, nullptr);
  EXPECT_EQ(page3->Text(6, 2, 8), "Line 35 ");
  EXPECT_EQ(page3->Text(11, 2, 8), "Line 40 ");
  EXPECT_EQ(page3->Text(12, 2, 8), "        ");
  EXPECT_EQ(page3->Text(24, 70, 6), std::string(6, '\xC4'));
  EXPECT_EQ(ShownPosition(), " 2 of 2   ");
  EXPECT_EQ(LastText(6, 2, 6), "Second");
  // Message 1 was paged through and is marked read; message 2 was left with "c" and is not.
  EXPECT_TRUE(ReadBit(1));
  EXPECT_FALSE(ReadBit(2));
}

// "[More]" stands under a page only when lines remain below it: a message of
// exactly one page (18 lines) has none.
class OnePageTest : public ReaderTest, public ::testing::WithParamInterface<int> {};

// With 17, 18 and 19 lines, the last row of the first page is row 5 + min(lines, 18), and only 19
// lines add "[More]".
TEST_P(OnePageTest, MoreOnlyWhenTheMessageGoesPastOnePage) {
  const int lines = GetParam();
  Conference(1, "General");
  TextMessage(1, NumberedLines(lines));
  OpenConference(1);
  tc.term.Key("c");
  Read();
  const Screen* first = FirstWith(1, 61, " 1 of 1 ");
  ASSERT_NE(first, nullptr);
  const int lastShown = std::min(lines, 18);
  EXPECT_EQ(first->Text(5 + lastShown, 2, 8), ("Line " + std::to_string(lastShown) + "   ").substr(0, 8));
  EXPECT_EQ(first->Text(24, 70, 6), lines > 18 ? "[More]" : std::string(6, '\xC4'));
}

INSTANTIATE_TEST_SUITE_P(AroundOnePage, OnePageTest, ::testing::Values(17, 18, 19));

// The last line of a text whose last block has no line end byte is shown
// whole, down to a line of a single character.
class LastLineTest : public ReaderTest, public ::testing::WithParamInterface<const char*> {};

// The message's last block has no line end byte. Row 7 must still show the whole last line
// followed by a blank, and row 8 nothing.
TEST_P(LastLineTest, ALastLineWithoutItsEndIsShownWhole) {
  const std::string last = GetParam();
  Conference(1, "General");
  packet::MessageSpec m;
  m.conference = 1;
  m.subject = "Text";
  m.hasText = true;
  m.lines = {"First", last};
  m.lastLineEnd = false;
  Message(m);
  OpenConference(1);
  tc.term.Key("c");
  Read();
  const Screen* shown = FirstWith(1, 61, " 1 of 1 ");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Text(6, 2, 6), "First ");
  EXPECT_EQ(shown->Text(7, 2, static_cast<int>(last.size()) + 1), last + " ");
  EXPECT_EQ(shown->Text(8, 2, 4), "    ");
}

INSTANTIATE_TEST_SUITE_P(ShortAndLong, LastLineTest, ::testing::Values("x", "The last line"));

TEST_F(ReaderTest, PagingPastLine350) {
  Conference(1, "General");
  TextMessage(1, NumberedLines(400));
  OpenConference(1);
  tc.term.Scan(scan::kCtrlEnd).Key("c");
  Read();
  EXPECT_EQ(LineLabelOf(tc.term.lastScreen), "[Line 383/400 100%]");
  EXPECT_EQ(LastText(6, 2, 9), "Line 383 ");
  EXPECT_EQ(LastText(23, 2, 9), "Line 400 ");
}

// With bits 1 to 3 set, entry skips to the first unread message, 4 of 6.
TEST_F(ReaderTest, EntrySkipsReadMessages) {
  Conference(1, "General");
  Messages(1, 6);
  OpenConference(1);
  for (int bit = 1; bit <= 3; ++bit) SetBit(Flags(), bit, 1);
  tc.term.Key("c");
  Read();
  EXPECT_EQ(ShownPosition(), " 4 of 6   ");
}

// Message 2 is from TWIT. "+" from 1 passes over it to 3, and "-" from 3 passes over it back to 1.
// Its text never reaches row 6, and it is not marked read.
TEST_F(ReaderTest, TwitSkippedForwardAndBackward) {
  Conference(1, "General");
  Messages(1, 1);
  TextMessage(1, {"twit"}, "TWIT");
  Messages(1, 1);
  twitList = {"TWIT"};
  OpenConference(1);
  tc.term.Key("+").Key("-").Key("c");
  Read();
  ASSERT_NE(LastWith(1, 61, " 3 of 3 "), nullptr);
  EXPECT_EQ(LastWith(6, 2, "twit"), nullptr);
  EXPECT_EQ(ShownPosition(), " 1 of 3   ");
  EXPECT_TRUE(ReadBit(1));
  EXPECT_FALSE(ReadBit(2));
}

// Moving back from message 2 lands on the twit message 1 and shows its text, as nothing lies
// before it.
TEST_F(ReaderTest, TwitAtMessageOneShownOnBackwardMove) {
  Conference(1, "General");
  TextMessage(1, {"twit"}, "TWIT");
  Messages(1, 1);
  twitList = {"TWIT"};
  OpenConference(1, 2);
  tc.term.Key("-").Key("c");
  Read();
  EXPECT_EQ(ShownPosition(), " 1 of 2   ");
  EXPECT_EQ(LastText(6, 2, 4), "twit");
}

// Enter opens General, and three Spaces read its three messages and pass its end. The notice
// shows, the read, visited and all-read bits and the list marker are set, the list moves to entry
// 2, and the conference position is reset to 1.
TEST_F(ReaderTest, EndOfConferenceBackToTheList) {
  Conference(1, "General");
  Conference(2, "Other");
  Messages(1, 3);
  Messages(2, 1);
  Open();
  tc.term.Key("\r").Key(" ").Key(" ").Key(" ").Key("\x1b");
  EXPECT_EQ(Run(), PacketExit::ToPacketList);
  EXPECT_NE(ShownWith("Last message in conference", 12), nullptr);
  // The flags are looked up through the slot of the first list entry, not by conference number.
  const std::string& flags = session.read.readFlags[static_cast<std::size_t>(session.list.slots[0])];
  for (int bit : {1, 2, 3, kVisitedBit, kAllReadBit}) EXPECT_TRUE(TestBit(flags, bit)) << bit;
  EXPECT_EQ(session.list.entries[0][kMarkerIndex], kAllReadMarker);
  // The list moved on to the next conference with messages.
  EXPECT_EQ(session.list.position, 2);
  EXPECT_EQ(session.conference.messagePosition, 1);
}

TEST_F(ReaderTest, DamagedIndexEntryEndsTheConference) {
  Conference(1, "General");
  Messages(1, 2);
  OpenConference(1);
  // Entry 2 points far past the end of the message file.
  std::string index = ReadWork("001.ndx");
  const auto bytes = IndexEntry::ForBlock(9999999).Bytes();
  // Five bytes from offset 5 are overwritten: entry 2 now names a block past the end of the
  // message file.
  index.replace(5, 5, std::string(bytes.begin(), bytes.end()));
  dir.Write("TW$$WORK/001.ndx", index);
  tc.term.Key("+");
  // Moving to the damaged entry ends the conference. Message 1 counts as read, but the all-read
  // bit stays clear because message 2 was never shown.
  EXPECT_EQ(Read(), PacketExit::ToPacketList);
  EXPECT_TRUE(ReadBit(1));
  EXPECT_FALSE(ReadBit(kAllReadBit));
}

TEST_F(ReaderTest, AbsurdBlockCountReadsOnlyWhatTheFileHolds) {
  Conference(1, "General");
  packet::MessageSpec m;
  m.conference = 1;
  m.subject = "Huge";
  m.hasText = true;
  m.lines = {"Only line"};
  // The header claims 999999 blocks while the file holds far fewer; the one line must still be
  // shown.
  m.blockCount = "999999";
  Message(m);
  OpenConference(1);
  tc.term.Key("c");
  Read();
  EXPECT_EQ(LastText(6, 2, 9), "Only line");
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// The position text starts at column 61 while it fits. Wider texts move left: " 12345 of 65535"
// (15 cells) starts at 60 and ends at 74. When " of " would take too much room, a slash replaces
// it, as in " 1999999/2000000".
TEST(PositionCells, FitBetweenTheNumberAndTheMouseLabels) {
  struct Case {
    std::int64_t position, count;
    int column;
    std::string text;
  } cases[] = {
      {1, 3, 61, " 1 of 3"},
      {12, 101, 61, " 12 of 101"},
      {1, 2000000, 61, " 1 of 2000000"},
      {1999999, 2000000, 59, " 1999999/2000000"},
      {12345, 65535, 60, " 12345 of 65535"},
      {123456, 654321, 58, " 123456 of 654321"},
  };
  for (const Case& c : cases) {
    const PositionCells cells = PositionCellsOf(c.position, c.count);
    EXPECT_EQ(cells.text, c.text) << c.position;
    EXPECT_EQ(cells.column, c.column) << c.position;
    EXPECT_LE(cells.column + static_cast<int>(cells.text.size()) - 1, kPositionLastColumn);
    EXPECT_GE(cells.column, kPositionFirstColumn);
  }
}

}  // namespace
// Where the reader is: the first row shown, the rows in all, and the share
// down to the last row of the page; in the separator's room for any count.
TEST(LineLabelTest, GivesTheTotalAndThePercentage) {
  // The percentage is the page's last row over the total, truncated. For top 19 of 152, the page
  // ends at 19 + 17 = 36, and 36 / 152 gives 23%. A page reaching the end, or a total of 0, gives
  // 100%.
  struct Case {
    int top;
    std::int64_t rows;
    const char* label;
  } cases[] = {{19, 152, "[Line 19/152 23%]"}, {1, 40, "[Line 1/40 45%]"},   {23, 40, "[Line 23/40 100%]"},
               {1, 5, "[Line 1/5 100%]"},     {1, 0, "[Line 1/0 100%]"},   {135, 152, "[Line 135/152 100%]"},
               {1999983, 2000000, "[Line 1999983/2000000 100%]"}};
  for (const Case& c : cases) {
    EXPECT_EQ(LineLabel(c.top, c.rows), c.label);
    // Even a seven-digit count keeps the label within kLineLabelEnd - 40 cells.
    EXPECT_LE(static_cast<int>(LineLabel(c.top, c.rows).size()), kLineLabelEnd - 40);
  }
}

}  // namespace tw::test
