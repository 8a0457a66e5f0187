/*
 * Tests of the archive engine. UnpackArchive writes each member of a ZIP, tar or gzip tar into a
 * target directory under its bare name. It skips links, devices, directories and dot names, stops
 * at limits on bytes, ratio and entry count, and hands old ZIP methods to an external unzip.
 * AddFileToZip adds or replaces a member by bare name, ignoring case. Each test builds its archive
 * with the test helpers in a fresh temporary directory, unpacks into its "work" subdirectory, then
 * checks the written and skipped lists of the ArchiveResult against what is on disk. FakeUnzipTest
 * puts a script named unzip first on PATH to see whether, and how far, the fallback runs.
 */
#include "qwk/archive_engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "archive_test_archives.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "archive_listing.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::TestEntry;
using test::TestFormat;

// Sorted, so a comparison does not depend on the order the directory iterator happens to return.
std::vector<std::string> DirectoryNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(dir)) names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Binary mode keeps CRLF byte for byte; a file that cannot be opened gives an empty string, not an
// error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ArchiveEngineTest : public ::testing::Test {
 protected:
  // Each test gets an empty target; archives are written beside it, in the temporary root, so they
  // never show up in a listing of the target.
  void SetUp() override { fs::create_directory(target()); }
  fs::path target() const { return temp.path() / "work"; }
  fs::path archive(const char* name = "packet.zip") const { return temp.path() / name; }
  TempDir temp;
};

TEST_F(ArchiveEngineTest, UnpacksUnderBareNamesReplacingFilesOfTheSameName) {
  for (TestFormat format : {TestFormat::kZip, TestFormat::kTar, TestFormat::kTarGz}) {
    // Cleared on every pass so files left by the previous format cannot satisfy the checks.
    fs::remove_all(target());
    fs::create_directory(target());
    temp.Write("work/control.dat", "old");
    // This name differs from the archive's "messages.dat" only in case, so the listing below shows
    // it gone, not kept beside the new file.
    temp.Write("work/MESSAGES.DAT", "old upper-case copy");
    WriteTestArchive(archive(), format,
                     {{"control.dat", "BOARD\r\n"},
                      {"sub/dir/messages.dat", std::string(256, 'x')},
                      {"DOS\\PATH\\001.NDX", "12345"}});

    ArchiveResult result = UnpackArchive(archive(), target());

    ASSERT_TRUE(result.Ok()) << result.reason;
    // Archive order, with the directory parts cut at both "/" and "\": "sub/dir/messages.dat"
    // becomes "messages.dat" and "DOS\PATH\001.NDX" becomes "001.NDX".
    EXPECT_EQ(result.written, (std::vector<std::string>{"control.dat", "messages.dat", "001.NDX"}));
    EXPECT_EQ(DirectoryNames(target()), (std::vector<std::string>{"001.NDX", "control.dat", "messages.dat"}));
    EXPECT_EQ(ReadFile(target() / "control.dat"), "BOARD\r\n");
    EXPECT_EQ(ReadFile(target() / "messages.dat"), std::string(256, 'x'));
  }
}

// Names that differ only in case are one file on the DOS side: after the
// unpack the last one written is the only one left, whether the other came
// from the archive or was there before, and a directory of such a name stays.
TEST_F(ArchiveEngineTest, NamesThatDifferOnlyInCaseLeaveTheLastOneWritten) {
  temp.Write("work/README.txt", "there before");
  fs::create_directory(target() / "Readme.TXT");
  WriteTestArchive(archive(), TestFormat::kZip,
                   {{"Readme.txt", "first"},
                    {"README.TXT", "second"},
                    {"other.dat", "other"},
                    {"readme.txt", "third"},
                    {"OTHER.DAT", "last other"}});

  ArchiveResult result = UnpackArchive(archive(), target());

  ASSERT_TRUE(result.Ok()) << result.reason;
  // README.txt (there before) and the archive's Readme.txt and README.TXT all give way to the last
  // one, readme.txt; other.dat gives way to OTHER.DAT. The directory Readme.TXT is still listed.
  EXPECT_EQ(DirectoryNames(target()), (std::vector<std::string>{"OTHER.DAT", "Readme.TXT", "readme.txt"}));
  EXPECT_EQ(ReadFile(target() / "readme.txt"), "third");
  EXPECT_EQ(ReadFile(target() / "OTHER.DAT"), "last other");
}

