#include "qwk/rep_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <set>

#include "files/dos_error.h"
#include "file_size_limit.h"
#include "qwk/index_file.h"
#include "qwk_fixture.h"

namespace tw {
namespace {

const DateTime kNow{2026, 12, 13, 10, 5, 30};

std::string Pad(std::string_view text, std::size_t width) {
  std::string field(text);
  field.resize(width, ' ');
  return field;
}

// A reply header as the writer must store it, laid out field by field.
std::string StoredHeader(char status, std::string_view conference, std::string_view to, std::string_view subject,
                         std::string_view reference, std::string_view blockCount, std::uint8_t conferenceLow) {
  std::string bytes(1, status);
  bytes += Pad(conference, 7) + "12-13-26" + "10:05" + Pad(to, 25) + Pad("ANN USER", 25) + Pad(subject, 25);
  bytes += std::string(12, ' ') + Pad(reference, 8) + Pad(blockCount, 6);
  bytes += '\xE1';
  bytes += static_cast<char>(conferenceLow);
  bytes += std::string("\0\0\0", 3);
  bytes += ' ';
  return bytes;
}

class RepWriterTest : public test::QwkFixture {
 protected:
  RepWriterTest() {
    store_.workDirectory = kWork;
    store_.bbsId = "mybbs";
    store_.userName = "ANN USER";
  }
  // A job as the header form hands it over: From holds the addressee.
  static ReplyJob Job(char status, std::string_view answered, std::string_view addressee, std::string_view subject,
                      std::uint16_t conference, std::string text) {
    ReplyJob job;
    job.header.status = status;
    job.header.messageNumber = std::string(answered);
    job.header.from = std::string(addressee);
    job.header.subject = std::string(subject);
    job.header.conferenceNumber = conference;
    job.replyText = std::move(text);
    return job;
  }
  bool Store(ReplyJob job) { return WriteReply(files(), store_, job, kNow); }
  std::string Index() { return Read("reply.ndx"); }

