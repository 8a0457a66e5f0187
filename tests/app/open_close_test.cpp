// Opening and closing a packet: the work directory, the waiting REP packet,
// the tables the opening builds, the bookmark and REP packet the closing
// writes, the error trap's cases, and packets whose text is hostile.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <set>

#include "app/archiver.h"
#include "app/close_packet.h"
#include "archive_test_archives.h"
#include "file_size_limit.h"
#include "open_close_fixture.h"
#include "app/error_trap.h"
#include "app/open_packet.h"
#include "app/packet_list.h"
#include "app/start_up.h"
#include "host/command_runner.h"
#include "text/strings.h"
#include "packet_builder.h"
#include "qwk/archive_engine.h"
#include "qwk/bookmark.h"
#include "qwk/index_file.h"
#include "qwk/message_scan.h"
#include "qwk/rep_writer.h"
#include "qwk/reply_index.h"
#include "qwk/work_files.h"
#include "session/read_marks.h"
#include "reader/conference_entries.h"
#include "reader/message_display.h"
#include "archive_listing.h"

namespace tw::test {
namespace {

std::vector<std::string> EntryNames(const fs::path& archive) {
  std::vector<std::string> names;
  for (const ArchiveEntryInfo& e : ListArchive(archive).entries) names.push_back(e.name);
  return names;
}

PacketDescription ThreeConferences(std::string bbsId = "TESTBBS") {
  PacketDescription d;
  d.bbsId = std::move(bbsId);
  d.conferences = {{0, "Main"}, {3, "Coding"}, {5, "Trades"}};
  for (int conference : {0, 3, 5}) {
    packet::MessageSpec m;
    m.conference = conference;
    m.subject = "Hello " + std::to_string(conference);
    m.hasText = true;
    m.lines = {"Some text."};
    d.messages.push_back(m);
    d.items.push_back(static_cast<int>(d.messages.size()) - 1);
  }
  return d;
}

// Opening must sort the conferences by number whatever order control.dat gives, empty any leftover
// work directory, and create read-flag slots and index files; after the callback the work
// directory and the open packet are gone.
TEST_F(OpenCloseTest, OpeningEmptiesTheWorkDirectorySortsConferencesAndMakesTheSlots) {
  Start();
  // control.dat lists the conferences as 5, 0, 3.
  PacketDescription d = ThreeConferences();
  fs::path loose = dir.path() / "loose";
  ASSERT_TRUE(packet::WritePacketFiles(d, loose));
  std::string control = ReadHost(loose / "control.dat");
  // Each conference is a number line followed by a name line; the replace below assumes
  // WritePacketFiles wrote the three pairs next to each other in the order 0, 3, 5.
  std::string main = "0\r\nMain\r\n", coding = "3\r\nCoding\r\n", trades = "5\r\nTrades\r\n";
  std::size_t at = control.find(main);
  ASSERT_NE(at, std::string::npos);
  // Rewrites that run of six lines as 5, 0, 3, so only sorting can produce the order checked at
  // 85.
  control.replace(at, main.size() + coding.size() + trades.size(), trades + main + coding);
  dir.Write("loose/control.dat", control);
  std::vector<fs::path> all;
  for (const auto& e : fs::directory_iterator(loose)) all.push_back(e.path());
  // Packs every loose file into the QWK packet that Open unpacks.
  ASSERT_TRUE(AddFilesToZip(Qwk(), all));
  // A stale file in the work directory proves that opening empties the directory before unpacking.
  dir.Write("tw$$work/STALE.TXT", "left from an earlier run");

  bool ran = false;
  // Open runs the callback while the packet is open; the PacketExit it returns decides what
  // closing leads to.
  Next next = Open([&](PacketContext& ctx) {
    ran = true;
    EXPECT_FALSE(fs::exists(Work() / "STALE.TXT"));
    // Either case is accepted, so the test does not depend on the unpacker keeping or changing
    // member name case.
    EXPECT_TRUE(fs::exists(Work() / "CONTROL.DAT") || fs::exists(Work() / "control.dat"));
    const ConferenceTable& table = ctx.packet.data.control.conferenceTable;
    EXPECT_EQ(table.conferenceNumbers, (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(TrimText(table.conferenceNames[0]), "Main");
    EXPECT_EQ(TrimText(table.conferenceNames[2]), "Trades");
    // Three index files: slots 1 to 5, each 125 zero bytes; slot 0 empty.
    int indexFiles = 0;
    for (const auto& e : fs::directory_iterator(Work()))
      indexFiles += e.path().extension() == ".ndx" || e.path().extension() == ".NDX";
    EXPECT_EQ(indexFiles, 3);
    // Six read-flag entries are expected: slot 0, which stays empty, and slots 1 to 5.
    EXPECT_EQ(ctx.packet.read.readFlags.size(), 6u);
    EXPECT_TRUE(ctx.packet.read.readFlags[0].empty());
    EXPECT_EQ(ctx.packet.read.readFlags[5], std::string(125, '\0'));
    EXPECT_EQ(ctx.packet.read.position.listPosition, 0);
    EXPECT_EQ(ctx.packet.replies.store.replyCount, 0);
    // The notice over the packet list.
    EXPECT_EQ(ctx.con.screen().Text(9, 11, 29), "Let's read in the indexes and");
    EXPECT_EQ(ctx.con.screen().At(12, 9).attr, 0x08);
    EXPECT_EQ(ctx.con.screen().At(9, 7).attr, 0x3F);
    return PacketExit::ToPacketList;
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(next, Next::PacketList);
  // Once the callback returns, closing removes the work directory and clears the app's open
  // packet.
  EXPECT_FALSE(fs::exists(Work()));
  EXPECT_FALSE(app->packet.has_value());
}

// Closing writes the read flags and list position into the packet as a member, and the next
// opening reads them back.
TEST_F(OpenCloseTest, ClosingStoresTheBookmarkInThePacketAndReopeningResumes) {
  Start();
  MakePacket(ThreeConferences());
  std::string flags(125, '\0');
  SetBit(flags, 1, 1);
  SetBit(flags, 2, 1);
  Open([&](PacketContext& ctx) {
    ctx.packet.read.readFlags[3] = flags;
    ctx.packet.read.position = {4, 17};
    return PacketExit::ToPacketList;
  });
  // Stored as TW.BMK: the read-flag lines, then the record.
  EXPECT_EQ(EntryNames(Qwk()).back(), "TW.BMK");
  // The name was listed as TW.BMK but is read as tw.bmk, so the test relies on a case-insensitive
  // member lookup.
  ArchiveEntryData bookmark = ReadArchiveEntry(Qwk(), "tw.bmk");
  ASSERT_TRUE(bookmark);
  // Expected layout: an empty line for slot 0, one 125-byte line per slot 1 to 5 with only slot 3
  // changed, then a "*" line and the two positions, each padded.
  std::string expected = "\r\n";
  for (int slot = 1; slot <= 5; ++slot)
    expected += (slot == 3 ? flags : std::string(125, '\0')) + "\r\n";
  expected += "*\r\n 4   \r\n 17  \r\n";
  EXPECT_EQ(bookmark.data, expected);
  // With a reply count of 0, closing makes no REP packet.
  EXPECT_FALSE(fs::exists(Rep())) << "no replies, no REP packet";
  EXPECT_EQ(LocalStamp(Qwk()), "2024-05-02 10:00") << "PKZIP -k keeps the packet's date";

  bool resumed = false;
  Open([&](PacketContext& ctx) {
    resumed = true;
    EXPECT_EQ(ctx.packet.read.position.listPosition, 4);
    EXPECT_EQ(ctx.packet.read.position.messagePosition, 17);
    EXPECT_EQ(ctx.packet.read.readFlags[3], flags);
    return PacketExit::ToPacketList;
  });
  EXPECT_TRUE(resumed);
  // The second bookmark replaced the first.
  std::vector<std::string> names = EntryNames(Qwk());
  // Only one TW.BMK may remain, so the second closing replaced the first bookmark instead of
  // adding a second one.
  EXPECT_EQ(std::count(names.begin(), names.end(), "TW.BMK"), 1);
}

// A conference of 2,500 messages read to the end: closing and reopening the
// packet keeps the read mark of every message and the all-read mark.
TEST_F(OpenCloseTest, BigConferenceReadToTheEndKeepsEveryMarkAfterReopening) {
  constexpr int kCount = 2500;
  constexpr int kSlot = 4;
  Start();
  PacketDescription d = ThreeConferences();
  // Starts at 1 because ThreeConferences already put one message in conference 3, which brings
  // conference 3 to kCount messages.
  for (int i = 1; i < kCount; ++i) {
    packet::MessageSpec m;
    m.conference = 3;
    m.subject = "Big " + std::to_string(i);
    d.messages.push_back(m);
    d.items.push_back(static_cast<int>(d.messages.size()) - 1);
  }
  MakePacket(d);
  Open([&](PacketContext& ctx) {
    ctx.packet.conference.slot = kSlot;
    ReaderState reader;
    reader.messageCount = kCount;
    // Marks every position in slot 4 and only 1500 in slot 5. Both positions go past the 1000 bits
    // that a 125-byte flag line holds, so these marks can only be stored in the extra section
    // checked at 173.
    for (int position = 1; position <= kCount; ++position) MarkMessageRead(ctx.packet.read, kSlot, position);
    MarkMessageRead(ctx.packet.read, kSlot + 1, 1500);
    // LeaveConference runs with messageCount kCount; the reopened state at 186 and 187 is expected
    // to show the visited and all-read bits.
    LeaveConference(ctx, reader);
    ctx.packet.read.position = {2, 1};
    return PacketExit::ToPacketList;
  });
  const std::string bookmark = ReadArchiveEntry(Qwk(), "tw.bmk").data;
  // The overflow marks follow a "+MORE READ MARKS" line, with one line each for slots 4 and 5.
  EXPECT_NE(bookmark.find("\r\n+MORE READ MARKS\r\n4 188\r\n"), std::string::npos);
  EXPECT_NE(bookmark.find("\r\n5 63\r\n"), std::string::npos);

  bool reopened = false;
  Open([&](PacketContext& ctx) {
    reopened = true;
    const ReadState& read = ctx.packet.read;
    for (int position = 1; position <= kCount; ++position) {
      EXPECT_TRUE(IsMessageRead(read, kSlot, position)) << position;
      EXPECT_EQ(IsMessageRead(read, kSlot + 1, position), position == 1500) << position;
    }
    // One position past the count must stay unread, so the extra section does not mark more than
    // was read.
    EXPECT_FALSE(IsMessageRead(read, kSlot, kCount + 1));
    EXPECT_TRUE(AllMessagesRead(read, kSlot, kCount));
    EXPECT_TRUE(TestBit(*SlotFlags(read, kSlot), kVisitedBit));
    EXPECT_TRUE(TestBit(*SlotFlags(read, kSlot), kAllReadBit));
    EXPECT_EQ(read.position.listPosition, 2);
    return PacketExit::ToPacketList;
  });
  EXPECT_TRUE(reopened);
}

// The Marked position and the search text last the whole run, from one
// packet to the next.
TEST_F(OpenCloseTest, MarkedPositionAndSearchTextOutliveThePacket) {
  Start();
  MakePacket(ThreeConferences());
  Open([](PacketContext& ctx) {
    EXPECT_EQ(ctx.memory.markedPosition, 0);
    EXPECT_EQ(ctx.memory.searchText, "");
    ctx.memory.markedPosition = 3;
    ctx.memory.searchText = "needle";
    return PacketExit::ToPacketList;
  });
  int marked = 0;
  std::string searched;
  Open([&](PacketContext& ctx) {
    marked = ctx.memory.markedPosition;
    searched = ctx.memory.searchText;
    return PacketExit::ToPacketList;
  });
  EXPECT_EQ(marked, 3);
  EXPECT_EQ(searched, "needle");
}

TEST_F(OpenCloseTest, RepliesGoIntoTheRepPacketByteForByte) {
  Start();
  MakePacket(ThreeConferences());
  std::string reply = RepMessageBytes(dir, "TESTBBS", "New reply");
  Open([&](PacketContext& ctx) {
    // The reply is written directly, under a lower-case extension, without WriteReply, so the
    // reply count is set by hand on the next line.
    std::ofstream(Work() / "TESTBBS.msg", std::ios::binary) << reply;
    ctx.packet.replies.store.replyCount = 1;
    return PacketExit::ToPacketList;
  });
  // Either name case of the REP file is accepted.
  ASSERT_TRUE(fs::exists(Rep()) || fs::exists(Rep("TESTBBS.REP")));
  fs::path rep = fs::exists(Rep()) ? Rep() : Rep("TESTBBS.REP");
  // The REP member is TESTBBS.MSG in upper case even though the work file was written as .msg.
  EXPECT_EQ(EntryNames(rep), (std::vector<std::string>{"TESTBBS.MSG"}));
  EXPECT_EQ(ReadArchiveEntry(rep, "TESTBBS.MSG").data, reply);
  // No temporary file is left in the reply directory after packing.
  EXPECT_FALSE(fs::exists(dir.path() / "rep" / "TESTBBS.$$$"));
  EXPECT_FALSE(fs::exists(Work()));
}

// The waiting REP packet is unpacked; rebuilt with other replies it is a new
// packet with today's date (with the old one it would seem older than the
// next QWK packet and be offered for deletion at every opening); with the
// same replies it stays as it was, date and all.
TEST_F(OpenCloseTest, ANewerRepIsUnpackedAndTheRebuiltOneGetsAFreshDate) {
  Start();
  MakePacket(ThreeConferences(), "TEST.QWK", "2024-04-30 10:00");
  MakeRep("TESTBBS", "2024-05-01 09:05");
  const std::string oldRep = ReadHost(Rep());
  std::string oldReply = ReadArchiveEntry(Rep(), "TESTBBS.msg").data;
  // The first 128-byte block of RepMessageBytes' output is dropped, so both is the old reply file
  // followed by only the second reply's blocks.
  std::string both = oldReply + RepMessageBytes(dir, "TESTBBS", "Second").substr(128);
  // Unchanged: the same file.
  Open([&](PacketContext& ctx) {
    // The reply count comes from the unpacked REP, because this callback writes nothing.
    EXPECT_EQ(ctx.packet.replies.store.replyCount, 1) << "the REP packet's reply is there";
    return PacketExit::ToPacketList;
  });
  EXPECT_EQ(ReadHost(Rep()), oldRep);
  EXPECT_EQ(LocalStamp(Rep()), "2024-05-01 09:05");
  // Changed: a new packet of today.
  Open([&](PacketContext& ctx) {
    EXPECT_EQ(ctx.packet.replies.store.replyCount, 1);
    // The REP here is newer than the QWK packet, so the deletion question must not appear.
    EXPECT_FALSE(EverShown("older than the .QWK packet"));
    // The message file is truncated and rewritten, which makes its content differ from the waiting
    // REP.
    std::ofstream(Work() / "TESTBBS.MSG", std::ios::binary | std::ios::trunc) << both;
    return PacketExit::ToPacketList;
  });
  EXPECT_EQ(ReadArchiveEntry(Rep(), "TESTBBS.MSG").data, both);
  std::error_code ec;
  // The REP's age must be under ten minutes, which shows that the rebuilt file was not stamped
  // with the old date.
  const auto age = fs::file_time_type::clock::now() - fs::last_write_time(Rep(), ec);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::minutes>(age).count(), 10) << LocalStamp(Rep());
}

// A REP packet another reader wrote: its member name in lower case, or its
// last text blocks padded with NULs. Its replies open into the Replies
// conference and read back line for line.
TEST_F(OpenCloseTest, ARepOfAnotherReaderOpensIntoTheReplies) {
  struct Case {
    const char* name;
    packet::MemberCase memberCase;
    char padding;
  } cases[] = {
      {"lower-case member, NUL padding", packet::MemberCase::kLower, '\0'},
      {"lower-case member", packet::MemberCase::kLower, ' '},
      {"NUL padding", packet::MemberCase::kUpper, '\0'},
  };
  // The second reply's 200-character line and its empty line check that long lines and blank lines
  // survive the round trip.
  const std::vector<std::vector<std::string>> texts = {{"First reply.", "Second line."},
                                                       {std::string(200, 'w'), "", "Last line."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    MakePacket(ThreeConferences(), "TEST.QWK", "2024-04-30 10:00");
    PacketDescription rep;
    rep.kind = packet::PacketKind::kRep;
    rep.memberCase = c.memberCase;
    rep.padding = c.padding;
    for (const std::vector<std::string>& lines : texts) {
      packet::MessageSpec m;
      m.subject = "Reply";
      m.hasText = true;
      m.lines = lines;
      rep.messages.push_back(m);
      rep.items.push_back(static_cast<int>(rep.messages.size()) - 1);
    }
    // Builds the REP with the chosen member case and padding and stamps it newer than the QWK, so
    // opening unpacks it without asking about deletion.
    ASSERT_TRUE(packet::BuildPacket(rep, Rep()));
    Stamp(Rep(), "2024-05-01 09:05");
    const std::vector<ArchiveEntryInfo> members = ListArchive(Rep()).entries;
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].name, c.memberCase == packet::MemberCase::kLower ? "testbbs.msg" : "TESTBBS.MSG");
    const std::string waiting = ReadArchiveEntry(Rep(), members[0].name).data;
    // The last byte must be the padding character, confirming that the REP really ends in the
    // padding under test.
    ASSERT_EQ(waiting.back(), c.padding);

    std::vector<std::vector<std::string>> readBack;
    std::int64_t listed = -1;
    std::string stored;
    Open([&](PacketContext& ctx) {
      EXPECT_EQ(ctx.packet.replies.store.replyCount, 2);
      BuildConferenceEntries(ctx);
      // The Replies entry is expected first in the conference list; if it is missing, listed stays
      // -1 and the check at 326 fails.
      if (!ctx.packet.list.slots.empty() && ctx.packet.list.slots[0] == kRepliesSlot) listed = ctx.packet.list.counts[0];
      const std::string work = ctx.packet.data.workDirectory;
      IndexFile index(WorkFilePath(ctx.files, work, kReplyIndexName));
      // Reads each reply through the reply index: entry k, counted from 1, gives the block where
      // that message starts in the message file.
      MessageFile messages(WorkFilePath(ctx.files, work, RepMessageFileName(ctx.packet.replies.store)));
      for (std::int64_t k = 1; k <= index.EntryCount(); ++k)
        readBack.push_back(SplitText(ReadMessage(messages, index.BlockNumber(k)).text));
      // A reply written now goes into the same message file, after them.
      ReplyJob job;
      job.header.from = "SYSOP";
      job.header.subject = "Third";
      // "\xE3" ends a line, as in QWK message text.
      job.replyText = "Written here.\xE3";
      EXPECT_TRUE(WriteReply(ctx.files, ctx.packet.replies.store, job, ctx.con.Now()));
      EXPECT_EQ(ctx.packet.replies.store.replyCount, 3);
      stored = ReadHost(WorkFilePath(ctx.files, work, RepMessageFileName(ctx.packet.replies.store)));
      return PacketExit::ToPacketList;
    });
    EXPECT_EQ(listed, 2) << "the Replies entry and its count";
    EXPECT_EQ(readBack, texts);
    // The waiting bytes come first, unchanged, and the new reply adds exactly two 128-byte blocks
    // after them; this holds with NUL padding as well.
    EXPECT_EQ(stored.substr(0, waiting.size()), waiting);
    EXPECT_EQ(stored.size(), waiting.size() + 2 * 128);
    EXPECT_EQ(EntryNames(Rep()), (std::vector<std::string>{"TESTBBS.MSG"}));
    EXPECT_EQ(ReadArchiveEntry(Rep(), "TESTBBS.MSG").data, stored);
    // Removing the REP means the next case starts with no waiting REP.
    fs::remove(Rep());
  }
}

// A REP older than the QWK packet triggers a question. Only a Y answer deletes the REP, and in
// that case the opening loads no replies.
TEST_F(OpenCloseTest, AnOlderRepIsOfferedForDeletion) {
  struct Case {
    const char* name;
    const char* key;
    int clickCol;  // 0, or a click in this column of the answer row before the key
    bool deleted;
  } cases[] = {
      {"Y", "y", 0, true},
      {"N", "n", 0, false},
      {"Enter", "\r", 0, false},
      // The question has no buttons: a click answers nothing, the key does.
      {"click left of 41, then Enter", "\r", 30, false},
      {"click right of 40, then Y", "y", 60, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    // Mouse reporting is turned on and the console's mouse state reset, so a queued click is
    // really delivered and can be shown to answer nothing.
    tc.term.SetMouse(true);
    app->con.MouseReset();
    // QWK 12:15a, REP 11:50p the day before: the REP is older.
    MakePacket(ThreeConferences(), "TEST.QWK", "2024-05-02 00:15");
    MakeRep("TESTBBS", "2024-05-01 23:50");
    // The click is queued before the key, so it reaches the question first.
    if (c.clickCol) tc.term.Click(14, c.clickCol, 1, 5.0);
    Answer(c.key);
    int replies = -1;
    Open([&](PacketContext& ctx) {
      replies = ctx.packet.replies.store.replyCount;
      return PacketExit::ToPacketList;
    });
    EXPECT_TRUE(EverShown("older than the .QWK packet"));
    EXPECT_EQ(fs::exists(Rep()), !c.deleted);
    EXPECT_EQ(replies, c.deleted ? 0 : 1);
    fs::remove(Rep());
  }
}

// When the archiver fails, both the bookmark and the REP are lost, and two message boxes appear,
// answered by the two queued spaces.
TEST_F(OpenCloseTest, AFailedPackKeepsTheOldRepAndACopyOfTheReplies) {
  // An archiver that fails: "false" runs and ends with status 1.
  Start(std::string(kStandardSettings) + "ARCHIVE=false\r\n");
  MakePacket(ThreeConferences(), "TEST.QWK", "2024-04-30 10:00");
  MakeRep("TESTBBS", "2024-05-01 09:05");
  std::string oldRep = ReadHost(Rep());
  std::string reply = RepMessageBytes(dir, "TESTBBS", "Precious");
  Answer(" ");
  Answer(" ");
  Open([&](PacketContext&) {
    std::ofstream(Work() / "TESTBBS.MSG", std::ios::binary | std::ios::trunc) << reply;
    return PacketExit::ToPacketList;
  });
  // The same archiver could not take the bookmark either.
  EXPECT_TRUE(EverShown("The read state could not be stored in TEST.QWK"));
  EXPECT_TRUE(EverShown("could not be packed"));
  EXPECT_EQ(ReadHost(Rep()), oldRep);
  // The replies are copied into the reply directory, while the old REP file is left unchanged.
  EXPECT_EQ(ReadHost(dir.path() / "rep" / "TESTBBS.MSG"), reply);
  // The work directory is kept so the replies are not lost when packing fails.
  EXPECT_EQ(ReadHost(Work() / "TESTBBS.MSG"), reply) << "the work directory stays";
}

TEST_F(OpenCloseTest, ExternalCommandsGetThePathsAsArguments) {
  // The unpacker script receives the archive as its first argument and the destination directory
  // as its second, each quoted.
  fs::path unpacker = dir.Write("bin/unpack", "#!/bin/sh\nexec unzip -o -q \"$1\" -d \"$2\"\n");
  fs::permissions(unpacker, fs::perms::owner_all);
  if (!FindProgram("unzip") || !FindProgram("zip")) GTEST_SKIP() << "zip and unzip are not installed";
  // Both external commands replace the built-in engine, so paths must reach them as arguments.
  Start(std::string(kStandardSettings) + "UNARCHIVE=" + unpacker.string() + "\r\nARCHIVE=zip -j -q\r\n");
  MakePacket(ThreeConferences());
  std::string reply = RepMessageBytes(dir, "TESTBBS", "Outside");
  Open([&](PacketContext& ctx) {
    EXPECT_EQ(ctx.packet.data.control.bbsId, "TESTBBS");
    std::ofstream(Work() / "TESTBBS.msg", std::ios::binary) << reply;
    return PacketExit::ToPacketList;
  });
  EXPECT_TRUE(ReadArchiveEntry(Qwk(), "tw.bmk"));
  EXPECT_EQ(ReadArchiveEntry(Rep(), "TESTBBS.msg").data, reply);
  EXPECT_FALSE(fs::exists(Work()));
  // suspends counts terminal hand-overs; none is expected because the archivers run without the
  // terminal.
  EXPECT_EQ(tc.term.suspends, 0) << "the archivers need no terminal: the screen stays";
}

// A packet of many files counts them on row 25 while it unpacks, so the
// screen never looks frozen; the count is gone once the packet is open.
TEST_F(OpenCloseTest, UnpackingShowsTheCountOfFilesOnRow25) {
  Start();
  PacketDescription d = ThreeConferences();
  // The 120 bulletin files make the unpacking count climb past 100.
  for (int i = 1; i <= 120; ++i) d.files.push_back({"BLT-" + std::to_string(i), "Bulletin\r\n"});
  MakePacket(d);
  std::string row25;
  Open([&](PacketContext& ctx) {
    row25 = ctx.con.screen().RowText(25);
    return PacketExit::ToPacketList;
  });
  for (const char* count : {" Unpacking (1) ", " Unpacking (50) ", " Unpacking (100) "})
    EXPECT_TRUE(EverShown(25, count)) << count;
  // Only some counts are shown, so the row is not redrawn for every file.
  EXPECT_FALSE(EverShown(25, " Unpacking (2) ")) << "shown in steps, not for every file";
  // By the time the callback runs, row 25 no longer shows the unpacking count.
  EXPECT_EQ(row25.find("Unpacking"), std::string::npos);
}

// Each failure during opening shows an error box on row 17 and an explanation on row 21, returns
// Restart without running the callback, and leaves the packet untouched.
TEST_F(OpenCloseTest, RecoverableErrorsOfTheOpeningRestart) {
  struct Case {
    const char* name;
    const char* settings;
    std::optional<std::string> packet;  // nullopt: a real packet
    const char* first;
    const char* second;
  } cases[] = {
      {"unmapped work drive", "WORKDRIVE=Q:\r\n", std::nullopt, "Oh no, looks like an error: 76 Path not found",
       "Your work drive doesn't exist!"},
      {"not an archive", "", "This is not an archive.", "Oh no, looks like an error: 53 File not found",
       "There was a problem with this packet."},
      // Refused by the built-in engine before anything asks for a password.
      {"encrypted", "",
       RawZip({{"CONTROL.DAT", "Board", 0, 5, Crc32("Board"), true},
               ShrunkEntry("MESSAGES.DAT", "Produced by")}),
       "Oh no, looks like an error: 53 File not found", "This packet is encrypted; Tarnwick"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(std::string(kStandardSettings) + c.settings);
    // Writes the raw bytes as the packet file, with a timestamp, in place of a real packet.
    if (c.packet)
      File("qwk/TEST.QWK", "2024-05-02 10:00", *c.packet);
    else
      MakePacket(ThreeConferences());
    std::string before = ReadHost(Qwk());
    // The queued space dismisses the error box.
    Answer(" ");
    bool ran = false;
    Next next = Open([&](PacketContext&) {
      ran = true;
      return PacketExit::ToPacketList;
    });
    EXPECT_EQ(next, Next::Restart);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(EverShown(17, c.first));
    EXPECT_TRUE(EverShown(21, c.second)) << "the second box is below the first";
    EXPECT_EQ(ReadHost(Qwk()), before) << "nothing was added to the packet";
    // After the failure the current directory is back at \HOME, whichever directory the opening
    // had moved to.
    EXPECT_EQ(AsciiUpperCopy(files->CurrentDir("")), "\\HOME");
    EXPECT_FALSE(app->packet.has_value());
  }
}

// An error while the packet is open still saves the read flags and the replies, clears row 25,
// removes the work directory and ends the program.
TEST_F(OpenCloseTest, AnErrorWithAPacketOpenSavesFlagsAndRepliesAndEnds) {
  Start();
  MakePacket(ThreeConferences());
  std::string reply = RepMessageBytes(dir, "TESTBBS", "Saved");
  std::string flags(125, '\0');
  SetBit(flags, 3, 1);
  Answer(" ");
  // RaiseError leaves the callback and the error trap takes over, which is why there is no return
  // after it.
  Next next = Open([&](PacketContext& ctx) -> PacketExit {
    std::ofstream(Work() / "TESTBBS.msg", std::ios::binary) << reply;
    ctx.packet.read.readFlags[4] = flags;
    // A notice is left on row 25 so the test can check that the trap blanks it.
    ctx.con.PrintAt(" Compressing....  ", 25, 1, 0x9F);
    RaiseError(kDiskFull, "while storing a reply");
  });
  EXPECT_EQ(next, Next::End);
  EXPECT_TRUE(EverShown(17, "Oh no, looks like an error: 61 Disk is full"));
  EXPECT_EQ(ShownRow(25), std::string(80, ' ')) << "row 25 no longer says what was under way";
  // The read flags without a record, and the replies.
  std::string expected = "\r\n";
  for (int slot = 1; slot <= 5; ++slot) expected += (slot == 4 ? flags : std::string(125, '\0')) + "\r\n";
  EXPECT_EQ(ReadArchiveEntry(Qwk(), "tw.bmk").data, expected);
  EXPECT_EQ(ReadArchiveEntry(Rep(), "TESTBBS.MSG").data, reply);
  EXPECT_FALSE(fs::exists(Work()));
}

// Replies stored while the packet is open reach the REP packet the error
// trap builds, whatever the error: one raised by the program, or a third
// reply that finds the disk full half-way and must leave nothing of itself.
TEST_F(OpenCloseTest, TheErrorTrapPacksEveryStoredReply) {
  struct Case {
    const char* name;
    bool diskFills;
  } cases[] = {{"an error raised", false}, {"the disk full in the third reply", true}};
  // Skipped where no file size limit can be set, since the second case needs one to fill the disk.
  if (!FileSizeLimit(1 << 20).Active()) GTEST_SKIP() << "no file size limit here";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    MakePacket(ThreeConferences());
    std::string stored;
    Answer(" ");
    Next next = Open([&](PacketContext& ctx) -> PacketExit {
      ReplyStore& store = ctx.packet.replies.store;
      for (const char* subject : {"One", "Two"}) {
        ReplyJob job;
        job.header.from = "SYSOP";
        job.header.subject = subject;
        job.replyText = std::string(subject) + " is kept.\xE3" + std::string(150, 'k') + "\xE3";
        EXPECT_TRUE(WriteReply(ctx.files, store, job, ctx.con.Now()));
      }
      const fs::path message = WorkFilePath(ctx.files, ctx.packet.data.workDirectory, RepMessageFileName(store));
      stored = ReadHost(message);
      // In the first case the error comes before the third reply; in the second case the file size
      // limit produces the error.
      if (!c.diskFills) RaiseError(kDeviceIoError, "while reading");
      ReplyJob third;
      third.header.subject = "Three";
      third.replyText = std::string(1000, 't');
      // The limit leaves room for 200 more bytes, far less than the 1000-character third reply, so
      // the write fails partway through.
      const FileSizeLimit limit(stored.size() + 200);
      WriteReply(ctx.files, store, third, ctx.con.Now());
      // Reached only if WriteReply returned normally instead of raising the disk-full error.
      ADD_FAILURE() << "the third reply did not fit";
      return PacketExit::ToPacketList;
    });
    EXPECT_EQ(next, Next::End);
    EXPECT_TRUE(EverShown(17, c.diskFills ? "Oh no, looks like an error: 61 Disk is full"
                                          : "Oh no, looks like an error: 57 Device I/O error"));
    EXPECT_EQ(stored.size(), 7u * 128) << "block 1 and two replies of three blocks";
    ASSERT_TRUE(fs::exists(Rep()));
    EXPECT_EQ(EntryNames(Rep()), (std::vector<std::string>{"TESTBBS.MSG"}));
    // The packed file equals the two-reply file exactly, so nothing of the third reply's partial
    // write was kept.
    EXPECT_TRUE(ReadArchiveEntry(Rep(), "TESTBBS.MSG").data == stored) << "the two replies byte for byte";
    EXPECT_FALSE(fs::exists(Work()));
    fs::remove(Rep());
  }
}

// The trap is called with no packet open, so it only shows the message: no file is created,
// removed or changed.
TEST_F(OpenCloseTest, AnErrorWithNoPacketOpenOnlyShowsTheMessage) {
  Start();
  MakePacket(ThreeConferences());
  std::set<std::string> before = AllFiles();
  std::string packetBytes = ReadHost(Qwk());
  Answer(" ");
  EXPECT_EQ(ErrorTrap(*app, ProgramError(kAccessDenied)), Next::End);
  EXPECT_TRUE(EverShown(17, "Oh no, looks like an error: 75"));
  EXPECT_EQ(AllFiles(), before);
  EXPECT_EQ(ReadHost(Qwk()), packetBytes);
}

// Exiting from inside conference slot 3 marks that conference read in the bookmark before the
// program ends.
TEST_F(OpenCloseTest, TheExitCommandMarksTheConferenceReadAndEnds) {
  Start();
  MakePacket(ThreeConferences());
  Next next = Open([&](PacketContext& ctx) {
    ctx.packet.conference.slot = 3;
    return PacketExit::EndProgram;
  });
  EXPECT_EQ(next, Next::End);
  std::string data = ReadArchiveEntry(Qwk(), "tw.bmk").data;
  // The data starts with a 2-byte empty line, and each slot line is 125 bytes plus CRLF (127), so
  // slot 3 starts at 2 + 2 * 127.
  ASSERT_GE(data.size(), 2 + 3 * 127u);
  std::string slot3 = data.substr(2 + 2 * 127, 125);
  // Of bits 998 and 999 only 999 is set, so exiting sets that one bit rather than marking messages
  // one by one.
  EXPECT_TRUE(TestBit(slot3, 999));
  EXPECT_FALSE(TestBit(slot3, 998));
  EXPECT_FALSE(fs::exists(Work()));
}

// Board identifiers that contain paths, shell syntax, control characters or great length must
// never produce files outside the reply and work directories, or run a command.
TEST_F(OpenCloseTest, HostileBoardIdentifiersStayInsideTheirDirectories) {
  const std::string ids[] = {
      "../../../escaped",  "..",           "a;touch PWNED",   "$(touch PWNED)", "`touch PWNED`",
      "x/../../y",         "C:\\ROOT",      "-rf",             std::string(300, 'L'), "a|b>c&d",
      "\x01\x02 \x7f",
  };
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    // Each identifier is tried with the built-in engine (empty setting) and with an external zip.
    for (const char* archiver : {"", "ARCHIVE=zip -j -q\r\n"}) {
      Start(std::string(kStandardSettings) + archiver);
      PacketDescription d = ThreeConferences();
      d.controlLine5 = "0," + id;
      MakePacket(d);
      std::set<std::string> before = AllFiles();
      Answer(" ");
      std::string repName;
      Next next = Open([&](PacketContext& ctx) {
        repName = RepMessageFileName(ctx.packet.replies.store);
        std::ofstream(Work() / repName, std::ios::binary) << RepMessageBytes(dir, "TESTBBS", "Hostile");
        return PacketExit::ToPacketList;
      });
      // Either the packet opens and the REP lands in the reply directory, or
      // the identifier leaves no name and the packet counts as damaged.
      std::set<std::string> after = AllFiles();
      for (const std::string& f : after) {
        if (before.count(f)) continue;
        // Files under made/ were produced by the test itself and are not counted.
        if (f.rfind("made/", 0) == 0) continue;  // the test's own files
        // A damaged packet's files stay in the work directory until the
        // next opening empties it.
        std::string place = f.substr(0, f.find('/') + 1);
        EXPECT_TRUE(place == "rep/" || (place == "tw$$work/" && next == Next::Restart)) << f;
        EXPECT_EQ(f.find("PWNED"), std::string::npos);
        // After the top-level directory no further "/" may appear, so nothing is created in a
        // subdirectory.
        EXPECT_EQ(f.find('/', place.size()), std::string::npos) << "no subdirectories: " << f;
      }
      EXPECT_FALSE(fs::exists("PWNED"));
      if (next == Next::Restart) {
        // A damaged packet never reached the callback, so repName stays empty.
        EXPECT_TRUE(repName.empty());
        EXPECT_TRUE(EverShown("There was a problem with this packet."));
      } else {
        EXPECT_EQ(next, Next::PacketList);
        EXPECT_FALSE(repName.empty());
        // The REP file name is no longer than an 8.3 name.
        EXPECT_LE(repName.size(), 12u);
      }
      // Clears the reply and work directories so the next identifier starts clean.
      for (const auto& e : fs::directory_iterator(dir.path() / "rep")) fs::remove(e.path());
      if (fs::exists(Work())) fs::remove_all(Work());
    }
  }
}

// Line n of the list goes into entry n + 1; names lose any directory part written with either
// slash, and a name with nothing usable left gives an empty entry.
TEST(AttachTablesTest, NamesFromThePacketBecomeSafeBareNames) {
  ReplyAttachments loaded =
      LoadAttachXref({"", "12345678,REPORT.TXT", "../../etc/passwd,..\\..\\EVIL.EXE", "..,X", ""});
  // Five lines still give at least 51 entries, so the table has a minimum size.
  ASSERT_GE(loaded.size(), 51u);
  EXPECT_EQ(loaded[1].storedName, "");
  EXPECT_EQ(loaded[2].storedName, "12345678");
  EXPECT_EQ(loaded[2].name, "REPORT.TXT");
  EXPECT_EQ(loaded[3].storedName, "passwd");
  EXPECT_EQ(loaded[3].name, "EVIL.EXE");
  EXPECT_EQ(loaded[4].storedName, "") << "nothing usable: no attachment";
  EXPECT_EQ(loaded[4].name, "");

  std::vector<std::string> many(70, "1,A.TXT");
  // Seventy lines give 71 entries, so the table grows past that minimum rather than dropping
  // lines.
  EXPECT_EQ(LoadAttachXref(many).size(), 71u) << "no line is dropped";

  // Fields are trimmed of spaces before parsing, and the stored and extract names lose their path
  // and drive parts.
  AttachedFileRecord record = ParseAttachedLine(" 12, 3,/tmp/x/STORED.BIN  ,C:\\..\\OUT.TXT");
  EXPECT_EQ(record.first, 12);
  EXPECT_EQ(record.second, 3);
  EXPECT_EQ(record.storedName, "STORED.BIN");
  EXPECT_EQ(record.extractName, "OUT.TXT");
}

// Sorting is stable by number, names travel with their numbers, the name list is cut or padded
// with empty strings to the numbers' length, and the full names are sized to match.
TEST(ConferenceSortTest, ByNumberWithEqualNumbersInFileOrder) {
  struct Case {
    ConferenceTable table;
    ConferenceTable sorted;
  } cases[] = {
      {{{5, 0, 3, 0}, {"Five", "ZeroA", "Three", "ZeroB"}, {}}, {{0, 0, 3, 5}, {"ZeroA", "ZeroB", "Three", "Five"}, {}}},
      {{{}, {}, {}}, {{}, {}, {}}},
      {{{7}, {"Seven"}, {}}, {{7}, {"Seven"}, {}}},
      {{{1, 2, 3}, {"One", "Two", "Three"}, {}}, {{1, 2, 3}, {"One", "Two", "Three"}, {}}},
      {{{9, 4, 9, 4, 9, -1}, {"NineA", "FourA", "NineB", "FourB", "NineC", "Minus"}, {}},
       {{-1, 4, 4, 9, 9, 9}, {"Minus", "FourA", "FourB", "NineA", "NineB", "NineC"}, {}}},
      {{{3, 1, 2}, {"Three"}, {}}, {{1, 2, 3}, {"", "", "Three"}, {}}},
      {{{2, 1}, {"Two", "One", "Extra"}, {}}, {{1, 2}, {"One", "Two"}, {}}},
  };
  for (Case& c : cases) {
    SortConferenceTable(c.table);
    EXPECT_EQ(c.table.conferenceNumbers, c.sorted.conferenceNumbers);
    EXPECT_EQ(c.table.conferenceNames, c.sorted.conferenceNames);
    // The whole names go along with the short ones.
    ASSERT_EQ(c.table.fullNames.size(), c.table.conferenceNames.size());
    for (std::size_t i = 0; i < c.table.fullNames.size(); ++i)
      EXPECT_EQ(c.table.fullNames[i], c.table.conferenceNames[i]) << i;
  }
  // Full names differ even where the short names are the same, so only moving them with their
  // numbers can produce the expected order.
  ConferenceTable whole{{20, 10}, {"Local - Confe", "Local - Confe"}, {"Local - Conference Two", "Local - One"}};
  SortConferenceTable(whole);
  EXPECT_EQ(whole.fullNames, (std::vector<std::string>{"Local - One", "Local - Conference Two"}));
}

TEST(ArchiverChoiceTest, TheBuiltInEngineStandsInForMissingPkzip) {
  // The command's first word must match the program name in full, ignoring case; a longer word or
  // an empty command does not match.
  EXPECT_TRUE(UsesBuiltInArchiver("PKZIP -k", "PKZIP"));
  EXPECT_TRUE(UsesBuiltInArchiver("pkunzip -o", "PKUNZIP"));
  EXPECT_FALSE(UsesBuiltInArchiver("zip -j", "PKZIP"));
  EXPECT_FALSE(UsesBuiltInArchiver("PKZIPX -k", "PKZIP"));
  EXPECT_FALSE(UsesBuiltInArchiver("", "PKZIP"));
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// A board that sent HEADERS.DAT gets one back in the REP packet: the whole
// subject of a reply and In-Reply-To from the answered message's
// Message-ID. The packet's own HEADERS.DAT is not taken for it.
TEST_F(OpenCloseTest, ARepForABoardWithHeadersDatCarriesOneOfItsOwn) {
  Start();
  const packet::ParseResult parsed =
      packet::ReadPacketDescription(fs::path(TW_TEST_SOURCE_DIR) / "qwk" / "packets" / "todays_board.txt");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  MakePacket(parsed.description);
  const std::string subject = "Accents, the euro sign and a Cyrillic word in one text";
  Open([&](PacketContext& ctx) {
    ReplyJob job;
    job.header.from = "All";
    job.header.subject = subject;
    // The number of the message being answered, which the In-Reply-To line is taken from.
    job.header.messageNumber = "3";  // the answered message's number
    job.header.conferenceNumber = 7;
    job.replyText = "Subject: " + subject + "\xE3\xE3My answer.\xE3";
    EXPECT_TRUE(WriteReply(ctx.files, ctx.packet.replies.store, job, ctx.con.Now()));
    return PacketExit::ToPacketList;
  });
  // The REP is named after this packet's board identifier rather than TESTBBS.
  ASSERT_TRUE(fs::exists(Rep("TODAY.rep")));
  const ArchiveEntryData headers = ReadArchiveEntry(Rep("TODAY.rep"), "HEADERS.DAT");
  ASSERT_TRUE(headers.Ok());
  // The header block carries the full subject and a reply link; the packet's own HEADERS.DAT is
  // not copied into it.
  EXPECT_EQ(headers.data, "[80]\r\nTo: All\r\nSubject: " + subject +
                              "\r\nIn-Reply-To: <1234.7@vert.synchro.net>\r\n\r\n");
}

// A plain packet's REP holds the message file alone, as it always did.
TEST_F(OpenCloseTest, APlainPacketsRepHasNoHeadersDat) {
  Start();
  MakePacket(ThreeConferences());
  Open([&](PacketContext& ctx) {
    ReplyJob job;
    job.header.from = "SYSOP";
    // The long subject alone does not add HEADERS.DAT to a board that never sent one.
    job.header.subject = "A subject longer than twenty-five characters";
    job.header.messageNumber = "1";
    job.header.conferenceNumber = 1;
    job.replyText = "Text\xE3";
    EXPECT_TRUE(WriteReply(ctx.files, ctx.packet.replies.store, job, ctx.con.Now()));
    return PacketExit::ToPacketList;
  });
  EXPECT_EQ(EntryNames(Rep()), (std::vector<std::string>{"TESTBBS.MSG"}));
}

}  // namespace
}  // namespace tw::test