TEST_F(ArchiveEngineTest, EscapingNamesLandInsideTheTargetOrAreSkipped) {
  struct Case {
    std::string name;
    const char* landsAs;  // nullptr: skipped
  };
  // Leading "..", absolute paths and a drive prefix are cut to their bare name. The four names
  // whose last part is "." or ".." have no bare name and are skipped, which is the count of 4
  // checked below.
  const std::vector<Case> cases = {
      {"../x1", "x1"},        {"/etc/x2", "x2"}, {"a/../../x3", "x3"}, {"..\\..\\x4", "x4"},
      {"C:\\DOS\\x5", "x5"},  {"..", nullptr},  {".", nullptr},       {"dir/..", nullptr},
      {"dir/.", nullptr},
  };
  std::vector<TestEntry> entries;
  for (const Case& c : cases) entries.push_back({c.name, "data"});
  WriteTestArchive(archive("names.tar"), TestFormat::kTar, entries);

  ArchiveResult result = UnpackArchive(archive("names.tar"), target());

  ASSERT_TRUE(result.Ok()) << result.reason;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    if (c.landsAs) expected.push_back(c.landsAs);
  }
  EXPECT_EQ(DirectoryNames(target()), expected);
  // Nothing escaped into the temporary root beside the target.
  EXPECT_EQ(DirectoryNames(temp.path()), (std::vector<std::string>{"names.tar", "work"}));
  EXPECT_EQ(result.skipped.size(), 4u);
}

TEST_F(ArchiveEngineTest, LinksDevicesFifosAndDirectoriesAreSkipped) {
  // Beside one regular file come a symlink, a hard link to an outside path, a character device, a
  // FIFO and a directory: the five entries counted as skipped.
  WriteTestArchive(archive("odd.tar"), TestFormat::kTar,
                   {{"real.txt", "real"},
                    {"link", "", AE_IFLNK, "/etc/passwd"},
                    {"hard", "", AE_IFREG, "", "/etc/passwd"},
                    {"null", "", AE_IFCHR},
                    {"pipe", "", AE_IFIFO},
                    {"folder", "", AE_IFDIR}});

  ArchiveResult result = UnpackArchive(archive("odd.tar"), target());

  ASSERT_TRUE(result.Ok()) << result.reason;
  EXPECT_EQ(DirectoryNames(target()), std::vector<std::string>{"real.txt"});
  EXPECT_EQ(result.skipped.size(), 5u);
}

TEST_F(ArchiveEngineTest, SymlinkLinksInAZipAreSkipped) {
  WriteTestArchive(archive(), TestFormat::kZip, {{"evil", "", AE_IFLNK, "../../outside"}, {"ok.txt", "ok"}});

  ArchiveResult result = UnpackArchive(archive(), target());

  ASSERT_TRUE(result.Ok()) << result.reason;
  EXPECT_EQ(DirectoryNames(target()), std::vector<std::string>{"ok.txt"});
}

TEST_F(ArchiveEngineTest, ALinkAlreadyInTheTargetIsReplacedNotFollowed) {
  fs::path outside = temp.Write("outside.txt", "keep me");
  // A symlink already sitting under a member's name must be removed, not written through;
  // otherwise outside.txt would get the archive's data.
  fs::create_symlink(outside, target() / "control.dat");
  WriteTestArchive(archive(), TestFormat::kZip, {{"control.dat", "new"}});

  ArchiveResult result = UnpackArchive(archive(), target());

  ASSERT_TRUE(result.Ok()) << result.reason;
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

    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.reason.find("decompression bomb"), std::string::npos) << result.reason;
    // The check fails the whole unpack, and the partly written messages.dat is not left in the
    // target.
    EXPECT_TRUE(DirectoryNames(target()).empty());
    fs::remove(bomb);
  }
}

TEST_F(ArchiveEngineTest, DataBeyondTheLimitsStopsWhileWriting) {
  // Declared sizes within the limits, so only the running count can stop it.
  WriteTestArchive(archive(), TestFormat::kZip,
                   {{"a.txt", std::string(3000, 'a')}, {"b.txt", std::string(3000, 'b')}});
  ArchiveLimits limits;
  // With a floor of 4000 and a ratio of 1, a.txt's 3000 bytes pass. b.txt pushes the running total
  // to 6000 while it is being written, so it is removed and a.txt stays.
  limits.floorBytes = 4000;
  limits.maxRatio = 1;

  ArchiveResult result = UnpackArchive(archive(), target(), limits);

  EXPECT_FALSE(result.Ok());
  EXPECT_EQ(DirectoryNames(target()), std::vector<std::string>{"a.txt"});

  ArchiveLimits perEntry;
  // One byte under each entry's 3000, so the per-entry limit alone fails the unpack; the next case
  // allows one entry of the two.
  perEntry.maxEntryBytes = 2999;
  EXPECT_FALSE(UnpackArchive(archive(), target(), perEntry).Ok());

  ArchiveLimits fewEntries;
  fewEntries.maxEntries = 1;
  EXPECT_FALSE(UnpackArchive(archive(), target(), fewEntries).Ok());
}

