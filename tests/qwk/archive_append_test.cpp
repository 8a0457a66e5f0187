#include "qwk/archive_append.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "archive_test_archives.h"
#include "files/dos_error.h"
#include "files/file_faults.h"
#include "host/host_process.h"
#include "qwk/archive_engine.h"
#include "temp_dir.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::TestFormat;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class AppendTest : public ::testing::Test {
 protected:
  fs::path Packet() const { return temp.path() / "TEST.QWK"; }
  void MakePacket() {
    WriteTestArchive(Packet(), TestFormat::kZip,
                     {{"CONTROL.DAT", "control lines\r\n"}, {"MESSAGES.DAT", std::string(4096, 'm')},
                      {"TW.BMK", "old bookmark"}, {"001.NDX", "index"}});
  }
  // Every member as the program's own unpacking gives it.
  std::map<std::string, std::string> Unpacked(const fs::path& archive) {
    const fs::path into = temp.path() / ("unpacked" + std::to_string(++unpacks));
    fs::create_directory(into);
    const ArchiveResult result = UnpackArchive(archive, into);
    EXPECT_TRUE(result.Ok()) << result.reason;
    std::map<std::string, std::string> members;
    for (const auto& e : fs::directory_iterator(into)) members[e.path().filename().string()] = ReadFile(e.path());
    fs::remove_all(into);
    return members;
  }
  // TW.BMK as libzip reads it (libzip adds to the archive when it is
  // rewritten); nothing when it does not open the archive.
  static std::string LibzipBookmark(const fs::path& archive) {
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    if (zip == nullptr) return "(not opened)";
    std::string data;
    zip_stat_t st;
    if (zip_stat(zip, "TW.BMK", ZIP_FL_NOCASE, &st) == 0) {
      if (zip_file_t* file = zip_fopen(zip, "TW.BMK", ZIP_FL_NOCASE)) {
        data.resize(st.size);
        if (zip_fread(file, data.data(), st.size) != static_cast<zip_int64_t>(st.size)) data = "(read failed)";
        zip_fclose(file);
      }
    }
    zip_discard(zip);
    return data;
  }
  // Whether Info-ZIP's unzip tests the archive clean (true when it is not
  // installed: nothing to ask).
  static bool UnzipTests(const fs::path& archive) {
    if (!FindOnPath("unzip")) return true;
    const std::string command = "unzip -tqq '" + archive.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  // A packet of many bulletin files: its directory alone is larger than an
  // append may be.
  void MakeManyMemberPacket(int files = 1200) {
    std::vector<test::TestEntry> members = {
        {"CONTROL.DAT", "control lines\r\n"}, {"MESSAGES.DAT", std::string(4096, 'm')}, {"TW.BMK", "old bookmark"}};
    for (int i = 1; i <= files; ++i) members.push_back({"BLT-" + std::to_string(i), "Bulletin " + std::to_string(i)});
    WriteTestArchive(Packet(), TestFormat::kZip, members);
  }
  // The names in the packet's directory besides the packet.
  std::vector<std::string> Beside() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(temp.path()))
      if (e.path() != Packet()) names.push_back(e.path().filename().string());
    return names;
  }
  TempDir temp;
  int unpacks = 0;
};

// The bookmark goes in without the archive being rewritten: the old bytes
// stay as they were, the other members are whole, the date is kept, and
// every reader at hand opens it, after many closes as after one.
TEST_F(AppendTest, TheBookmarkGoesInAndTheArchiveIsNotRewritten) {
  MakePacket();
  const std::string before = ReadFile(Packet());
  struct stat old {};
  ASSERT_EQ(stat(Packet().c_str(), &old), 0);
  std::string previous = before;
  for (int close = 1; close <= 30; ++close) {
    // A bookmark of read bits, as large packets have: compressible.
    const std::string bookmark = "new bookmark " + std::to_string(close) + std::string(20000, '\xFF');
    const Outcome appended = AppendEntryInPlace(Packet(), "TW.BMK", bookmark);
    ASSERT_EQ(appended.kind, OutcomeKind::kDone) << close << " " << appended.reason;
    const std::string now = ReadFile(Packet());
    // Nothing before the append changed but the old end record's signature.
    std::string kept = previous;
    kept.replace(kept.rfind("PK\x05\x06"), 4, std::string(4, '\0'));
    ASSERT_TRUE(now.compare(0, kept.size(), kept) == 0) << "bytes before the append changed";
    previous = now;
    std::map<std::string, std::string> members = Unpacked(Packet());
    EXPECT_TRUE(members["TW.BMK"] == bookmark) << close;
    EXPECT_TRUE(members["MESSAGES.DAT"] == std::string(4096, 'm'));
    EXPECT_EQ(members["CONTROL.DAT"], "control lines\r\n");
    EXPECT_EQ(members.size(), 4u);
    EXPECT_TRUE(LibzipBookmark(Packet()) == bookmark);
    EXPECT_TRUE(UnzipTests(Packet()));
  }
  struct stat now {};
  ASSERT_EQ(stat(Packet().c_str(), &now), 0);
  EXPECT_EQ(now.st_mtim.tv_sec, old.st_mtim.tv_sec);
}

