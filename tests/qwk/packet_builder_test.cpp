/*
 * Tests the packet builder by turning text descriptions into loose QWK or REP files and archives,
 * then reading the results back through the program's own readers: the index reader, the
 * message-file reader, the archive listing and unpacking, and a small ZIP central-directory
 * decoder defined here. Descriptions come from fixture files through Load, or from inline text
 * through ParsePacketDescription and BuildText. IndexBlocks, FileName and ExpectMessagesReadBack
 * together check that every header, index entry and text block matches the description, in file
 * order. Many tests compare raw bytes at fixed header offsets, with 128-byte blocks counted from
 * 1, so block N starts at byte (N-1)*128. Each test builds into its own TempDir.
 */
#include "packet_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "text/strings.h"
#include "qwk/archive_engine.h"
#include "qwk/index_file.h"
#include "qwk/message_header.h"
#include "temp_dir.h"
#include "archive_listing.h"

namespace tw::packet {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Fixture descriptions are looked up under the test source tree named by the TW_TEST_SOURCE_DIR
// macro, not under the working directory.
const fs::path kPackets = fs::path(TW_TEST_SOURCE_DIR) / "qwk" / "packets";

// Reads the whole file in binary mode so that CR LF pairs and bytes such as 0xE3 come back
// unchanged; a file that cannot be opened yields an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A parse failure is only an EXPECT, so the test goes on with whatever description the result
// carries; the failure message is the parser's error text.
PacketDescription Load(const char* name) {
  ParseResult parsed = ReadPacketDescription(kPackets / name);
  EXPECT_TRUE(parsed.ok) << parsed.error;
  return parsed.description;
}

// Header block numbers of an index file, read through the index reader.
std::vector<std::int64_t> IndexBlocks(const fs::path& path, std::vector<int>* conferenceBytes = nullptr) {
  IndexFile index(path);
  EXPECT_TRUE(index.IsOpen()) << path;
  std::vector<std::int64_t> blocks;
  // Index entries are numbered from 1, so k runs from 1 to EntryCount inclusive and the vector
  // keeps the index's entry order.
  for (std::int64_t k = 1; k <= index.EntryCount(); ++k) {
    blocks.push_back(index.BlockNumber(k));
    // When asked for, the conference bytes are collected in a vector that runs parallel to the
    // block numbers.
    if (conferenceBytes) conferenceBytes->push_back(index.ConferenceByte(k));
  }
  return blocks;
}

// Strips trailing spaces only, the padding of fixed-width header fields: "ABC   " gives "ABC", and
// an empty or all-space field gives "".
std::string Trimmed(const std::string& field) {
  std::size_t end = field.find_last_not_of(' ');
  return end == std::string::npos ? "" : field.substr(0, end + 1);
}

std::string FileName(const fs::path& dir, std::string name) {
  // The archive stores upper-case names; the loose files keep the builder's.
  for (const auto& item : fs::directory_iterator(dir)) {
    std::string found = item.path().filename().string();
    if (EqualsNoCase(found, name)) return found;
  }
  // With no case-insensitive match, the requested name comes back unchanged, so the later open
  // fails and reports that name.
  return name;
}

// Reads every message back through the conference indexes, the headers and
// the text blocks, and compares them with the description, in file order.
void ExpectMessagesReadBack(const PacketDescription& d, const fs::path& dir) {
  // Every message as ForEachMessage yields it; the pointers taken below stay valid because this
  // vector is not changed afterwards.
  std::vector<MessageSpec> expected;
  ForEachMessage(d, [&](const MessageSpec& m) { expected.push_back(m); });

  // std::map visits conferences in ascending order; within a conference the pointers keep
  // description order, which must match the order of that conference's index entries.
  std::map<int, std::vector<const MessageSpec*>> byConference;
  std::vector<const MessageSpec*> personal;
  for (const MessageSpec& m : expected) {
    byConference[m.conference].push_back(&m);
    // Both personal and number are dereferenced, so every message the description yields must have
    // them set.
    if (*m.personal) personal.push_back(&m);
  }
  MessageFile messages(dir / FileName(dir, "messages.dat"));
  ASSERT_TRUE(messages.IsOpen());
  std::int64_t seen = 0;
  // Reads the header at a given block and compares each field; text fields are compared after
  // trimming their space padding, while status, date, time, conference and logical number are
  // compared as read.
  auto check = [&](const MessageSpec& m, std::int64_t block) {
    std::optional<MessageHeader> h = messages.ReadHeader(block);
    ASSERT_TRUE(h.has_value()) << "block " << block;
    EXPECT_EQ(h->status, m.status);
    EXPECT_EQ(Trimmed(h->messageNumber), *m.number);
    EXPECT_EQ(h->date, m.date);
    EXPECT_EQ(h->time, m.time);
    EXPECT_EQ(Trimmed(h->to), m.to);
    EXPECT_EQ(Trimmed(h->from), m.from);
    EXPECT_EQ(Trimmed(h->subject), m.subject);
    EXPECT_EQ(Trimmed(h->password), m.password);
    EXPECT_EQ(Trimmed(h->referenceNumber), m.reference);
    EXPECT_EQ(h->conferenceNumber, m.conference);
    EXPECT_EQ(h->logicalNumber, m.logical);
    // The text length comes from the header's own block count, so a wrong count shows up as wrong
    // text lines.
    std::string text = messages.ReadText(block, BlockCountOf(*h));
    EXPECT_EQ(SplitText(text), m.lines) << "message " << *m.number;
  };
  for (const auto& [conference, list] : byConference) {
    std::string name = IndexFileName(conference);
    std::vector<int> bytes;
    std::vector<std::int64_t> blocks = IndexBlocks(dir / FileName(dir, name), &bytes);
    ASSERT_EQ(blocks.size(), list.size()) << name;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      // Each entry carries the low byte of its conference number: conference 300 (0x12C) would
      // give 0x2C.
      EXPECT_EQ(bytes[i], conference & 0xFF);
      check(*list[i], blocks[i]);
      ++seen;
    }
  }
  // The entries of all conference indexes together must account for each message exactly once.
  EXPECT_EQ(seen, static_cast<std::int64_t>(expected.size()));
  // personal.ndx is checked only when some message is personal, and its entries must follow file
  // order.
  if (!personal.empty()) {
    std::vector<std::int64_t> blocks = IndexBlocks(dir / FileName(dir, "personal.ndx"));
    ASSERT_EQ(blocks.size(), personal.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) check(*personal[i], blocks[i]);
  }
}

