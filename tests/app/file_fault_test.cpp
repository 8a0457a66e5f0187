// Opening, closing and storing the read state with every single write, rename
// and remove failing in turn: whichever step fails, the packet opens with all
// its members and the old or the new read state, the REP packet is the old or
// the new one, no stored reply is lost and nothing is left lying about.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "app/kept_bookmark.h"
#include "files/dos_error.h"
#include "files/file_faults.h"
#include "text/strings.h"
#include "files/temp_files.h"
#include "open_close_fixture.h"
#include "session/read_marks.h"
#include "qwk/message_header.h"
#include "qwk/rep_writer.h"
#include "qwk/work_files.h"
#include "archive_listing.h"

namespace tw::test {
namespace {

PacketDescription TwoConferences() {
  PacketDescription d;
  d.bbsId = "TESTBBS";
  d.conferences = {{0, "Main"}, {1, "Chat"}};
  for (int conference : {0, 1}) {
    packet::MessageSpec m;
    m.subject = "Hello " + std::to_string(conference);
    m.conference = conference;
    m.hasText = true;
    m.lines = {"Some text."};
    d.messages.push_back(m);
    d.items.push_back(static_cast<int>(d.messages.size()) - 1);
  }
  return d;
}

// Bytes readable in a failure message.
std::string Shown(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\0') out += '0';
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// The members of a ZIP packet by upper-case bare name, with their bytes.
std::map<std::string, std::string> Members(const fs::path& archive) {
  std::map<std::string, std::string> members;
  for (const ArchiveEntryInfo& entry : ListArchive(archive).entries) {
    ArchiveEntryData data = ReadArchiveEntry(archive, entry.name);
    members[AsciiUpperCopy(ArchiveBareName(entry.name))] = data.Ok() ? data.data : "(unreadable)";
  }
  return members;
}

// One program run on fresh copies of the packet and the REP packet.
class Rig : public OpenCloseTest {
 public:
  void TestBody() override {}
  using OpenCloseTest::dir;
  using OpenCloseTest::Open;
  using OpenCloseTest::Qwk;
  using OpenCloseTest::Rep;
  using OpenCloseTest::Start;
  using OpenCloseTest::Work;
  void Keys(int count) {
    for (int i = 0; i < count; ++i) Answer(" ");
  }
  std::set<std::string> Names(const std::string& relative) const {
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir.path() / relative, ec), end; !ec && it != end; it.increment(ec))
      names.insert(it->path().filename().string());
    return names;
  }
  void Put(const fs::path& path, const std::string& bytes, const std::string& stamp) {
    dir.Write(fs::relative(path, dir.path()).string(), bytes);
    Stamp(path, stamp);
  }
};

constexpr const char* kQwkStamp = "2024-05-02 10:00";
constexpr const char* kRepStamp = "2024-05-03 10:00";

struct Pristine {
  std::string qwk;
  std::string rep;
  std::map<std::string, std::string> members;  // of the packet
  std::map<std::string, std::string> repMembers;
};

// The packet as a user has it after a first reading (it holds a bookmark), and
// a REP packet with one reply waiting beside it.
Pristine MakePristine() {
  Rig rig;
  rig.Start();
  EXPECT_TRUE(packet::BuildPacket(TwoConferences(), rig.Qwk()));
  Stamp(rig.Qwk(), kQwkStamp);
  rig.Keys(4);
  rig.Open([](PacketContext& ctx) {
    SetBit(ctx.packet.read.readFlags[1], 1, 1);
    ctx.packet.read.position = {1, 1};
    return PacketExit::ToPacketList;
  });
  // The waiting reply has a file attached.
  std::string bytes = RepMessageBytes(rig.dir, "TESTBBS", "Old reply");
  const std::vector<fs::path> loose{rig.dir.Write("made/TESTBBS.msg", bytes),
                                    rig.dir.Write("made/ATTXREF.DAT", "00000001,NOTES.TXT\r\n"),
                                    rig.dir.Write("made/00000001", "attached notes")};
  EXPECT_TRUE(AddFilesToZip(rig.Rep(), loose));
  return {ReadHost(rig.Qwk()), ReadHost(rig.Rep()), Members(rig.Qwk()), Members(rig.Rep())};
}

// What a scenario does with the open packet. Operations are counted from the
// start of the opening up to the scenario's work when countOpening is set,
// else from the scenario's work to the end of the closing.
struct Scenario {
  const char* name;
  bool sideFile;  // a read state waits in the home directory's side file
  bool countOpening;  // count from the start of the opening, up to the screen
  bool changesReadState;
  std::function<void(PacketContext&, bool& replyStored)> work;
};

// A read state newer than the packet's own, kept when the packet could not
// take it: the packet's read flags, resuming at message 2.
std::string WaitingReadState(const Pristine& pristine) {
  const std::string& bookmark = pristine.members.at("TW.BMK");
  return bookmark.substr(0, bookmark.find("*\r\n")) + "*\r\n 2   \r\n 1   \r\n";
}

struct Outcome {
  std::string qwkBookmark;
  std::string rep;  // the REP packet's message file
  std::map<std::string, std::string> repMembers;
  int operations = 0;
  int replyCount = 0;  // replies the next opening finds
};

// The message position a bookmark resumes at; 0 when it holds only flags.
int ResumePosition(const std::string& bookmark) {
  const std::size_t record = bookmark.find("*\r\n");
  if (record == std::string::npos) return 0;
  return std::atoi(bookmark.c_str() + record + 3);
}

class FileFaultTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { DisarmFileFaults(); }
  void TearDown() override { DisarmFileFaults(); }