// Looks only in /usr/bin and /bin, not along PATH.
bool HaveUnzip() { return access("/usr/bin/unzip", X_OK) == 0 || access("/bin/unzip", X_OK) == 0; }

// Each entry comes back under its own name with its own data, whatever
// unzip would read into the name: wildcards ("A*B.TXT" would also match
// "AXB.TXT"), brackets, a leading "-", and an archive whose own name holds
// brackets beside one that "[1]" would match.
TEST_F(ArchiveEngineTest, OldZipMethodsFallBackToUnzip) {
  if (!HaveUnzip()) GTEST_SKIP() << "no unzip";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"SHRUNK.TXT", "Shrunk by an old PKZIP\r\n"}, {"A*B.TXT", "star"},     {"AXB.TXT", "plain x"},
      {"[X].TXT", "brackets"},                      {"X.TXT", "just x"},     {"-d", "dash d"},
      {"A?B.TXT", "question"},                      {"B\\C.TXT", "backslash"}};
  std::vector<test::RawZipEntry> entries;
  for (const auto& [name, text] : files) entries.push_back(test::ShrunkEntry(name, text));
  // Read as a pattern, "old[1].zip" would match "old1.zip" and unpack "the wrong archive". The
  // older shrunk.txt in the target must also give way to SHRUNK.TXT.
  temp.Write("old[1].zip", test::RawZip(entries));
  temp.Write("old1.zip", test::ShrinkZip("SHRUNK.TXT", "the wrong archive"));
  temp.Write("work/shrunk.txt", "older copy");

  ArchiveResult result = UnpackArchive(archive("old[1].zip"), target());

  ASSERT_TRUE(result.Ok()) << result.reason;
  std::vector<std::string> expected;
  for (const auto& [name, text] : files) {
    // The bare name of "B\C.TXT" is "C.TXT".
    const std::string bare = ArchiveBareName(name);
    expected.push_back(bare);
    EXPECT_EQ(ReadFile(target() / bare), text) << name;
  }
  EXPECT_EQ(result.written, expected);
  std::sort(expected.begin(), expected.end());
  // The sorted listing equals the bare names exactly, so the lower-case shrunk.txt from before is
  // gone.
  EXPECT_EQ(DirectoryNames(target()), expected);
}

// Deflate64 members that declare 100 bytes and unpack to about 1 MB each:
// the declared sizes pass, so only the count of unzip's output stops them.
// The first member fits the limit and is written whole; the second passes
// it and nothing of it stays.
TEST_F(ArchiveEngineTest, ABombThroughUnzipStopsAtTheLimit) {
  if (!HaveUnzip()) GTEST_SKIP() << "no unzip";
  // 1 + 257 × 4000 = 1,028,001 bytes of 'z'. Each member uses method 9 and declares 100 bytes, but
  // carries the CRC of the full data so that unzip accepts it.
  const std::string unpacked(1 + 257 * 4000, 'z');
  const std::string data = test::Deflate64Zs(4000);
  std::vector<test::RawZipEntry> entries;
  for (const char* name : {"A.DAT", "B.DAT", "C.DAT"})
    entries.push_back({name, data, 9, 100, test::Crc32(unpacked)});
  temp.Write("bomb.zip", test::RawZip(entries));
  ArchiveLimits limits;
  // A.DAT's 1,028,001 bytes fit under the 1,500,000 floor. B.DAT would bring the total to
  // 2,056,002, so it is stopped part way and removed.
  limits.floorBytes = 1500000;
  limits.maxRatio = 1;

  ArchiveResult result = UnpackArchive(archive("bomb.zip"), target(), limits);

  EXPECT_FALSE(result.Ok());
  EXPECT_NE(result.reason.find("decompression bomb"), std::string::npos) << result.reason;
  EXPECT_EQ(result.written, std::vector<std::string>{"A.DAT"});
  EXPECT_EQ(DirectoryNames(target()), std::vector<std::string>{"A.DAT"});
  EXPECT_TRUE(ReadFile(target() / "A.DAT") == unpacked);

  // Only unzip reads them: without it each is skipped and nothing written.
  fs::remove(target() / "A.DAT");
  // A PATH naming a directory that does not exist, so no unzip can be found.
  test::ScopedEnv noUnzip("PATH", (temp.path() / "empty").string());
  ArchiveResult without = UnpackArchive(archive("bomb.zip"), target(), limits);
  // Without unzip these members are skipped rather than failed, so the unpack still succeeds.
  EXPECT_TRUE(without.Ok()) << without.reason;
  EXPECT_EQ(without.skipped.size(), 3u);
  EXPECT_TRUE(DirectoryNames(target()).empty());
}

