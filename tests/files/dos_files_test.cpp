// The DOS file namespace on real temporary directory trees: drives C: and D:
// map to temporary directories, nothing else is mapped unless a test says so.
#include "files/dos_files.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "files/dos_error.h"
#include "temp_dir.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Maps C: and D: to fresh temporary directories and saves the host working directory. ChangeDir
// and ChangeDrive move that directory, and the destructor restores it. The DosFiles sits in an
// optional so it can be built in the constructor body, after the map is filled.
class DosFilesTest : public ::testing::Test {
 protected:
  DosFilesTest() : saved_(fs::current_path()) {
    DriveMap map;
    map.Map('C', c_.path());
    map.Map('D', d_.path());
    files_.emplace(std::move(map), clock_);
  }
  ~DosFilesTest() override {
    std::error_code ec;
    // The error_code overload keeps a failed restore from throwing out of a destructor.
    fs::current_path(saved_, ec);
  }
  DosFiles& files() { return *files_; }
  // Builds a DOS name exactly length characters long, "C:\" followed by length-3 letters A.
  // Name(64) is the longest that is accepted.
  static std::string Name(std::size_t length) { return "C:\\" + std::string(length - 3, 'A'); }

  fs::path saved_;
  TempDir c_, d_;
  VirtualClock clock_;
  std::optional<DosFiles> files_;
};

// The test's own working directory lies under neither temporary directory, so the current drive is
// C: at its root.
TEST_F(DosFilesTest, StartsAtTheRootOfCWhenTheHostDirectoryIsOnNoDrive) {
  EXPECT_EQ(files().CurrentDrive(), 'C');
  EXPECT_EQ(files().CurrentDir(""), "\\");
}

TEST_F(DosFilesTest, StartsWhereTheHostWorkingDirectoryIs) {
  fs::create_directories(c_.path() / "qwk" / "Sub");
  fs::current_path(c_.path() / "qwk" / "Sub");
  DriveMap map;
  map.Map('C', c_.path());
  map.Map('Z', "/");
  // Both roots contain the working directory, and C wins because its root is the deeper one.
  DosFiles here(map, clock_);
  EXPECT_EQ(here.CurrentDrive(), 'C');  // the drive whose root holds it most closely
  EXPECT_EQ(here.CurrentDir(""), "\\qwk\\Sub");
  // Z: has not been entered, so its current directory is its root.
  EXPECT_EQ(here.CurrentDir("z"), "\\");
}

TEST_F(DosFilesTest, FindsNamesWithoutRegardToCaseAndPrefersTheExactCase) {
  c_.Write("Mixed/ReadMe.TXT", "x");
  c_.Write("both/abc.txt", "lower");
  c_.Write("both/ABC.TXT", "upper");
  EXPECT_TRUE(files().FileExists("C:\\MIXED\\readme.txt"));
  // Each part of the path is matched regardless of case and resolved to its spelling on the host.
  EXPECT_EQ(files().HostPath("c:/mixed/README.txt"), c_.path() / "Mixed" / "ReadMe.TXT");
  EXPECT_EQ(files().HostPath("C:\\BOTH\\abc.txt"), c_.path() / "both" / "abc.txt");
  EXPECT_EQ(files().HostPath("C:\\BOTH\\ABC.TXT"), c_.path() / "both" / "ABC.TXT");
  // Neither spelled exactly: the first in sorted host order.
  EXPECT_EQ(files().HostPath("C:\\BOTH\\Abc.Txt"), c_.path() / "both" / "ABC.TXT");
  // The two spellings are separate host files, so both are counted.
  EXPECT_EQ(files().CountFiles("C:\\both\\*.*"), 2);
}

TEST_F(DosFilesTest, NewFilesKeepTheNameAsWritten) {
  fs::create_directories(c_.path() / "qwk");
  // The existing directory "qwk" is found through "QWK", but the new file keeps the spelling
  // "New.Txt" as written.
  files().CreateFile("C:\\QWK\\New.Txt");
  EXPECT_EQ(files().DosError(), 0);
  EXPECT_TRUE(fs::exists(c_.path() / "qwk" / "New.Txt"));
  c_.Write("qwk/New.Txt", "content");
  // A name that matches an existing file in another case truncates that file instead of creating a
  // second one.
  files().CreateFile("c:\\qwk\\NEW.TXT");  // the existing file, emptied
  EXPECT_EQ(files().DosError(), 0);
  EXPECT_EQ(c_.Read("qwk/New.Txt"), "");
  EXPECT_FALSE(fs::exists(c_.path() / "qwk" / "NEW.TXT"));
  // "SAVE." is "SAVE", as on DOS.
  files().CreateFile("C:\\QWK\\SAVE.");
  EXPECT_TRUE(fs::exists(c_.path() / "qwk" / "SAVE"));
}

TEST_F(DosFilesTest, LongHostNamesAreListedAndReachedThroughTheirAlias) {
  c_.Write("Long Directory/My Long Name.qwk", std::string(12345, 'x'));
  c_.Write("Long Directory/short.qwk", "x");
  // Element 0 carries the pattern, and the matches fill the elements after it, each name padded to
  // 12 characters.
  std::vector<std::string> names(3);
  names[0] = "C:\\LONGDI~1\\*.QWK";
  files().ListNames(names);
  EXPECT_EQ(files().DosError(), 0);
  // A host name that does not fit 8.3 is shown as an alias such as MYLONG~1.QWK, and the long
  // directory name is reached through its own alias.
  EXPECT_EQ(names[1], "MYLONG~1.QWK");
  // A name that already fits 8.3 keeps its host case and is padded with spaces.
  EXPECT_EQ(names[2], "short.qwk   ");
  EXPECT_EQ(files().HostPath("C:\\longdi~1\\mylong~1.qwk"),
            c_.path() / "Long Directory" / "My Long Name.qwk");
  // The long name itself is found too.
  EXPECT_TRUE(files().FileExists("C:\\Long Directory\\My Long Name.qwk"));
  // A listing line needs 37 characters. Its first 21 hold the name in 12 columns and the size
  // right-aligned in 9: "MYLONG~1.QWK", four spaces, "12345".
  std::vector<std::string> lines = {"C:\\LONGDI~1\\MY*.*", std::string(37, ' ')};
  files().ListFiles(lines);
  EXPECT_EQ(files().DosError(), 0);
  EXPECT_EQ(lines[1].substr(0, 21), "MYLONG~1.QWK    12345");
  // With the directory flag set, only directories match, so the root holds just the alias of "Long
  // Directory".
  EXPECT_EQ(files().MatchingNames("C:\\*.*", true), std::vector<std::string>{"LONGDI~1    "});
}

