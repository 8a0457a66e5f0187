/*
 * Tests the reading of control.dat into ControlData: the board lines, the id taken from line five,
 * a conference count from line eleven plus one, the number and name pairs, and the three packet
 * file names that follow the list. Each case writes the file into the fixture's work directory
 * with Write and then calls ReadControlFile(files(), kWork). Cases cover files that stop early,
 * list fewer pairs than counted, move the count down to line twelve, use bare LF line ends or
 * carry numbers too big for an int. The door id reader and the bare-name helpers are checked at
 * the end.
 */
#include "qwk/control_file.h"

#include <gtest/gtest.h>

#include "files/dos_error.h"
#include "qwk/safe_name.h"
#include "qwk_fixture.h"

namespace tw {
namespace {

using test::QwkFixture;

// The eleven board lines with the given line 5 and line 11, then the rest.
std::string ControlText(std::string_view line5, std::string_view line11, std::string_view rest) {
  return "Tarnwick Test BBS\r\nSpringfield, XY\r\n555-1212\r\nSam Sysop\r\n" + std::string(line5) +
         "\r\n12-13-2026,10:00:00\r\nANN READER\r\n\r\n0\r\n42\r\n" + std::string(line11) + "\r\n" +
         std::string(rest);
}

class ControlFileTest : public QwkFixture {};

TEST_F(ControlFileTest, ReadsBoardLinesConferencesAndPacketFiles) {
  Write("control.dat", ControlText("1234,MYBBS", "2",
                                   "0\r\nMain Board Conference\r\n7\r\nDOS\r\n123\r\nCb\r\nWELCOME\r\nNEWS\r\nGOODBYE\r\n"));
  const ControlData data = ReadControlFile(files(), kWork);
  EXPECT_EQ(data.controlLines[0], "Tarnwick Test BBS");
  EXPECT_EQ(data.controlLines[3], "Sam Sysop");
  EXPECT_EQ(data.UserName(), "ANN READER");
  EXPECT_EQ(data.controlLines[7], "");
  EXPECT_EQ(data.bbsId, "MYBBS");
  EXPECT_EQ(data.conferenceCount, 3);
  EXPECT_EQ(data.conferenceTable.conferenceNumbers, (std::vector<int>{0, 7, 123}));
  // Names of 4 or more characters are 13 long; shorter ones their length + 9.
  EXPECT_EQ(data.conferenceTable.conferenceNames,
            (std::vector<std::string>{"Main Board Co", "DOS" + std::string(9, ' '), "Cb" + std::string(9, ' ')}));
  EXPECT_EQ(data.packetFiles, (std::array<std::string, 3>{"WELCOME", "NEWS", "GOODBYE"}));
}

// The id is everything after the first comma, with later commas and a leading blank kept. A line
// with no comma is the id whole.
TEST_F(ControlFileTest, BbsIdIsLineFiveAfterItsFirstComma) {
  EXPECT_EQ(BbsIdOf("0,MYBBS"), "MYBBS");
  EXPECT_EQ(BbsIdOf("MYBBS"), "MYBBS");
  EXPECT_EQ(BbsIdOf("0, MYBBS"), " MYBBS");
  EXPECT_EQ(BbsIdOf("0,MY,BBS"), "MY,BBS");
  EXPECT_EQ(BbsIdOf(""), "");
}

TEST_F(ControlFileTest, ConferenceCountIsLineElevenPlusOne) {
  struct Case {
    const char* line11;
    int count;
  };
  // Boards that list every sub-board send thousands: every pair is kept.
  for (const Case& c : {Case{"0", 1}, Case{"  2.6", 4}, Case{"abc", 1}, Case{"-5", 0}, Case{"399", 400},
                        Case{"499", 500}, Case{"2999", 3000}}) {
    std::string pairs;
    // Numbers start at 1000, so the last one, count - 1 + 1000, shows whether every pair was kept.
    // Names are compared through ConferenceName because the table holds padded names.
    for (int i = 0; i < c.count; ++i) pairs += std::to_string(i + 1000) + "\r\nConf " + std::to_string(i) + "\r\n";
    Write("control.dat", ControlText("0,X", c.line11, pairs + "W\r\nN\r\nG\r\n"));
    const ControlData data = ReadControlFile(files(), kWork);
    EXPECT_EQ(data.conferenceCount, c.count) << c.line11;
    ASSERT_EQ(data.conferenceTable.conferenceNumbers.size(), static_cast<std::size_t>(c.count));
    if (c.count > 0) {
      EXPECT_EQ(data.conferenceTable.conferenceNumbers.back(), c.count - 1 + 1000) << c.line11;
      EXPECT_EQ(data.conferenceTable.conferenceNames.back(), ConferenceName("Conf " + std::to_string(c.count - 1)));
    }
    EXPECT_EQ(data.packetFiles, (std::array<std::string, 3>{"W", "N", "G"})) << c.line11;
  }
}

// The count moved to line 12 is found however long the list behind it is.
TEST_F(ControlFileTest, ShiftedCountOfThousandsOfConferences) {
  std::string pairs = "2999\r\n";
  for (int i = 0; i < 3000; ++i) pairs += std::to_string(i) + "\r\nSub " + std::to_string(i) + "\r\n";
  Write("control.dat", ControlText("0,X", "0", pairs + "W\r\nN\r\nG\r\n"));
  const ControlData data = ReadControlFile(files(), kWork);
  ASSERT_EQ(data.conferenceCount, 3000);
  EXPECT_EQ(data.conferenceTable.conferenceNumbers[2999], 2999);
  EXPECT_EQ(data.conferenceTable.conferenceNames[2999], "Sub 2999     ");
  EXPECT_EQ(data.packetFiles, (std::array<std::string, 3>{"W", "N", "G"}));
}

// Names of four or more characters are cut or padded to 13. Shorter ones get nine blanks added, so
// "AB" becomes 11 characters and "" becomes nine blanks.
TEST_F(ControlFileTest, ConferenceNamesPaddedAndCut) {
  EXPECT_EQ(ConferenceName("ABCD"), "ABCD         ");
  EXPECT_EQ(ConferenceName("AB"), "AB         ");
  EXPECT_EQ(ConferenceName(""), "         ");
  EXPECT_EQ(ConferenceName("Twenty characters!!!"), "Twenty charac");
}

// A missing control.dat throws ProgramError carrying kFileNotFound rather than returning empty
// data.
TEST_F(ControlFileTest, MissingFileRaises53) {
  try {
    ReadControlFile(files(), kWork);
    FAIL() << "no error raised";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number, kFileNotFound);
  }
}

// Boards write control.dat files that stop early, lack the conference list or
// carry one line too many before the count; none of them is a damaged packet.
TEST_F(ControlFileTest, FilesFromRealBoardsReadAsFarAsTheyGo) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<int> numbers;
    std::vector<std::string> names;
    std::array<std::string, 3> packetFiles;
  };
  const std::string kTwo = "2\r\nTwo\r\n";
  const Case cases[] = {
      {"ends after line 11", ControlText("0,X", "4", ""), {}, {}, {"", "", ""}},
      {"no list, screen names follow", ControlText("0,X", "4", "WELCOME\r\nNEWS\r\nGOODBYE\r\n"), {}, {},
       {"WELCOME", "NEWS", "GOODBYE"}},
      {"list shorter than the count", ControlText("0,X", "3", "1\r\nOne\r\n" + kTwo + "W\r\nN\r\nG\r\n"),
       {1, 2}, {"One         ", "Two         "}, {"W", "N", "G"}},
      {"ends inside the list", ControlText("0,X", "3", "1\r\nOne\r\n2"), {1, 2}, {"One         ", "         "},
       {"", "", ""}},
      {"ends after the list", ControlText("0,X", "1", "1\r\nOne\r\n" + kTwo), {1, 2},
       {"One         ", "Two         "}, {"", "", ""}},
      {"count on line 12", ControlText("0,X", "0", "1\r\n0\r\nMain\r\n" + kTwo + "W\r\nN\r\nG\r\n"), {0, 2},
       {"Main         ", "Two         "}, {"W", "N", "G"}},
      // One conference named by digits is still read as written: the second
      // pair the shift would imply does not start with a number.
      {"digit name, no shift", ControlText("0,X", "0", "5\r\n1990\r\nWELCOME\r\nNEWS\r\nGOODBYE\r\n"), {5},
       {"1990         "}, {"WELCOME", "NEWS", "GOODBYE"}},
  };
  for (const Case& c : cases) {
    Write("control.dat", c.text);
    const ControlData data = ReadControlFile(files(), kWork);
    EXPECT_EQ(data.conferenceTable.conferenceNumbers, c.numbers) << c.what;
    EXPECT_EQ(data.conferenceTable.conferenceNames, c.names) << c.what;
    EXPECT_EQ(data.conferenceCount, static_cast<int>(c.numbers.size())) << c.what;
    EXPECT_EQ(data.packetFiles, c.packetFiles) << c.what;
    EXPECT_EQ(data.bbsId, "X") << c.what;
  }
  // A file that stops before line 11 keeps what it has.
  Write("control.dat", "only\r\nfive\r\nlines\r\nof\r\n7,ID\r\n");
  const ControlData shortFile = ReadControlFile(files(), kWork);
  EXPECT_EQ(shortFile.bbsId, "ID");
  EXPECT_EQ(shortFile.UserName(), "");
  EXPECT_EQ(shortFile.conferenceCount, 0);
  // A huge count with no pairs behind it ends with the file, not in memory.
  Write("control.dat", ControlText("0,X", "2000000000", "1\r\nOne\r\n"));
  EXPECT_EQ(ReadControlFile(files(), kWork).conferenceTable.conferenceNumbers, (std::vector<int>{1}));
}