  ReplyStore store_;
};

std::string Record(std::string_view mbf) { return std::string(mbf) + "0"; }

TEST_F(RepWriterTest, NewHeaderOnlyEditedAndKilledReplies) {
  const std::string e = "\xE3";
  const std::string text1 = "line one" + e + "line two" + e;  // 18 bytes: one text block
  ASSERT_TRUE(Store(Job('+', "1234   ", "Ann Reader", "Hello", 7, text1)));
  ReplyJob add = Job(' ', "       ", "MYMAIL", "ADD", 3, "ignored");
  add.headerOnly = true;
  ASSERT_TRUE(Store(add));
  const std::string text3(128, 'x');  // exactly one block: a block of spaces follows
  ASSERT_TRUE(Store(Job(' ', "       ", "All", "New topic", 7, text3)));
  EXPECT_EQ(store_.replyCount, 3);

  const std::string block1 = Pad("MYBBS", 128);
  const std::string header1 = StoredHeader('+', "7", "Ann Reader", "Hello", "1234    ", "2", 7);
  const std::string body1 = text1 + std::string(110, ' ');
  const std::string header2 = StoredHeader(' ', "3", "MYMAIL", "ADD", "        ", "1", 3);
  const std::string header3 = StoredHeader(' ', "7", "All", "New topic", "        ", "3", 7);
  const std::string body3 = text3 + std::string(128, ' ');
  EXPECT_EQ(Read("mybbs.msg"), block1 + header1 + body1 + header2 + header3 + body3);
  // Blocks 2, 4 and 5.
  const std::string two = Record(std::string("\0\0\0\x82", 4)), four = Record(std::string("\0\0\0\x83", 4)),
                    five = Record(std::string("\0\0\x20\x83", 4)), six = Record(std::string("\0\0\x40\x83", 4));
  EXPECT_EQ(Index(), two + four + five);

  // Edit the first reply so that it grows by one block: the others move on.
  ReplyJob edit = Job('+', "7      ", "Ann Reader", "Hello again", 7, std::string(200, 'y'));
  edit.header.referenceNumber = "1234    ";
  edit.editReply = true;
  edit.readerCurrentBlock = 2;
  edit.readerCurrentBlockCount = 2;
  ASSERT_TRUE(Store(edit));
  const std::string edited = StoredHeader('+', "7", "Ann Reader", "Hello again", "1234    ", "3", 7) +
                             std::string(200, 'y') + std::string(56, ' ');
  EXPECT_EQ(Read("mybbs.msg"), block1 + edited + header2 + header3 + body3);
  EXPECT_EQ(Index(), two + five + six);
  EXPECT_EQ(store_.replyCount, 3);
  EXPECT_FALSE(Exists("temp.$$$"));

  // Kill the Add request in the middle: its block is cut out, the rest moves up.
  EXPECT_EQ(RemoveReply(files(), store_, 5, 1), 2);
  EXPECT_EQ(Read("mybbs.msg"), block1 + edited + header3 + body3);
  EXPECT_EQ(Index(), two + five);
  EXPECT_FALSE(Exists("temp.$$$"));

  // Kill the last, then the only one left: with only the identification
  // block left, the message file and the index go.
  EXPECT_EQ(RemoveReply(files(), store_, 5, 3), 1);
  EXPECT_EQ(Read("mybbs.msg"), block1 + edited);
  EXPECT_EQ(Index(), two);
  EXPECT_EQ(RemoveReply(files(), store_, 2, 3), 0);
  EXPECT_FALSE(Exists("mybbs.msg"));
  EXPECT_FALSE(Exists("reply.ndx"));

  // The next reply starts a fresh file.
  ASSERT_TRUE(Store(Job('+', "1234   ", "Ann Reader", "Hello", 7, text1)));
  EXPECT_EQ(Read("mybbs.msg"), block1 + header1 + body1);
  EXPECT_EQ(Index(), two);
}

TEST_F(RepWriterTest, ThreeRepliesOfTwoFiveAndThreeBlocks) {
  for (std::size_t length : {10u, 400u, 130u}) ASSERT_TRUE(Store(Job(' ', "1", "X", "S", 1, std::string(length, 't'))));
  const std::string expected = Record(std::string("\0\0\0\x82", 4)) + Record(std::string("\0\0\0\x83", 4)) +
                               Record(std::string("\0\0\x10\x84", 4));
  EXPECT_EQ(Index(), expected);
  EXPECT_EQ(RebuildReplyIndex(files(), store_), 3);
  EXPECT_EQ(Index(), expected);
  EXPECT_EQ(Read("mybbs.msg").size(), 11u * 128);
}

TEST_F(RepWriterTest, RebuildWalkStopsOnBadBlockCounts) {
  const std::string block1 = Pad("MYBBS", 128);
  const std::string good = HeaderBytes("7", "A", "B", "S", "2") + std::string(128, ' ');
  struct Case {
    std::string file;
    int replies;
  };
  const Case cases[] = {
      {block1 + good + HeaderBytes("7", "A", "B", "S", "0"), 1},
      {block1 + good + HeaderBytes("7", "A", "B", "S", "xyz"), 1},
      {block1 + good + HeaderBytes("7", "A", "B", "S", "-4"), 1},
      {block1 + good + HeaderBytes("7", "A", "B", "S", "999999"), 2},  // past the end: recorded, then stop
      {block1 + good + std::string(60, 'z'), 1},                        // a partial block is no block
      {block1 + HeaderBytes("7", "A", "B", "S", "0"), 0},
  };
  for (const Case& c : cases) {
    Write("mybbs.msg", c.file);
    EXPECT_EQ(RebuildReplyIndex(files(), store_), c.replies);
    EXPECT_EQ(IndexEntryCount(dir().path() / "reply.ndx"), c.replies);
    EXPECT_EQ(Exists("reply.ndx"), c.replies > 0);
  }
  Write("reply.ndx", "stale");
  std::filesystem::remove(dir().path() / "mybbs.msg");
  EXPECT_EQ(RebuildReplyIndex(files(), store_), 0);
  EXPECT_EQ(store_.replyCount, 0);
}

TEST_F(RepWriterTest, DamagedLastCountNeitherOverwritesNorLeavesAGap) {
  const std::string block1 = Pad("MYBBS", 128);
  // The last reply claims far more blocks than the file holds.
  Write("mybbs.msg", block1 + HeaderBytes("7", "A", "B", "S", "500") + std::string(128, 'q'));
  EXPECT_EQ(RebuildReplyIndex(files(), store_), 1);
  ASSERT_TRUE(Store(Job(' ', "1", "X", "S", 1, "t")));
  EXPECT_EQ(Read("mybbs.msg").size(), 5u * 128);
  EXPECT_EQ(Index(), Record(std::string("\0\0\0\x82", 4)) + Record(std::string("\0\0\0\x83", 4)));  // block 4, right after the file
}

// The conference goes into the message-number field in ASCII and into bytes
// 124-125 in binary, low byte first, for every number a header holds; an
// edited reply keeps it the same way.
TEST_F(RepWriterTest, ConferenceNumbersToTheLargest) {
  struct Case {
    std::uint16_t conference;
    const char* ascii;
    std::uint8_t low;
    std::uint8_t high;
  };
  const Case cases[] = {{0, "0      ", 0x00, 0x00},     {255, "255    ", 0xFF, 0x00},   {256, "256    ", 0x00, 0x01},
                        {1000, "1000   ", 0xE8, 0x03},  {4352, "4352   ", 0x00, 0x11}, {65535, "65535  ", 0xFF, 0xFF}};
  for (const Case& c : cases) ASSERT_TRUE(Store(Job(' ', "12", "X", "S", c.conference, "t\xE3")));
  std::string file = Read("mybbs.msg");
  ASSERT_EQ(file.size(), (1 + 2 * std::size(cases)) * 128u);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string header = file.substr((1 + 2 * i) * 128, 128);
    EXPECT_EQ(header.substr(1, 7), cases[i].ascii);
    EXPECT_EQ(static_cast<std::uint8_t>(header[123]), cases[i].low) << cases[i].ascii;
    EXPECT_EQ(static_cast<std::uint8_t>(header[124]), cases[i].high) << cases[i].ascii;
    const auto block = std::span<const std::uint8_t, kBlockSize>(reinterpret_cast<const std::uint8_t*>(header.data()),
                                                                 kBlockSize);
    EXPECT_EQ(ParseMessageHeader(block).conferenceNumber, cases[i].conference);
  }
  // Edited, the last reply moves to conference 1000 and says so both ways.
  ReplyJob edit = Job(' ', "12", "X", "S", 1000, "t\xE3");
  edit.editReply = true;
  edit.readerCurrentBlock = static_cast<std::int64_t>(2 * std::size(cases));
  edit.readerCurrentBlockCount = 2;
  ASSERT_TRUE(Store(edit));
  file = Read("mybbs.msg");
  const std::string last = file.substr((1 + 2 * (std::size(cases) - 1)) * 128, 128);
  EXPECT_EQ(last.substr(1, 7), "1000   ");
  EXPECT_EQ(last.substr(123, 2), "\xE8\x03");
}

TEST_F(RepWriterTest, UnsafeBoardIdentifiers) {
  store_.bbsId = "..\\..\\evil";
  ASSERT_TRUE(Store(Job(' ', "1", "X", "S", 1, "t")));
  EXPECT_TRUE(Exists("evil.msg"));
  EXPECT_EQ(Read("evil.msg").substr(0, 10), "..\\..\\EVIL");  // block 1 keeps the identifier
  store_.bbsId = "..";
  try {
    Store(Job(' ', "1", "X", "S", 1, "t"));
    FAIL() << "a name of dots only must be refused";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number, kBadFileName);
  }
}

