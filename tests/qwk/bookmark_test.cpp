#include "qwk/bookmark.h"

#include <gtest/gtest.h>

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