TEST_F(DosFilesTest, OnePassListingsMatchTheCountedOnes) {
  c_.Write("pk/a.qwk", "aa");
  c_.Write("pk/B.QWK", "b");
  c_.Write("pk/My Long Name.qwk", "long");
  c_.Write("pk/.hidden.qwk", "h");
  c_.Write("pk/Sub Dir/x", "");
  c_.Write("pk/SUB/y", "");
  // Links are looked through: to a file, to a directory, to nothing.
  fs::create_symlink("a.qwk", c_.path() / "pk" / "link.qwk");
  fs::create_directory_symlink("SUB", c_.path() / "pk" / "LINKDIR");
  fs::create_symlink("gone.qwk", c_.path() / "pk" / "broken.qwk");
  // Gives the two-step result for comparison: count first, then list into one pattern element plus
  // one 37-space element per match. A negative count from an error leaves only the pattern
  // element.
  const auto counted = [this](const std::string& pattern, bool lines, bool dirs) {
    const int count = dirs ? files().CountDirs(pattern) : files().CountFiles(pattern);
    // A negative count from an error is clamped to 0, so the list still has its pattern element.
    std::vector<std::string> list(static_cast<std::size_t>(std::max(count, 0)) + 1, std::string(37, ' '));
    list[0] = pattern;
    if (lines) files().ListFiles(list);
    else files().ListNames(list);
    return std::vector<std::string>(list.begin() + 1, list.end());
  };
  // The one-pass calls must give exactly what counting and listing give for each pattern.
  for (const std::string pattern : {"C:\\PK\\*.*", "C:\\pk\\*.q??", "C:\\PK\\MY*.*", "C:\\PK\\b.qwk"}) {
    EXPECT_EQ(files().FileListing(pattern), counted(pattern, true, false)) << pattern;
    EXPECT_EQ(files().MatchingNames(pattern, false), counted(pattern, false, false)) << pattern;
    EXPECT_EQ(files().MatchingNames(pattern, true).size(), static_cast<std::size_t>(files().CountDirs(pattern)))
        << pattern;
  }
  // The listing with the subdirectories from the same reading: the lines of
  // FileListing, each with its host name, and the directories of "*.*".
  for (const std::string pattern : {"C:\\PK\\*.*", "C:\\pk\\*.q??", "C:\\PK\\MY*.*", "C:\\PK\\Z*.*"}) {
    std::vector<std::string> hostNames, directories;
    const std::vector<std::string> lines = files().FileListingAndDirectories(pattern, hostNames, directories);
    EXPECT_EQ(lines, files().FileListing(pattern)) << pattern;
    // The directories are always those that match "*.*", whatever the file pattern, even "Z*.*",
    // which matches no file.
    EXPECT_EQ(directories, files().MatchingNames("C:\\PK\\*.*", true)) << pattern;
    ASSERT_EQ(hostNames.size(), lines.size()) << pattern;
    // The first word of each line is the DOS name; resolving it must reach the host name returned
    // at the same index.
    for (std::size_t k = 0; k < lines.size(); ++k)
      EXPECT_EQ(files().HostPath("C:\\PK\\" + lines[k].substr(0, lines[k].find(' '))), c_.path() / "pk" / hostNames[k])
          << pattern << " " << lines[k];
  }
  // Four files: a.qwk, B.QWK, the long name and link.qwk. The hidden file and the broken link are
  // left out.
  EXPECT_EQ(files().FileListing("C:\\PK\\*.*").size(), 4u);
  EXPECT_EQ(files().MatchingNames("C:\\PK\\*.*", true),
            (std::vector<std::string>{"LINKDIR     ", "SUB         ", "SUBDIR~1    "}));
  EXPECT_TRUE(files().FileListing("C:\\NOWHERE\\*.*").empty());
  // A listing of a missing directory is empty and sets Path not found.
  EXPECT_EQ(files().DosError(), kPathNotFound);
}

TEST_F(DosFilesTest, UnmappedDrives) {
  // An unmapped drive gives Path not found for lookups and MakeDir.
  EXPECT_FALSE(files().FileExists("Q:\\*.*"));
  EXPECT_EQ(files().DosError(), kPathNotFound);
  EXPECT_FALSE(files().HostPath("q:\\FILE.TXT"));
  EXPECT_EQ(files().DosError(), kPathNotFound);
  files().MakeDir("Q:\\TW$$WORK");
  EXPECT_EQ(files().DosError(), kPathNotFound);
  files().ChangeDrive("Q");
  EXPECT_EQ(files().DosError(), kInvalidDrive);
  EXPECT_EQ(files().CurrentDrive(), 'C');
  // A drive change or CurrentDir on an unmapped drive gives Invalid drive, and the current drive
  // stays C.
  EXPECT_EQ(files().CurrentDir("q"), "");
  EXPECT_EQ(files().DosError(), kInvalidDrive);
  files().ChangeDrive("");
  // An empty drive name is Invalid parameter; "1" is not a drive letter, so it is Invalid drive.
  EXPECT_EQ(files().DosError(), kInvalidParameter);
  files().ChangeDrive("1");
  EXPECT_EQ(files().DosError(), kInvalidDrive);
  // A leading "/" means Z:, which is not mapped here.
  EXPECT_FALSE(files().HostPath("/tmp"));
  EXPECT_EQ(files().DosError(), kPathNotFound);
}

TEST_F(DosFilesTest, LeadingSlashIsAHostAbsolutePathOnZ) {
  DriveMap map;
  map.Map('Z', "/");
  DosFiles z(map, clock_);
  c_.Write("Some Dir/file.txt", "x");
  std::string host = (c_.path() / "Some Dir" / "FILE.TXT").string();
  // A leading "/" is taken as a host absolute path on Z:, and its parts are still matched
  // regardless of case.
  EXPECT_EQ(z.HostPath(host), c_.path() / "Some Dir" / "file.txt");
  EXPECT_TRUE(z.FileExists(host));
  std::string dos = "Z:" + host;
  std::replace(dos.begin(), dos.end(), '/', '\\');
  // FullName gives the Z: form with backslashes.
  EXPECT_EQ(z.FullName(host), dos);
}