TEST_F(ControlFileTest, LineFiveVariantsOfRealBoards) {
  // Blanks and leading zeros before the comma never reach the id.
  EXPECT_EQ(BbsIdOf("0 ,MYBBS"), "MYBBS");
  EXPECT_EQ(BbsIdOf("0000,MYBBS"), "MYBBS");
  Write("control.dat", ControlText("0 ,MYBBS", "0", "0\r\nMain\r\nW\r\nN\r\nG\r\n"));
  EXPECT_EQ(ReadControlFile(files(), kWork).bbsId, "MYBBS");
}

TEST_F(ControlFileTest, UnixLineEndsAndHugeNumbers) {
  std::string text = ControlText("0,X", "0", "99999999999\r\nBig\r\nW\r\nN\r\nG");
  // Every CRLF becomes LF. The oversized number is clamped to the int maximum, and the final "G"
  // is read although no line end follows it.
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, "\n");
  Write("control.dat", text);
  const ControlData data = ReadControlFile(files(), kWork);
  EXPECT_EQ(data.conferenceTable.conferenceNumbers, (std::vector<int>{2147483647}));
  EXPECT_EQ(data.packetFiles[2], "G");
}

// A line "CONTROLNAME = value" gives its value with trailing blanks dropped. With no such
// upper-case line, the last word of the last line is used, so "LAST LINE" gives "LINE". A missing,
// empty or blank DOOR.ID gives "QMAIL".
TEST_F(ControlFileTest, DoorId) {
  struct Case {
    const char* text;
    const char* controlName;
  };
  const Case cases[] = {
      {"DOOR = TESTDOOR\r\nCONTROLNAME = MYMAIL\r\nCONTROLTYPE = ADD\r\n", "MYMAIL"},
      {"DOOR = TESTDOOR\r\nVERSION = 1.0\r\n", "1.0"},  // no match: the last line decides
      {"CONTROLNAME=MAIL\r\n", "CONTROLNAME=MAIL"},
      {"CONTROLNAME = SPACED   \r\n", "SPACED"},
      {"controlname = LOWER\r\nLAST LINE\r\n", "LINE"},  // upper case only
      {"", "QMAIL"},
      {"   \r\n", "QMAIL"},
  };
  EXPECT_EQ(ReadDoorId(files(), kWork), "QMAIL");  // no DOOR.ID
  for (const Case& c : cases) {
    Write("DOOR.ID", c.text);
    EXPECT_EQ(ReadDoorId(files(), kWork), c.controlName) << c.text;
  }
}

