// Opening and closing under hostile packets, full disks, read-only packets and
// runs cut short: nothing of the user's is lost, nothing planted gets in.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>
#include <set>

#include "app/close_packet.h"
#include "app/kept_bookmark.h"
#include "app/work_directory.h"
#include "host/command_runner.h"
#include "files/temp_files.h"
#include "file_size_limit.h"
#include "open_close_fixture.h"
#include "qwk/rep_writer.h"
#include "session/read_marks.h"
#include "qwk/archive_engine.h"
#include "qwk/reply_index.h"
#include "archive_listing.h"

namespace tw::test {
namespace {

class HazardTest : public OpenCloseTest {
 protected:
  // The hidden side files of kept bookmarks in the home directory.
  std::vector<fs::path> SideFiles() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir.path() / "home"))
      if (e.path().filename().string().rfind(".twbmk", 0) == 0) found.push_back(e.path());
    return found;
  }
  // Whether a screen shown so far held the text, read across the rows of a
  // message box: frame characters dropped, blanks and line breaks as one.
  bool EverSaid(std::string_view text) const {
    auto words = [](std::string_view raw) {
      std::string out;
      for (char c : raw) {
        const bool blank = c == ' ' || static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20;
        if (!blank) out += c;
        else if (!out.empty() && out.back() != ' ') out += ' ';
      }
      return out;
    };
    const std::string wanted = words(text);
    for (const Screen& screen : tc.term.screens) {
      std::string all;
      for (int r = 1; r <= kScreenRows; ++r) all += screen.RowText(r) + " ";
      if (words(all).find(wanted) != std::string::npos) return true;
    }
    return false;
  }
  // Names in a directory of the temporary tree.
  std::set<std::string> Names(const std::string& relative) const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path() / relative)) names.insert(e.path().filename().string());
    return names;
  }
};