TEST_F(DosFilesTest, PatternsInDirectoriesWithoutMatchesAndMissingDirectories) {
  fs::create_directories(c_.path() / "qwk");
  c_.Write("qwk/readme.txt", "x");
  struct Case {
    const char* pattern;
    bool exists;
    int count, error;
  } cases[] = {
      {"C:\\QWK\\*.QWK", false, 0, 0},     {"C:\\QWK\\*.TXT", true, 1, 0},
      {"C:\\NOPE\\*.QWK", false, 0, 76},   {"C:\\QWK\\NOPE\\*.*", false, 0, 76},
      {"C:\\README.TXT\\*.*", false, 0, 76}, {"C:\\Q*\\*.*", false, 0, 76},
      {"C:\\QWK\\", false, 0, 0},          {"C:\\QWK\\.", false, 0, 0},
      {"C:\\QWK\\r*x.txt", true, 1, 0},  {"C:\\QWK\\*.T?T", true, 1, 0},
      {"C:\\QWK\\*", false, 0, 0},         {"C:\\QWK\\????????.???", true, 1, 0},
      {"C:\\..\\..\\QWK\\*.TXT", true, 1, 0}, {"C:\\QWK\\..\\QWK\\.\\README.TXT", true, 1, 0},
      {"C:QWK\\readme.txt", true, 1, 0}, {"C:\\QWK\\README.TXT.", true, 1, 0},
      {"", false, 0, 64},
  };
  // These hold for every pattern here. A missing parent, a file used as a directory, or a wildcard
  // in a directory part gives Path not found (76). A pattern with no match in an existing
  // directory sets no error. A bare directory, "." and "*" count no file, since "*" matches only
  // names without an extension. ".." stops at the root, and a trailing dot is dropped. An empty
  // name is Bad filename (64).
  for (const Case& c : cases) {
    EXPECT_EQ(files().FileExists(c.pattern), c.exists) << c.pattern;
    EXPECT_EQ(files().DosError(), c.error) << c.pattern;
    EXPECT_EQ(files().CountFiles(c.pattern), c.count) << c.pattern;
    EXPECT_EQ(files().DosError(), c.error) << c.pattern;
  }
  // Listing a pattern with no match is File not found, although counting the same pattern set no
  // error.
  std::vector<std::string> list = {"C:\\QWK\\*.QWK", std::string(37, ' ')};
  files().ListFiles(list);
  // A missing directory is Path not found.
  EXPECT_EQ(files().DosError(), kFileNotFound);
  list[0] = "C:\\NOPE\\*.QWK";
  files().ListFiles(list);
  EXPECT_EQ(files().DosError(), kPathNotFound);
}

TEST_F(DosFilesTest, ANameInAnyCaseFindsTheFirstSpellingInSortedOrder) {
  // Directories holding several spellings of one name: the exact one wins,
  // else the first in sorted order, with or without the capitals among them.
  struct Case {
    std::vector<std::string> present;
    const char* asked;
    const char* found;  // empty: not found
  } cases[] = {
      {{"TW.BMK", "Tw.Bmk", "tw.bmk"}, "tw.Bmk", "TW.BMK"},
      {{"TW.BMK", "Tw.Bmk", "tw.bmk"}, "tw.bmk", "tw.bmk"},
      {{"Tw.bmk", "tw.bmk"}, "TW.BMK", "Tw.bmk"},
      {{"Tw.bmk", "tw.bmk"}, "tW.bMk", "Tw.bmk"},
      {{"tw.bmk"}, "TW.bmk", "tw.bmk"},
      {{"001.NDX", "001.ndx"}, "001.Ndx", "001.NDX"},
      {{"other.txt"}, "tw.bmk", ""},
  };
  // Each case gets its own directory, case1, case2 and so on, so the spellings of one case do not
  // mix with another's.
  int n = 0;
  for (const Case& c : cases) {
    const std::string dir = "case" + std::to_string(++n);
    fs::create_directories(c_.path() / dir);
    for (const std::string& name : c.present) c_.Write(dir + "/" + name, name);
    const std::string dos = "C:\\" + dir + "\\" + c.asked;
    const auto host = files().HostPath(dos);
    // Clears the status so a failed lookup does not carry over; found stays empty when no host
    // file exists.
    files().SetDosError(0);
    const std::string found = host && fs::exists(*host) ? host->filename().string() : "";
    EXPECT_EQ(found, c.found) << dir << " " << c.asked;
  }
}

TEST_F(DosFilesTest, NamesOverSixtyFourCharacters) {
  c_.Write(std::string(61, 'A'), "x");
  // 3 + 61 = 64 characters is accepted.
  EXPECT_TRUE(files().FileExists(Name(64)));
  EXPECT_EQ(files().DosError(), 0);
  // At 65 characters the name is refused as Bad filename before any lookup.
  EXPECT_FALSE(files().FileExists(Name(65)));
  EXPECT_EQ(files().DosError(), kBadFileName);
  EXPECT_FALSE(files().HostPath(Name(65)));
  EXPECT_EQ(files().DosError(), kBadFileName);
  // A long name typed on this host resolves as HostPath resolves it.
  const std::string deep = std::string(40, 'd');
  fs::create_directories(c_.path() / deep / "Sub");
  // HostPathOfLongName takes forward slashes and names longer than 64 characters. It matches
  // existing parts regardless of case ("sub" finds "Sub") and keeps the missing last part as
  // written.
  EXPECT_EQ(files().HostPathOfLongName("C:/" + deep + "/sub/" + std::string(40, 'f') + ".txt"),
            c_.path() / deep / "Sub" / (std::string(40, 'f') + ".txt"));
  EXPECT_EQ(files().DosError(), 0);
  // A missing directory in the middle of the path gives Path not found.
  EXPECT_FALSE(files().HostPathOfLongName("C:/" + deep + "/missing/" + std::string(40, 'f')));
  EXPECT_EQ(files().DosError(), kPathNotFound);
  EXPECT_FALSE(files().HostPathOfLongName(""));
  EXPECT_EQ(files().DosError(), kBadFileName);
  EXPECT_FALSE(files().HostPath(""));
  EXPECT_EQ(files().DosError(), kBadFileName);
  files().DeleteFile(Name(65));
  EXPECT_EQ(files().DosError(), kBadFileName);
  files().SetFileDateTime(Name(65), "", "");
  EXPECT_EQ(files().DosError(), kBadFileName);
  files().SetFileDateTime("", "", "");
  EXPECT_EQ(files().DosError(), kBadFileName);
  int stage = -1;
  // stage tells how far CopyFile got. Per the CopyFile test, 0 is the buffer check, 1 the source
  // and 2 the destination, so a bad source name stops at 1.
  files().CopyFile(Name(65), "C:\\X", std::string(4096, ' '), stage);
  EXPECT_EQ(files().DosError(), kBadFileName);
  EXPECT_EQ(stage, 1);
}

