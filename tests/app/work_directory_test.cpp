// Emptying the work directory: everything in it goes, nested directories
// included, and a link is taken away without what it points to. Closing
// moves it aside and removes it in the background; what a run left aside
// is swept at the next start, and a directory holding replies that are in
// no REP packet is never moved or swept.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/left_replies.h"
#include "app/work_directory.h"
#include "open_close_fixture.h"

namespace tw::test {
namespace {

class EmptyWorkDirectoryTest : public OpenCloseTest {};

TEST_F(EmptyWorkDirectoryTest, EverythingGoesAndLinksAreNotFollowed) {
  Start();
  fs::create_directories(Work() / "sub" / "deeper");
  fs::create_directories(dir.path() / "outside" / "kept");
  dir.Write("outside/precious.txt", "keep me");
  dir.Write("outside/kept/also.txt", "keep me too");
  for (const char* name : {"messages.dat", "control.dat", "1.ndx", "sub/a.txt", "sub/deeper/b.txt"})
    dir.Write(std::string("tw$$work/") + name, "x");
  fs::create_symlink(dir.path() / "outside" / "precious.txt", Work() / "to_file");
  fs::create_directory_symlink(dir.path() / "outside", Work() / "to_dir");
  fs::create_directory_symlink(dir.path() / "outside", Work() / "sub" / "to_dir_inside");
  fs::create_symlink(dir.path() / "nowhere", Work() / "dangling");

  EmptyDirectory(*files, "C:\\tw$$work\\");

  EXPECT_TRUE(fs::is_directory(Work()));
  EXPECT_TRUE(fs::is_empty(Work()));
  EXPECT_EQ(dir.Read("outside/precious.txt"), "keep me");
  EXPECT_EQ(dir.Read("outside/kept/also.txt"), "keep me too");

  RemoveWorkDirectory(*files, "C:\\tw$$work\\");
  EXPECT_FALSE(fs::exists(fs::symlink_status(Work())));
}

// A work directory full of what the removal must take and must not follow.
void FillWorkDirectory(TempDir& dir, const fs::path& work) {
  fs::create_directories(work / "sub" / "deeper");
  fs::create_directories(dir.path() / "outside" / "kept");
  dir.Write("outside/precious.txt", "keep me");
  for (const char* name : {"messages.dat", "control.dat", "1.ndx", "sub/a.txt", "sub/deeper/b.txt"})
    dir.Write(fs::relative(work, dir.path()).string() + "/" + name, "x");
  fs::create_symlink(dir.path() / "outside" / "precious.txt", work / "to_file");
  fs::create_directory_symlink(dir.path() / "outside", work / "sub" / "to_dir");
}

TEST_F(EmptyWorkDirectoryTest, AClosingLeavesNoWorkDirectoryBehind) {
  Start();
  MakePacket(OneMessagePacket());
  Next next = Open([&](PacketContext&) {
    FillWorkDirectory(dir, Work());
    return PacketExit::ToPacketList;
  });
  EXPECT_EQ(next, Next::PacketList);
  EXPECT_FALSE(fs::exists(fs::symlink_status(Work()))) << "gone from its place at once";
  AwaitBackground();
  EXPECT_FALSE(fs::exists(dir.path() / "tw$$gone"));
  EXPECT_EQ(dir.Read("outside/precious.txt"), "keep me");
  EXPECT_TRUE(fs::is_directory(dir.path() / "outside" / "kept"));
  // And so at the next start: nothing of it is there to sweep.
  Start();
  AwaitBackground();
  EXPECT_FALSE(fs::exists(Work()));
  EXPECT_FALSE(fs::exists(dir.path() / "tw$$gone"));
}

TEST_F(EmptyWorkDirectoryTest, WhatARunLeftAsideIsSweptAtTheNextStart) {
  // One removal cut short, one never started, and a directory the opening
  // found in the work directory's place.
  FillWorkDirectory(dir, dir.path() / "tw$$gone" / "1");
  FillWorkDirectory(dir, dir.path() / "tw$$gone" / "2");
  dir.Write("tw$$gone/loose.txt", "x");
  Start();
  AwaitBackground();
  EXPECT_FALSE(fs::exists(dir.path() / "tw$$gone"));
  EXPECT_EQ(dir.Read("outside/precious.txt"), "keep me");
  EXPECT_TRUE(fs::is_directory(dir.path() / "outside" / "kept"));

  FillWorkDirectory(dir, Work());
  MakePacket(OneMessagePacket());
  Open([&](PacketContext&) {
    EXPECT_FALSE(fs::exists(Work() / "sub")) << "the opening's work directory starts empty";
    return PacketExit::ToPacketList;
  });
  AwaitBackground();
  EXPECT_FALSE(fs::exists(Work()));
  EXPECT_FALSE(fs::exists(dir.path() / "tw$$gone"));
  EXPECT_EQ(dir.Read("outside/precious.txt"), "keep me");
}

TEST_F(EmptyWorkDirectoryTest, ReplyFilesAreNeverSwept) {
  Start();
  // A work directory holding replies in no REP packet, marked as such, and
  // a leftover aside beside it.
  dir.Write("tw$$work/TESTBBS.MSG", "replies");
  dir.Write("tw$$work.rpl", MarkBytes({"TESTBBS", ""}));
  FillWorkDirectory(dir, dir.path() / "tw$$gone" / "1");

  EXPECT_THROW(ClearAwayWorkDirectory(*files, app->background, "C:\\tw$$work\\"), ProgramError);
  SweepAsideDirectories(*files, app->background, "C:\\tw$$work\\");
  AwaitBackground();
  EXPECT_EQ(dir.Read("tw$$work/TESTBBS.MSG"), "replies");
  EXPECT_TRUE(fs::exists(dir.path() / "tw$$work.rpl"));
  EXPECT_FALSE(fs::exists(dir.path() / "tw$$gone"));

  // A closing that can not pack them (an archiver that fails) keeps the
  // work directory where it is, and the next start, which can not pack them
  // either, leaves them there.
  fs::remove(dir.path() / "tw$$work.rpl");
  fs::remove_all(Work());
  const std::string reply = RepMessageBytes(dir, "TESTBBS", "Precious");
  Start(std::string(kStandardSettings) + "ARCHIVE=false\r\n");
  MakePacket(OneMessagePacket());
  Answer(" ");
  Answer(" ");
  Open([&](PacketContext&) {
    std::ofstream(Work() / "TESTBBS.MSG", std::ios::binary | std::ios::trunc) << reply;
    return PacketExit::ToPacketList;
  });
  Answer(" ");
  Start(std::string(kStandardSettings) + "ARCHIVE=false\r\n");
  AwaitBackground();
  EXPECT_EQ(ReadHost(Work() / "TESTBBS.MSG"), reply);
  EXPECT_TRUE(fs::exists(dir.path() / "tw$$work.rpl"));
  EXPECT_FALSE(fs::exists(dir.path() / "tw$$gone"));
}

}  // namespace
}  // namespace tw::test