// small.txt yields four messages in conferences 0, 1 and 7, and this test compares the control,
// door and side files and parts of messages.dat byte for byte.
TEST(PacketBuilderTest, WritesControlDatDoorIdAndSideFilesByteForByte) {
  PacketDescription d = Load("small.txt");
  TempDir temp;

  BuildResult result = WritePacketFiles(d, temp.path());

  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.messageCount, 4);
  EXPECT_EQ(temp.Read("control.dat"),
            "Tarnwick Test Board\r\nSpringfield, IL\r\n555-555-0100\r\nANNA SYSOP\r\n12345,TESTBBS\r\n"
            "01-15-2024,13:45:00\r\nJOHN DOE\r\n\r\n0\r\n4\r\n2\r\n"
            "0\r\nMain Board\r\n1\r\nGeneral Chat\r\n7\r\nProgramming Languages\r\n"
            "HELLO\r\nNEWS\r\nGOODBYE\r\n");
  EXPECT_EQ(temp.Read("DOOR.ID"), "DOOR = Tarnwick Test Door\r\nVERSION = 1.0\r\nCONTROLNAME = TWMAIL\r\n");
  EXPECT_EQ(temp.Read("attached.lst"), "1,17,00000001,README.TXT\r\n");
  EXPECT_EQ(temp.Read("00000001"), "This file is attached to message 17.\r\n");
  EXPECT_EQ(temp.Read("BLT-1"), "Bulletin number one.\r\n");
  EXPECT_EQ(temp.Read("newfiles.dat"), "NEWFILE.ZIP   12345  A new file.\r\n");

  // messages.dat is a whole number of 128-byte blocks; block 1 is a banner padded with spaces, not
  // a message.
  std::string dat = temp.Read("messages.dat");
  ASSERT_EQ(dat.size() % 128, 0u);
  EXPECT_EQ(dat.substr(0, 128), PadField("Produced by Tarnwick qwkbuild", 128));
  // Message 1 starts at block 2: status "-", number 1, three text lines plus
  // the dot-stuffed one fit into one block.
  EXPECT_EQ(dat.substr(128, 21), "-1      01-14-2409:30");
  // Offset 116 is the six-byte block count, left-justified and space-padded: 2 means the header
  // plus one text block.
  EXPECT_EQ(dat.substr(128 + 116, 6), "2     ");
  // Offset 122 is the active byte, 0xE1 for this message.
  EXPECT_EQ(static_cast<std::uint8_t>(dat[128 + 122]), 0xE1);
  // Text begins in the block after the header, and each line ends with 0xE3 instead of CR LF.
  EXPECT_EQ(dat.substr(256, 17), "Hello everybody,\xE3");
  // The header-only ADD request: block count 1, no text blocks after it.
  EXPECT_EQ(dat.substr(dat.size() - 128 + 116, 6), "1     ");

  // personal.ndx: the two messages to JOHN DOE in any case, not the request.
  EXPECT_EQ(IndexBlocks(temp.path() / "personal.ndx").size(), 2u);
  // Every message here takes two blocks, so headers fall on blocks 2, 4, 6 and 8, split across the
  // conference indexes.
  EXPECT_EQ(IndexBlocks(temp.path() / "000.ndx"), std::vector<std::int64_t>{2});
  EXPECT_EQ(IndexBlocks(temp.path() / "001.ndx"), std::vector<std::int64_t>{4});
  EXPECT_EQ(IndexBlocks(temp.path() / "007.ndx"), (std::vector<std::int64_t>{6, 8}));
  // An index entry is five bytes: four for the block number and then the conference byte, here 1.
  EXPECT_EQ(temp.Read("001.ndx"), std::string("\x00\x00\x00\x83\x01", 5));
}

TEST(PacketBuilderTest, RoundTripThroughTheArchiveEngine) {
  for (const char* name : {"small.txt", "generated.txt"}) {
    SCOPED_TRACE(name);
    PacketDescription d = Load(name);
    TempDir temp;
    fs::path packet = temp.path() / "TESTBBS.QWK";
    // BuildPacket writes the archive; the loose files are not kept beside it.
    BuildResult built = BuildPacket(d, packet);
    ASSERT_TRUE(built.ok) << built.error;
    fs::create_directory(temp.path() / "work");

    ArchiveResult unpacked = UnpackArchive(packet, temp.path() / "work");

    // The unpacked files carry the archive's upper-case names, which is why ExpectMessagesReadBack
    // looks names up without regard to case.
    ASSERT_TRUE(unpacked.Ok()) << unpacked.reason;
    EXPECT_EQ(unpacked.written.size(), built.files.size());
    ExpectMessagesReadBack(d, temp.path() / "work");
    // The control file must equal ControlFileText for the message count the build reported.
    EXPECT_EQ(ReadFile(temp.path() / "work" / "CONTROL.DAT"), ControlFileText(d, built.messageCount));
  }
}