TEST_F(DosFilesTest, CountDirsOfAPlainPathAndOfPatterns) {
  fs::create_directories(c_.path() / "qwk" / "a");
  fs::create_directories(c_.path() / "qwk" / "B.DIR");
  fs::create_directories(c_.path() / "qwk" / ".git");
  c_.Write("qwk/file.txt", "x");
  struct Case {
    const char* pattern;
    int count, error;
  } cases[] = {
      {"C:\\QWK", 1, 0},        {"c:\\qwk\\", 0, 0},    {"C:\\NOPE", 0, 0},
      {"C:\\QWK\\*.*", 2, 0},   {"C:\\QWK\\*", 1, 0},   {"C:\\QWK\\.", 0, 0},
      {"C:\\QWK\\..", 0, 0},    {"C:\\QWK\\.GIT", 0, 0}, {"C:\\QWK\\FILE.TXT", 0, 0},
      {"C:\\NOPE\\*.*", 0, 76},
  };
  // A plain path counts 1 only if it names a directory; a missing one counts 0 with no error. With
  // "*.*" the hidden ".git" is left out; "*" matches only "a", which has no extension; "." and
  // ".." count none. A pattern in a missing directory gives Path not found.
  for (const Case& c : cases) {
    EXPECT_EQ(files().CountDirs(c.pattern), c.count) << c.pattern;
    EXPECT_EQ(files().DosError(), c.error) << c.pattern;
  }
  // Matching directories sort with capitals first, so B.DIR comes before a.
  EXPECT_EQ(files().MatchingNames("C:\\QWK\\*.*", true), (std::vector<std::string>{"B.DIR       ", "a           "}));
  EXPECT_EQ(files().DosError(), 0);
  // A directory with no subdirectories gives an empty list and no error.
  EXPECT_TRUE(files().MatchingNames("C:\\QWK\\A\\*.*", true).empty());
  EXPECT_EQ(files().DosError(), 0);
}

TEST_F(DosFilesTest, ListFilesElements) {
  c_.Write("qwk/abc.qwk", std::string(100, 'x'));
  c_.Write("qwk/def.qwk", "x");
  c_.Write("qwk/ghi.qwk", "x");
  // Elements keep their length; a short element stops the listing untouched.
  std::vector<std::string> list = {"C:\\QWK\\*.QWK", std::string(40, '#'), std::string(36, '#'),
                                   std::string(37, '#')};
  // Element 1 has 40 characters, so it is filled and keeps its last three. Element 2 has 36, one
  // short of the 37 a line needs, so the listing stops there with Buffer too small and leaves it
  // and every later element untouched.
  files().ListFiles(list);
  EXPECT_EQ(files().DosError(), kBufferTooSmall);
  EXPECT_EQ(list[1].size(), 40u);
  EXPECT_EQ(list[1].substr(0, 21), "abc.qwk           100");
  EXPECT_EQ(list[1].substr(37), "###");
  EXPECT_EQ(list[2], std::string(36, '#'));
  EXPECT_EQ(list[3], std::string(37, '#'));
  // The listing stops at the last element without an error.
  std::vector<std::string> two = {"C:\\QWK\\*.QWK", std::string(37, ' ')};
  // Three files match but only one element follows the pattern; it is filled and the listing ends
  // without error.
  files().ListFiles(two);
  EXPECT_EQ(files().DosError(), 0);
  EXPECT_EQ(two[1].substr(0, 13), "abc.qwk      ");
  // A list without even the pattern element is Bad filename.
  std::vector<std::string> none;
  files().ListFiles(none);
  EXPECT_EQ(files().DosError(), kBadFileName);
}

TEST_F(DosFilesTest, HiddenEntriesAndBrokenLinksStayOutOfFileSearches) {
  c_.Write(".hidden", "x");
  c_.Write("shown.txt", "x");
  // A link to a target that does not exist.
  ASSERT_EQ(symlink("nowhere", (c_.path() / "broken.lnk").c_str()), 0);
  // Only shown.txt counts; the dot file and the broken link are left out of searches.
  EXPECT_EQ(files().CountFiles("C:\\*.*"), 1);
  EXPECT_EQ(files().DosError(), 0);
  FileInfoRecord info;
  files().FileInfo("C:\\.hidden", info);
  EXPECT_EQ(files().DosError(), 0);
  // FileInfo still reaches the dot file by name and reports it as hidden.
  EXPECT_EQ(info.attribute, kAttrHidden | kAttrArchive);
  files().FileInfo("C:\\BROKEN.LNK", info);
  EXPECT_EQ(files().DosError(), kFileNotFound);
  // The broken link is File not found, and the record is cleared, so year reads 0.
  EXPECT_EQ(info.year, 0);
}

TEST_F(DosFilesTest, FileInfoFillsTheRecord) {
  c_.Write("qwk/big.dat", std::string(70000, 'x'));
  // The 31 seconds given are read back as 30, since the time is kept to two seconds.
  files().SetFileDateTime("C:\\QWK\\BIG.DAT", "13:07:31", "03-05-1994");
  ASSERT_EQ(files().DosError(), 0);
  FileInfoRecord info;
  files().FileInfo("C:\\QWK\\B*.*", info);
  EXPECT_EQ(files().DosError(), 0);
  EXPECT_EQ(info.year, 1994);
  EXPECT_EQ(info.month, 3);
  EXPECT_EQ(info.day, 5);
  EXPECT_EQ(info.hour, 13);
  EXPECT_EQ(info.minute, 7);
  EXPECT_EQ(info.second, 30);
  // The size is split into 65536-byte units: 70000 = 1 * 65536 + 4464.
  EXPECT_EQ(info.sizeLow, 70000 - 65536);
  EXPECT_EQ(info.sizeHigh, 1);
  EXPECT_EQ(info.attribute, kAttrArchive);
  files().FileInfo("C:\\QWK", info);
  // A directory name gives the directory attribute.
  EXPECT_EQ(info.attribute, kAttrDirectory);
  files().FileInfo("C:\\QWK\\*.TXT", info);
  EXPECT_EQ(files().DosError(), kFileNotFound);
  EXPECT_EQ(info.year, 0);
  files().FileInfo("C:\\NOPE\\*.TXT", info);
  EXPECT_EQ(files().DosError(), kPathNotFound);
}