  // Runs the scenario once on fresh files with plan armed. Returns what the
  // packet and the REP packet hold afterwards, after checking that nothing
  // was lost or left about.
  Outcome RunOnce(const Pristine& pristine, const Scenario& scenario, const FileFaultPlan& plan,
                  const Outcome* counted) {
    Rig rig;
    rig.Start();
    rig.Put(rig.Qwk(), pristine.qwk, kQwkStamp);
    rig.Put(rig.Rep(), pristine.rep, kRepStamp);
    // A side file that is not this packet's, to be left alone.
    const fs::path foreign = rig.dir.Write("qwk/OTHER.QWK", "other");
    EXPECT_TRUE(KeepBookmark(rig.dir.path() / "home", PacketKeyOf(foreign), "other\r\n"));
    fs::remove(foreign);
    const std::string waiting = scenario.sideFile ? WaitingReadState(pristine) : std::string();
    if (!waiting.empty()) {
      EXPECT_TRUE(KeepBookmark(rig.dir.path() / "home", PacketKeyOf(rig.Qwk()), waiting));
    }
    std::set<std::string> homeBefore = rig.Names("home");
    const std::string waitingName = KeptBookmarkPath(rig.dir.path() / "home", PacketKeyOf(rig.Qwk())).filename();
    if (!waiting.empty()) homeBefore.erase(waitingName);
    rig.Keys(6);
    bool replyStored = false;
    int operations = 0;
    bool fired = false;
    if (scenario.countOpening) ArmFileFaults(plan);
    rig.Open([&](PacketContext& ctx) {
      if (scenario.countOpening) {
        operations = FileOperationCount();
        fired = FileFaultFired();
        DisarmFileFaults();
      } else {
        ArmFileFaults(plan);
      }
      scenario.work(ctx, replyStored);
      return PacketExit::ToPacketList;
    });
    if (!scenario.countOpening) operations = FileOperationCount();
    fired = fired || FileFaultFired();
    DisarmFileFaults();
    EXPECT_TRUE(plan.failAt == 0 || fired) << "operation " << plan.failAt << " was to fail";

    Outcome outcome;
    outcome.operations = operations;
    // The packet: every member there, the messages byte for byte.
    std::map<std::string, std::string> original = pristine.members;
    std::map<std::string, std::string> now = Members(rig.Qwk());
    for (const auto& [name, bytes] : original) {
      if (name == "TW.BMK") continue;
      EXPECT_EQ(now[name], bytes) << name << " intact";
    }
    EXPECT_EQ(now.size(), original.size()) << "no member more, none less";
    outcome.qwkBookmark = now["TW.BMK"];
    std::string side;
    if (auto kept = KeptBookmark(rig.dir.path() / "home", PacketKeyOf(rig.Qwk()))) side = *kept;
    if (counted) {
      // The error trap stores the new read flags without the position.
      const std::string& fresh = counted->qwkBookmark;
      const std::string flagsOnly = fresh.substr(0, fresh.find("*\r\n"));
      const bool isNew = outcome.qwkBookmark == fresh || outcome.qwkBookmark == flagsOnly;
      const bool oldOne = outcome.qwkBookmark == original["TW.BMK"] && side == waiting;
      const bool keptNew = outcome.qwkBookmark == original["TW.BMK"] && (side == fresh || side == flagsOnly);
      EXPECT_TRUE(oldOne || isNew || keptNew)
          << "the read state is the old or the new one: packet " << Shown(outcome.qwkBookmark) << ", old "
          << Shown(original["TW.BMK"]) << ", new " << Shown(fresh) << ", side " << Shown(side);
    }

    // The REP packet: the old one or the new one, and a stored reply is in it
    // or in the kept copy.
    if (fs::exists(rig.Rep())) outcome.repMembers = Members(rig.Rep());
    outcome.rep = outcome.repMembers["TESTBBS.MSG"];
    const std::string& oldRep = pristine.repMembers.at("TESTBBS.MSG");
    if (!counted && replyStored) {
      EXPECT_NE(outcome.rep, oldRep) << "the test can tell the old replies from the new";
    }
    std::set<std::string> repAllowed{"TESTBBS.rep"};
    if (counted) {
      EXPECT_TRUE(outcome.repMembers == pristine.repMembers || outcome.repMembers == counted->repMembers)
          << "the old or the new REP packet";
      if (replyStored && outcome.rep != counted->rep) {
        EXPECT_EQ(ReadHost(rig.dir.path() / "rep" / "TESTBBS.MSG"), counted->rep) << "the replies are kept";
        repAllowed.insert("TESTBBS.MSG");
      }
    }

    // Nothing left about. Hidden temporary files of this process could only
    // be forgiven if the next start removed them; none is expected.
    EXPECT_EQ(rig.Names("qwk"), (std::set<std::string>{"TEST.QWK"}));
    EXPECT_EQ(rig.Names("rep"), repAllowed);
    std::set<std::string> home = rig.Names("home");
    const fs::path sidePath = KeptBookmarkPath(rig.dir.path() / "home", PacketKeyOf(rig.Qwk()));
    if (!side.empty()) home.erase(sidePath.filename().string());
    EXPECT_EQ(home, homeBefore);
    // The work directory stays only when it holds the one copy of replies
    // that could not be packed, when the mark that says so could not be
    // removed (the next start or opening packs them, or finds them packed,
    // and removes both), or after an opening that failed (the next opening
    // empties it).
    const bool openingFailed = scenario.countOpening && plan.failAt > 0;
    const bool repliesStuck = replyStored && counted && outcome.rep != counted->rep;
    const bool marked = fs::exists(rig.dir.path() / "tw$$work.rpl");
    if (!openingFailed && !repliesStuck && !marked) {
      EXPECT_FALSE(fs::exists(rig.Work())) << "the work directory goes";
    }

    // And the program opens the packet again as it is now, at the position
    // of the read state found above, with the replies of the REP packet.
    const std::string effective = side.empty() ? outcome.qwkBookmark : side;
    bool reopened = false;
    rig.Keys(6);
    rig.Open([&](PacketContext& ctx) {
      reopened = true;
      EXPECT_EQ(ctx.packet.read.position.listPosition, ResumePosition(effective));
      outcome.replyCount = ctx.packet.replies.store.replyCount;
      return PacketExit::ToPacketList;
    });
    EXPECT_TRUE(reopened) << "the packet opens again";
    if (counted) {
      // Replies stored but not packed were packed by the reopening.
      EXPECT_EQ(outcome.replyCount, replyStored || outcome.rep == counted->rep ? counted->replyCount : 1)
          << "replies found";
      if (replyStored) {
        EXPECT_EQ(Members(rig.Rep())["TESTBBS.MSG"], counted->rep) << "the stored replies reached the REP packet";
      }
      EXPECT_FALSE(fs::exists(rig.Work())) << "nothing left after a closing without faults";
      EXPECT_FALSE(fs::exists(rig.dir.path() / "tw$$work.rpl"));
    }
    return outcome;
  }