TEST(PacketBuilderTest, GeneratedPacketsAreDeterministic) {
  TempDir temp;
  PacketDescription d = Load("generated.txt");
  ASSERT_TRUE(WritePacketFiles(d, temp.path() / "a").ok);
  ASSERT_TRUE(WritePacketFiles(d, temp.path() / "b").ok);
  // Only the first generator's seed changes, so any difference in messages.dat comes from the
  // seed.
  d.generators[0].seed = 8;
  ASSERT_TRUE(WritePacketFiles(d, temp.path() / "c").ok);

  std::string a = ReadFile(temp.path() / "a" / "messages.dat");
  EXPECT_EQ(a, ReadFile(temp.path() / "b" / "messages.dat"));
  EXPECT_NE(a, ReadFile(temp.path() / "c" / "messages.dat"));
  // Conference 1 keeps its declared name; the others are generated ones.
  std::string control = ReadFile(temp.path() / "a" / "control.dat");
  // A conference declared by name keeps that name, and the generated ones are named by number.
  EXPECT_NE(control.find("\r\n1\r\nFirst Generated\r\n2\r\nGenerated 2\r\n"), std::string::npos);
  EXPECT_NE(control.find("\r\n500\r\n4\r\n"), std::string::npos);
  // Conference 3 receives 100 of the 500 messages.
  EXPECT_EQ(IndexBlocks(temp.path() / "a" / "003.ndx").size(), 100u);
}

TEST(PacketBuilderTest, BuildsARepPacket) {
  // The second argument is the directory that relative paths in the description resolve against.
  // The second message has no text, and the side file body is one empty line.
  ParseResult parsed = ParsePacketDescription(
      "kind rep\nbbs-id MYBBS\n"
      "message\n conference 5\n to SAM SPADE\n from JOHN DOE\n subject Hi\n text\nLine\n.\nend\n"
      "message\n conference 3\n to QMAIL\n subject DROP\nend\n"
      "file attxref.dat\n\n.\n",
      ".");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  TempDir temp;
  fs::path rep = temp.path() / "MYBBS.REP";

  BuildResult built = BuildPacket(parsed.description, rep);

  ASSERT_TRUE(built.ok) << built.error;
  ArchiveListing listing = ListArchive(rep);
  // A REP archive holds the message file, named after the bbs-id, before the side files.
  ASSERT_EQ(listing.entries.size(), 2u);
  EXPECT_EQ(listing.entries[0].name, "MYBBS.MSG");
  EXPECT_EQ(listing.entries[1].name, "ATTXREF.DAT");
  std::string msg = ReadArchiveEntry(rep, "MYBBS.MSG").data;
  // Four blocks: the banner holding the bbs-id, the first header and its one text block, then the
  // header-only second message.
  ASSERT_EQ(msg.size(), 4u * 128);
  EXPECT_EQ(msg.substr(0, 128), PadField("MYBBS", 128));
  // In a REP header the number field after the status byte holds the conference number.
  EXPECT_EQ(msg.substr(128, 8), " 5      ");
  EXPECT_EQ(msg.substr(384, 8), " 3      ");
  EXPECT_EQ(msg.substr(384 + 116, 6), "1     ");
  // The lookup is case-insensitive, and the side file's single empty line is written as CR LF.
  EXPECT_EQ(ReadArchiveEntry(rep, "attxref.dat").data, "\r\n");
}

TEST(PacketBuilderTest, RawFieldsAndEscapesReachTheHeader) {
  // Raw overrides: conference-bytes replaces the two bytes at offset 123, block-count writes 99
  // even though there is no text, active 00 clears the active byte, and network sets the last
  // byte.
  ParseResult parsed = ParsePacketDescription(
      "message\n conference 5\n conference-bytes 05 2A\n block-count 99\n active 00\n network *\n"
      " subject A\\x80B\\\\C\nend\n",
      ".");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  TempDir temp;
  ASSERT_TRUE(WritePacketFiles(parsed.description, temp.path()).ok);
  std::string dat = temp.Read("messages.dat");
  // With no text, the file is just the banner and one header, whatever block count the header
  // claims.
  ASSERT_EQ(dat.size(), 256u);
  EXPECT_EQ(dat.substr(128 + 71, 6), "A\x80" "B\\C ");
  EXPECT_EQ(dat.substr(128 + 116, 6), "99    ");
  EXPECT_EQ(dat[128 + 122], '\0');
  // The overridden conference bytes replace the number's own bytes, yet the index below is still
  // named after conference 5.
  EXPECT_EQ(dat.substr(128 + 123, 2), "\x05\x2A");
  EXPECT_EQ(dat[255], '*');
  EXPECT_EQ(IndexBlocks(temp.path() / "005.ndx"), std::vector<std::int64_t>{2});
}

// The loose files of a description given as text.
BuildResult BuildText(const std::string& text, const TempDir& temp) {
  // Parse and build problems are EXPECTs, so a case can fail without stopping the loop that calls
  // this.
  ParseResult parsed = ParsePacketDescription(text, ".");
  EXPECT_TRUE(parsed.ok) << parsed.error;
  BuildResult built = WritePacketFiles(parsed.description, temp.path());
  EXPECT_TRUE(built.ok) << built.error;
  return built;
}