TEST_F(DosFilesTest, RenameFile) {
  c_.Write("a.txt", "a");
  c_.Write("b.txt", "b");
  fs::create_directories(c_.path() / "sub");
  files().RenameFile("C:\\A.TXT", "C:\\B.TXT");
  // Renaming onto an existing file is refused, and the target's content is kept.
  EXPECT_EQ(files().DosError(), kFileAlreadyExists);
  EXPECT_EQ(c_.Read("b.txt"), "b");
  files().RenameFile("C:\\A.TXT", "D:\\A.TXT");
  // D: counts as another disk even though both drives are on the same host file system.
  EXPECT_EQ(files().DosError(), kRenameAcrossDisks);
  files().RenameFile("C:\\NONE.TXT", "C:\\X.TXT");
  EXPECT_EQ(files().DosError(), kFileNotFound);
  files().RenameFile("C:\\NOPE\\A.TXT", "C:\\X.TXT");
  EXPECT_EQ(files().DosError(), kPathNotFound);
  // A rename that only changes case must succeed, though a case-insensitive lookup finds the same
  // file under both names.
  files().RenameFile("C:\\a.txt", "C:\\A.TXT");  // a change of case only
  EXPECT_EQ(files().DosError(), 0);
  EXPECT_TRUE(fs::exists(c_.path() / "A.TXT"));
  EXPECT_FALSE(fs::exists(c_.path() / "a.txt"));
  files().RenameFile("C:\\A.TXT", "C:\\SUB\\Moved.txt");  // a move within the drive
  EXPECT_EQ(files().DosError(), 0);
  EXPECT_EQ(c_.Read("sub/Moved.txt"), "a");
}

TEST_F(DosFilesTest, ReadOnlyFiles) {
  c_.Write("ro.txt", "keep");
  fs::permissions(c_.path() / "ro.txt", fs::perms::owner_read | fs::perms::group_read |
                                            fs::perms::others_read);
  FileInfoRecord info;
  files().FileInfo("C:\\RO.TXT", info);
  // A file the host makes read-only shows the read-only attribute.
  EXPECT_EQ(info.attribute, kAttrReadOnly | kAttrArchive);
  files().CreateFile("C:\\RO.TXT");
  // Creating over a read-only file is Read-only conflict, while delete, resize and re-dating it
  // are Access denied.
  EXPECT_EQ(files().DosError(), kReadOnlyConflict);
  files().DeleteFile("C:\\RO.TXT");
  EXPECT_EQ(files().DosError(), kAccessDenied);
  std::int64_t size = 0;
  files().SetFileSize("C:\\RO.TXT", size);
  EXPECT_EQ(files().DosError(), kAccessDenied);
  files().SetFileDateTime("C:\\RO.TXT", "*", "*");
  EXPECT_EQ(files().DosError(), kAccessDenied);
  int stage = -1;
  c_.Write("src.txt", "new");
  files().CopyFile("C:\\SRC.TXT", "C:\\RO.TXT", std::string(100, ' '), stage);
  EXPECT_EQ(files().DosError(), kReadOnlyConflict);
  // The copy failed at the destination, so the stage is 2 and the code is Read-only conflict.
  EXPECT_EQ(stage, 2);
  // It opens for reading; writing through the handle is refused.
  int handle = -1;
  files().OpenFile("C:\\RO.TXT", handle);
  ASSERT_EQ(files().DosError(), 0);
  files().WriteBlock(handle, "x", 1);
  EXPECT_EQ(files().DosError(), kAccessDenied);
  char buffer[4];
  files().ReadBlock(handle, buffer, 4);
  EXPECT_EQ(files().DosError(), 0);
  files().CloseFile(handle);
  EXPECT_EQ(c_.Read("ro.txt"), "keep");
}

TEST_F(DosFilesTest, HandleOperations) {
  // Handle 2 and handle 99 were never opened through DosFiles, so closing them is Bad file number.
  files().CloseFile(2);
  EXPECT_EQ(files().DosError(), kBadFileNumber);
  files().CloseFile(99);
  EXPECT_EQ(files().DosError(), kBadFileNumber);
  int handle = 0;
  files().OpenFile("C:\\MISSING.DAT", handle);
  EXPECT_EQ(files().DosError(), kFileNotFound);
  // A failed open sets the handle to -1.
  EXPECT_EQ(handle, -1);
  files().CreateFile("C:\\DATA.DAT");
  ASSERT_EQ(files().DosError(), 0);
  files().OpenFile("C:\\data.dat", handle);
  ASSERT_EQ(files().DosError(), 0);
  // Opened handles are 5 or above.
  EXPECT_GE(handle, 5);
  files().WriteBlock(handle, "hello", 5);
  EXPECT_EQ(files().DosError(), 0);
  files().WriteBlock(handle, "hello", 0);
  // A zero-length write is Buffer too small, as is a zero-length read below.
  EXPECT_EQ(files().DosError(), kBufferTooSmall);
  EXPECT_EQ(files().FileSize(handle), 5);
  // FileSize of an unknown handle returns -1.
  EXPECT_EQ(files().FileSize(77), -1);
  EXPECT_EQ(files().DosError(), kBadFileNumber);
  int second = -1;
  files().OpenFile("C:\\DATA.DAT", second);
  // A second open of the same file gives another handle with its own position, starting at the
  // beginning.
  EXPECT_NE(second, handle);
  char buffer[8] = {};
  files().ReadBlock(second, buffer, 3);
  EXPECT_EQ(std::string(buffer, 3), "hel");
  files().ReadBlock(second, buffer, 8);
  // After 3 bytes only 2 remain, so reading 8 is Input past end.
  EXPECT_EQ(files().DosError(), kInputPastEnd);
  files().ReadBlock(second, buffer, 0);
  EXPECT_EQ(files().DosError(), kBufferTooSmall);
  files().CloseFile(second);
  EXPECT_EQ(files().DosError(), 0);
  // Closing a handle twice is Bad file number.
  files().CloseFile(second);
  EXPECT_EQ(files().DosError(), kBadFileNumber);
  files().CloseFile(handle);
  EXPECT_EQ(c_.Read("DATA.DAT"), "hello");
  files().OpenFile("C:\\", handle);
  // The root is File not found and a directory is Access denied; neither opens as a file.
  EXPECT_EQ(files().DosError(), kFileNotFound);
  fs::create_directories(c_.path() / "dir");
  files().OpenFile("C:\\DIR", handle);
  EXPECT_EQ(files().DosError(), kAccessDenied);
}

