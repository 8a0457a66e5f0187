#include "qwk/archive_engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "archive_test_archives.h"
#include "temp_dir.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::TestEntry;
using test::TestFormat;

std::vector<std::string> DirectoryNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(dir)) names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ArchiveEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(target()); }
  fs::path target() const { return temp.path() / "work"; }
  fs::path archive(const char* name = "packet.zip") const { return temp.path() / name; }
  TempDir temp;
};

TEST_F(ArchiveEngineTest, UnpacksUnderBareNamesReplacingFilesOfTheSameName) {
  for (TestFormat format : {TestFormat::kZip, TestFormat::kTar, TestFormat::kTarGz}) {
    fs::remove_all(target());
    fs::create_directory(target());
    temp.Write("work/control.dat", "old");
    temp.Write("work/MESSAGES.DAT", "old upper-case copy");
    WriteTestArchive(archive(), format,
                     {{"control.dat", "BOARD\r\n"},
                      {"sub/dir/messages.dat", std::string(256, 'x')},
                      {"DOS\\PATH\\001.NDX", "12345"}});

    ArchiveResult result = UnpackArchive(archive(), target());

    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.written, (std::vector<std::string>{"control.dat", "messages.dat", "001.NDX"}));
    EXPECT_EQ(DirectoryNames(target()), (std::vector<std::string>{"001.NDX", "control.dat", "messages.dat"}));
    EXPECT_EQ(ReadFile(target() / "control.dat"), "BOARD\r\n");
    EXPECT_EQ(ReadFile(target() / "messages.dat"), std::string(256, 'x'));
  }
}

TEST_F(ArchiveEngineTest, EscapingNamesLandInsideTheTargetOrAreSkipped) {
  struct Case {
    std::string name;
    const char* landsAs;  // nullptr: skipped
  };
  const std::vector<Case> cases = {
      {"../x1", "x1"},        {"/etc/x2", "x2"}, {"a/../../x3", "x3"}, {"..\\..\\x4", "x4"},
      {"C:\\DOS\\x5", "x5"},  {"..", nullptr},  {".", nullptr},       {"dir/..", nullptr},
      {"dir/.", nullptr},
  };
  std::vector<TestEntry> entries;
  for (const Case& c : cases) entries.push_back({c.name, "data"});
  WriteTestArchive(archive("names.tar"), TestFormat::kTar, entries);

  ArchiveResult result = UnpackArchive(archive("names.tar"), target());

  ASSERT_TRUE(result.ok) << result.error;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    if (c.landsAs) expected.push_back(c.landsAs);
  }
  EXPECT_EQ(DirectoryNames(target()), expected);
  EXPECT_EQ(DirectoryNames(temp.path()), (std::vector<std::string>{"names.tar", "work"}));
  EXPECT_EQ(result.skipped.size(), 4u);
}

TEST_F(ArchiveEngineTest, LinksDevicesFifosAndDirectoriesAreSkipped) {
  WriteTestArchive(archive("odd.tar"), TestFormat::kTar,
                   {{"real.txt", "real"},
                    {"link", "", AE_IFLNK, "/etc/passwd"},
                    {"hard", "", AE_IFREG, "", "/etc/passwd"},
                    {"null", "", AE_IFCHR},
                    {"pipe", "", AE_IFIFO},
                    {"folder", "", AE_IFDIR}});

  ArchiveResult result = UnpackArchive(archive("odd.tar"), target());

  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(DirectoryNames(target()), std::vector<std::string>{"real.txt"});
  EXPECT_EQ(result.skipped.size(), 5u);
}

TEST_F(ArchiveEngineTest, SymlinkLinksInAZipAreSkipped) {
  WriteTestArchive(archive(), TestFormat::kZip, {{"evil", "", AE_IFLNK, "../../outside"}, {"ok.txt", "ok"}});

  ArchiveResult result = UnpackArchive(archive(), target());

  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(DirectoryNames(target()), std::vector<std::string>{"ok.txt"});
}