// Splits on CR LF. A trailing CR LF adds no empty element, but an empty line inside does:
// "a\r\n\r\n" gives {"a", ""}, since at moves 0, 3, 5.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(PacketBuilderTest, ControlDatDepartures) {
  // Two conferences and one extra line shared by every case below.
  const std::string board = "conference 1 First\nconference 7 Second\ncontrol-extra EXTRA\n";
  // Lines 1-10 of every case; the default conference count is 1.
  const std::vector<std::string> head = {"Tarnwick Test Board", "Springfield, IL", "555-555-0100", "SYSOP",
                                         "0,TESTBBS", "01-15-2024,13:45:00", "JOHN DOE", "", "0", "0"};
  struct Case {
    const char* directives;
    std::vector<std::string> rest;  // line 11 on
  };
  const Case cases[] = {
      {"", {"1", "1", "First", "7", "Second", "WELCOME", "NEWS", "GOODBYE", "EXTRA"}},
      {"control-list no\n", {"1", "WELCOME", "NEWS", "GOODBYE", "EXTRA"}},
      {"control-list no\nconference-count 5\n", {"5", "WELCOME", "NEWS", "GOODBYE", "EXTRA"}},
      {"control-screens no\n", {"1", "1", "First", "7", "Second"}},
      {"control-list no\ncontrol-screens no\n", {"1"}},
      {"control-before-count 250\n", {"250", "1", "1", "First", "7", "Second", "WELCOME", "NEWS", "GOODBYE", "EXTRA"}},
      {"control-before-count\ncontrol-screens no\n", {"", "1", "1", "First", "7", "Second"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directives);
    TempDir temp;
    BuildText(board + c.directives, temp);
    std::vector<std::string> expected = head;
    expected.insert(expected.end(), c.rest.begin(), c.rest.end());
    std::string control = temp.Read("control.dat");
    // CrLfLines cannot show a missing final CR LF, so that is checked separately.
    EXPECT_TRUE(control.ends_with("\r\n"));
    EXPECT_EQ(CrLfLines(control), expected);
  }
}