TEST_F(DosFilesTest, SetFileDateTime) {
  c_.Write("rep.rep", "x");
  struct Case {
    const char* time;
    const char* date;
    int error;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {" 9: 5", " 3- 5- 1994", 0, 1994, 3, 5, 9, 5, 0},
      {"13:07", "12/31/99", 0, 1999, 12, 31, 13, 7, 0},
      {"23.59.58", "1.1.2000", 0, 2000, 1, 1, 23, 59, 58},
      {"\t7", "2-29-1996", 0, 1996, 2, 29, 7, 0, 0},
      {"7", "2/29/96", 0, 1996, 2, 29, 7, 0, 0},
      {"", "", 0, 1996, 2, 29, 7, 0, 0},  // empty texts keep what the file has
      {"24:00", "1-1-1994", 80, 1996, 2, 29, 7, 0, 0},
      {"12:60", "1-1-1994", 80, 1996, 2, 29, 7, 0, 0},
      {"12:00:60", "1-1-1994", 80, 1996, 2, 29, 7, 0, 0},
      {" 9: 5 ", "1-1-1994", 80, 1996, 2, 29, 7, 0, 0},
      {"9:", "1-1-1994", 80, 1996, 2, 29, 7, 0, 0},
      {"9x", "1-1-1994", 80, 1996, 2, 29, 7, 0, 0},
      {"abc", "1-1-1994", 80, 1996, 2, 29, 7, 0, 0},
      {"12:00", "2-29-1993", 81, 1996, 2, 29, 7, 0, 0},
      {"12:00", "13-01-94", 81, 1996, 2, 29, 7, 0, 0},
      {"12:00", "4-31-1994", 81, 1996, 2, 29, 7, 0, 0},
      {"12:00", "1-1-1979", 81, 1996, 2, 29, 7, 0, 0},
      {"12:00", "1-1-79", 81, 1996, 2, 29, 7, 0, 0},
      {"12:00", "1-1-2100", 81, 1996, 2, 29, 7, 0, 0},
      {"12:00", "1-1", 81, 1996, 2, 29, 7, 0, 0},
      {"12:00", "1-1-1994x", 81, 1996, 2, 29, 7, 0, 0},
      {"12:00", "0-1-1994", 81, 1996, 2, 29, 7, 0, 0},
      {"*", "*", 0, 2026, 12, 13, 10, 0, 0},
  };
  // All cases apply in turn to the same file. A refused time (80) or date (81) leaves the earlier
  // values, which the "\t7" case set and the empty texts kept. Two-digit years 99 and 96 become
  // 1999 and 1996. The year 1979, written with two or four digits, is refused, and so is 2100. "*"
  // takes the fixture's virtual clock.
  for (const Case& c : cases) {
    files().SetFileDateTime("C:\\REP.REP", c.time, c.date);
    EXPECT_EQ(files().DosError(), c.error) << "'" << c.time << "' '" << c.date << "'";
    FileInfoRecord info;
    files().FileInfo("C:\\REP.REP", info);
    EXPECT_EQ(info.year, c.year) << c.time << " " << c.date;
    EXPECT_EQ(info.month, c.month) << c.time << " " << c.date;
    EXPECT_EQ(info.day, c.day) << c.time << " " << c.date;
    EXPECT_EQ(info.hour, c.hour) << c.time << " " << c.date;
    EXPECT_EQ(info.minute, c.minute) << c.time << " " << c.date;
    EXPECT_EQ(info.second, c.second) << c.time << " " << c.date;
  }
  files().SetFileDateTime("C:\\NONE.REP", "", "");
  EXPECT_EQ(files().DosError(), kFileNotFound);
}

TEST_F(DosFilesTest, SetFileSize) {
  c_.Write("tw.bmk", std::string(100, 'x'));
  std::int64_t size = 83;
  // size is passed in and out; after a truncation to 83 it still reads 83.
  files().SetFileSize("C:\\TW.BMK", size);
  EXPECT_EQ(files().DosError(), 0);
  EXPECT_EQ(size, 83);
  EXPECT_EQ(fs::file_size(c_.path() / "tw.bmk"), 83u);
  size = 200;
  // A larger size extends the file.
  files().SetFileSize("C:\\TW.BMK", size);
  EXPECT_EQ(files().DosError(), 0);
  EXPECT_EQ(fs::file_size(c_.path() / "tw.bmk"), 200u);
  files().SetFileSize("C:\\NONE.BMK", size);
  EXPECT_EQ(files().DosError(), kFileNotFound);
}

TEST_F(DosFilesTest, CountFileLines) {
  struct Case {
    std::string content;
    std::int64_t lines;
  } cases[] = {
      {"", 0},          {"a\r\nb\r\n", 2},  {"a\r\nb", 2},      {"a", 1},
      {"\n\n", 0},      {"a\r\n\n\n", 1},   {"\r", 1},          {"a\nb\n", 1},
      {std::string(1000, 'x') + "\r\n" + std::string(300, 'y'), 2},
  };
  // A line ends at CR. Text after the last CR counts as a line, but LF characters alone make none:
  // "\n\n" counts 0 and "a\nb\n" counts 1. A 1000-character line still counts as one line, though
  // it is longer than the buffer.
  for (const Case& c : cases) {
    c_.Write("text.txt", c.content);
    EXPECT_EQ(files().CountFileLines("C:\\TEXT.TXT", std::string(256, ' ')), c.lines) << c.content;
    EXPECT_EQ(files().DosError(), 0);
  }
  // The buffer must hold at least 256 characters; with 255, the result is -1 and Buffer too small.
  EXPECT_EQ(files().CountFileLines("C:\\TEXT.TXT", std::string(255, ' ')), -1);
  EXPECT_EQ(files().DosError(), kBufferTooSmall);
  EXPECT_EQ(files().CountFileLines("C:\\NONE.TXT", std::string(4096, ' ')), -1);
  EXPECT_EQ(files().DosError(), kFileNotFound);
}