// An `unzip` of our own on the PATH: it notes that it started, writes more
// than the limit allows and notes when it is done. Stopped at the limit, it
// never gets to the end.
class FakeUnzipTest : public ArchiveEngineTest {
 protected:
  void SetUp() override {
    ArchiveEngineTest::SetUp();
    // The script writes 5,000,000 zero bytes between its two marks. owner_all makes it executable.
    fs::path unzip = temp.Write("bin/unzip",
                                "#!/bin/sh\necho started >> \"$TW_TEST_MARKS\"\n"
                                "head -c 5000000 /dev/zero\necho finished >> \"$TW_TEST_MARKS\"\n");
    fs::permissions(unzip, fs::perms::owner_all);
  }
  std::string Marks() const {
    std::error_code ec;
    return fs::exists(marks_, ec) ? ReadFile(marks_) : "";
  }
  // Declared before marksEnv_, which reads it during construction; members are built in
  // declaration order, and temp, in the base class, is built before both.
  fs::path marks_ = temp.path() / "marks";
  test::ScopedEnv path_{"PATH", (temp.path() / "bin").string() + ":/usr/bin:/bin"};
  test::ScopedEnv marksEnv_{"TW_TEST_MARKS", marks_.string()};
};

TEST_F(FakeUnzipTest, UnzipIsStoppedAtTheFirstBytePastTheLimit) {
  temp.Write("old.zip", test::ShrinkZip("MESSAGES.DAT", "text"));
  ArchiveLimits limits;
  limits.floorBytes = 100000;
  limits.maxRatio = 1;

  ArchiveResult result = UnpackArchive(archive("old.zip"), target(), limits);

  EXPECT_FALSE(result.Ok());
  EXPECT_NE(result.reason.find("decompression bomb"), std::string::npos) << result.reason;
  // Only the first mark: the script's 5,000,000 bytes passed the 100,000 floor, and it was stopped
  // before its last line ran.
  EXPECT_EQ(Marks(), "started\n");
  EXPECT_TRUE(DirectoryNames(target()).empty());
}

// An encrypted entry stops the unpack before its data is read, whether
// libarchive could read its method (stored) or unzip would have been asked
// (shrink); the entries before it stay, as with any failure.
TEST_F(FakeUnzipTest, EncryptedEntriesAreRefusedBeforeAnyFallback) {
  // Method 0 (stored) is one libarchive reads itself; method 1 (shrink) would go to unzip.
  for (unsigned method : {0u, 1u}) {
    fs::remove_all(target());
    fs::create_directory(target());
    test::RawZipEntry locked = method == 0 ? test::RawZipEntry{"MESSAGES.DAT", "secret", 0, 6, 0}
                                           : test::ShrunkEntry("MESSAGES.DAT", "secret");
    locked.encrypted = true;
    temp.Write("locked.zip", test::RawZip({{"CONTROL.DAT", "plain", 0, 5, test::Crc32("plain")}, locked}));

    ArchiveResult result = UnpackArchive(archive("locked.zip"), target());

    EXPECT_FALSE(result.Ok()) << method;
    EXPECT_TRUE(result.Is(OutcomeKind::kEncrypted)) << method;
    EXPECT_EQ(DirectoryNames(target()), std::vector<std::string>{"CONTROL.DAT"}) << method;
    // No mark at all: the fake unzip was never started for the encrypted member.
    EXPECT_EQ(Marks(), "") << method;
  }
  // A plain archive shows that kEncrypted is reported only for the locked member, not for every
  // result.
  temp.Write("open.zip", test::RawZip({{"CONTROL.DAT", "plain", 0, 5, test::Crc32("plain")}}));
  ArchiveResult plain = UnpackArchive(archive("open.zip"), target());
  EXPECT_TRUE(plain.Ok()) << plain.reason;
  EXPECT_FALSE(plain.Is(OutcomeKind::kEncrypted));
}