TEST_F(ArchiveEngineTest, ALinkAlreadyInTheTargetIsReplacedNotFollowed) {
  fs::path outside = temp.Write("outside.txt", "keep me");
  fs::create_symlink(outside, target() / "control.dat");
  WriteTestArchive(archive(), TestFormat::kZip, {{"control.dat", "new"}});

  ArchiveResult result = UnpackArchive(archive(), target());

  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(ReadFile(outside), "keep me");
  EXPECT_FALSE(fs::is_symlink(target() / "control.dat"));
  EXPECT_EQ(ReadFile(target() / "control.dat"), "new");
}

TEST_F(ArchiveEngineTest, AGigabyteBombIsStoppedWithNothingLeftBehind) {
  for (TestFormat format : {TestFormat::kZip, TestFormat::kTarGz}) {
    fs::path bomb = archive(format == TestFormat::kZip ? "bomb.zip" : "bomb.tgz");
    // The gzip form only needs to show that the tar path checks as well.
    WriteZeroBomb(bomb, format, "messages.dat", std::int64_t{1} << (format == TestFormat::kZip ? 30 : 28));
    ASSERT_LT(fs::file_size(bomb), 8u << 20);

    ArchiveResult result = UnpackArchive(bomb, target());

    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("decompression bomb"), std::string::npos) << result.error;
    EXPECT_TRUE(DirectoryNames(target()).empty());
    fs::remove(bomb);
  }
}

TEST_F(ArchiveEngineTest, DataBeyondTheLimitsStopsWhileWriting) {
  // Declared sizes within the limits, so only the running count can stop it.
  WriteTestArchive(archive(), TestFormat::kZip,
                   {{"a.txt", std::string(3000, 'a')}, {"b.txt", std::string(3000, 'b')}});
  ArchiveLimits limits;
  limits.floorBytes = 4000;
  limits.maxRatio = 1;

  ArchiveResult result = UnpackArchive(archive(), target(), limits);

  EXPECT_FALSE(result.ok);
  EXPECT_EQ(DirectoryNames(target()), std::vector<std::string>{"a.txt"});

  ArchiveLimits perEntry;
  perEntry.maxEntryBytes = 2999;
  EXPECT_FALSE(UnpackArchive(archive(), target(), perEntry).ok);

  ArchiveLimits fewEntries;
  fewEntries.maxEntries = 1;
  EXPECT_FALSE(UnpackArchive(archive(), target(), fewEntries).ok);
}

TEST_F(ArchiveEngineTest, OldZipMethodsFallBackToUnzip) {
  if (access("/usr/bin/unzip", X_OK) != 0 && access("/bin/unzip", X_OK) != 0) GTEST_SKIP() << "no unzip";
  std::string text = "Shrunk by an old PKZIP\r\n";
  temp.Write("old.zip", test::ShrinkZip("SHRUNK.TXT", text));
  temp.Write("work/shrunk.txt", "older copy");

  ArchiveResult result = UnpackArchive(archive("old.zip"), target());

  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.written, std::vector<std::string>{"SHRUNK.TXT"});
  EXPECT_EQ(DirectoryNames(target()), std::vector<std::string>{"SHRUNK.TXT"});
  EXPECT_EQ(ReadFile(target() / "SHRUNK.TXT"), text);
}

TEST_F(ArchiveEngineTest, OldZipMethodsInMemoryAreSkippedWithAReason) {
  std::string zip = test::ShrinkZip("SHRUNK.TXT", "text");

  ArchiveResult result = UnpackArchiveMemory(std::as_bytes(std::span(zip)), target());

  EXPECT_TRUE(result.ok);
  EXPECT_TRUE(DirectoryNames(target()).empty());
  ASSERT_EQ(result.skipped.size(), 1u);
}

TEST_F(ArchiveEngineTest, WhatIsNotAnArchiveFails) {
  temp.Write("junk.qwk", "This is not an archive at all, just text.\r\n");
  ArchiveResult result = UnpackArchive(archive("junk.qwk"), target());
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
  EXPECT_FALSE(UnpackArchive(archive("missing.qwk"), target()).ok);
  EXPECT_FALSE(UnpackArchive(archive("junk.qwk"), temp.path() / "no-such-dir").ok);
}