  void RunAll(const Scenario& scenario) {
    SCOPED_TRACE(scenario.name);
    const Pristine pristine = MakePristine();
    const Outcome counted = RunOnce(pristine, scenario, FileFaultPlan{true, 0, 0}, nullptr);
    ASSERT_GT(counted.operations, 0) << "the scenario writes something";
    ASSERT_FALSE(HasFailure()) << "the run without failures must pass";
    ASSERT_EQ(counted.repMembers.count("00000001") ? counted.repMembers.at("00000001") : "", "attached notes")
        << "the attached file stays with its reply";
    if (scenario.changesReadState) {
      ASSERT_NE(counted.qwkBookmark, pristine.members.at("TW.BMK")) << "the test can tell old from new";
    }
    static constexpr int kErrors[] = {kDiskFull, kAccessDenied, kWriteProtectViolation};
    for (int n = 1; n <= counted.operations; ++n) {
      const int error = kErrors[n % 3];
      SCOPED_TRACE("operation " + std::to_string(n) + " of " + std::to_string(counted.operations) +
                   " fails with " + std::to_string(error));
      RunOnce(pristine, scenario, FileFaultPlan{true, n, error}, &counted);
      // One failing step says enough; TW_ALL_FAULTS=1 runs them all.
      if (HasFailure() && !std::getenv("TW_ALL_FAULTS")) break;
    }
  }
};