// SafeBareName keeps only what follows the last slash, backslash or drive colon. It drops control
// bytes and wildcards, cuts to 12 characters and removes a trailing dot, so a result made only of
// dots is empty. BbsFileName cuts the bare id to eight characters before adding the extension, and
// gives "" when the id leaves no name.
TEST(SafeName, PacketTextBecomesABareName) {
  struct Case {
    const char* text;
    const char* name;
  };
  const Case cases[] = {
      {"MYBBS", "MYBBS"},
      {"C:\\DOS\\COMMAND.COM", "COMMAND.COM"},
      {"../../etc/passwd", "passwd"},
      {"..", ""},
      {".", ""},
      {"...", ""},
      {"D:", ""},
      {"a\tb\x01" "c\x7F", "abc"},
      {"*.*", ""},
      {"WAY_TOO_LONG_NAME.TXT", "WAY_TOO_LONG"},
      {"NAME.", "NAME"},
      {"   ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeBareName(c.text), c.name) << c.text;
  EXPECT_EQ(BbsFileName("MYBBS", ".msg"), "MYBBS.msg");
  EXPECT_EQ(BbsFileName("LONGBOARDNAME", ".rep"), "LONGBOAR.rep");
  EXPECT_EQ(BbsFileName("..\\X", ".msg"), "X.msg");
  EXPECT_EQ(BbsFileName("..", ".msg"), "");
  EXPECT_EQ(BbsFileName("/", ".rep"), "");
}

}  // namespace
}  // namespace tw