TEST_F(RepWriterTest, LongRepliesHaveNoStagingLimit) {
  const std::string text(200 * 128 + 5, 'L');  // more than 150 text blocks
  ASSERT_TRUE(Store(Job(' ', "1", "X", "S", 1, text)));
  const std::string file = Read("mybbs.msg");
  EXPECT_EQ(file.size(), (2 + 201) * 128u);
  EXPECT_EQ(file.substr(128 + 116, 6), "202   ");
  EXPECT_EQ(file.substr(256, text.size()), text);
}

// A store that fails half-way, for a full disk or a file or directory that
// can not be written, takes nothing with it: the message file, "reply.ndx",
// the other files of the work directory and the store stay as they were, the
// error goes on to the caller, and once the fault is gone the same job does
// what it would have done.
enum class Operation { kFirstReply, kAppend, kReplace, kRemove, kRebuild };

class RepWriterFaultTest : public RepWriterTest {
 protected:
  struct State {
    std::set<std::string> names;  // the files of the work directory
    std::string message, index;
    int replyCount = 0;
    bool operator==(const State&) const = default;
  };
  static void ExpectSame(const State& actual, const State& expected) {
    EXPECT_EQ(actual.names, expected.names);
    EXPECT_EQ(actual.message.size(), expected.message.size());
    EXPECT_TRUE(actual.message == expected.message) << "the message file's bytes";
    EXPECT_EQ(actual.index, expected.index);
    EXPECT_EQ(actual.replyCount, expected.replyCount);
  }
  State Take() const {
    State state;
    for (const auto& entry : std::filesystem::directory_iterator(dir().path()))
      state.names.insert(entry.path().filename().string());
    state.message = Read("mybbs.msg");
    state.index = Read("reply.ndx");
    state.replyCount = store_.replyCount;
    return state;
  }
  void Put(const State& state) {
    for (const auto& entry : std::filesystem::directory_iterator(dir().path())) std::filesystem::remove(entry.path());
    if (state.names.count("mybbs.msg")) Write("mybbs.msg", state.message);
    if (state.names.count("reply.ndx")) Write("reply.ndx", state.index);
    store_.replyCount = state.replyCount;
  }
  // The job of each operation: a reply of 4 blocks, for a replace the one
  // that takes the first reply's place.
  ReplyJob JobFor(Operation operation) const {
    ReplyJob job = Job('+', "1234   ", "Ann Reader", "Hello", 7, std::string(300, 'n'));
    if (operation == Operation::kReplace) {
      job.editReply = true;
      job.header.referenceNumber = "1234    ";
      job.readerCurrentBlock = 2;
      job.readerCurrentBlockCount = 2;
    }
    return job;
  }
  void Run(Operation operation, ReplyJob& job) {
    if (operation == Operation::kRemove)
      RemoveReply(files(), store_, 2, 2);
    else if (operation == Operation::kRebuild)
      RebuildReplyIndex(files(), store_);
    else
      WriteReply(files(), store_, job, kNow);
  }