TEST(PacketBuilderTest, IndexFileNamingAndConferenceByte) {
  const std::string messages =
      "message\n conference 1\n to JOHN DOE\nend\n"
      "message\n conference 123\nend\n"
      "message\n conference 1\nend\n";
  struct Case {
    const char* directives;
    std::set<std::string> indexes;
    // A value of -1 stands for each index's own conference number, checked at the bottom of the
    // loop.
    int conferenceByte;  // -1: the conference number's low byte
  };
  const Case cases[] = {
      {"", {"001.ndx", "123.ndx", "personal.ndx"}, -1},
      {"index-files three-digit\n", {"001.ndx", "123.ndx", "personal.ndx"}, -1},
      {"index-files four-digit\n", {"0001.ndx", "0123.ndx", "personal.ndx"}, -1},
      {"index-files none\n", {}, -1},
      {"index-conference-byte 2A\n", {"001.ndx", "123.ndx", "personal.ndx"}, 0x2A},
      {"index-files four-digit\nindex-conference-byte 00\n", {"0001.ndx", "0123.ndx", "personal.ndx"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directives);
    TempDir temp;
    // Directives go before the messages so that they apply to the whole description.
    BuildText(std::string(c.directives) + messages, temp);
    std::set<std::string> found;
    for (const auto& item : fs::directory_iterator(temp.path())) {
      if (item.path().extension() == ".ndx") found.insert(item.path().filename().string());
    }
    EXPECT_EQ(found, c.indexes);
    EXPECT_TRUE(fs::exists(temp.path() / "messages.dat"));
    for (const std::string& name : found) {
      std::vector<int> bytes;
      std::vector<std::int64_t> blocks = IndexBlocks(temp.path() / name, &bytes);
      // Messages 1 and 3 in conference 1 (and personal.ndx holds message 1),
      // message 2 in conference 123; every message is one block.
      const std::vector<std::int64_t> expected =
          name == "personal.ndx" ? std::vector<std::int64_t>{2}
          : name.find("123") != std::string::npos ? std::vector<std::int64_t>{3}
                                                  : std::vector<std::int64_t>{2, 4};
      EXPECT_EQ(blocks, expected) << name;
      const int conference = name.find("123") != std::string::npos ? 123 : 1;
      // With an override, every entry of every index carries that byte instead of its conference's
      // low byte.
      for (int byte : bytes) EXPECT_EQ(byte, c.conferenceByte < 0 ? conference : c.conferenceByte) << name;
    }
  }
}

// Header block numbers of the messages of conference 0, in file order.
std::vector<std::int64_t> ConferenceZeroHeaders(const TempDir& temp) {
  // Messages with no conference line are indexed in 000.ndx.
  return IndexBlocks(temp.path() / "000.ndx");
}

TEST(PacketBuilderTest, BlockCountOffsetChangesTheFieldAndPadsWhenPositive) {
  // A 200-character line and its 0xE3 take two text blocks: the real count is
  // 3. A second message follows so that its header shows where the first one
  // really ends.
  const std::string longText = " text\n" + std::string(200, 'x') + "\n.\n";
  struct Case {
    std::string fields;
    std::int32_t field;
    std::int64_t written;  // blocks from this header to the next
  };
  const Case cases[] = {
      {longText, 3, 3},
      {" block-count-offset -1\n" + longText, 2, 3},
      {" block-count-offset +1\n" + longText, 4, 4},
      {" block-count-offset 2\n" + longText, 5, 5},
      {" block-count-offset -5\n" + longText, 1, 3},
      {" block-count-offset +1\n", 2, 2},
      {" block-count-offset -1\n", 1, 1},
      {" block-count 9\n block-count-offset -1\n" + longText, 9, 3},
      {" block-count 9\n block-count-offset +1\n" + longText, 9, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    TempDir temp;
    BuildText("message\n" + c.fields + "end\nmessage\n subject NEXT\nend\n", temp);
    std::vector<std::int64_t> headers = ConferenceZeroHeaders(temp);
    ASSERT_EQ(headers.size(), 2u);
    // The blocks a message occupies are the distance from its header to the next header.
    EXPECT_EQ(headers[1] - headers[0], c.written);
    MessageFile messages(temp.path() / "messages.dat");
    std::optional<MessageHeader> first = messages.ReadHeader(headers[0]);
    std::optional<MessageHeader> next = messages.ReadHeader(headers[1]);
    ASSERT_TRUE(first && next);
    EXPECT_EQ(BlockCountOf(*first), c.field);
    EXPECT_EQ(Trimmed(next->subject), "NEXT");
    // The second message has no text, so the file ends with its header, block headers[1].
    EXPECT_EQ(fs::file_size(temp.path() / "messages.dat"), static_cast<std::uintmax_t>(headers[1]) * 128);
    // The extra blocks are padding only: the text still reads as written.
    std::string text = messages.ReadText(headers[0], c.written);
    // After the first 0xE3 only space padding remains, extra blocks included.
    EXPECT_EQ(text.find_first_not_of(" ", text.find('\xE3') + 1), std::string::npos);
  }
}

TEST(PacketBuilderTest, BlockCountOffsetEveryKthMessageInFileOrder) {
  // One explicit message first, then generated ones: every third message of
  // the file (3, 6, 9) says one block less than it has, unless it has its own
  // offset (message 4 is not a multiple and keeps its own +1).
  TempDir temp;
  BuildText(
      "block-count-offset -1 every 3\n"
      "message\n text\nOne\n.\nend\n"
      "generate 2 messages in 1 conferences seed 3\n"
      "message\n block-count-offset +1\n text\nFour\n.\nend\n"
      "generate 6 messages in 1 conferences seed 4\n",
      temp);
  // Messages 1 and 4 have no conference line and are in 000.ndx; the generated ones are in
  // 001.ndx.
  std::vector<std::int64_t> headers = IndexBlocks(temp.path() / "000.ndx");
  std::vector<std::int64_t> generated = IndexBlocks(temp.path() / "001.ndx");
  headers.insert(headers.end(), generated.begin(), generated.end());
  // Sorting the block numbers restores file order, so position i is message i+1.
  std::sort(headers.begin(), headers.end());
  ASSERT_EQ(headers.size(), 10u);
  // A sentinel one block past the end lets the last message's size be measured like the rest.
  headers.push_back(static_cast<std::int64_t>(fs::file_size(temp.path() / "messages.dat") / 128) + 1);
  MessageFile messages(temp.path() / "messages.dat");
  for (std::size_t i = 0; i + 1 < headers.size(); ++i) {
    const std::int64_t ordinal = static_cast<std::int64_t>(i) + 1;
    std::optional<MessageHeader> h = messages.ReadHeader(headers[i]);
    ASSERT_TRUE(h.has_value());
    const std::int64_t written = headers[i + 1] - headers[i];
    // Message 4 keeps its own +1, which pads and so matches the blocks written; messages 3, 6 and
    // 9 claim one less than written.
    const std::int64_t expected = ordinal == 4 ? written : ordinal % 3 == 0 ? written - 1 : written;
    EXPECT_EQ(BlockCountOf(*h), expected) << "message " << ordinal;
  }
}

TEST(PacketBuilderTest, PaddingAndLastLineEnd) {
  struct Case {
    const char* directives;
    const char* fields;
    std::string firstBlock;  // the first text block, up to where padding starts
    char pad;
    int blocks;  // text and padding blocks after the header
  };
  const Case cases[] = {
      {"", "", "One\xE3Two\xE3", ' ', 1},
      {"padding spaces\n", "", "One\xE3Two\xE3", ' ', 1},
      {"padding nul\n", "", "One\xE3Two\xE3", '\0', 1},
      {"padding nul\n", " block-count-offset +2\n", "One\xE3Two\xE3", '\0', 3},
      {"", " last-line-end no\n", "One\xE3Two", ' ', 1},
      {"padding nul\n", " last-line-end no\n", "One\xE3Two", '\0', 1},
      {"", " last-line-end yes\n", "One\xE3Two\xE3", ' ', 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.directives) + c.fields);
    TempDir temp;
    BuildText(std::string(c.directives) + "message\n" + c.fields + " text\nOne\nTwo\n.\nend\n", temp);
    std::string dat = temp.Read("messages.dat");
    // The banner, one header, then the blocks the case expects.
    ASSERT_EQ(dat.size(), static_cast<std::size_t>(2 + c.blocks) * 128);
    // Block 1 is not a message: it keeps its spaces.
    EXPECT_EQ(dat.substr(0, 128), PadField("Produced by Tarnwick qwkbuild", 128));
    std::string text = dat.substr(256);
    EXPECT_EQ(text.substr(0, c.firstBlock.size()), c.firstBlock);
    // From the end of the text to the end of the file, every byte is padding, extra blocks
    // included.
    EXPECT_EQ(text.find_first_not_of(c.pad, c.firstBlock.size()), std::string::npos);
  }
}

TEST(PacketBuilderTest, LastLineEndNoOnAWholeBlockOfText) {
  // 128 bytes of text without a line end fill one block exactly; as with
  // every text of whole blocks, a block of padding follows.
  TempDir temp;
  BuildText("message\n last-line-end no\n text\n" + std::string(128, 'y') + "\n.\nend\n", temp);
  std::string dat = temp.Read("messages.dat");
  ASSERT_EQ(dat.size(), 4u * 128);
  // 3 is the header, the full text block and the padding block.
  EXPECT_EQ(dat.substr(128 + 116, 6), "3     ");
  EXPECT_EQ(dat.substr(256, 128), std::string(128, 'y'));
  EXPECT_EQ(dat.substr(384), std::string(128, ' '));
}

TEST(PacketBuilderTest, EscapedBlanksAndRawBytesReachTheHeader) {
  // A right-justified number, a blank status on a message that otherwise
  // looks private, and raw active and logical bytes.
  TempDir temp;
  BuildText(
      "message\n number \\x20\\x20\\x20\\x20\\x2017\n status \\x20\n to JOHN DOE\n password SECRET\n"
      " active FF\n logical 01 00\nend\n",
      temp);
  std::string dat = temp.Read("messages.dat");
  ASSERT_EQ(dat.size(), 256u);
  // Escaped spaces survive parsing, so the number can be right-justified within its eight bytes.
  EXPECT_EQ(dat.substr(128, 8), "      17");
  // The password field is twelve bytes at offset 96.
  EXPECT_EQ(dat.substr(128 + 96, 12), "SECRET      ");
  EXPECT_EQ(static_cast<std::uint8_t>(dat[128 + 122]), 0xFF);
  // The two logical bytes are written as given, including the zero.
  EXPECT_EQ(dat.substr(128 + 125, 2), std::string("\x01\x00", 2));
  // The blank status does not remove the message from personal.ndx.
  EXPECT_EQ(IndexBlocks(temp.path() / "personal.ndx"), std::vector<std::int64_t>{2});
}

// A member as the ZIP central directory gives it.
struct ZipMember {
  std::string name;
  int method = -1;  // 0 stored, 8 deflated
  // Fields of the MS-DOS date and time; the seconds are not kept.
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// Reads size bytes (at most 4) at at as a little-endian number: bytes 50 4B 05 06 give 0x06054b50.
std::uint32_t Little(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// Reads the central directory of an archive without a comment.
std::vector<ZipMember> ZipMembers(const fs::path& archive) {
  std::string zip = ReadFile(archive);
  std::vector<ZipMember> members;
  // Without an archive comment, the 22-byte end-of-central-directory record is the last thing in
  // the file.
  if (zip.size() < 22 || Little(zip, zip.size() - 22, 4) != 0x06054b50) {
    ADD_FAILURE() << "no end of central directory in " << archive;
    return members;
  }
  // Offset 16 of that record holds where the central directory starts; offset 10 holds the total
  // entry count.
  std::size_t at = Little(zip, zip.size() - 22 + 16, 4);
  const std::uint32_t count = Little(zip, zip.size() - 22 + 10, 2);
  // Reading stops at the recorded count, at the end of the data, or at a record without the
  // central header signature; the EXPECT below catches a short read.
  for (std::uint32_t i = 0; i < count && at + 46 <= zip.size() && Little(zip, at, 4) == 0x02014b50; ++i) {
    ZipMember m;
    // In a central header, the method is at 10, the time at 12 and the date at 14.
    m.method = static_cast<int>(Little(zip, at + 10, 2));
    const std::uint32_t time = Little(zip, at + 12, 2);
    const std::uint32_t date = Little(zip, at + 14, 2);
    // Time packs hour<<11 | minute<<5 | seconds/2. The date packs (year-1980)<<9 | month<<5 | day,
    // so 2024-02-29 is (44<<9)|(2<<5)|29, and 2107 is the last year seven bits can hold.
    m.hour = static_cast<int>(time >> 11);
    m.minute = static_cast<int>((time >> 5) & 63);
    m.year = static_cast<int>(1980 + (date >> 9));
    m.month = static_cast<int>((date >> 5) & 15);
    m.day = static_cast<int>(date & 31);
    const std::uint32_t nameSize = Little(zip, at + 28, 2);
    m.name = zip.substr(at + 46, nameSize);
    // The next record follows the 46 fixed bytes, the name, the extra field (length at 30) and the
    // comment (length at 32).
    at += 46 + nameSize + Little(zip, at + 30, 2) + Little(zip, at + 32, 2);
    members.push_back(std::move(m));
  }
  EXPECT_EQ(members.size(), count);
  return members;
}

std::vector<std::string> MemberNames(const std::vector<ZipMember>& members) {
  std::vector<std::string> names;
  for (const ZipMember& m : members) names.push_back(m.name);
  return names;
}

// Loose files of every kind the builder writes, and side files of other
// readers' formats under lower-case names.
const std::string kMixedNames =
    "conference 1 One\ndoor DOOR = X\n"
    "message\n conference 1\n to JOHN DOE\n text\nHi\n.\nend\n"
    "file headers.dat\n[1]\n.\nfile toreader.ext\nALIAS X\n.\nfile qlr.dat\nQ\n.\nfile BLT-1\nB\n.\n";

TEST(PacketBuilderTest, ArchiveMemberCase) {
  struct Case {
    const char* directives;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"",
       {"MESSAGES.DAT", "CONTROL.DAT", "001.NDX", "PERSONAL.NDX", "DOOR.ID", "HEADERS.DAT", "TOREADER.EXT",
        "QLR.DAT", "BLT-1"}},
      {"member-case upper\n",
       {"MESSAGES.DAT", "CONTROL.DAT", "001.NDX", "PERSONAL.NDX", "DOOR.ID", "HEADERS.DAT", "TOREADER.EXT",
        "QLR.DAT", "BLT-1"}},
      {"member-case lower\n",
       {"messages.dat", "control.dat", "001.ndx", "personal.ndx", "door.id", "headers.dat", "toreader.ext",
        "qlr.dat", "blt-1"}},
      {"member-case as-is\n",
       {"messages.dat", "control.dat", "001.ndx", "personal.ndx", "DOOR.ID", "headers.dat", "toreader.ext",
        "qlr.dat", "BLT-1"}},
      {"member-case as-is\nindex-files four-digit\n",
       {"messages.dat", "control.dat", "0001.ndx", "personal.ndx", "DOOR.ID", "headers.dat", "toreader.ext",
        "qlr.dat", "BLT-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directives);
    ParseResult parsed = ParsePacketDescription(std::string(c.directives) + kMixedNames, ".");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    TempDir temp;
    fs::path packet = temp.path() / "TESTBBS.QWK";
    // The loose build goes to its own directory, so it is not counted with the archive below.
    ASSERT_TRUE(WritePacketFiles(parsed.description, temp.path() / "loose").ok);

    BuildResult built = BuildPacket(parsed.description, packet);

    ASSERT_TRUE(built.ok) << built.error;
    EXPECT_EQ(MemberNames(ZipMembers(packet)), c.names);
    // Every member holds its loose file, whatever its name's case.
    for (const std::string& name : built.files) {
      EXPECT_EQ(ReadArchiveEntry(packet, name).data, ReadFile(temp.path() / "loose" / name)) << name;
    }
    // Only the archive: the staging directory is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 2);
  }
}

TEST(PacketBuilderTest, ArchiveMethodAndDate) {
  struct Case {
    const char* directives;
    int method;
    int year, month, day, hour, minute;  // year 0: the files' own date
  };
  const Case cases[] = {
      {"compression store\n", 0, 0, 0, 0, 0, 0},
      {"compression deflate\n", 8, 0, 0, 0, 0, 0},
      {"member-date 1980-01-01 00:00\n", 8, 1980, 1, 1, 0, 0},
      {"compression store\nmember-date 2024-02-29 13:47\n", 0, 2024, 2, 29, 13, 47},
      {"member-date 2107-12-31 23:59\nmember-case lower\n", 8, 2107, 12, 31, 23, 59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directives);
    ParseResult parsed = ParsePacketDescription(std::string(c.directives) + kMixedNames, ".");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    TempDir temp;
    fs::path packet = temp.path() / "TESTBBS.QWK";
    BuildResult built = BuildPacket(parsed.description, packet);
    ASSERT_TRUE(built.ok) << built.error;
    std::vector<ZipMember> members = ZipMembers(packet);
    ASSERT_EQ(members.size(), built.files.size());
    for (const ZipMember& m : members) {
      EXPECT_EQ(m.method, c.method) << m.name;
      // With no member-date, the files' own dates apply; they are checked only for being recent.
      if (c.year == 0) {
        EXPECT_GT(m.year, 2000) << m.name;
        continue;
      }
      EXPECT_EQ(m.year, c.year) << m.name;
      EXPECT_EQ(m.month, c.month) << m.name;
      EXPECT_EQ(m.day, c.day) << m.name;
      EXPECT_EQ(m.hour, c.hour) << m.name;
      EXPECT_EQ(m.minute, c.minute) << m.name;
    }
    // The program's own unpacking reads it all back.
    fs::create_directory(temp.path() / "work");
    ArchiveResult unpacked = UnpackArchive(packet, temp.path() / "work");
    ASSERT_TRUE(unpacked.Ok()) << unpacked.reason;
    ExpectMessagesReadBack(parsed.description, temp.path() / "work");
  }
}

TEST(PacketBuilderTest, WithoutNewDirectivesPacketsAreAsBefore) {
  PacketDescription d = Load("small.txt");
  TempDir temp;
  ASSERT_TRUE(WritePacketFiles(d, temp.path() / "loose").ok);
  BuildResult built = BuildPacket(d, temp.path() / "TESTBBS.QWK");
  ASSERT_TRUE(built.ok) << built.error;

  // Text blocks as the REP writer stores them: spaces after the last 0xE3.
  std::vector<MessageSpec> expected;
  ForEachMessage(d, [&](const MessageSpec& m) { expected.push_back(m); });
  std::string dat = ReadFile(temp.path() / "loose" / "messages.dat");
  std::size_t at = 128;
  for (const MessageSpec& m : expected) {
    // A message with no text has no text blocks at all.
    std::string text = m.hasText ? TextBlocks(JoinLines(m.lines)) : std::string();
    ASSERT_LE(at + 128 + text.size(), dat.size());
    // The count is the header plus the text's 128-byte blocks, written left-justified in six
    // bytes.
    EXPECT_EQ(dat.substr(at + 116, 6), PadField(std::to_string(1 + text.size() / 128), 6));
    EXPECT_EQ(dat.substr(at + 128, text.size()), text);
    at += 128 + text.size();
  }
  // Nothing follows the last message.
  EXPECT_EQ(at, dat.size());
  EXPECT_EQ(ReadFile(temp.path() / "loose" / "control.dat"), ControlFileText(d, built.messageCount));

  // The archive is what the archive engine makes of the loose files.
  std::vector<fs::path> paths;
  for (const std::string& name : built.files) paths.push_back(temp.path() / "loose" / name);
  // The same loose files, handed to the archive engine in the same order.
  ASSERT_TRUE(AddFilesToZip(temp.path() / "engine.zip", paths, 1).Ok());
  std::vector<ZipMember> ours = ZipMembers(temp.path() / "TESTBBS.QWK");
  std::vector<ZipMember> engine = ZipMembers(temp.path() / "engine.zip");
  // With no new directives the builder's archive matches the engine's names, order, methods and
  // member contents.
  EXPECT_EQ(MemberNames(ours), MemberNames(engine));
  ASSERT_EQ(ours.size(), engine.size());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    EXPECT_EQ(ours[i].method, engine[i].method);
    EXPECT_EQ(ReadArchiveEntry(temp.path() / "TESTBBS.QWK", ours[i].name).data,
              ReadArchiveEntry(temp.path() / "engine.zip", ours[i].name).data);
  }
}

TEST(PacketBuilderTest, DescriptionErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"bogus value\n", "line 1: unknown keyword \"bogus\""},
      {"\n# c\nconference x Main\n", "line 3: conference needs a number from 0 to 65535"},
      {"message\n colour red\nend\n", "line 2: unknown message keyword \"colour\""},
      {"message\n subject x\n", "line 2: message has no \"end\" line"},
      {"file NAME\nno end\n", "line 2: a text block has no closing \".\" line"},
      {"file ../x\n.\n", "line 1: file needs a plain file name"},
      {"generate 10 messages in 0 conferences seed 1\n",
       "line 1: generate N messages in C conferences seed S (C from 1 to 999)"},
      {"bbs-id ../X\n", "line 1: bbs-id must be a plain name"},
      {"kind zip\n", "line 1: kind is qwk or rep"},
      {"control-list none\n", "line 1: control-list is yes or no"},
      {"index-files two-digit\n", "line 1: index-files is none, three-digit, four-digit or first-three"},
      {"index-conference-byte 100\n", "line 1: index-conference-byte is a hexadecimal byte"},
      {"padding zeros\n", "line 1: padding is spaces or nul"},
      {"block-count-offset 1 every 0\n",
       "line 1: block-count-offset N every K (N from -32767 to +32767, K from 1)"},
      {"block-count-offset +-1 every 2\n",
       "line 1: block-count-offset N every K (N from -32767 to +32767, K from 1)"},
      {"message\n block-count-offset one\nend\n",
       "line 2: block-count-offset is a number from -32767 to +32767"},
      {"message\n last-line-end maybe\nend\n", "line 2: last-line-end is yes or no"},
      {"member-case mixed\n", "line 1: member-case is upper, lower or as-is"},
      {"compression zip\n", "line 1: compression is deflate or store"},
      {"member-date 1979-12-31 23:59\n", "line 1: member-date is YYYY-MM-DD HH:MM from 1980 to 2107"},
      {"member-date 1980-01-01\n", "line 1: member-date is YYYY-MM-DD HH:MM from 1980 to 2107"},
  };
  for (const Case& c : cases) {
    ParseResult parsed = ParsePacketDescription(c.text, ".");
    EXPECT_FALSE(parsed.ok) << c.text;
    EXPECT_EQ(parsed.error, c.error);
  }
}

}  // namespace
}  // namespace tw::packet

