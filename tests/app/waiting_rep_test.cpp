// A REP packet waiting in the reply directory when its board's packet is
// opened: what it holds that the program can not read, files it names that
// are not its own, and what happens to it while the packet is open.
#include <gtest/gtest.h>

#include "app/work_directory.h"
#include "open_close_fixture.h"
#include "qwk/rep_writer.h"
#include "qwk/reply_index.h"
#include "qwk/work_files.h"

namespace tw::test {
namespace {

// A REP message file of the board with replies of the given subjects.
std::string RepMessage(const TempDir& dir, const std::vector<std::string>& subjects) {
  PacketDescription d;
  d.kind = packet::PacketKind::kRep;
  d.bbsId = "TESTBBS";
  for (const std::string& subject : subjects) {
    packet::MessageSpec m;
    m.subject = subject;
    m.hasText = true;
    m.lines = {"Text of " + subject + "."};
    d.messages.push_back(m);
    d.items.push_back(static_cast<int>(d.messages.size()) - 1);
  }
  const fs::path out = dir.path() / "made" / "rep";
  EXPECT_TRUE(packet::WritePacketFiles(d, out));
  return ReadHost(out / "TESTBBS.msg");
}

class WaitingRepTest : public OpenCloseTest {
 protected:
  void PutRep(const std::map<std::string, std::string>& members) {
    std::vector<fs::path> loose;
    for (const auto& [name, bytes] : members) loose.push_back(dir.Write("made/loose/" + name, bytes));
    ASSERT_TRUE(AddFilesToZip(Rep(), loose));
    Stamp(Rep(), "2024-05-03 10:00");
  }
  std::string RepMember(const std::string& name) { return ReadArchiveEntry(Rep(), name).data; }
};

// One damaged block count in the middle of the waiting replies: what
// follows it can not be reached, is kept byte for byte, and a new reply goes
// after all of it, not over it; the user is told.
TEST_F(WaitingRepTest, ADamagedBlockCountKeepsWhatFollowsAndNewRepliesGoAtTheEnd) {
  Start();
  MakePacket(OneMessagePacket(), "TEST.QWK", "2024-05-02 10:00");
  std::string waiting = RepMessage(dir, {"First", "Second", "Third"});
  // Reply 2 starts at block 2 + the first reply's count; its count becomes "X".
  const int firstCount = std::atoi(waiting.substr(128 + 116, 6).c_str());
  ASSERT_GT(firstCount, 1);
  waiting.replace((1 + firstCount) * 128 + 116, 6, "X     ");
  PutRep({{"TESTBBS.MSG", waiting}});
  Answer(" ");
  int found = -1;
  Open([&](PacketContext& ctx) {
    found = ctx.packet.replies.store.replyCount;
    ReplyJob job;
    job.header.from = "SYSOP";
    job.header.subject = "Fourth";
    job.replyText = "Written now.\xE3";
    EXPECT_TRUE(WriteReply(ctx.files, ctx.packet.replies.store, job, ctx.con.Now()));
    return PacketExit::ToPacketList;
  });
  EXPECT_EQ(found, 1) << "only the first reply can be read";
  EXPECT_TRUE(EverShown("could not read after"));
  const std::string packed = RepMember("TESTBBS.MSG");
  ASSERT_EQ(packed.size(), waiting.size() + 2 * 128);
  EXPECT_EQ(packed.substr(0, waiting.size()), waiting) << "the waiting replies byte for byte";
  EXPECT_EQ(packed.substr(waiting.size() + 71, 6), "Fourth");
}

// A waiting REP packet that can not be unpacked (damaged, a bomb): the box
// names it, not the QWK packet, and both stay as they were.
TEST_F(WaitingRepTest, AWaitingRepThatCanNotBeUnpackedIsNamed) {
  Start();
  MakePacket(OneMessagePacket(), "TEST.QWK", "2024-05-02 10:00");
  const std::string qwk = ReadHost(Qwk());
  dir.Write("rep/TESTBBS.rep", std::string(4096, 'z'));
  Stamp(Rep(), "2024-05-03 10:00");
  Answer(" ");
  Answer(" ");
  bool opened = false;
  const Next next = Open([&](PacketContext&) {
    opened = true;
    return PacketExit::ToPacketList;
  });
  EXPECT_FALSE(opened);
  EXPECT_EQ(next, Next::Restart);
  EXPECT_TRUE(EverShown("The REP packet C:\\REP\\TESTBBS.rep"));
  EXPECT_FALSE(EverShown("It appears to be corrupted"));
  EXPECT_EQ(ReadHost(Rep()), std::string(4096, 'z'));
  EXPECT_EQ(ReadHost(Qwk()), qwk);
}

// attached.lst holds file names: a list of more than a few thousand lines
// (or a huge one) is read only as far as the bound, and the user is told.
TEST_F(WaitingRepTest, AnAttachmentListPastTheBoundIsCutAndTheUserTold) {
  struct Case {
    const char* name;
    std::size_t lines;
    std::size_t lineLength;
    bool cut;
  } cases[] = {
      {"within the bound", 4000, 20, false},
      {"more lines than the bound", 6000, 20, true},
      {"more bytes than the bound", 400, 4000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    PacketDescription d = OneMessagePacket();
    for (std::size_t k = 0; k < c.lines; ++k) {
      std::string line = "1," + std::to_string(k) + ",F" + std::to_string(k) + ",N" + std::to_string(k);
      line.resize(std::max(line.size(), c.lineLength), 'x');
      d.attachedLines.push_back(line);
    }
    MakePacket(d);
    Answer(" ");
    std::size_t loaded = 0;
    Open([&](PacketContext& ctx) {
      loaded = ctx.packet.data.attachedFiles.size();
      return PacketExit::ToPacketList;
    });
    EXPECT_EQ(EverShown("only its first part is used"), c.cut);
    EXPECT_LE(loaded, kMaxListLines);
    EXPECT_LE(loaded * c.lineLength, kMaxListBytes + c.lineLength);
    if (!c.cut) {
      EXPECT_EQ(loaded, c.lines);
    }
    tc.term.screens.clear();
  }
}

// Another program writes the board's REP packet while the packet is open
// (with a REP packet waiting at the opening, or none): the closing does not
// replace it, it keeps it aside under a name of its own and says so, and
// the new REP packet holds the user's replies.
TEST_F(WaitingRepTest, ARepWrittenByAnotherProgramWhileOpenIsKeptAside) {
  for (const bool waitingAtOpening : {true, false}) {
    SCOPED_TRACE(waitingAtOpening ? "a REP packet waiting" : "no REP packet waiting");
    fs::remove_all(dir.path() / "rep");
    fs::create_directories(dir.path() / "rep");
    Start();
    MakePacket(OneMessagePacket(), "TEST.QWK", "2024-05-02 10:00");
    std::vector<std::string> expected{"Mine"};
    if (waitingAtOpening) {
      PutRep({{"TESTBBS.MSG", RepMessage(dir, {"Waiting"})}});
      expected.insert(expected.begin(), "Waiting");
    }
    std::string foreign;
    Answer(" ");
    Open([&](PacketContext& ctx) {
      ReplyJob job;
      job.header.from = "SYSOP";
      job.header.subject = "Mine";
      job.replyText = "Mine.\xE3";
      EXPECT_TRUE(WriteReply(ctx.files, ctx.packet.replies.store, job, ctx.con.Now()));
      fs::remove(Rep());
      PutRep({{"TESTBBS.MSG", RepMessage(dir, {"Foreign one", "Foreign two"})}});
      foreign = ReadHost(Rep());
      return PacketExit::ToPacketList;
    });
    EXPECT_TRUE(EverShown("was written by another program"));
    EXPECT_EQ(ReadHost(dir.path() / "rep" / "TESTBBS.R01"), foreign) << "kept aside byte for byte";
    const std::string mine = RepMember("TESTBBS.MSG");
    std::vector<std::string> subjects;
    for (std::size_t block = 1; (block + 1) * 128 <= mine.size();) {
      std::string subject = mine.substr(block * 128 + 71, 25);
      subject.erase(subject.find_last_not_of(' ') + 1);
      subjects.push_back(subject);
      block += static_cast<std::size_t>(std::max(1, std::atoi(mine.substr(block * 128 + 116, 6).c_str())));
    }
    EXPECT_EQ(subjects, expected);
    tc.term.screens.clear();
  }
}

}  // namespace
}  // namespace tw::test
