// Ending without the user: a hang-up, termination or interrupt signal, or
// the end of the terminal's input, saves the open packet as a fatal error
// does and ends with the signal's exit status; and a second copy of the
// program on the same work drive is refused before it touches anything.
#include <csignal>

#include "host/file_lock.h"
#include "open_close_fixture.h"

namespace tw::test {
namespace {

class ProgramStopTest : public OpenCloseTest {
 protected:
  // The program on its home with one packet and a newer REP packet, which
  // the opening unpacks without a question.
  void Prepare() {
    Settings();
    MakePacket(OneMessagePacket());
    MakeRep("TESTBBS", "2024-05-03 09:00");
    replies = ReadArchiveEntry(Rep(), "TESTBBS.MSG").data;
    ASSERT_FALSE(replies.empty());
  }
  // Opens the packet from the packet list.
  void OpenFirst() {
    tc.term.Scan(scan::kHome, 1.0);
    tc.term.Key("\r", 0.2);
  }
  std::string replies;
};

struct StopCase {
  const char* name;
  int signal;  // 0: the terminal's input ends
  int status;
};

class StopWithAPacketOpen : public ProgramStopTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopWithAPacketOpen, SavesTheReadStateAndTheRepliesAndEnds) {
  Prepare();
  OpenFirst();
  tc.term.Stop(GetParam().signal, 3.0);
  Make({}, "C:\\HOME");
  EXPECT_EQ(app->Run(), GetParam().status);
  EXPECT_TRUE(EverShown(25, "Packet: TEST.QWK")) << "the packet was open";
  EXPECT_TRUE(tc.term.ScriptEmpty());
  // The read flags: a line end, then 125 bytes and a line end per slot.
  const ArchiveEntryData bookmark = ReadArchiveEntry(Qwk(), "tw.bmk");
  ASSERT_TRUE(bookmark.Ok()) << "no bookmark in the packet";
  EXPECT_GT(bookmark.data.size(), 2u);
  EXPECT_EQ((bookmark.data.size() - 2) % 127, 0u);
  EXPECT_EQ(ReadArchiveEntry(Rep(), "TESTBBS.MSG").data, replies);
  EXPECT_FALSE(fs::exists(Work()));
  EXPECT_FALSE(app->packet.has_value());
}

INSTANTIATE_TEST_SUITE_P(Signals, StopWithAPacketOpen,
                         ::testing::Values(StopCase{"HangUp", SIGHUP, 128 + SIGHUP},
                                           StopCase{"Terminate", SIGTERM, 128 + SIGTERM},
                                           StopCase{"Interrupt", SIGINT, 128 + SIGINT},
                                           StopCase{"EndOfInput", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramStopTest, AStopInThePacketListAddsNothingToAnyPacket) {
  Prepare();
  const std::string packet = ReadHost(Qwk());
  const std::string rep = ReadHost(Rep());
  tc.term.Stop(SIGTERM, 2.0);
  Make({}, "C:\\HOME");
  EXPECT_EQ(app->Run(), 128 + SIGTERM);
  EXPECT_EQ(ReadHost(Qwk()), packet);
  EXPECT_EQ(ReadHost(Rep()), rep);
  EXPECT_FALSE(fs::exists(Work()));
}

// After the stop nothing waits on the terminal: a later key wait gets Esc.
TEST_F(ProgramStopTest, KeyWaitsAfterAStopGetEscAtOnce) {
  tc.term.Stop(SIGHUP, 1.0);
  EXPECT_THROW(tc.con.WaitKey(), ProgramStop);
  EXPECT_EQ(tc.con.WaitKey(), 27);
  EXPECT_EQ(tc.con.ReadKey(), "\x1b");
}

TEST_F(ProgramStopTest, ASecondCopyOnTheWorkDriveIsRefusedAndTouchesNothing) {
  Prepare();
  const FileLock first(dir.path() / "tw$$work.lck");
  ASSERT_EQ(first.state(), FileLock::State::Held);
  fs::remove_all(dir.path() / "rep");
  const std::set<std::string> before = AllFiles();
  tc.term.Key(" ", 2.0);
  Make({}, "C:\\HOME");
  EXPECT_EQ(app->Run(), 1);
  EXPECT_TRUE(EverShown("Tarnwick is already running with this"));
  EXPECT_FALSE(EverShown("REP directory")) << "it asked nothing more";
  EXPECT_TRUE(tc.term.ScriptEmpty());
  EXPECT_EQ(AllFiles(), before);
  EXPECT_FALSE(fs::exists(dir.path() / "rep"));
}

TEST_F(ProgramStopTest, TheLockIsHeldWhileTheProgramRunsAndDroppedAfter) {
  Prepare();
  tc.term.Key("\x1b", 2.0);
  Make({}, "C:\\HOME");
  EXPECT_EQ(app->Run(), 0);
  // Another open of the file, as a second copy would make it.
  EXPECT_EQ(FileLock(dir.path() / "tw$$work.lck").state(), FileLock::State::Busy) << "the program holds it";
  app.reset();
  EXPECT_EQ(FileLock(dir.path() / "tw$$work.lck").state(), FileLock::State::Held);
}

}  // namespace
}  // namespace tw::test