ReplyJob AReply() {
  ReplyJob job;
  job.header.from = "SYSOP";
  job.header.subject = "New reply";
  job.replyText = "Written here.\xE3";
  return job;
}

TEST_F(FileFaultTest, OpeningAPacketWithABookmarkAndAWaitingRep) {
  RunAll({"opening", false, true, false, [](PacketContext& ctx, bool&) {
            EXPECT_EQ(ctx.packet.replies.store.replyCount, 1);
            EXPECT_EQ(ctx.packet.read.position.listPosition, 1);
          }});
}

TEST_F(FileFaultTest, StoringAReplyAndClosing) {
  RunAll({"storing a reply", false, false, false, [](PacketContext& ctx, bool& stored) {
            ReplyJob job = AReply();
            try {
              stored = WriteReply(ctx.files, ctx.packet.replies.store, job, ctx.con.Now());
            } catch (const ProgramError&) {
              stored = false;  // the writer put the files back; the user was told
            }
          }});
}

TEST_F(FileFaultTest, ClosingWithOnlyTheReadStateToStore) {
  RunAll({"storing the read state", false, false, true, [](PacketContext& ctx, bool&) {
            SetBit(ctx.packet.read.readFlags[2], 1, 1);
            ctx.packet.read.position = {2, 1};
          }});
}

// The waiting reply is edited: the REP message file is rewritten through a
// temporary file and takes the old one's place together with its index.
TEST_F(FileFaultTest, EditingTheWaitingReplyAndClosing) {
  RunAll({"editing a reply", false, false, false, [](PacketContext& ctx, bool& stored) {
            const fs::path message =
                WorkFilePath(ctx.files, ctx.packet.data.workDirectory, RepMessageFileName(ctx.packet.replies.store));
            std::optional<MessageHeader> old;
            {
              MessageFile messages(message);
              old = messages.ReadHeader(2);
            }
            ASSERT_TRUE(old.has_value());
            ReplyJob job = AReply();
            job.editReply = true;
            job.header.subject = "Edited";
            job.readerCurrentBlock = 2;
            job.readerCurrentBlockCount = BlockCountOf(*old);
            try {
              stored = WriteReply(ctx.files, ctx.packet.replies.store, job, ctx.con.Now());
            } catch (const ProgramError&) {
              stored = false;
            }
          }});
}

// The read state waits in the side file (the packet could not take it last
// time and can now): the opening resumes from it, the closing stores the new
// state in the packet and the side file goes.
TEST_F(FileFaultTest, ClosingAPacketWhoseReadStateWaitedInTheSideFile) {
  RunAll({"storing the read state kept aside", true, false, true, [](PacketContext& ctx, bool&) {
            EXPECT_EQ(ctx.packet.read.position.listPosition, 2);
            SetBit(ctx.packet.read.readFlags[2], 1, 1);
            ctx.packet.read.position = {2, 1};
          }});
}

}  // namespace
}  // namespace tw::test

