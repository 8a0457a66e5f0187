// Replies left in the work directory by a run that was killed, or whose
// closing could not write the REP packet: the next start or opening packs
// them into the board's REP packet and says so, and nothing empties the
// work directory before.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "app/left_replies.h"
#include "app/work_directory.h"
#include "files/dos_error.h"
#include "files/file_faults.h"
#include "open_close_fixture.h"
#include "qwk/rep_writer.h"
#include "qwk/reply_index.h"
#include "qwk/work_files.h"
#include "text/strings.h"
#include "archive_listing.h"

namespace tw::test {
namespace {

PacketDescription Board(const std::string& bbsId) {
  PacketDescription d = OneMessagePacket();
  d.bbsId = bbsId;
  return d;
}

// The REP message file a REP packet holds, whatever the member's case.
std::string RepMessage(const fs::path& rep, const std::string& bbsId) {
  for (const ArchiveEntryInfo& entry : ListArchive(rep).entries)
    if (AsciiUpperCopy(ArchiveBareName(entry.name)) == bbsId + ".MSG") return ReadArchiveEntry(rep, entry.name).data;
  return {};
}

// Subjects of the replies in a REP message file, in file order.
std::vector<std::string> Subjects(const std::string& message) {
  std::vector<std::string> subjects;
  for (std::size_t block = 1; (block + 1) * 128 <= message.size();) {
    const std::string header = message.substr(block * 128, 128);
    std::string subject = header.substr(71, 25);
    subject.erase(subject.find_last_not_of(' ') + 1);
    subjects.push_back(subject);
    const int count = std::atoi(header.substr(116, 6).c_str());
    if (count < 1) break;
    block += static_cast<std::size_t>(count);
  }
  return subjects;
}

void Store(PacketContext& ctx, const std::string& subject) {
  ReplyJob job;
  job.header.from = "SYSOP";
  job.header.subject = subject;
  job.replyText = subject + " text.\xE3";
  ASSERT_TRUE(WriteReply(ctx.files, ctx.packet.replies.store, job, ctx.con.Now()));
}

class LeftRepliesTest : public OpenCloseTest {
 protected:
  // The REP message file in the work directory, named as the writer names it.
  fs::path WorkMessage() const { return Work() / "TESTBBS.msg"; }
  // Runs body in a child process that opens the packet and is killed with
  // SIGKILL when body returns: nothing of the closing runs.
  void KilledVisit(const std::function<void(PacketContext&)>& body, const std::string& name = "TEST.QWK") {
    const std::string item = Item(name);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        OpenPacket(*app, name, item, [&](PacketContext& ctx) {
          body(ctx);
          kill(getpid(), SIGKILL);
          return PacketExit::ToPacketList;
        });
      } catch (...) {
      }
      _exit(3);  // never reached when the visit ran
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  }
};

TEST_F(LeftRepliesTest, RepliesOfAKilledVisitGoIntoTheRepAtTheNextStart) {
  struct Case {
    const char* name;
    bool waitingRep;  // a REP packet was waiting and opened with the packet
    std::vector<std::string> expected;
  } cases[] = {
      {"no REP waiting", false, {"One", "Two"}},
      {"a REP waiting", true, {"Old reply", "One", "Two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir.path() / "rep");
    fs::create_directories(dir.path() / "rep");
    fs::remove_all(Work());
    Start();
    MakePacket(Board("TESTBBS"), "TEST.QWK", "2024-05-02 10:00");
    if (c.waitingRep) MakeRep("TESTBBS", "2024-05-03 10:00");
    KilledVisit([](PacketContext& ctx) {
      Store(ctx, "One");
      Store(ctx, "Two");
    });
    Answer(" ");
    Start();
    ASSERT_TRUE(fs::exists(Rep())) << "the next start made the REP packet";
    EXPECT_EQ(Subjects(RepMessage(Rep(), "TESTBBS")), c.expected);
    EXPECT_TRUE(EverShown("an earlier run left unpacked"));
    EXPECT_FALSE(fs::exists(Work()));
    EXPECT_FALSE(fs::exists(dir.path() / "tw$$work.rpl"));
    // Opening the packet again finds them once each, and closing keeps them.
    std::vector<std::string> seen;
    Open([&](PacketContext& ctx) {
      seen = Subjects(ReadHost(WorkFilePath(ctx.files, ctx.packet.data.workDirectory, "TESTBBS.MSG")));
      return PacketExit::ToPacketList;
    });
    EXPECT_EQ(seen, c.expected);
    EXPECT_EQ(Subjects(RepMessage(Rep(), "TESTBBS")), c.expected);
  }
}

TEST_F(LeftRepliesTest, OpeningAnotherBoardFirstPacksTheKilledVisitsReplies) {
  Start();
  MakePacket(Board("TESTBBS"), "TEST.QWK");
  MakePacket(Board("OTHER"), "OTHER.QWK");
  KilledVisit([](PacketContext& ctx) { Store(ctx, "Kept"); });
  // The same program, as if it had not been restarted: the opening recovers.
  Answer(" ");
  std::vector<std::string> otherReplies{"none"};
  Open(
      [&](PacketContext& ctx) {
        otherReplies.clear();
        if (ctx.packet.replies.store.replyCount > 0) otherReplies.push_back("some");
        return PacketExit::ToPacketList;
      },
      "OTHER.QWK");
  EXPECT_TRUE(otherReplies.empty()) << "the other board's packet opened without them";
  EXPECT_EQ(Subjects(RepMessage(Rep(), "TESTBBS")), (std::vector<std::string>{"Kept"}));
  EXPECT_FALSE(fs::exists(Rep("OTHER.rep")));
}

// After the kill another program wrote the board's REP packet: the
// recovery keeps it aside instead of replacing it.
TEST_F(LeftRepliesTest, ARepWrittenAfterTheKillIsKeptAsideByTheRecovery) {
  Start();
  MakePacket(Board("TESTBBS"));
  KilledVisit([](PacketContext& ctx) { Store(ctx, "Mine"); });
  MakeRep("TESTBBS", "2024-06-01 10:00");
  const std::string foreign = ReadHost(Rep());
  Answer(" ");
  Start();
  EXPECT_EQ(Subjects(RepMessage(Rep(), "TESTBBS")), (std::vector<std::string>{"Mine"}));
  EXPECT_EQ(ReadHost(dir.path() / "rep" / "TESTBBS.R01"), foreign);
  EXPECT_TRUE(EverShown("kept as C:\\REP\\TESTBBS.R01"));
}

// The waiting REP packet's first header is damaged: the index reaches no
// reply, yet the file holds the user's new reply after it. The recovery
// packs the file whole.
TEST_F(LeftRepliesTest, AMessageFileTheIndexCanNotReadIsPackedWhole) {
  Start();
  MakePacket(Board("TESTBBS"), "TEST.QWK", "2024-05-02 10:00");
  std::string waiting = RepMessageBytes(dir, "TESTBBS", "Damaged");
  waiting.replace(128 + 116, 6, "?     ");
  dir.Write("made/TESTBBS.MSG", waiting);
  ASSERT_TRUE(AddFileToZip(Rep(), dir.path() / "made" / "TESTBBS.MSG"));
  Stamp(Rep(), "2024-05-03 10:00");
  Answer(" ");  // the notice about what can not be read
  KilledVisit([](PacketContext& ctx) { Store(ctx, "After it"); });
  Answer(" ");
  Start();
  const std::string packed = RepMessage(Rep(), "TESTBBS");
  ASSERT_EQ(packed.size(), waiting.size() + 2 * 128);
  EXPECT_EQ(packed.substr(0, waiting.size()), waiting);
  EXPECT_EQ(packed.substr(waiting.size() + 71, 8), "After it");
  EXPECT_FALSE(fs::exists(dir.path() / "tw$$work.rpl"));
}

// Killed while the editor was open, after it saved: the text, in no REP
// packet, is kept in the reply directory. A reply.msg older than the last
// stored reply is that reply's and is not kept.
TEST_F(LeftRepliesTest, TheEditorsTextOfAKilledRunIsKept) {
  for (const bool savedAfterTheStore : {true, false}) {
    SCOPED_TRACE(savedAfterTheStore ? "saved after the last store" : "stored since");
    fs::remove_all(dir.path() / "rep");
    fs::create_directories(dir.path() / "rep");
    Start();
    MakePacket(Board("TESTBBS"));
    KilledVisit([&](PacketContext& ctx) {
      const fs::path editorFile = WorkFilePath(ctx.files, ctx.packet.data.workDirectory, "reply.msg");
      std::ofstream(editorFile, std::ios::binary) << (savedAfterTheStore ? "Half a reply.\r\n" : "Stored text.\r\n");
      Store(ctx, "Stored");
      // A second apart, whatever the file system's clock steps.
      const fs::path message = WorkFilePath(ctx.files, ctx.packet.data.workDirectory, "TESTBBS.msg");
      fs::last_write_time(editorFile, fs::last_write_time(message) +
                                          std::chrono::seconds(savedAfterTheStore ? 1 : -1));
    });
    Answer(" ");
    Answer(" ");
    Start();
    EXPECT_EQ(Subjects(RepMessage(Rep(), "TESTBBS")), (std::vector<std::string>{"Stored"}));
    EXPECT_EQ(fs::exists(dir.path() / "rep" / "UNSENT1.TXT"), savedAfterTheStore);
    if (savedAfterTheStore) {
      EXPECT_EQ(ReadHost(dir.path() / "rep" / "UNSENT1.TXT"), "Half a reply.\r\n");
      EXPECT_TRUE(EverShown("UNSENT1.TXT"));
    }
  }
}

// The read marks of a killed visit: kept aside each time a conference is
// left, they are where the next opening of the packet resumes.
TEST_F(LeftRepliesTest, TheReadStateOfAKilledVisitIsWhereTheNextOpeningResumes) {
  Start();
  MakePacket(Board("TESTBBS"));
  KilledVisit([](PacketContext& ctx) {
    SetBit(ctx.packet.read.readFlags[3], 1, 1);
    ctx.packet.read.position = {3, 1};
    ASSERT_TRUE(ctx.readStateChanged);
    ctx.readStateChanged();  // as leaving the conference does
    Store(ctx, "Kept");
  });
  Answer(" ");
  Start();
  BookmarkRecord resumed;
  bool marked = false;
  Open([&](PacketContext& ctx) {
    resumed = ctx.packet.read.position;
    marked = TestBit(ctx.packet.read.readFlags[3], 1) != 0;
    return PacketExit::ToPacketList;
  });
  EXPECT_EQ(resumed.listPosition, 3);
  EXPECT_TRUE(marked);
  // Closed now: the packet holds the read state, and no side file is left.
  for (const auto& entry : fs::directory_iterator(dir.path() / "home"))
    EXPECT_EQ(entry.path().filename().string().rfind(".twbmk", 0), std::string::npos) << entry.path();
  EXPECT_NE(ReadArchiveEntry(Qwk(), "tw.bmk").data.find("*\r\n 3"), std::string::npos);
}

TEST_F(LeftRepliesTest, AMarkedWorkDirectoryIsNeverEmptied) {
  Start();
  MakePacket(Board("TESTBBS"));
  KilledVisit([](PacketContext& ctx) { Store(ctx, "Precious"); });
  const std::string left = ReadHost(WorkMessage());
  ASSERT_FALSE(left.empty());
  EXPECT_THROW(EmptyDirectory(*files, "C:\\tw$$work\\"), ProgramError);
  EXPECT_THROW(RemoveWorkDirectory(*files, "C:\\tw$$work\\"), ProgramError);
  EXPECT_EQ(ReadHost(WorkMessage()), left);
}

// The closing could not write the REP packet: the replies stay, survive the
// next openings while the fault lasts, and go in once it is mended.
TEST_F(LeftRepliesTest, RepliesTheClosingCouldNotPackSurviveUntilTheyCanBePacked) {
  Start(std::string(kStandardSettings) + "ARCHIVE=false\r\n");
  MakePacket(Board("TESTBBS"));
  Answer(" ");
  Answer(" ");
  Open([&](PacketContext& ctx) {
    Store(ctx, "Unsent");
    return PacketExit::ToPacketList;
  });
  EXPECT_TRUE(EverShown("could not be packed"));
  EXPECT_FALSE(fs::exists(Rep()));
  // Still failing: the next opening refuses and keeps them.
  Answer(" ");
  bool opened = false;
  Open([&](PacketContext&) {
    opened = true;
    return PacketExit::ToPacketList;
  });
  EXPECT_FALSE(opened);
  EXPECT_TRUE(EverShown("no packet is opened until"));
  EXPECT_EQ(Subjects(ReadHost(WorkMessage())), (std::vector<std::string>{"Unsent"}));
  // Mended: the next start packs them.
  Answer(" ");
  Start();
  EXPECT_EQ(Subjects(RepMessage(Rep(), "TESTBBS")), (std::vector<std::string>{"Unsent"}));
  EXPECT_FALSE(fs::exists(Work()));
}

TEST(LeftRepliesMark, HoldsTheBoardIdentifierAndTheRepStateExactly) {
  for (const std::string& id : std::vector<std::string>{"TESTBBS", "", "A\nB", std::string("x\0y", 3)})
    for (const std::string& state : std::vector<std::string>{"", "123 456"}) {
      const auto back = ReadMark(MarkBytes({id, state}));
      ASSERT_TRUE(back.has_value());
      EXPECT_EQ(back->bbsId, id);
      EXPECT_EQ(back->repState, state);
    }
  for (const std::string& bad :
       std::vector<std::string>{"", "TWRPL", "TWRPL 3\nAB", "TWRPL x\nA\n", "OTHER 1\nA\n", "TWRPL 1\nAB"})
    EXPECT_FALSE(ReadMark(bad).has_value()) << bad;
}

}  // namespace
}  // namespace tw::test
