// Reading a packet of a board of today: whole names and subjects from QWKE
// lines and HEADERS.DAT, the kludge lines hidden, UTF-8 texts in code page
// 437 with one stand-in per character it lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/strings.h"
#include "session/header_block.h"
#include "qwk/message_kludges.h"
#include "reader/message_display.h"
#include "reader_fixture.h"

namespace tw::test {
namespace {

const std::filesystem::path kPackets = std::filesystem::path(TW_TEST_SOURCE_DIR) / "qwk" / "packets";

class TodaysBoardTest : public ReaderTest {
 protected:
  TodaysBoardTest() {
    packet::ParseResult parsed = packet::ReadPacketDescription(kPackets / "todays_board.txt");
    EXPECT_TRUE(parsed.ok) << parsed.error;
    description = parsed.description;
  }
  // Reads the conference up to the message at position and leaves with "c".
  void ReadAt(int conference, int position) {
    OpenConference(conference, position);
    tc.term.Key("c", 1.0);
    EXPECT_EQ(Read(), PacketExit::ToPacketList);
  }
  std::vector<std::string> TextRows(const Screen& screen) const {
    std::vector<std::string> rows;
    for (int row = 6; row <= 23; ++row) rows.push_back(TrimText(screen.Text(row, 2, 78)));
    return rows;
  }
  bool AnyRowHas(const std::string& text) const {
    for (const Screen& screen : tc.term.screens)
      for (int row = 1; row <= 25; ++row)
        if (screen.RowText(row).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(TodaysBoardTest, QwkeLinesAndKludgesAreHiddenAndTheNamesShownWhole) {
  ReadAt(0, 1);

  const Screen& shown = tc.term.lastScreen;
  // The header row holds what fits before the right-hand fields ...
  EXPECT_EQ(shown.Text(2, 2, 48), "From    : Dave Long-Name-That-Is-Over Refer to :");
  EXPECT_EQ(shown.Text(1, 12, 25), PadField("JOHN DOE", 25));
  // ... and the whole values have rows of their own above the text.
  const std::vector<std::string> rows = TextRows(shown);
  EXPECT_EQ(rows[0], "From    : Dave Long-Name-That-Is-Over-Twenty-Five-Chars");
  EXPECT_EQ(rows[1], "Subject : Re: A subject that is definitely longer than 25 characters");
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[3], "Hello John,");
  EXPECT_FALSE(AnyRowHas("@MSGID"));
  EXPECT_FALSE(AnyRowHas("@TZ"));
}

TEST_F(TodaysBoardTest, HeadersDatWinsAndUtf8IsShownInCodePage437) {
  ReadAt(7, 2);

  const Screen& shown = tc.term.lastScreen;
  EXPECT_EQ(shown.Text(1, 12, 25), PadField("All", 25));
  const std::vector<std::string> rows = TextRows(shown);
  EXPECT_EQ(rows[0], "Subject : Accents, the euro sign and a Cyrillic word in one text");
  EXPECT_EQ(rows[1], "");
  // The accents as code page 437 has them; the euro sign, the dash and each
  // of the six Cyrillic letters one stand-in.
  const std::string s(1, kMissingCharacter);
  EXPECT_EQ(rows[2], "Caf\x82, na\x8Bve, \x9An\x8B" "c\x94" "d\x82: 5 " + s + " " + s + " " + s + s + s + s + s + s + ".");
}

TEST_F(TodaysBoardTest, ChrsKludgeMarksTheTextUtf8) {
  ReadAt(7, 1);

  EXPECT_EQ(TrimText(tc.term.lastScreen.Text(6, 2, 78)), "Gr\x81\xE1" "e aus K\x94ln");
}

TEST_F(TodaysBoardTest, LocateFindsWholeSubjectsOfHeadersDat) {
  // "Cyrillic" stands only past the 25th character of the subject, and only
  // in HEADERS.DAT.
  OpenConference(7, 1);
  tc.term.Keys("LCyrillic\r", 1.0);
  tc.term.Key("c", 1.0);
  EXPECT_EQ(Read(), PacketExit::ToPacketList);

  EXPECT_NE(LastWith(3, 12, "Accents, the euro sign"), nullptr);
  EXPECT_EQ(LastText(1, 61, 7), " 2 of 2");
}

TEST_F(TodaysBoardTest, PrintAndSaveShowTheWholeValues) {
  ReadAt(0, 1);
  ReaderState reader;
  reader.header = *MessageFile(WorkPath() / "messages.dat").ReadHeader(2);
  reader.extended.from = "Dave Long-Name-That-Is-Over-Twenty-Five-Chars";
  reader.extended.subject = "Re: A subject that is definitely longer than 25 characters";

  const std::vector<std::string> lines = HeaderBlockLines(ctx, reader);

  // A value longer than its field is written whole; what followed it on the
  // line goes to a line of its own at its column.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[3], " From    : Dave Long-Name-That-Is-Over-Twenty-Five-Chars");
  EXPECT_EQ(lines[4], std::string(41, ' ') + "Refer to : 7");
  EXPECT_EQ(lines[5], " Subject : Re: A subject that is definitely longer than 25 characters");
  EXPECT_EQ(lines[6].substr(0, 51), std::string(41, ' ') + "Date     :");
}

}  // namespace
}  // namespace tw::test