// A close cut short at any byte of the append (kill -9, a full disk) leaves
// an archive that every reader opens, with the old bookmark.
TEST_F(AppendTest, AnAppendCutShortAnywhereLeavesTheOldArchiveReadable) {
  MakePacket();
  const std::string before = ReadFile(Packet());
  ASSERT_EQ(AppendEntryInPlace(Packet(), "TW.BMK", "new bookmark").kind, OutcomeKind::kDone);
  const std::string after = ReadFile(Packet());
  ASSERT_GT(after.size(), before.size());
  const fs::path cut = temp.path() / "CUT.QWK";
  // The old archive, then the first bytes of what the append writes after it
  // (the old end record is cleared only once all of it is there).
  auto cutAt = [&](std::size_t length) {
    std::ofstream out(cut, std::ios::binary | std::ios::trunc);
    out << before << after.substr(before.size(), length - before.size());
  };
  for (std::size_t length = before.size(); length < after.size(); ++length) {
    cutAt(length);
    std::map<std::string, std::string> members = Unpacked(cut);
    ASSERT_EQ(members["TW.BMK"], "old bookmark") << "cut at " << length;
    ASSERT_EQ(members["MESSAGES.DAT"], std::string(4096, 'm')) << length;
    ASSERT_TRUE(UnzipTests(cut)) << length;
    ASSERT_EQ(LibzipBookmark(cut), "old bookmark") << length;
  }
  // Cut short after the append, before the old end record was cleared: the
  // new record is the last one, which unzip and the program read.
  cutAt(after.size());
  EXPECT_EQ(Unpacked(cut)["TW.BMK"], "new bookmark");
  EXPECT_TRUE(UnzipTests(cut));
  // The next close finds bytes after the end and leaves the work to a
  // rewrite, which makes the archive whole again.
  cutAt(before.size() + 7);
  EXPECT_EQ(AppendEntryInPlace(cut, "TW.BMK", "later").kind, OutcomeKind::kNotPossible);
  const fs::path bookmark = temp.Write("tw.bmk", "later");
  ASSERT_TRUE(AddFileToZip(cut, bookmark).Ok());
  EXPECT_EQ(Unpacked(cut)["TW.BMK"], "later");
  EXPECT_EQ(LibzipBookmark(cut), "later");
}

// What it does not append to, leaving the file as it was: not a ZIP
// archive, an entry too large to stay within an append, and an archive whose
// dead space has grown past its share.
TEST_F(AppendTest, WhatItDoesNotAppendToIsLeftAsItWas) {
  const fs::path text = temp.Write("NOTES.QWK", "plain text");
  EXPECT_EQ(AppendEntryInPlace(text, "TW.BMK", "x").kind, OutcomeKind::kNotPossible);
  EXPECT_EQ(ReadFile(text), "plain text");
  EXPECT_EQ(AppendEntryInPlace(temp.path() / "absent.qwk", "TW.BMK", "x").kind, OutcomeKind::kNotPossible);

  MakePacket();
  const std::string before = ReadFile(Packet());
  std::mt19937 random(7);
  std::string noise(40000, ' ');
  for (char& c : noise) c = static_cast<char>(random());
  EXPECT_EQ(AppendEntryInPlace(Packet(), "TW.BMK", noise).kind, OutcomeKind::kNotPossible);
  EXPECT_TRUE(ReadFile(Packet()) == before);

  // Replaced bookmarks of 20 KB each pile up: a small packet is soon handed
  // to the rewrite, which clears them.
  std::string small(20000, ' ');
  int appends = 0;
  for (; appends < 100; ++appends) {
    for (char& c : small) c = static_cast<char>('a' + random() % 4);
    if (AppendEntryInPlace(Packet(), "TW.BMK", small).kind != OutcomeKind::kDone) break;
  }
  EXPECT_LT(appends, 100);
  EXPECT_GT(appends, 0);
  EXPECT_LT(fs::file_size(Packet()), 400000u);
}