// A QWK packet holding the program's own work files: the REP message file of
// its board, the reply index, the attachment cross-reference, the reply being
// edited, a scratch file and a list file. None of them survives the unpack,
// with the built-in engine or an external unarchiver; the board's attached.lst
// and the bookmark stay.
TEST_F(HazardTest, AQwkPacketBringsNoRepliesOfItsOwn) {
  fs::path unpacker = dir.Write("bin/unpack", "#!/bin/sh\nexec unzip -o -q \"$1\" -d \"$2\"\n");
  fs::permissions(unpacker, fs::perms::owner_all);
  struct Case {
    const char* name;
    std::string settings;
  } cases[] = {{"built-in engine", ""}, {"external unarchiver", "UNARCHIVE=" + unpacker.string() + "\r\n"}};
  const std::string planted = RepMessageBytes(dir, "TESTBBS", "Planted");
  const char* own[] = {"TESTBBS.MSG", "REPLY.NDX", "ATTXREF.DAT", "REPLY.MSG", "TEMP.$$$", "1.LST", "ANSI.MSG"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.settings.empty() && !FindProgram("unzip")) continue;
    Start(std::string(kStandardSettings) + c.settings);
    MakePacket(OneMessagePacket());
    std::vector<fs::path> extra;
    for (const char* name : own)
      extra.push_back(dir.Write(std::string("planted/") + name, name == std::string("TESTBBS.MSG") ? planted : "x"));
    extra.push_back(dir.Write("planted/ATTACHED.LST", "1,1,FILE.ZIP,FILE.ZIP\r\n"));
    ASSERT_TRUE(AddFilesToZip(Qwk(), extra));
    bool ran = false;
    Next next = Open([&](PacketContext& ctx) {
      ran = true;
      EXPECT_EQ(ctx.packet.replies.store.replyCount, 0) << "no Replies entry";
      for (const char* name : own) EXPECT_FALSE(ctx.files.FileExists(ctx.packet.data.workDirectory + name)) << name;
      EXPECT_TRUE(ctx.files.FileExists(ctx.packet.data.workDirectory + "attached.lst"));
      EXPECT_EQ(ctx.packet.data.attachedFiles.size(), 1u);
      return PacketExit::ToPacketList;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(next, Next::PacketList);
    EXPECT_FALSE(fs::exists(Rep())) << "closing built no REP packet";
    EXPECT_TRUE(Names("rep").empty());
  }
}

// A waiting REP packet that holds more than replies: its REP message file,
// attxref.dat and the attached copy join the packet; the control.dat,
// messages.dat, index and bookmark it also holds, and an attached "copy"
// named like a packet file, change nothing of the packet being read.
TEST_F(HazardTest, AWaitingRepPacketBringsOnlyReplies) {
  Start();
  MakePacket(OneMessagePacket());
  MakeRep("TESTBBS", "2024-05-03 10:00");
  std::vector<fs::path> extra{
      dir.Write("planted/CONTROL.DAT", "EVIL BOARD\r\n"),
      dir.Write("planted/MESSAGES.DAT", std::string(256, 'X')),
      dir.Write("planted/000.NDX", std::string(5, '\0')),
      dir.Write("planted/TW.BMK", "planted bookmark"),
      dir.Write("planted/ATTXREF.DAT", "00000001,NOTES.TXT\r\nCONTROL.DAT,CONTROL.DAT\r\n"),
      dir.Write("planted/00000001", "attached notes"),
  };
  ASSERT_TRUE(AddFilesToZip(Rep(), extra));
  Stamp(Rep(), "2024-05-03 10:00");
  bool ran = false;
  Next next = Open([&](PacketContext& ctx) {
    ran = true;
    // The work directory's files by their upper-case names.
    std::map<std::string, std::string> work;
    for (const auto& e : fs::directory_iterator(Work()))
      work[AsciiUpperCopy(e.path().filename().string())] = e.is_regular_file() ? ReadHost(e.path()) : "(directory)";
    EXPECT_EQ(ctx.packet.replies.store.replyCount, 1);
    EXPECT_EQ(work["00000001"], "attached notes");
    EXPECT_NE(work["MESSAGES.DAT"], std::string(256, 'X'));
    EXPECT_EQ(work["MESSAGES.DAT"].size() % 128, 0u);
    EXPECT_EQ(work["CONTROL.DAT"].rfind("Tarnwick Test Board", 0), 0u);
    EXPECT_EQ(work.count("000.NDX") ? work["000.NDX"].size() : 5u, 5u);
    EXPECT_EQ(work.count("TW.BMK"), 0u);
    EXPECT_EQ(work.count("TW$$REP"), 0u);
    // A new reply: the closing builds a new REP packet.
    ReplyJob job;
    job.header.from = "SYSOP";
    job.header.subject = "New";
    job.replyText = "New.\xE3";
    EXPECT_TRUE(WriteReply(ctx.files, ctx.packet.replies.store, job, ctx.con.Now()));
    return PacketExit::ToPacketList;
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(next, Next::PacketList);
  // Only what the REP packet brought as replies, and what the user wrote, go
  // into the new one: not the packet's own files an attxref.dat names.
  std::set<std::string> members;
  for (const ArchiveEntryInfo& entry : ListArchive(Rep()).entries) members.insert(AsciiUpperCopy(entry.name));
  EXPECT_EQ(members, (std::set<std::string>{"TESTBBS.MSG", "ATTXREF.DAT", "00000001"}));
  EXPECT_EQ(ReadArchiveEntry(Rep(), "ATTXREF.DAT").data, "00000001,NOTES.TXT\r\n\r\n");
}

TEST(OwnWorkFileTest, TheProgramsOwnNamesInAnyCase) {
  struct Case {
    const char* name;
    bool own;
  } cases[] = {
      {"TESTBBS.MSG", true},  {"testbbs.msg", true},   {"reply.ndx", true},     {"Attxref.Dat", true},
      {"reply.msg", true},    {"temp.$$$", true},      {"reply.$$$", true},     {"ansi.msg", true},
      {"0.lst", true},        {"PERSONAL.LST", true},  {"attached.lst", false}, {"ATTACHED.LST", false},
      {"tw.bmk", false},      {"messages.dat", false}, {"control.dat", false},  {"0.ndx", false},
      {"OTHER.MSG", false},   {"news.txt", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOwnWorkFile(c.name, "TESTBBS.MSG"), c.own) << c.name;
}

// The work drive fills while the packet is unpacked: the user hears that the
// disk is full and that the packet is left as it was, not that it is
// damaged; what was unpacked goes and the packet list comes back.
TEST_F(HazardTest, AFullWorkDriveIsNoDamagedPacket) {
  Start();
  MakePacket(OneMessagePacket());
  const std::string before = ReadHost(Qwk());
  Answer(" ");
  bool ran = false;
  Next next = Next::End;
  {
    const FileSizeLimit limit(64);
    if (!limit.Active()) GTEST_SKIP() << "no file size limit here";
    next = Open([&](PacketContext&) {
      ran = true;
      return PacketExit::ToPacketList;
    });
  }
  EXPECT_FALSE(ran);
  EXPECT_EQ(next, Next::Restart);
  EXPECT_TRUE(EverShown(17, "Oh no, looks like an error: 61 Disk is full"));
  EXPECT_TRUE(EverSaid("Your work drive is full. The packet is left as it was."));
  EXPECT_FALSE(EverShown("corrupted"));
  EXPECT_EQ(ReadHost(Qwk()), before);
  EXPECT_FALSE(fs::exists(Work()) && !fs::is_empty(Work())) << "nothing unpacked stays";
  EXPECT_FALSE(app->packet.has_value());
}

// The packet can not take the bookmark: a read-only packet (never rewritten,
// byte for byte as it was) or a tar packet that the built-in engine can not
// add to. The user is told; the read state waits in a hidden side file of the
// home directory, the next opening resumes from it, and once the packet can
// take the bookmark the side file goes.
TEST_F(HazardTest, AReadStateThePacketCanNotTakeIsKeptForTheNextOpening) {
  struct Case {
    const char* name;
    bool tar;
  } cases[] = {{"read-only packet", false}, {"tar packet", true}};
  std::string flags(125, '\0');
  SetBit(flags, 1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const fs::path& side : SideFiles()) fs::remove(side);
    Start();
    if (c.tar) {
      if (!FindProgram("tar")) continue;
      ASSERT_TRUE(packet::WritePacketFiles(OneMessagePacket(), dir.path() / "loose"));
      std::string command = "tar -cf '" + Qwk().string() + "' -C '" + (dir.path() / "loose").string() + "' .";
      ASSERT_EQ(std::system(command.c_str()), 0);
      Stamp(Qwk(), "2024-05-02 10:00");
    } else {
      MakePacket(OneMessagePacket());
      fs::permissions(Qwk(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    const std::string before = ReadHost(Qwk());
    Answer(" ");
    Open([&](PacketContext& ctx) {
      ctx.packet.read.readFlags[1] = flags;
      ctx.packet.read.position = {1, 1};
      return PacketExit::ToPacketList;
    });
    EXPECT_EQ(ReadHost(Qwk()), before) << "the packet is untouched";
    EXPECT_TRUE(EverSaid("The read state could not be stored in TEST.QWK"));
    EXPECT_TRUE(EverSaid(c.tar ? "Not a zip archive" : "TEST.QWK is read-only"));
    EXPECT_TRUE(EverSaid("It is kept for the next opening of the packet."));
    ASSERT_EQ(SideFiles().size(), 1u);
    EXPECT_EQ(SideFiles()[0], KeptBookmarkPath(dir.path() / "home", PacketKeyOf(Qwk())));
    EXPECT_FALSE(fs::exists(Work()));

    // Still unchanged: the next opening resumes from the side file, and the
    // closing keeps it again.
    Answer(" ");
    bool resumed = false;
    Open([&](PacketContext& ctx) {
      resumed = ctx.packet.read.position.listPosition == 1 && ctx.packet.read.readFlags[1] == flags;
      return PacketExit::ToPacketList;
    });
    EXPECT_TRUE(resumed);
    EXPECT_EQ(ReadHost(Qwk()), before);
    EXPECT_EQ(SideFiles().size(), 1u);

    // A packet that can take it again: the bookmark goes in, the side file goes.
    if (c.tar) {
      fs::remove(Qwk());
      MakePacket(OneMessagePacket());
      // A different packet: its key does not match, so nothing is taken.
      Open([&](PacketContext& ctx) {
        EXPECT_EQ(ctx.packet.read.position.listPosition, 0);
        return PacketExit::ToPacketList;
      });
      EXPECT_EQ(SideFiles().size(), 1u) << "the old side file is not this packet's";
      continue;
    }
    fs::permissions(Qwk(), fs::perms::owner_write, fs::perm_options::add);
    resumed = false;
    Open([&](PacketContext& ctx) {
      resumed = ctx.packet.read.position.listPosition == 1 && ctx.packet.read.readFlags[1] == flags;
      return PacketExit::ToPacketList;
    });
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(SideFiles().empty());
    ArchiveEntryData bookmark = ReadArchiveEntry(Qwk(), "tw.bmk");
    ASSERT_TRUE(bookmark);
    EXPECT_EQ(bookmark.data, "\r\n" + flags + "\r\n" + std::string(125, '\0') + "\r\n" +
                                 std::string(125, '\0') + "\r\n*\r\n 1   \r\n 1   \r\n");
  }
}

// The packet directory fills while the bookmark is added: the packet stays as
// it was, nothing is left beside it, the user is told and the read state is
// kept.
TEST_F(HazardTest, AFullPacketDirectoryLeavesThePacketAndNothingBesideIt) {
  Start();
  MakePacket(OneMessagePacket());
  const std::string before = ReadHost(Qwk());
  std::unique_ptr<FileSizeLimit> limit;
  Answer(" ");
  Open([&](PacketContext& ctx) {
    ctx.packet.read.position = {1, 1};
    // Room for the bookmark in the work directory, none for a larger packet.
    limit = std::make_unique<FileSizeLimit>(before.size() + 10);
    return PacketExit::ToPacketList;
  });
  const bool limited = limit->Active();
  limit.reset();
  if (!limited) GTEST_SKIP() << "no file size limit here";
  EXPECT_EQ(ReadHost(Qwk()), before);
  EXPECT_EQ(Names("qwk"), (std::set<std::string>{"TEST.QWK"}));
  EXPECT_TRUE(EverSaid("The read state could not be stored in TEST.QWK"));
  EXPECT_TRUE(EverSaid("It is kept for the next opening of the packet."));
  EXPECT_EQ(SideFiles().size(), 1u);
}

// A read-only REP packet is never replaced: the replies are copied beside it
// and the user is told.
TEST_F(HazardTest, AReadOnlyRepPacketIsNeverReplaced) {
  Start();
  MakePacket(OneMessagePacket(), "TEST.QWK", "2024-04-30 10:00");
  MakeRep("TESTBBS", "2024-05-01 09:05");
  fs::permissions(Rep(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string oldRep = ReadHost(Rep());
  const std::string reply = RepMessageBytes(dir, "TESTBBS", "New");
  Answer(" ");
  Open([&](PacketContext&) {
    std::ofstream(Work() / "TESTBBS.MSG", std::ios::binary | std::ios::trunc) << reply;
    return PacketExit::ToPacketList;
  });
  EXPECT_EQ(ReadHost(Rep()), oldRep);
  EXPECT_TRUE(EverShown("could not be packed"));
  EXPECT_EQ(ReadHost(dir.path() / "rep" / "TESTBBS.MSG"), reply);
}

// The copy of the replies that a failed pack makes in the reply directory
// finds the disk full: no empty or half copy is left to pass for them.
TEST_F(HazardTest, ACopyOfTheRepliesCutShortLeavesNothing) {
  Start(std::string(kStandardSettings) + "ARCHIVE=false\r\n");
  MakePacket(OneMessagePacket());
  std::string reply = RepMessageBytes(dir, "TESTBBS", "Long");
  reply += std::string(4096, 'r');
  RepPackResult packed;
  Answer(" ");
  Open([&](PacketContext&) {
    std::ofstream(Work() / "TESTBBS.MSG", std::ios::binary | std::ios::trunc) << reply;
    {
      const FileSizeLimit limit(1024);
      if (limit.Active()) packed = PackReplies(*app, true);
    }
    fs::remove(Work() / "TESTBBS.MSG");
    return PacketExit::ToPacketList;
  });
  EXPECT_FALSE(packed.Ok());
  EXPECT_TRUE(packed.keptCopy.empty());
  EXPECT_TRUE(Names("rep").empty()) << "no empty copy, no temporary file";
}

// A closing killed while it rewrites the packet (here: a file size limit
// kills the process, as kill -9 would, half-way through the new archive)
// leaves only hidden temporary files: the packet list never shows them, the
// packet is as it was, and the next start removes them. A running copy's
// temporary files stay.
TEST_F(HazardTest, TemporaryFilesOfAKilledRunAreHiddenAndGoAtTheNextStart) {
  MakePacket(OneMessagePacket());
  const std::string before = ReadHost(Qwk());
  std::string noise(256 * 1024, '\0');
  std::mt19937 random(7);
  for (char& c : noise) c = static_cast<char>(random());
  const fs::path big = dir.Write("made/BIG.DAT", noise);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{128 * 1024, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    AddFileToZip(Qwk(), big);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child was to be killed half-way";
  EXPECT_EQ(ReadHost(Qwk()), before);
  std::set<std::string> left = Names("qwk");
  left.erase("TEST.QWK");
  ASSERT_FALSE(left.empty()) << "the killed run left its temporary files";
  for (const std::string& name : left) {
    EXPECT_EQ(name[0], '.') << name;
    EXPECT_EQ(TempFileOwner(name), child) << name;
  }
  const std::string running = ".tw" + std::to_string(getpid()) + "_abcd";
  dir.Write("qwk/" + running, "PK");
  dir.Write("rep/.tw" + std::to_string(child) + "_efgh", "PK");
  // Even a list of all files shows only the packet.
  dir.Write("home/allfiles", "");
  Make();
  files->ChangeDrive("C:");
  files->ChangeDir("\\HOME");
  PacketListing listing = BuildPacketListing(*files, "C:\\QWK\\", "C:\\REP\\", "NAME");
  ASSERT_EQ(listing.packetCount, 1);
  EXPECT_EQ(PacketItemName(listing.items[0]), "TEST.QWK");

  Start();
  EXPECT_EQ(Names("qwk"), (std::set<std::string>{"TEST.QWK", running}));
  EXPECT_TRUE(Names("rep").empty());
}

}  // namespace
}  // namespace tw::test