TEST_F(DosFilesTest, CopyFile) {
  std::string content(10000, 'q');
  // A NUL in the middle checks that the copy is byte for byte.
  content[5000] = '\0';
  c_.Write("attach.zip", content);
  files().SetFileDateTime("C:\\ATTACH.ZIP", "10:20", "6-7-1995");
  int stage = -1;
  // A 64-character buffer is too small and stops the copy at stage 0; 65 is enough.
  files().CopyFile("C:\\ATTACH.ZIP", "D:\\Copy.Zip", std::string(64, ' '), stage);
  EXPECT_EQ(files().DosError(), kBufferTooSmall);
  EXPECT_EQ(stage, 0);
  files().CopyFile("C:\\NONE.ZIP", "D:\\Copy.Zip", std::string(65, ' '), stage);
  EXPECT_EQ(files().DosError(), kFileNotFound);
  EXPECT_EQ(stage, 1);
  files().CopyFile("C:\\ATTACH.ZIP", "D:\\NOPE\\Copy.Zip", std::string(65, ' '), stage);
  EXPECT_EQ(files().DosError(), kPathNotFound);
  EXPECT_EQ(stage, 2);
  files().CopyFile("C:\\ATTACH.ZIP", "D:\\Copy.Zip", std::string(65, ' '), stage);
  EXPECT_EQ(files().DosError(), 0);
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(d_.Read("Copy.Zip"), content);
  FileInfoRecord info;
  files().FileInfo("D:\\COPY.ZIP", info);
  EXPECT_EQ(info.year, 1995);
  EXPECT_EQ(info.hour, 10);
  EXPECT_EQ(info.minute, 20);
  // Copying a file onto itself under another case is Access denied, and its content is unchanged.
  files().CopyFile("C:\\ATTACH.ZIP", "C:\\attach.zip", std::string(4096, ' '), stage);
  EXPECT_EQ(files().DosError(), kAccessDenied);
  EXPECT_EQ(c_.Read("attach.zip"), content);
}

// A full disk without special rights: a child process whose file size limit
// is 4096 bytes (SIGXFSZ ignored, so writes fail with EFBIG).
TEST_F(DosFilesTest, FullDiskGivesDiskIsFull) {
  c_.Write("big.dat", std::string(10000, 'b'));
  // The size limit is set in a child process so it binds only there. Gtest failures in the child
  // would not be reported, so each failed check sets a bit of the exit code. Exit 100 means the
  // limit could not be set.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the child.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(100);
    int failures = 0;
    int stage = -1;
    files().CopyFile("C:\\BIG.DAT", "D:\\COPY.DAT", std::string(1000, ' '), stage);
    if (files().DosError() != kDiskFull) failures |= 1;
    if (stage != 2) failures |= 2;
    // A copy that fails for lack of space leaves no partial destination behind.
    if (fs::exists(d_.path() / "COPY.DAT")) failures |= 4;
    files().CreateFile("D:\\OUT.DAT");
    int handle = -1;
    files().OpenFile("D:\\OUT.DAT", handle);
    std::string block(10000, 'w');
    files().WriteBlock(handle, block.data(), static_cast<std::int64_t>(block.size()));
    if (files().DosError() != kDiskFull) failures |= 8;
    files().WriteBlock(handle, block.data(), 10);
    if (files().DosError() != kDiskFull) failures |= 16;
    files().CloseFile(handle);
    std::int64_t size = 20000;
    files().SetFileSize("D:\\OUT.DAT", size);
    // Growing the file to 20000 stops at the 4096-byte limit with Disk is full, and size reports
    // the 4096 reached.
    if (files().DosError() != kDiskFull || size != 4096) failures |= 32;
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // setrlimit failed in the child, so the host offers no size limit to test with.
  if (WEXITSTATUS(status) == 100) GTEST_SKIP() << "no file size limit here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks (bits): " << WEXITSTATUS(status);
}

TEST_F(DosFilesTest, DirectoriesAndTheCurrentDirectory) {
  // A trailing backslash is accepted, and the host directory keeps the case as written.
  files().MakeDir("C:\\Replies\\");
  EXPECT_EQ(files().DosError(), 0);
  EXPECT_TRUE(fs::is_directory(c_.path() / "Replies"));
  files().MakeDir("C:\\REPLIES");
  // The same name in another case is the existing directory, so it is File already exists.
  EXPECT_EQ(files().DosError(), kFileAlreadyExists);
  files().MakeDir("C:\\NOPE\\SUB");
  EXPECT_EQ(files().DosError(), kPathNotFound);
  c_.Write("Replies/inner/x.txt", "x");
  files().ChangeDrive("c");
  files().ChangeDir("replies");
  EXPECT_EQ(files().DosError(), 0);
  EXPECT_EQ(files().CurrentDir(""), "\\Replies");
  // Changing directory on the current drive also moves the host working directory.
  EXPECT_EQ(fs::current_path(), c_.path() / "Replies");
  EXPECT_TRUE(files().FileExists("INNER\\X.TXT"));  // relative to the current directory
  EXPECT_TRUE(files().FileExists("..\\REPLIES\\INNER\\X.TXT"));
  EXPECT_EQ(files().FullName("inner\\x.txt"), "C:\\Replies\\inner\\x.txt");
  files().RemoveDir("C:\\REPLIES");
  // The current directory cannot be removed.
  EXPECT_EQ(files().DosError(), kAccessDenied);  // the current directory
  files().RemoveDir("INNER");
  EXPECT_EQ(files().DosError(), kAccessDenied);  // not empty
  files().DeleteFile("INNER\\X.TXT");
  EXPECT_EQ(files().DosError(), 0);
  files().DeleteFile("INNER\\X.TXT");
  EXPECT_EQ(files().DosError(), kFileNotFound);
  files().DeleteFile("INNER");
  // DeleteFile on a directory is Access denied.
  EXPECT_EQ(files().DosError(), kAccessDenied);
  files().RemoveDir("INNER");
  EXPECT_EQ(files().DosError(), 0);
  files().RemoveDir("INNER");
  EXPECT_EQ(files().DosError(), kPathNotFound);
  files().ChangeDir("\\NOPE");
  EXPECT_EQ(files().DosError(), kPathNotFound);
  // A failed ChangeDir leaves the current directory as it was.
  EXPECT_EQ(files().CurrentDir(""), "\\Replies");
  // Another drive's directory changes without moving the host directory.
  fs::create_directories(d_.path() / "work");
  // A change of directory on another drive is stored for that drive; the host directory only moves
  // once ChangeDrive selects D.
  files().ChangeDir("D:\\WORK");
  EXPECT_EQ(files().DosError(), 0);
  EXPECT_EQ(files().CurrentDir("d"), "\\work");
  EXPECT_EQ(fs::current_path(), c_.path() / "Replies");
  files().ChangeDrive("D:");
  EXPECT_EQ(files().CurrentDrive(), 'D');
  EXPECT_EQ(fs::current_path(), d_.path() / "work");
  files().ChangeDir("..\\..\\..");  // never above the root
  EXPECT_EQ(files().CurrentDir(""), "\\");
  EXPECT_EQ(fs::current_path(), d_.path());
  // A current directory that vanished: the drive change falls back to the root.
  files().ChangeDir("C:\\REPLIES");
  files().ChangeDrive("D");
  // The host directory that was C's current directory is removed while D is current, so switching
  // back to C falls back to C's root with no error.
  fs::remove(c_.path() / "Replies");
  files().ChangeDrive("C");
  EXPECT_EQ(files().DosError(), 0);
  EXPECT_EQ(files().CurrentDir(""), "\\");
  EXPECT_EQ(fs::current_path(), c_.path());
}

