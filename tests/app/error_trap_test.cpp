// Every exception reaches the error trap, not only the program's own error
// type: the replies and the read state are saved before the program ends.
#include <gtest/gtest.h>

#include "app/kept_bookmark.h"
#include "files/dos_error.h"
#include "files/file_faults.h"
#include "open_close_fixture.h"
#include "session/read_marks.h"

namespace tw::test {
namespace {

class ErrorTrapTest : public OpenCloseTest {};

// The editor leaves a directory where "reply.msg" was: reading it back
// throws the standard library's own exception.
TEST_F(ErrorTrapTest, AnExceptionOfTheStandardLibraryReachesTheTrap) {
  const fs::path editor = dir.Write("editor.sh", "#!/bin/sh\nrm -f \"$1\"\nmkdir \"$1\"\n");
  fs::permissions(editor, fs::perms::owner_all);
  Settings(std::string(kStandardSettings) + "EDITOR=" + editor.string() + "\r\n");
  MakePacket(OneMessagePacket());
  MakeRep("TESTBBS", "2024-05-03 09:00");
  const std::string replies = ReadArchiveEntry(Rep(), "TESTBBS.MSG").data;
  ASSERT_FALSE(replies.empty());
  tc.term.Scan(scan::kHome, 1.0);
  tc.term.Key("\r", 0.5);  // open the packet
  tc.term.Scan(scan::kDown, 2.0);  // from the Replies entry to the conference
  tc.term.Key("e", 0.5);           // a new message in it
  for (int field = 0; field < 8; ++field) tc.term.Key("\r", 0.3);
  tc.term.Key("c", 2.0);   // go on with the "unchanged" file
  tc.term.Key("\r", 0.3);
  tc.term.Key(" ", 2.0);   // the error box
  Make({}, "C:\\HOME");
  int status = -1;
  EXPECT_NO_THROW(status = app->Run());
  EXPECT_TRUE(EverShown("Oh no, looks like an error:"));
  EXPECT_EQ(status, 1) << "an end by an error is no success";
  EXPECT_EQ(ReadArchiveEntry(Rep(), "TESTBBS.MSG").data, replies) << "the replies are packed";
  EXPECT_TRUE(ReadArchiveEntry(Qwk(), "tw.bmk").Ok()) << "the read state is in the packet";
  EXPECT_FALSE(fs::exists(Work()));
}

// The work drive is full when the closing writes tw.bmk there: the read
// state is kept in the side file from memory, the user is told, and the
// next opening resumes from it.
TEST_F(ErrorTrapTest, AFullWorkDriveWhileClosingKeepsTheReadStateAside) {
  Start();
  MakePacket(OneMessagePacket());
  const std::string packet = ReadHost(Qwk());
  Answer(" ");
  Open([&](PacketContext& ctx) {
    SetBit(ctx.packet.read.readFlags[3], 1, 1);
    ctx.packet.read.position = {3, 1};
    // The closing's first write is tw.bmk in the work directory.
    ArmFileFaults({true, 1, kDiskFull});
    return PacketExit::ToPacketList;
  });
  const bool fired = FileFaultFired();
  DisarmFileFaults();
  ASSERT_TRUE(fired);
  EXPECT_TRUE(EverShown("could not be stored in TEST.QWK"));
  EXPECT_TRUE(EverShown("It is kept for the next"));
  EXPECT_EQ(ReadHost(Qwk()), packet) << "the packet as it was";
  const std::optional<std::string> kept = KeptBookmark(dir.path() / "home", PacketKeyOf(Qwk()));
  ASSERT_TRUE(kept.has_value());
  BookmarkRecord resumed;
  bool read = false;
  Open([&](PacketContext& ctx) {
    resumed = ctx.packet.read.position;
    read = ctx.packet.read.readFlags.size() > 3 && TestBit(ctx.packet.read.readFlags[3], 1) != 0;
    return PacketExit::ToPacketList;
  });
  EXPECT_EQ(resumed.listPosition, 3);
  EXPECT_TRUE(read);
}

}  // namespace
}  // namespace tw::test