namespace tw::packet {
namespace {

// The extensions of today's boards: QWKE lines at the top of a text for the
// values longer than 25 characters, one HEADERS.DAT section per message that
// asks for it (keyed by the hexadecimal byte offset of its header), and
// TOREADER.EXT.
TEST(PacketBuilderTest, WritesQwkeLinesHeadersDatAndToReader) {
  PacketDescription d = Load("todays_board.txt");
  TempDir temp;

  BuildResult result = WritePacketFiles(d, temp.path());

  ASSERT_TRUE(result.ok) << result.error;
  // Each line of TOREADER.EXT ends with CR LF.
  EXPECT_EQ(temp.Read("TOREADER.EXT"), "AREA 0 aO\r\nAREA 7 aE\r\nALIAS JOHN DOE\r\n");
  MessageFile messages(temp.path() / "messages.dat");
  std::optional<MessageHeader> first = messages.ReadHeader(2);
  ASSERT_TRUE(first);
  // The header's from field keeps only the first 25 characters.
  EXPECT_EQ(first->from, "Dave Long-Name-That-Is-Ov");
  const std::vector<std::string> lines = SplitText(messages.ReadText(2, BlockCountOf(*first)));
  ASSERT_GE(lines.size(), 5u);
  // The full values come first in the text as QWKE lines, then an empty line.
  EXPECT_EQ(lines[0], "From: Dave Long-Name-That-Is-Over-Twenty-Five-Chars");
  EXPECT_EQ(lines[1], "Subject: Re: A subject that is definitely longer than 25 characters");
  EXPECT_EQ(lines[2], "");
  // The line after the empty one is the first line of the message body.
  EXPECT_EQ(lines[3], "@MSGID: <3.d3a3c0e1@enigma-bbs>");
  // The third message starts after the first two's blocks.
  const std::int64_t chrs = 2 + BlockCountOf(*first);
  const std::int64_t second = chrs + BlockCountOf(*messages.ReadHeader(chrs));
  char section[32];
  // The section key is the header's byte offset in hexadecimal: a header at block 5 starts at
  // (5-1)*128 = 512, which gives "[200]".
  std::snprintf(section, sizeof section, "[%llx]\r\n", static_cast<unsigned long long>((second - 1) * 128));
  EXPECT_EQ(temp.Read("HEADERS.DAT"),
            std::string(section) +
                "To: All\r\nFrom: Digital Man\r\n"
                "Subject: Accents, the euro sign and a Cyrillic word in one text\r\n"
                "Message-ID: <1234.7@vert.synchro.net>\r\nWhenWritten: 20261214081500-0800 1e0\r\n"
                "Utf8: true\r\n\r\n");
  // UTF-8 text goes into the message file byte for byte.
  std::optional<MessageHeader> utf8 = messages.ReadHeader(second);
  ASSERT_TRUE(utf8);
  // Multi-byte UTF-8 sequences are stored unchanged, so SplitText gives the same bytes back.
  EXPECT_EQ(SplitText(messages.ReadText(second, BlockCountOf(*utf8)))[0],
            "Caf\xC3\xA9, na\xC3\xAFve, \xC3\x9Cn\xC3\xAF" "c\xC3\xB6" "d\xC3\xA9: 5 \xE2\x82\xAC \xE2\x80\x94 "
            "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.");
}

TEST(PacketBuilderTest, IndexNamesCutToTheirFirstThreeDigits) {
  PacketDescription d = Load("conference_1000.txt");
  TempDir temp;

  ASSERT_TRUE(WritePacketFiles(d, temp.path()).ok);

  // Conference 1000 has four digits, and its index name keeps the first three.
  EXPECT_TRUE(fs::exists(temp.path() / "100.ndx"));
  EXPECT_FALSE(fs::exists(temp.path() / "000.ndx"));
  EXPECT_EQ(temp.Read("TOREADER.EXT"), "AREA 1000 aE\r\n");
  // No conference list: line 11 and then nothing of the list.
  EXPECT_EQ(temp.Read("control.dat").find("Tech Talk"), std::string::npos);
}

TEST(PacketBuilderTest, PlainPacketsWriteNoExtensionFiles) {
  PacketDescription d = Load("small.txt");
  TempDir temp;

  ASSERT_TRUE(WritePacketFiles(d, temp.path()).ok);

  // small.txt asks for no extensions, so neither extension file is written.
  EXPECT_FALSE(fs::exists(temp.path() / "HEADERS.DAT"));
  EXPECT_FALSE(fs::exists(temp.path() / "TOREADER.EXT"));
}

}  // namespace
}  // namespace tw::packet