// A packet whose directory is too large for an append: the entries are
// copied into a new file beside it with the new bookmark and directory, and
// that file takes the packet's name; every reader at hand opens it, the date
// and permissions stay, and repeated closes do not pile up old directories.
TEST_F(AppendTest, AManyMemberPacketTakesTheBookmarkThroughACopy) {
  MakeManyMemberPacket();
  // Reached through a link, or with a second name: the rename would replace
  // the link or split the names, so that is left to the rewrite.
  const fs::path link = temp.path() / "LINK.QWK";
  fs::create_symlink(Packet(), link);
  const fs::path second = temp.path() / "SECOND.QWK";
  fs::create_hard_link(Packet(), second);
  const std::string unchanged = ReadFile(Packet());
  EXPECT_EQ(AppendEntryInPlace(link, "TW.BMK", "x").kind, OutcomeKind::kNotPossible);
  EXPECT_EQ(AppendEntryInPlace(second, "TW.BMK", "x").kind, OutcomeKind::kNotPossible);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(ReadFile(Packet()) == unchanged);
  fs::remove(link);
  fs::remove(second);
  ASSERT_EQ(chmod(Packet().c_str(), 0640), 0);
  struct stat old {};
  ASSERT_EQ(stat(Packet().c_str(), &old), 0);
  for (int close = 1; close <= 3; ++close) {
    const std::string bookmark = "new bookmark " + std::to_string(close);
    const Outcome appended = AppendEntryInPlace(Packet(), "TW.BMK", bookmark);
    ASSERT_EQ(appended.kind, OutcomeKind::kDone) << close << " " << appended.reason;
    std::map<std::string, std::string> members = Unpacked(Packet());
    EXPECT_EQ(members.size(), 1203u);
    EXPECT_EQ(members["TW.BMK"], bookmark);
    EXPECT_EQ(members["BLT-1200"], "Bulletin 1200");
    EXPECT_TRUE(members["MESSAGES.DAT"] == std::string(4096, 'm'));
    EXPECT_EQ(LibzipBookmark(Packet()), bookmark);
    EXPECT_TRUE(UnzipTests(Packet()));
    EXPECT_TRUE(Beside().empty()) << Beside().front();
  }
  struct stat now {};
  ASSERT_EQ(stat(Packet().c_str(), &now), 0);
  EXPECT_EQ(now.st_mtim.tv_sec, old.st_mtim.tv_sec);
  EXPECT_EQ(now.st_mode & 07777, 0640u);
  // Only the replaced bookmarks are left behind, not three directories.
  EXPECT_LT(now.st_size, old.st_size + 3 * 200);
}

// Whatever the size of the directory, a close cut short one byte before the
// end of what it appends in place leaves a packet that the program's own
// unpacking (libarchive, which looks for the end record in the last 16 KiB
// only, else reads the entries in file order up to the first directory and
// finds an older bookmark) and unzip read with the bookmark it had; a
// directory too large for that goes through the copy.
TEST_F(AppendTest, AnAppendInPlaceAlwaysLeavesTheOldEndWhereReadersLook) {
  for (const int files : {10, 150, 250, 400, 600}) {
    SCOPED_TRACE(files);
    MakeManyMemberPacket(files);
    ASSERT_EQ(AppendEntryInPlace(Packet(), "TW.BMK", "second bookmark").kind, OutcomeKind::kDone);
    const std::string before = ReadFile(Packet());
    struct stat old {};
    ASSERT_EQ(stat(Packet().c_str(), &old), 0);
    ASSERT_EQ(AppendEntryInPlace(Packet(), "TW.BMK", "new bookmark").kind, OutcomeKind::kDone);
    struct stat now {};
    ASSERT_EQ(stat(Packet().c_str(), &now), 0);
    if (now.st_ino != old.st_ino) continue;  // the copy: nothing was appended in place
    const std::string after = ReadFile(Packet());
    const fs::path cut = temp.path() / "CUT.QWK";
    {
      std::ofstream out(cut, std::ios::binary | std::ios::trunc);
      out << before << after.substr(before.size(), after.size() - 1 - before.size());
    }
    EXPECT_EQ(Unpacked(cut)["TW.BMK"], "second bookmark");
    EXPECT_TRUE(UnzipTests(cut));
    fs::remove(cut);
  }
}

// The copy failing at each of its steps (a full disk, a rename refused) or
// the program killed just before each of them: the packet is byte for byte
// as it was, and a failure leaves nothing beside it.
TEST_F(AppendTest, ACopyCutShortAtAnyStepLeavesTheOldPacket) {
  MakeManyMemberPacket();
  const std::string before = ReadFile(Packet());
  int steps = 0;
  for (int step = 1; step < 20; ++step) {
    ArmFileFaults({true, step, kDiskFull, false});
    const Outcome appended = AppendEntryInPlace(Packet(), "TW.BMK", "new bookmark");
    const bool fired = FileFaultFired();
    DisarmFileFaults();
    if (!fired) {
      ASSERT_EQ(appended.kind, OutcomeKind::kDone) << appended.reason;
      break;
    }
    ++steps;
    EXPECT_EQ(appended.kind, OutcomeKind::kFailed) << step;
    ASSERT_TRUE(ReadFile(Packet()) == before) << "step " << step;
    EXPECT_TRUE(Beside().empty()) << step;

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ArmFileFaults({true, step, 0, true});
      AppendEntryInPlace(Packet(), "TW.BMK", "killed bookmark");
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << step;
    ASSERT_TRUE(ReadFile(Packet()) == before) << "killed before step " << step;
    EXPECT_EQ(Unpacked(Packet())["TW.BMK"], "old bookmark");
    EXPECT_TRUE(UnzipTests(Packet()));
    for (const std::string& name : Beside()) fs::remove(temp.path() / name);
  }
  EXPECT_GE(steps, 2);  // the copy's write and its rename
  EXPECT_EQ(Unpacked(Packet())["TW.BMK"], "new bookmark");
}

}  // namespace
}  // namespace tw
