/*
 * Checks the QWK message header code against hand-made bytes: 128-byte header blocks parsed and
 * rebuilt field by field, numeric text fields, conference numbers with their byte-mode switch,
 * text split at 0xE3 line ends, header recognition, text padding, date and time fields, and block
 * reads bounded by a real file. AsText and FromText move bytes between strings and HeaderBlock so
 * each test can compare every byte, NULs included. MessageFile tests write a temporary file and
 * read it back by 1-based block number.
 */
#include "qwk/message_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace tw {
namespace {

std::string AsText(const HeaderBlock& block) { return std::string(block.begin(), block.end()); }

// Bytes past the end of the text stay zero, so a short string leaves NUL padding in the block.
HeaderBlock FromText(const std::string& text) {
  HeaderBlock block{};
  std::copy(text.begin(), text.end(), block.begin());
  return block;
}

// A header laid out by hand, field by field, with the positions of the format.
std::string SampleHeaderBytes() {
  std::string bytes;
  bytes += "*";                             // 1 status
  bytes += "1234   ";                       // 2-8 message number
  bytes += "12-13-26";                      // 9-16 date
  bytes += "10:05";                         // 17-21 time
  bytes += "ALL                      ";     // 22-46 To
  bytes += "Ann Reader               ";     // 47-71 From
  bytes += "RE: Tarnwick             ";     // 72-96 Subject
  bytes += "SECRET      ";                  // 97-108 password
  bytes += "1200    ";                      // 109-116 reference number
  bytes += "3     ";                        // 117-122 block count
  bytes += '\xE1';                          // 123 active flag
  // The low byte comes first: 0x05 + 0x01 * 256 = 261.
  bytes += std::string("\x05\x01", 2);      // 124-125 conference 261
  bytes += std::string("\x07\x00", 2);      // 126-127 logical number
  bytes += "!";                             // 128 network tag
  return bytes;
}

TEST(MessageHeader, ParsesEveryFieldAtItsPosition) {
  const std::string bytes = SampleHeaderBytes();
  ASSERT_EQ(bytes.size(), 128u);
  // Building the parsed header must give back the very same 128 bytes, so parse and build agree on
  // every position.
  const MessageHeader header = ParseMessageHeader(FromText(bytes));
  EXPECT_EQ(header.status, '*');
  EXPECT_TRUE(header.IsPrivate());
  EXPECT_EQ(header.messageNumber, "1234   ");
  EXPECT_EQ(header.date, "12-13-26");
  EXPECT_EQ(header.time, "10:05");
  EXPECT_EQ(header.to, "ALL                      ");
  EXPECT_EQ(header.from, "Ann Reader               ");
  EXPECT_EQ(header.subject, "RE: Tarnwick             ");
  EXPECT_EQ(header.password, "SECRET      ");
  EXPECT_EQ(header.referenceNumber, "1200    ");
  EXPECT_EQ(header.blockCount, "3     ");
  EXPECT_EQ(header.activeFlag, 0xE1);
  EXPECT_EQ(header.conferenceNumber, 261);
  EXPECT_EQ(header.logicalNumber, (std::array<std::uint8_t, 2>{7, 0}));
  EXPECT_EQ(header.networkTag, '!');
  EXPECT_EQ(AsText(BuildMessageHeader(header)), bytes);
}

TEST(MessageHeader, BuilderPadsAndCutsFields) {
  MessageHeader header;
  header.status = '+';
  header.messageNumber = "7";
  header.date = "01-02-03";
  header.time = "04:05";
  header.to = "SYSOP";
  header.from = "A name that is much longer than twenty-five";
  header.subject = "Hello";
  header.blockCount = "1";
  header.conferenceNumber = 0x1234;
  const std::string bytes = AsText(BuildMessageHeader(header));
  // Fields are padded with spaces on the right and cut to width; From keeps only its first 25
  // characters.
  std::string expected = "+7      01-02-0304:05SYSOP                    A name that is much longeHello                    ";
  // Unset password and reference come out as spaces, the active flag as 0xE1, 0x1234 as 0x34 0x12,
  // the logical number as two NULs and the network tag as a space.
  expected += std::string(12, ' ') + std::string(8, ' ') + "1     " + "\xE1" + "\x34\x12" + std::string(2, '\0') + " ";
  EXPECT_EQ(bytes, expected);
}

TEST(MessageHeader, NumericFields) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // Leading whitespace and a sign are taken, reading stops at the first other character, halves
  // round to even, text with no digits gives 0, and overflow clamps to the int32 limits.
  const Case cases[] = {
      {"1234   ", 1234}, {"   42 ", 42},  {"      ", 0},        {"0", 0},         {"abc", 0},
      {"12x4", 12},      {"-7", -7},     {"+9", 9},            {"2.5", 2},       {"3.5", 4},
      {"\t5", 5},        {"", 0},        {"99999999999999999999", 2147483647}, {"-99999999999999", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadNumberField(c.text), c.value) << '"' << c.text << '"';
}

TEST(MessageHeader, ByteConferenceMode) {
  MessageHeader header;
  ConferenceNumbering numbering;  // a packet that lists no conference
  header.conferenceNumber = 0x0005;
  // With byte mode off, each number is read whole: 0x0105 is 261.
  EXPECT_EQ(ApplyConferenceNumber(header, numbering), 5);
  header.conferenceNumber = 0x0105;
  EXPECT_EQ(ApplyConferenceNumber(header, numbering), 261);
  EXPECT_FALSE(numbering.byteMode);
  header.conferenceNumber = 0x1005;  // 16 is not above 16
  EXPECT_EQ(ApplyConferenceNumber(header, numbering), 5 + 16 * 256);
  EXPECT_FALSE(numbering.byteMode);
  // A high byte of 0x2A, which is 42 and above 16, switches to byte mode and keeps only the low
  // byte, 5, written back into the header.
  header.conferenceNumber = 0x2A05;
  EXPECT_EQ(ApplyConferenceNumber(header, numbering), 5);
  EXPECT_TRUE(numbering.byteMode);
  EXPECT_EQ(header.conferenceNumber, 5);
  // Once on, byte mode stays on for later headers, so 0x0105 now reads 5.
  header.conferenceNumber = 0x0105;
  EXPECT_EQ(ApplyConferenceNumber(header, numbering), 5);
}

// The packet's own conferences are read whole in any order, and an unknown
// number still switches to the low byte for the numbers the packet does not
// know.
TEST(MessageHeader, KnownConferencesAreReadWhole) {
  struct Case {
    std::uint16_t stored;
    std::uint16_t read;
    bool byteModeAfter;
  };
  const Case cases[] = {
      {65535, 65535, false}, {1000, 1000, false}, {0x1105, 0x1105, false},
      {0x2A05, 5, true},     {1000, 1000, true},  {65535, 65535, true}, {0x0105, 5, true},
  };
  ConferenceNumbering numbering = ConferenceNumbering::Of({65535, 5, 1000, 0x1105, 1000});
  // Of sorts the listed numbers and drops the repeated 1000.
  EXPECT_EQ(numbering.known, (std::vector<int>{5, 1000, 0x1105, 65535}));
  MessageHeader header;
  // The cases share one numbering in order, so byte mode set by the unknown 0x2A05 carries on,
  // while known numbers are still read whole.
  for (const Case& c : cases) {
    header.conferenceNumber = c.stored;
    EXPECT_EQ(ApplyConferenceNumber(header, numbering), c.read) << c.stored;
    EXPECT_EQ(numbering.byteMode, c.byteModeAfter) << c.stored;
  }
}

TEST(MessageHeader, SplitText) {
  const std::string e = "\xE3";
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // Spaces and NULs after the last 0xE3 are padding; two 0xE3 in a row give an empty line between
  // them.
  const Case cases[] = {
      {"first" + e + "second" + e + "      ", {"first", "second"}},
      // A last line without its 0xE3 is kept, without the padding after it.
      {"first" + e + "second", {"first", "second"}},
      {"first" + e + "second  " + std::string(3, '\0') + "  ", {"first", "second"}},
      {"a" + e + std::string(200, '\0'), {"a"}},
      {"a" + e + e + "b" + e, {"a", "", "b"}},
      {"", {}},
      {std::string(128, ' '), {}},
      {std::string(128, '\0'), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitText(c.text), c.lines);
  // The second argument caps the number of lines returned.
  EXPECT_EQ(SplitText("a" + e + "b" + e + "c" + e, 2), (std::vector<std::string>{"a", "b"}));
  const std::vector<std::string> lines{"one", "", "three"};
  // Each line, the last one too, ends with 0xE3, so splitting the joined text gives the same lines
  // back.
  EXPECT_EQ(JoinLines(lines), "one" + e + e + "three" + e);
  EXPECT_EQ(SplitText(JoinLines(lines)), lines);
}

TEST(MessageHeader, LooksLikeHeader) {
  EXPECT_TRUE(LooksLikeHeader(FromText(SampleHeaderBytes())));
  struct Case {
    std::size_t at;
    std::string bytes;
    bool header;
  };
  // Each case overwrites one field of the sample: index 8 is the date, 116 the block count and 0
  // the status. A date needs digits split by - or /, a block count must be a positive number
  // followed only by spaces or NULs, and status 0x01 fails where a space passes.
  const Case cases[] = {
      {8, "12/13/26", true},   {116, "   12 ", true},  {116, "12\0\0\0\0", true}, {0, " ", true},
      {8, "12-13-2x", false},   {8, "1a-13-26", false}, {8, "12.13.26", false},   {116, "0     ", false},
      {116, "      ", false},  {116, "3 4   ", false},  {116, "-3    ", false},   {0, "\x01", false},
  };
  for (const Case& c : cases) {
    std::string bytes = SampleHeaderBytes();
    bytes.replace(c.at, c.bytes.size(), c.bytes);
    EXPECT_EQ(LooksLikeHeader(FromText(bytes)), c.header) << c.at << " " << c.bytes;
  }
  // Text never passes.
  EXPECT_FALSE(LooksLikeHeader(FromText(std::string(128, ' '))));
  EXPECT_FALSE(LooksLikeHeader(FromText(std::string(128, '\0'))));
}

TEST(MessageHeader, TextBlocksAlwaysEndWithPadding) {
  // Output is padded to whole 128-byte blocks and always ends with some padding, so 128 bytes of
  // text take a second block and 129 bytes take 256.
  EXPECT_EQ(TextBlocks(""), std::string(128, ' '));
  EXPECT_EQ(TextBlocks("abc"), "abc" + std::string(125, ' '));
  const std::string full(128, 'x');
  EXPECT_EQ(TextBlocks(full), full + std::string(128, ' '));
  EXPECT_EQ(TextBlocks(std::string(129, 'y')).size(), 256u);
}

TEST(MessageHeader, DateAndTimeFields) {
  const DateTime now{2026, 3, 7, 9, 4, 59};
  // The date is month-day and two-digit year; the time is hours and minutes, and the seconds are
  // dropped.
  EXPECT_EQ(HeaderDate(now), "03-07-26");
  EXPECT_EQ(HeaderTime(now), "09:04");
  EXPECT_EQ(HeaderDate(DateTime{2000, 12, 31, 23, 59, 0}), "12-31-00");
}

TEST(MessageFile, ReadsBlocksWithinTheFileOnly) {
  test::TempDir dir;
  std::string data(128, 'I');                  // block 1
  data += SampleHeaderBytes();                  // block 2, block count 3
  data += "line one\xE3line two\xE3" + std::string(110, ' ');  // block 3
  data += std::string(60, 'z');                 // a partial block, not counted
  const auto path = dir.Write("messages.dat", data);
  MessageFile file(path);
  ASSERT_TRUE(file.IsOpen());
  // Only whole blocks count: 128 * 3 + 60 bytes give 3.
  EXPECT_EQ(file.BlockTotal(), 3);
  const auto header = file.ReadHeader(2);
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->from, "Ann Reader               ");
  // The block count says 3 but only one text block exists: the text is cut.
  const std::string text = file.ReadText(2, BlockCountOf(*header));
  EXPECT_EQ(text.size(), 128u);
  EXPECT_EQ(SplitText(text), (std::vector<std::string>{"line one", "line two"}));
  // A count of 1 is the header alone, so there is no text; 0 gives none either.
  EXPECT_EQ(file.ReadText(2, 1), "");
  EXPECT_EQ(file.ReadText(2, 0), "");
  // Text would start at block 4, past the last whole block, so even a huge count reads nothing.
  EXPECT_EQ(file.ReadText(3, 2000000000), "");
  // An INT64_MAX count still yields just the one text block the file holds.
  EXPECT_EQ(file.ReadText(2, INT64_MAX).size(), 128u);
  // Block numbers start at 1; zero, negative and past-the-end numbers give no header.
  EXPECT_FALSE(file.ReadHeader(0).has_value());
  EXPECT_FALSE(file.ReadHeader(4).has_value());
  EXPECT_FALSE(file.ReadHeader(-3).has_value());
  EXPECT_FALSE(MessageFile(dir.path() / "missing.dat").IsOpen());
}

}  // namespace
}  // namespace tw
