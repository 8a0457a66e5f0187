/*
 * Tests index files made of five-byte entries: their names, reading entries with IndexFile,
 * sorting an index by subject against the headers in messages.dat, matching headers against a twit
 * list and writing the text list file. Entry builds raw entry bytes so that file contents can be
 * compared byte for byte.
 */
#include "qwk/index_file.h"

#include <gtest/gtest.h>

#include "files/dos_error.h"
#include "qwk_fixture.h"

namespace tw {
namespace {

using test::QwkFixture;

std::string Entry(std::int64_t block, char conferenceByte) {
  const auto bytes = IndexEntry::ForBlock(block, static_cast<std::uint8_t>(conferenceByte)).Bytes();
  return std::string(bytes.begin(), bytes.end());
}

class IndexFileTest : public QwkFixture {};

TEST(IndexFileNames, ConferenceNumbersToNames) {
  // Numbers below 1000 are zero-padded to three digits, larger ones are written whole, and a
  // negative number uses its magnitude. ListFileName swaps .ndx for .lst.
  EXPECT_EQ(IndexFileName(5), "005.ndx");
  EXPECT_EQ(IndexFileName(7), "007.ndx");
  EXPECT_EQ(IndexFileName(123), "123.ndx");
  EXPECT_EQ(IndexFileName(1234), "1234.ndx");
  EXPECT_EQ(IndexFileName(1000), "1000.ndx");
  EXPECT_EQ(IndexFileName(65535), "65535.ndx");
  EXPECT_EQ(IndexFileName(-7), "007.ndx");
  EXPECT_EQ(ListFileName("007.ndx"), "007.lst");
  EXPECT_EQ(ListFileName("personal.ndx"), "personal.lst");
  EXPECT_EQ(ListFileName("reply.ndx"), "reply.lst");
}

TEST_F(IndexFileTest, EntriesCountsAndTheEnd) {
  Write("empty.ndx", "");
  IndexFile empty(dir().path() / "empty.ndx");
  EXPECT_EQ(empty.EntryCount(), 0);
  // Any entry outside 1 to EntryCount, including 0 and negatives, reads as block 0.
  EXPECT_EQ(empty.BlockNumber(1), 0);

  // Two whole entries and three stray bytes.
  Write("001.ndx", std::string("\x00\x00\x00\x82\x01", 5) + std::string("\x00\xFE\x7F\x8F\x01", 5) + "abc");
  IndexFile index(dir().path() / "001.ndx");
  EXPECT_EQ(index.EntryCount(), 2);
  // IndexEntryCount gives the same count from the path alone and 0 for a missing file.
  EXPECT_EQ(IndexEntryCount(dir().path() / "001.ndx"), 2);
  EXPECT_EQ(index.BlockNumber(1), 2);
  EXPECT_EQ(index.BlockNumber(2), 32767);
  EXPECT_EQ(index.ConferenceByte(2), 1);
  EXPECT_EQ(index.BlockNumber(3), 0);
  EXPECT_EQ(index.BlockNumber(0), 0);
  EXPECT_EQ(index.BlockNumber(-1), 0);
  EXPECT_EQ(IndexEntryCount(dir().path() / "missing.ndx"), 0);
}

TEST(SubjectKeys, ReplyPrefixesSortTogether) {
  // A leading "RE: " in any case or "(R)" is dropped, then the rest is upper-cased and cut or
  // padded to 12, so "Tarnwick news" becomes "TARNWICK NEW".
  EXPECT_EQ(SubjectKey("RE: Tarnwick news       "), "TARNWICK NEW");
  EXPECT_EQ(SubjectKey("re: tarnwick news       "), "TARNWICK NEW");
  EXPECT_EQ(SubjectKey("(R)Tarnwick news        "), "TARNWICK NEW");
  EXPECT_EQ(SubjectKey("Tarnwick news           "), "TARNWICK NEW");
  EXPECT_EQ(SubjectKey("RE:Tarnwick"), "RE:TARNWICK ");  // no space: not a reply prefix
  EXPECT_EQ(SubjectKey("(R)"), std::string(12, ' '));
}

TEST_F(IndexFileTest, SortBySubjectThenMessageNumber) {
  std::string messages(128, 'P');  // the packet's own block 1
  messages += HeaderBytes("30", "A", "B", "Zebra", "1");          // block 2
  messages += HeaderBytes("12", "A", "B", "RE: apples", "1");     // block 3
  messages += HeaderBytes("11", "A", "B", "(R)Apples", "1");      // block 4
  messages += HeaderBytes("5", "A", "B", "Mango", "1");           // block 5
  messages += HeaderBytes("13", "A", "B", "APPLES", "1");         // block 6
  Write("messages.dat", messages);
  std::string index;
  for (int block : {2, 3, 4, 5, 6}) index += Entry(block, 'x');
  index.back() = 'y';       // the last entry's conference byte goes to every entry
  index += Entry(40, 'z');  // a block past the end of messages.dat
  index += "\x01\x02";      // stray bytes stay where they are
  Write("007.ndx", index);

  // Entries sort by subject key and then by message number. Block 40 lies past the end of
  // messages.dat and takes a blank key, so it comes first. The apples follow as 4, 3 and 6
  // (messages 11, 12 and 13), then Mango and Zebra. Every entry is rewritten with the last entry's
  // conference byte, 'z', and trailing stray bytes stay at the end.
  SortIndexBySubject(files(), kWork, "007.ndx");

  std::string expected;
  // The missing block sorts first with a blank key; then the apples by number.
  for (int block : {40, 4, 3, 6, 5, 2}) expected += Entry(block, 'z');
  expected += "\x01\x02";
  EXPECT_EQ(Read("007.ndx"), expected);
}

// Sorting needs messages.dat, and its absence throws ProgramError carrying kFileNotFound.
TEST_F(IndexFileTest, SortingMissingFilesRaises) {
  Write("007.ndx", Entry(2, '1') + Entry(3, '1'));
  try {
    SortIndexBySubject(files(), kWork, "007.ndx");
    FAIL() << "no messages.dat";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number, kFileNotFound);
  }
}

// A From or To entry matches when equal ignoring case and surrounding blanks. A Subject entry
// matches when contained in it. Blank entries and kTwitPlaceholder never match.
TEST(TwitMatch, NamesEqualSubjectsContain) {
  MessageHeader header;
  header.from = "  John Doe                ";
  header.to = "All";
  header.subject = "Buy cheap stuff from Joe  ";
  struct Case {
    std::vector<std::string> list;
    bool match;
  };
  const Case cases[] = {
      {{}, false},
      {{"john doe"}, true},          // From equal except for case
      {{"  JOHN DOE  "}, true},      // and surrounding spaces
      {{"John"}, false},             // contained in From, not equal
      {{"cheap"}, true},             // contained in Subject
      {{"ALL"}, true},               // To equal
      {{"nobody", "STUFF"}, true},   // any entry
      {{"nobody", "   "}, false},    // a blank entry matches nothing
      {{std::string(kTwitPlaceholder)}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(TwitMatch(header, c.list), c.match) << ::testing::PrintToString(c.list);
}

TEST_F(IndexFileTest, MessageListFile) {
  std::string messages(128, 'P');
  messages += HeaderBytes("1234", "Ann Reader with a long name", "Bob", "Hello there, this is long", "1", '*');
  messages += HeaderBytes("99", "Joe Twit", "All", "Public", "1", '-');
  messages += HeaderBytes("7", "Carl", "Dee", "Private unread", "1", '+');
  Write("messages.dat", messages);
  Write("005.ndx", Entry(2, '5') + Entry(3, '5') + Entry(4, '5') + Entry(77, '5'));
  const std::vector<std::string> twits{"joe twit"};

  // The returned count covers all four entries, including block 77 past the end of messages.dat.
  EXPECT_EQ(BuildMessageListFile(files(), kWork, "005.ndx", "messages.dat", twits), 4);

  const std::string expected =
      " \x9E  1234   Ann Reader with a loBob                 Hello there, this is\r\n"
      "  \xEA 99     Joe Twit            All                 Public              \r\n"
      " \x9E  7      Carl                Dee                 Private unread      \r\n" +
      std::string(71, ' ') + "\r\n";
  EXPECT_EQ(Read("005.lst"), expected);
  // Each line is 71 columns plus CRLF: four for the marks, seven for the number, then From, To and
  // Subject at 20 each, cut or padded. An entry with no header gives a blank line.
  for (std::size_t at = 0; at < expected.size(); at += 73) EXPECT_EQ(expected.substr(at + 71, 2), "\r\n");
}

TEST_F(IndexFileTest, EmptyIndexGivesEmptyList) {
  Write("messages.dat", std::string(128, 'P'));
  Write("personal.ndx", "");
  // An empty index still creates personal.lst, left empty, and returns 0.
  EXPECT_EQ(BuildMessageListFile(files(), kWork, "personal.ndx", "messages.dat", {}), 0);
  EXPECT_TRUE(Exists("personal.lst"));
  EXPECT_EQ(Read("personal.lst"), "");
}

}  // namespace
}  // namespace tw