TEST_F(DosFilesTest, PrinterIsTheConfiguredProgram) {
  // Saves TARNWICK_PRINTER and restores it below, since setenv changes it for the whole test
  // process.
  const char* before = std::getenv("TARNWICK_PRINTER");
  std::string saved = before ? before : "";
  setenv("TARNWICK_PRINTER", "sh -c true", 1);
  // A printer counts as ready only when the configured command's program exists and can run.
  EXPECT_TRUE(files().PrinterReady(1));
  setenv("TARNWICK_PRINTER", "/no/such/printer -P lp", 1);
  EXPECT_FALSE(files().PrinterReady(1));
  setenv("TARNWICK_PRINTER", "no-such-printer-program", 1);
  EXPECT_FALSE(files().PrinterReady(1));
  setenv("TARNWICK_PRINTER", "sh", 1);
  // Printer number 0 is not ready even with a program that runs.
  EXPECT_FALSE(files().PrinterReady(0));
  if (before) {
    setenv("TARNWICK_PRINTER", saved.c_str(), 1);
  } else {
    unsetenv("TARNWICK_PRINTER");
  }
}

TEST_F(DosFilesTest, StatusIsClearedByEachOperation) {
  // The status set here is read through DosErrorFlag and DosErrorNumber.
  files().SetDosError(kFileNotFound);
  EXPECT_TRUE(files().DosErrorFlag());
  EXPECT_EQ(files().DosErrorNumber(), kFileNotFound);
  EXPECT_EQ(files().CurrentDrive(), 'C');
  // Even a query like CurrentDrive clears the status.
  EXPECT_FALSE(files().DosErrorFlag());
  files().SetDosError(kFileNotFound);
  (void)DosErrorText(kPathNotFound);  // no status
  // DosErrorText is a free function and leaves the status as it was.
  EXPECT_EQ(files().DosError(), kFileNotFound);
}

// Each name stands for the number the error trap shows, with its text.
TEST(DosErrorTest, NamesNumbersAndTexts) {
  // Each named constant must equal the number the error trap shows and map to that number's text.
  struct Named {
    int name;
    int number;
    const char* text;
  } named[] = {
      {kOutOfMemory, 7, "Out of memory"},
      {kOutOfStringSpace, 14, "Out of string space"},
      {kDeviceFault, 25, "Device fault"},
      {kOutOfPaper, 27, "Out of paper"},
      {kBadFileNumber, 52, "Bad file number"},
      {kFileNotFound, 53, "File not found"},
      {kDeviceIoError, 57, "Device I/O error"},
      {kFileAlreadyExists, 58, "File already exists"},
      {kDiskFull, 61, "Disk is full"},
      {kInputPastEnd, 62, "Input past end"},
      {kBadFileName, 64, "Bad filename"},
      {kDirectoryFull, 67, "Directory is full"},
      {kDeviceUnavailable, 68, "Device unavailable"},
      {kWriteProtectViolation, 70, "Write protect violation"},
      {kDriveNotReady, 71, "Drive not ready"},
      {kDiskMediaError, 72, "Disk media error"},
      {kNetworkNotInstalled, 73, "Network not installed"},
      {kRenameAcrossDisks, 74, "Rename across disks"},
      {kAccessDenied, 75, "Access denied"},
      {kPathNotFound, 76, "Path not found"},
      {kInvalidDrive, 77, "Invalid drive"},
      {kTooManyHandles, 78, "Too many handles"},
      {kBadFatImage, 79, "Bad FAT image"},
      {kInvalidTimeData, 80, "Invalid time data"},
      {kInvalidDateData, 81, "Invalid date data"},
      {kInvalidParameter, 82, "Invalid parameter"},
      {kBufferTooSmall, 83, "Buffer too small"},
      {kCurrentDirectoryRenamed, 84, "Current directory renamed"},
      {kLockingConflict, 85, "Locking conflict"},
      {kSharingConflict, 86, "Sharing conflict"},
      {kReadOnlyConflict, 87, "Read-only conflict"},
      {kInsufficientElements, 100, "Insufficient number of elements"},
      {kUndefinedError, 127, "Undefined error"},
  };
  for (const Named& c : named) {
    EXPECT_EQ(c.name, c.number) << c.text;
    EXPECT_EQ(DosErrorText(c.number), c.text) << c.number;
  }
  // 0, 99, negative numbers and numbers from 128 up all give Undefined error.
  for (int number : {0, 99, 300, -1, 128}) EXPECT_EQ(DosErrorText(number), "Undefined error") << number;
}

TEST(DosErrorTest, FromErrno) {
  struct Case {
    int err;
    bool pathMissing;
    int number;
  } cases[] = {
      {0, false, 0},
      {ENOENT, false, kFileNotFound},
      {ENOENT, true, kPathNotFound},
      {ENOTDIR, false, kPathNotFound},
      {EACCES, false, kAccessDenied},
      {EPERM, false, kAccessDenied},
      {ENOSPC, false, kDiskFull},
      {EDQUOT, false, kDiskFull},
      {EFBIG, false, kDiskFull},
      {EROFS, false, kWriteProtectViolation},
      {EEXIST, false, kFileAlreadyExists},
      {EXDEV, false, kRenameAcrossDisks},
      {EMFILE, false, kTooManyHandles},
      {ENFILE, false, kTooManyHandles},
      {ENAMETOOLONG, false, kBadFileName},
      {EBADF, false, kBadFileNumber},
      {EIO, false, kDeviceIoError},
      {ENOTEMPTY, false, kAccessDenied},
  };
  // The pathMissing flag separates a missing directory (Path not found) from a missing file (File
  // not found). ENOTEMPTY maps to Access denied, the same code RemoveDir gave for a directory that
  // was not empty.
  for (const Case& c : cases) EXPECT_EQ(DosErrorFromErrno(c.err, c.pathMissing), c.number) << c.err;
  EXPECT_EQ(DosErrorText(DosErrorFromErrno(EPROTO)), "Undefined error");
  // An errno with no mapping, called without pathMissing, gives Undefined error.
  EXPECT_EQ(DosErrorFromErrno(EPROTO), kUndefinedError);
}

}  // namespace
}  // namespace tw
