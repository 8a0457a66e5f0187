#include "qwk/bookmark.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "text/strings.h"
#include "session/read_marks.h"
#include "qwk_fixture.h"

namespace tw {
namespace {

class BookmarkTest : public test::QwkFixture {
 protected:
  // A slot of 125 bytes running through many byte values, but never CR or LF.
  static std::string Slot(int seed) {
    std::string bits;
    for (int i = 0; i < 125; ++i) {
      char c = static_cast<char>((seed * 37 + i * 11) & 0xFF);
      if (c == '\r' || c == '\n') c = '\x10';
      bits += c;
    }
    return bits;
  }
  static ReadFlags ZeroFlags(std::size_t entries) {
    ReadFlags flags(entries, std::string(125, '\0'));
    flags[0].clear();
    return flags;
  }
  // Replies with two messages read, an untouched Personal slot, a conference
  // of 997 messages read, visited and all read, one of more messages read to
  // 997 and visited, and one whose bytes hold CR, LF and the escape byte.
  static ReadFlags FiveSlots() {
    ReadFlags flags = ZeroFlags(6);
    SetBit(flags[1], 1, 1);
    SetBit(flags[1], 2, 1);
    for (int bit = 1; bit <= kAllReadBit; ++bit) SetBit(flags[3], bit, 1);
    for (int bit = 1; bit <= kVisitedBit; ++bit) SetBit(flags[4], bit, 1);
    for (int position : {20, 21, 23, 28, 30, 35, 400, 997}) SetBit(flags[5], position, 1);
    SetBit(flags[5], kVisitedBit, 1);
    return flags;
  }
  // FiveSlots as the program wrote it before entries could grow past 125
  // bytes, with the record 4 and 17.
  static std::string FiveSlotsFile() {
    std::ifstream in(std::filesystem::path(TW_TEST_SOURCE_DIR) / "qwk" / "bookmarks" / "five_slots.bmk",
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The read marks of a ReadState over flags, position by position.
  static std::vector<bool> Marks(const ReadFlags& flags, int slot, int count) {
    ReadState read;
    read.readFlags = flags;
    std::vector<bool> marks;
    for (int position = 1; position <= count; ++position) marks.push_back(IsMessageRead(read, slot, position));
    return marks;
  }
};

TEST_F(BookmarkTest, ThreeIndexPacketWritesTheSixHundredFiftyFourByteFile) {
  ReadFlags flags{""};
  for (int slot = 1; slot <= 5; ++slot) flags.push_back(Slot(slot));
  WriteBookmark(files(), kWork, flags, BookmarkRecord{4, 17});

  std::string expected = "\r\n";
  for (int slot = 1; slot <= 5; ++slot) expected += Slot(slot) + "\r\n";
  expected += "*\r\n 4   \r\n 17  \r\n";
  ASSERT_EQ(expected.size(), 654u);
  EXPECT_EQ(Read("tw.bmk"), expected);

  ReadFlags loaded = ZeroFlags(6);
  const BookmarkRecord resume = ReadBookmark(files(), kWork, loaded);
  EXPECT_EQ(resume.listPosition, 4);
  EXPECT_EQ(resume.messagePosition, 17);
  EXPECT_EQ(loaded, flags);
  // The record is cut off; the read-flag lines stay.
  EXPECT_EQ(Read("tw.bmk"), expected.substr(0, 654 - 17));
}

// Bookmarks of conferences of up to 997 messages, and of bigger ones read no
// further than 997, are the bytes they always were, and read back the same.
TEST_F(BookmarkTest, SlotsWithinTheFixedPartKeepTheirBytes) {
  const std::string before = FiveSlotsFile();
  ASSERT_EQ(before.size(), 657u);
  ReadFlags grown = FiveSlots();
  grown[4].resize(400, '\0');  // grown past the fixed part with no mark there
  for (const ReadFlags& flags : {FiveSlots(), grown}) {
    WriteBookmark(files(), kWork, flags, BookmarkRecord{4, 17});
    EXPECT_EQ(Read("tw.bmk"), before);
  }
  Write("tw.bmk", before);
  ReadFlags loaded = ZeroFlags(6);
  const BookmarkRecord resume = ReadBookmark(files(), kWork, loaded);
  EXPECT_EQ(resume.listPosition, 4);
  EXPECT_EQ(resume.messagePosition, 17);
  EXPECT_EQ(loaded, FiveSlots());
}

// A conference of 2,500 messages read to the end keeps every mark: the bytes
// past the fixed part go into the section after the lines.
TEST_F(BookmarkTest, BigConferenceReadToTheEndComesBackWhole) {
  constexpr int kCount = 2500;
  ReadState read;
  read.readFlags = FiveSlots();
  for (int position = 1; position <= kCount; ++position) MarkMessageRead(read, 4, position);
  SetBit(read.readFlags[4], kAllReadBit, 1);
  // Slot 5: a few marks past the fixed part whose bytes are CR LF, "*" and
  // the escape byte.
  for (int position : {1002, 1003, 1005, 1010, 1012, 1016, 1018, 1020, 1025, 1037})
    MarkMessageRead(read, 5, position);
  const std::string& big = read.readFlags[4];
  const std::string& small = read.readFlags[5];
  ASSERT_EQ(big.size(), 313u);
  ASSERT_EQ(small.substr(125), "\r\n*\x10\x01");
  const std::vector<bool> bigMarks = Marks(read.readFlags, 4, kCount);
  const std::vector<bool> smallMarks = Marks(read.readFlags, 5, kCount);

  // The lines are those of the fixed parts alone, as before.
  ReadFlags fixedParts = read.readFlags;
  for (std::string& flags : fixedParts) flags.resize(std::min(flags.size(), kReadFlagsBytes));
  WriteBookmark(files(), kWork, fixedParts, std::nullopt);
  const std::string lines = Read("tw.bmk");
  ASSERT_EQ(lines.size(), 2 + 4 * 127u + 130);

  struct Case {
    const char* name;
    std::optional<BookmarkRecord> record;
    std::string end;
  };
  for (const Case& c : {Case{"closing", BookmarkRecord{4, 2500}, "*\r\n 4   \r\n 2500\r\n"},
                        Case{"error trap", std::nullopt, ""}}) {
    SCOPED_TRACE(c.name);
    WriteBookmark(files(), kWork, read.readFlags, c.record);
    std::string expected = lines + "+MORE READ MARKS\r\n";
    expected += "4 188\r\n" + big.substr(125) + "\r\n";
    expected += "5 5\r\n" + small.substr(125) + "\r\n";
    expected += "+END READ MARKS\r\n" + c.end;
    EXPECT_EQ(Read("tw.bmk"), expected);

    ReadFlags loaded = ZeroFlags(6);
    const BookmarkRecord resume = ReadBookmark(files(), kWork, loaded);
    EXPECT_EQ(resume.listPosition, c.record ? 4 : 0);
    EXPECT_EQ(resume.messagePosition, c.record ? 2500 : 0);
    EXPECT_EQ(loaded, read.readFlags);
    EXPECT_EQ(Marks(loaded, 4, kCount), bigMarks);
    EXPECT_EQ(Marks(loaded, 5, kCount), smallMarks);
    EXPECT_EQ(std::count(bigMarks.begin(), bigMarks.end(), true), kCount);
    EXPECT_TRUE(TestBit(loaded[4], kAllReadBit));
    EXPECT_TRUE(TestBit(loaded[4], kVisitedBit));
  }
}

// With the section, every entry has its line, so a reader that knows only
// the lines finds more of them than entries.
TEST_F(BookmarkTest, SectionComesWithALineForEveryEntry) {
  ReadFlags flags{"", std::string(125, '\0'), "", ""};
  flags[1] += '\x80';
  WriteBookmark(files(), kWork, flags, std::nullopt);
  EXPECT_EQ(Read("tw.bmk"), "\r\n" + std::string(125, '\0') + "\r\n\r\n\r\n+MORE READ MARKS\r\n1 1\r\n\x80\r\n"
                            "+END READ MARKS\r\n");
  ReadFlags loaded = ZeroFlags(4);
  ReadBookmark(files(), kWork, loaded);
  EXPECT_EQ(loaded, flags);
}

// A section that does not read whole is left out; the lines still load.
TEST_F(BookmarkTest, DamagedSectionKeepsTheLines) {
  const std::string lines = "\r\n" + Slot(1) + "\r\n" + Slot(2) + "\r\n";
  const std::string record = "*\r\n 1   \r\n 2   \r\n";
  const char* sections[] = {
      "+MORE READ MARKS\r\n1 2\r\nab\r\n",                                // no end line
      "+MORE READ MARKS\r\n1 9\r\nab\r\n+END READ MARKS\r\n",             // count past the end
      "+MORE READ MARKS\r\n1 2\r\nabc\r\n+END READ MARKS\r\n",            // no line end after the bytes
      "+MORE READ MARKS\r\n3 2\r\nab\r\n+END READ MARKS\r\n",             // a slot the packet lacks
      "+MORE READ MARKS\r\n0 2\r\nab\r\n+END READ MARKS\r\n",             // slot 0
      "+MORE READ MARKS\r\n2 1\r\na\r\n1 1\r\nb\r\n+END READ MARKS\r\n",  // slots out of order
      "+MORE READ MARKS\r\n1 0\r\n\r\n+END READ MARKS\r\n",               // no bytes
      "+MORE READ MARKS\r\n1 x\r\nab\r\n+END READ MARKS\r\n",             // no number
      "+MORE READ MARKS\r\n 1 2\r\nab\r\n+END READ MARKS\r\n",            // a blank before it
      "+MORE READ MARKS\r\n1 2\r\nab\r\n+END READ MARKS\r\nxy\r\n",     // bytes after the end
      "+MORE READ MARKS\r\n1 99999999999\r\nab\r\n+END READ MARKS\r\n",  // an absurd count
  };
  for (const char* section : sections) {
    for (bool withRecord : {true, false}) {
      Write("tw.bmk", lines + section + (withRecord ? record : ""));
      ReadFlags loaded = ZeroFlags(3);
      EXPECT_EQ(ReadBookmark(files(), kWork, loaded).listPosition, withRecord ? 1 : 0) << section;
      EXPECT_EQ(loaded, (ReadFlags{"", Slot(1), Slot(2)})) << section;
    }
  }
  // The same section whole is taken.
  Write("tw.bmk", lines + "+MORE READ MARKS\r\n1 2\r\nab\r\n+END READ MARKS\r\n" + record);
  ReadFlags loaded = ZeroFlags(3);
  ReadBookmark(files(), kWork, loaded);
  EXPECT_EQ(loaded, (ReadFlags{"", Slot(1) + "ab", Slot(2)}));
}

TEST_F(BookmarkTest, PositionFields) {
  struct Case {
    int position;
    const char* field;
  };
  for (const Case& c : {Case{0, " 0   "}, Case{12, " 12  "}, Case{-3, "-3   "}, Case{9999, " 9999"},
                        Case{10000, " 1000"}, Case{123456, " 1234"}, Case{-12345, "-1234"}})
    EXPECT_EQ(PositionField(c.position), c.field) << c.position;
}

TEST_F(BookmarkTest, EntriesWithLineEndBytesReadBackExactly) {
  std::string tricky = Slot(9);
  tricky[0] = '\r';
  tricky[1] = '\n';
  tricky[50] = '\x10';
  tricky[124] = '\r';
  std::string onlyEnds(125, '\n');
  const ReadFlags flags{"", tricky, Slot(2), onlyEnds};
  WriteBookmark(files(), kWork, flags, BookmarkRecord{2, 3});
  const std::string file = Read("tw.bmk");
  // Every line end in the file is a real one: four lines and the record's three.
  std::size_t lineEnds = 0;
  for (std::size_t at = 0; (at = file.find('\n', at)) != std::string::npos; ++at) {
    EXPECT_EQ(file[at - 1], '\r');
    ++lineEnds;
  }
  EXPECT_EQ(lineEnds, 7u);
  EXPECT_EQ(std::count(file.begin(), file.end(), '\r'), 7);

  ReadFlags loaded = ZeroFlags(4);
  ReadBookmark(files(), kWork, loaded);
  EXPECT_EQ(loaded, flags);
}

TEST_F(BookmarkTest, EscapeLeavesOrdinaryEntriesAlone) {
  const std::string plain = Slot(3);
  EXPECT_EQ(EncodeReadFlagsLine(plain), plain);
  EXPECT_EQ(DecodeReadFlagsLine(plain), plain);
  EXPECT_EQ(EncodeReadFlagsLine(""), "");
  // Short entries are slots too: zero-filled to 125 bytes.
  EXPECT_EQ(EncodeReadFlagsLine("\x80"), "\x80" + std::string(124, '\0'));
  std::string withCr(125, 'a');
  withCr[5] = '\r';
  EXPECT_EQ(EncodeReadFlagsLine(withCr), std::string(5, 'a') + "\x10r" + std::string(119, 'a'));
}

TEST_F(BookmarkTest, ErrorTrapWritesTheLinesOnly) {
  WriteBookmark(files(), kWork, ReadFlags{"", Slot(1), "", ""}, std::nullopt);
  EXPECT_EQ(Read("tw.bmk"), "\r\n" + Slot(1) + "\r\n");
  WriteBookmark(files(), kWork, ReadFlags{""}, std::nullopt);
  EXPECT_EQ(Read("tw.bmk"), "\r\n");
  ReadFlags loaded = ZeroFlags(2);
  EXPECT_EQ(ReadBookmark(files(), kWork, loaded).listPosition, 0);
  EXPECT_EQ(loaded[0], "");
  EXPECT_EQ(loaded[1], std::string(125, '\0'));
}

TEST_F(BookmarkTest, FileWithoutRecordLoadsWhole) {
  const std::string text = "\r\n" + Slot(1) + "\r\n" + Slot(2) + "\r\n";
  Write("tw.bmk", text);
  ReadFlags loaded = ZeroFlags(4);
  const BookmarkRecord resume = ReadBookmark(files(), kWork, loaded);
  EXPECT_EQ(resume.listPosition, 0);
  EXPECT_EQ(resume.messagePosition, 0);
  EXPECT_EQ(Read("tw.bmk"), text);
  EXPECT_EQ(loaded, (ReadFlags{"", Slot(1), Slot(2), std::string(125, '\0')}));
}

TEST_F(BookmarkTest, MoreLinesThanSlotsLoadsNothing) {
  WriteBookmark(files(), kWork, ReadFlags{"", Slot(1), Slot(2), Slot(3)}, BookmarkRecord{1, 1});
  ReadFlags loaded = ZeroFlags(3);
  const BookmarkRecord resume = ReadBookmark(files(), kWork, loaded);
  EXPECT_EQ(resume.listPosition, 1);
  EXPECT_EQ(loaded, ZeroFlags(3));
}

TEST_F(BookmarkTest, ShortAndDamagedFiles) {
  struct Case {
    std::string text;
    ReadFlags flags;
  };
  const std::string zero(125, '\0');
  const Case cases[] = {
      {"", {"", zero}},
      {"*\r\n 4", {"*", " 4"}},                              // too short for a record
      {"*\r\nabcde\r\nfghij\r\n", {"", zero}},               // record of no numbers
      {std::string(100000, 'x'), {"", zero}},               // one endless line
      {std::string(5000, '\r') + "*\r\n 1   \r\n 2   \r\n", {"", zero}},
  };
  for (const Case& c : cases) {
    Write("tw.bmk", c.text);
    ReadFlags loaded = ZeroFlags(2);
    ReadBookmark(files(), kWork, loaded);
    EXPECT_EQ(loaded, c.flags) << c.text.substr(0, 20);
  }
}

}  // namespace
}  // namespace tw