TEST_F(ArchiveEngineTest, OldZipMethodsInMemoryAreSkippedWithAReason) {
  std::string zip = test::ShrinkZip("SHRUNK.TXT", "text");

  // Unpacking from memory has no unzip fallback. The shrunk member is skipped with a reason, and
  // the result still counts as Ok.
  ArchiveResult result = UnpackArchiveMemory(std::as_bytes(std::span(zip)), target());

  EXPECT_TRUE(result.Ok());
  EXPECT_TRUE(DirectoryNames(target()).empty());
  ASSERT_EQ(result.skipped.size(), 1u);
}

TEST_F(ArchiveEngineTest, WhatIsNotAnArchiveFails) {
  temp.Write("junk.qwk", "This is not an archive at all, just text.\r\n");
  // Three distinct failures: contents that are not an archive, an archive path that does not
  // exist, and a target directory that does not exist.
  ArchiveResult result = UnpackArchive(archive("junk.qwk"), target());
  EXPECT_FALSE(result.Ok());
  EXPECT_FALSE(result.reason.empty());
  EXPECT_FALSE(UnpackArchive(archive("missing.qwk"), target()).Ok());
  EXPECT_FALSE(UnpackArchive(archive("junk.qwk"), temp.path() / "no-such-dir").Ok());
}

TEST_F(ArchiveEngineTest, AddingReplacesTheSameBareNameIgnoringCaseAndUpperCasesIt) {
  WriteTestArchive(archive(), TestFormat::kZip,
                   {{"control.dat", "control"}, {"old/Tw.Bmk", "old bookmark"}, {"messages.dat", "msgs"}});
  fs::path bookmark = temp.Write("tw.bmk", "new bookmark");

  // "old/Tw.Bmk" shares the bare name "tw.bmk" ignoring case, so it is replaced. The new member is
  // stored upper-cased at the end, and the other members keep their order.
  ArchiveResult result = AddFileToZip(archive(), bookmark);

  ASSERT_TRUE(result.Ok()) << result.reason;
  EXPECT_EQ(result.written, std::vector<std::string>{"TW.BMK"});
  ArchiveListing listing = ListArchive(archive());
  ASSERT_TRUE(listing.Ok()) << listing.reason;
  std::vector<std::string> names;
  for (const ArchiveEntryInfo& e : listing.entries) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"control.dat", "messages.dat", "TW.BMK"}));
  // Lookup by name ignores case: "tw.bmk" finds "TW.BMK".
  EXPECT_EQ(ReadArchiveEntry(archive(), "tw.bmk").data, "new bookmark");
  EXPECT_EQ(ReadArchiveEntry(archive(), "CONTROL.DAT").data, "control");
  EXPECT_FALSE(ReadArchiveEntry(archive(), "absent").Ok());
}

TEST_F(ArchiveEngineTest, AddingCreatesTheArchiveAndAdditionsAccumulate) {
  fs::path msg = temp.Write("mybbs.msg", std::string(256, ' '));
  fs::path xref = temp.Write("attxref.dat", "\r\n");
  fs::path rep = archive("MYBBS.REP");

  // The first add creates the archive, since MYBBS.REP does not exist yet.
  ASSERT_TRUE(AddFileToZip(rep, msg).Ok());
  ASSERT_TRUE(AddFileToZip(rep, xref).Ok());
  fs::path newer = temp.Write("sub/MyBbs.Msg", "second");
  ASSERT_TRUE(AddFileToZip(rep, newer).Ok());

  ArchiveListing listing = ListArchive(rep);
  // Two entries, not three: the third add replaced MYBBS.MSG, and the replacement moved to the end
  // behind ATTXREF.DAT.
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
  EXPECT_FALSE(AddFileToZip(archive(), temp.path() / "missing.msg").Ok());
  // The good file is listed first, yet the archive's bytes are unchanged, so nothing is written
  // when any file in the batch fails to read.
  const std::vector<fs::path> failingRead = {good, "/proc/self/mem"};
  ArchiveResult result = AddFilesToZip(archive(), failingRead);
  EXPECT_FALSE(result.Ok());
  EXPECT_FALSE(result.reason.empty());
  EXPECT_EQ(ReadFile(archive()), before);

  fs::path notZip = temp.Write("not.zip", "plain text, no archive");
  EXPECT_FALSE(AddFileToZip(notZip, good).Ok());
  EXPECT_EQ(ReadFile(notZip), "plain text, no archive");

  // No temporary files left beside the archives.
  EXPECT_EQ(DirectoryNames(temp.path()),
            (std::vector<std::string>{"not.zip", "packet.zip", "tw.bmk", "work"}));
}

TEST(ArchiveBareNameTest, DropsDirectoryPartsAndRefusesDotNames) {
  // The bare name is the part after the last "/" or "\". A trailing separator, "." or "..", and a
  // name holding a NUL byte all give an empty result.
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