  // underFault sets the fault up, calls its argument and takes the fault away.
  void Check(Operation operation, int error, const std::function<void(const std::function<void()>&)>& underFault) {
    if (operation != Operation::kFirstReply) {  // replies of 2 and 4 blocks
      ASSERT_TRUE(Store(Job(' ', "1", "X", "First", 1, "t")));
      ASSERT_TRUE(Store(Job(' ', "2", "Y", "Second", 1, std::string(300, 's'))));
      ASSERT_EQ(Read("mybbs.msg").size(), 896u);
    }
    if (operation == Operation::kRebuild) {  // an index out of step: the second reply missing
      Write("reply.ndx", Index().substr(0, kIndexEntrySize));
      store_.replyCount = 1;
    }
    const State before = Take();
    ReplyJob untouched = JobFor(operation);
    Run(operation, untouched);
    const State done = Take();
    ASSERT_NE(done, before);
    Put(before);

    ReplyJob job = JobFor(operation);
    std::optional<int> raised;
    underFault([&] {
      try {
        Run(operation, job);
      } catch (const ProgramError& failure) {
        raised = failure.number;
      }
    });
    ASSERT_TRUE(raised.has_value()) << "the failure goes on to the caller";
    EXPECT_EQ(*raised, error);
    ExpectSame(Take(), before);

    Run(operation, job);
    ExpectSame(Take(), done);
    ASSERT_TRUE(Store(Job(' ', "3", "Z", "Next", 1, "z")));
    EXPECT_EQ(store_.replyCount, done.replyCount + 1);
    const std::string index = Index();
    EXPECT_EQ(RebuildReplyIndex(files(), store_), done.replyCount + 1);
    EXPECT_EQ(Index(), index);
  }
};

TEST_F(RepWriterFaultTest, FullDisk) {
  struct Case {
    const char* name;
    Operation operation;
    std::uint64_t limit;  // the largest file size, in bytes
  } cases[] = {
      {"first reply: block 1 half written", Operation::kFirstReply, 64},
      {"a reply after two, half written", Operation::kAppend, 1000},
      {"replacing the first reply", Operation::kReplace, 500},
      {"removing the first reply", Operation::kRemove, 300},
      {"rebuilding the index", Operation::kRebuild, 8},
  };
  if (!test::FileSizeLimit(64).Active()) GTEST_SKIP() << "no file size limit here";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put({});
    Check(c.operation, kDiskFull, [&](const std::function<void()>& run) {
      const test::FileSizeLimit limit(c.limit);
      ASSERT_TRUE(limit.Active());
      run();
    });
  }
}

TEST_F(RepWriterFaultTest, ReadOnlyFilesAndDirectory) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes whatever the modes say";
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    Operation operation;
    const char* readOnly;  // a file of the work directory; empty: the directory
  } cases[] = {
      {"first reply, directory", Operation::kFirstReply, ""},
      {"replacing, directory", Operation::kReplace, ""},
      {"removing, directory", Operation::kRemove, ""},
      {"rebuilding the index, directory", Operation::kRebuild, ""},
      {"a reply after two, reply.ndx: the message file was written", Operation::kAppend, "reply.ndx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put({});
    Check(c.operation, kDiskFull, [&](const std::function<void()>& run) {
      const fs::path path = dir().path() / c.readOnly;
      const fs::perms modes = fs::status(path).permissions();
      fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
      run();
      fs::permissions(path, modes);
    });
  }
}

}  // namespace
}  // namespace tw