TEST_F(ArchiveEngineTest, AddingReplacesTheSameBareNameIgnoringCaseAndUpperCasesIt) {
  WriteTestArchive(archive(), TestFormat::kZip,
                   {{"control.dat", "control"}, {"old/Tw.Bmk", "old bookmark"}, {"messages.dat", "msgs"}});
  fs::path bookmark = temp.Write("tw.bmk", "new bookmark");

  ArchiveResult result = AddFileToZip(archive(), bookmark);

  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.written, std::vector<std::string>{"TW.BMK"});
  ArchiveListing listing = ListArchive(archive());
  ASSERT_TRUE(listing.ok) << listing.error;
  std::vector<std::string> names;
  for (const ArchiveEntryInfo& e : listing.entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"control.dat", "messages.dat", "TW.BMK"}));
  EXPECT_EQ(ReadArchiveEntry(archive(), "tw.bmk").data, "new bookmark");
  EXPECT_EQ(ReadArchiveEntry(archive(), "CONTROL.DAT").data, "control");
  EXPECT_FALSE(ReadArchiveEntry(archive(), "absent").ok);
}

TEST_F(ArchiveEngineTest, AddingCreatesTheArchiveAndAdditionsAccumulate) {
  fs::path msg = temp.Write("mybbs.msg", std::string(256, ' '));
  fs::path xref = temp.Write("attxref.dat", "\r\n");
  fs::path rep = archive("MYBBS.REP");

  ASSERT_TRUE(AddFileToZip(rep, msg).ok);
  ASSERT_TRUE(AddFileToZip(rep, xref).ok);
  fs::path newer = temp.Write("sub/MyBbs.Msg", "second");
  ASSERT_TRUE(AddFileToZip(rep, newer).ok);

  ArchiveListing listing = ListArchive(rep);
  ASSERT_EQ(listing.entries.size(), 2u);
  EXPECT_EQ(listing.entries[0].name, "ATTXREF.DAT");
  EXPECT_EQ(listing.entries[1].name, "MYBBS.MSG");
  EXPECT_EQ(ReadArchiveEntry(rep, "MYBBS.MSG").data, "second");
}

TEST_F(ArchiveEngineTest, AFailedAddLeavesTheArchiveUntouched) {
  WriteTestArchive(archive(), TestFormat::kZip, {{"CONTROL.DAT", "control"}});
  std::string before = ReadFile(archive());
  fs::path good = temp.Write("tw.bmk", "bookmark");

  // A file that vanishes, one that fails while it is read (at the commit),
  // and an archive that is not a ZIP.
  EXPECT_FALSE(AddFileToZip(archive(), temp.path() / "missing.msg").ok);
  const std::vector<fs::path> failingRead = {good, "/proc/self/mem"};
  ArchiveResult result = AddFilesToZip(archive(), failingRead);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(ReadFile(archive()), before);

  fs::path notZip = temp.Write("not.zip", "plain text, no archive");
  EXPECT_FALSE(AddFileToZip(notZip, good).ok);
  EXPECT_EQ(ReadFile(notZip), "plain text, no archive");

  // No temporary files left beside the archives.
  EXPECT_EQ(DirectoryNames(temp.path()),
            (std::vector<std::string>{"not.zip", "packet.zip", "tw.bmk", "work"}));
}

TEST(ArchiveBareNameTest, DropsDirectoryPartsAndRefusesDotNames) {
  EXPECT_EQ(ArchiveBareName("a/b/c.txt"), "c.txt");
  EXPECT_EQ(ArchiveBareName("a\\b\\C.TXT"), "C.TXT");
  EXPECT_EQ(ArchiveBareName("name"), "name");
  EXPECT_EQ(ArchiveBareName(""), "");
  EXPECT_EQ(ArchiveBareName("dir/"), "");
  EXPECT_EQ(ArchiveBareName("a/.."), "");
  EXPECT_EQ(ArchiveBareName("."), "");
  EXPECT_EQ(ArchiveBareName(std::string_view("a\0b", 3)), "");
}

}  // namespace
}  // namespace tw
