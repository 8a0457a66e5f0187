// The fast file reader on real files in a temporary directory mapped as C:.
#include "ui/fast_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "files/dos_error.h"
#include "temp_dir.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using namespace std::string_literals;

// Maps drive C to the temporary directory and builds DosFiles over that map and a virtual clock.
// The destructor puts back the starting current directory, ignoring any error.
class FastFileTest : public ::testing::Test {
 protected:
  FastFileTest() : saved_(fs::current_path()) {
    DriveMap map;
    map.Map('C', dir_.path());
    // dos_ is optional so DosFiles can be built after the map is filled in. clock_ is declared
    // earlier, so it is built before dos_ and destroyed after it.
    dos_.emplace(std::move(map), clock_);
  }
  ~FastFileTest() override {
    std::error_code ec;
    fs::current_path(saved_, ec);
  }
  DosFiles& dos() { return *dos_; }
  // Lists the directory's file names, so save tests can check that only the target file remains.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path())) names.push_back(e.path().filename());
    return names;
  }

  fs::path saved_;
  TempDir dir_;
  VirtualClock clock_;
  std::optional<DosFiles> dos_;
  FastFile ff;
};

struct LoadCase {
  const char* name;
  std::string content;
  std::vector<std::string> lines;
};

class FastFileLoadLines : public FastFileTest, public ::testing::WithParamInterface<LoadCase> {};

// FastFileLoad returns the line count; FastFileGet then fills the array. Every element starts as
// "stale", so each one must be overwritten.
TEST_P(FastFileLoadLines, CountsAndSplits) {
  const LoadCase& c = GetParam();
  dir_.Write("LIST.TXT", c.content);
  int n = FastFileLoad(dos(), ff, "C:\\LIST.TXT");
  ASSERT_EQ(dos().DosError(), 0);
  ASSERT_EQ(n, static_cast<int>(c.lines.size()));
  std::vector<std::string> lines(static_cast<std::size_t>(n), "stale");
  FastFileGet(dos(), ff, lines);
  EXPECT_EQ(dos().DosError(), 0);
  EXPECT_EQ(lines, c.lines);
  EXPECT_TRUE(ff.loadBuffer.empty());  // freed by FastFileGet
}

// A final CRLF adds no empty line, but a lone CR still ends a line ("A\r" gives "A" and ""). The
// \x1a end-of-file mark ends the text. Trailing zero bytes are dropped while a zero inside a line
// is kept, and a file of only zero bytes gives one empty line.
INSTANTIATE_TEST_SUITE_P(
    Table, FastFileLoadLines,
    ::testing::Values(
        LoadCase{"WithLastLineEnd", "ONE\r\nTWO\r\n", {"ONE", "TWO"}},
        LoadCase{"WithoutLastLineEnd", "ONE\r\nTWO", {"ONE", "TWO"}},
        LoadCase{"JustALineEnd", "\r\n", {""}},
        LoadCase{"EndOfFileMark", "ONE\r\nTWO\x1a", {"ONE", "TWO"}},
        LoadCase{"EndOfFileMarkAfterLineEnd", "ONE\r\nTWO\r\n\x1a", {"ONE", "TWO"}},
        LoadCase{"EmptyLinesInside", "A\r\n\r\nB\r\n", {"A", "", "B"}},
        LoadCase{"TrailingZeroBytes", "ONE\r\n\0\0\0"s, {"ONE"}},
        LoadCase{"NoLineEnds", "just one line", {"just one line"}},
        LoadCase{"ZeroByteInsideLine", "A\0B\r\nC"s, {"A\0B"s, "C"}},
        LoadCase{"FinalCarriageReturnAlone", "A\r", {"A", ""}},
        LoadCase{"CarriageReturnWithoutLineFeed", "A\rB\r\n", {"A", "B"}},
        LoadCase{"OnlyZeroBytes", "\0\0"s, {""}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty file sets kInputPastEnd and returns the earlier count of 2, with the earlier buffer
// kept.
TEST_F(FastFileTest, EmptyFileGives62AndKeepsThePreviousLoad) {
  dir_.Write("TWO.TXT", "A\r\nB\r\n");
  dir_.Write("EMPTY.TXT", "");
  ASSERT_EQ(FastFileLoad(dos(), ff, "C:\\TWO.TXT"), 2);
  EXPECT_EQ(FastFileLoad(dos(), ff, "C:\\EMPTY.TXT"), 2);
  EXPECT_EQ(dos().DosError(), kInputPastEnd);
  EXPECT_EQ(ff.loadBuffer, "A\r\nB\r\n");
}

// A failed load also returns the earlier count. A missing file and a missing directory give
// different errors.
TEST_F(FastFileTest, MissingFileGivesNotFoundAndThePreviousCount) {
  dir_.Write("THREE.TXT", "1\r\n2\r\n3\r\n");
  ASSERT_EQ(FastFileLoad(dos(), ff, "C:\\THREE.TXT"), 3);
  EXPECT_EQ(FastFileLoad(dos(), ff, "C:\\NOSUCH.TXT"), 3);
  EXPECT_EQ(dos().DosError(), kFileNotFound);
  EXPECT_EQ(FastFileLoad(dos(), ff, "C:\\NODIR\\NOSUCH.TXT"), 3);
  EXPECT_EQ(dos().DosError(), kPathNotFound);
}

// An array with fewer elements than loaded lines sets kInsufficientElements and is left untouched.
TEST_F(FastFileTest, ArrayTooSmallGives100AndChangesNothing) {
  dir_.Write("THREE.TXT", "1\r\n2\r\n3\r\n");
  ASSERT_EQ(FastFileLoad(dos(), ff, "C:\\THREE.TXT"), 3);
  std::vector<std::string> lines{"keep"};
  FastFileGet(dos(), ff, lines);
  EXPECT_EQ(dos().DosError(), kInsufficientElements);
  EXPECT_EQ(lines, std::vector<std::string>{"keep"});
}

// StrRest splits a CRLF string into the array from element 0 on; later elements keep their values,
// and an empty string changes nothing.
TEST_F(FastFileTest, StrRestFillsFromTheFirstElementAndLeavesTheRest) {
  std::vector<std::string> lines{"x", "y", "z"};
  StrRest(dos(), lines, "A\r\nB\r\n");
  EXPECT_EQ(dos().DosError(), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"A", "B", "z"}));
  StrRest(dos(), lines, "");
  EXPECT_EQ(dos().DosError(), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"A", "B", "z"}));
}

struct LimitCase {
  const char* name;
  FastFileLimits limits;
  int wantError;
};

class FastFileLimitsTest : public FastFileTest, public ::testing::WithParamInterface<LimitCase> {};

// A 3000-byte file needs 3000 + kFastFileReserve under each limit. One byte short on the first
// limit gives 14 and on the second gives 7, and the earlier load stays in place.
TEST_P(FastFileLimitsTest, FileThatCannotBeHeld) {
  const LimitCase& c = GetParam();
  dir_.Write("SMALL.TXT", "A\r\n");
  dir_.Write("BIG.TXT", std::string(3000, 'x'));
  ASSERT_EQ(FastFileLoad(dos(), ff, "C:\\SMALL.TXT"), 1);
  ff.limits = c.limits;
  EXPECT_EQ(FastFileLoad(dos(), ff, "C:\\BIG.TXT"), 1);
  EXPECT_EQ(dos().DosError(), c.wantError);
  EXPECT_EQ(ff.loadBuffer, "A\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FastFileLimitsTest,
    ::testing::Values(LimitCase{"OverStringSpace", {3000 + kFastFileReserve - 1, 0}, 14},
                      LimitCase{"OverFreeMemory", {kStringSpace, 3000 + kFastFileReserve - 1}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FastFileTest, FileJustWithinTheLimitsLoads) {
  dir_.Write("BIG.TXT", std::string(3000, 'x'));
  ff.limits = {3000 + kFastFileReserve, 3000 + kFastFileReserve};
  EXPECT_EQ(FastFileLoad(dos(), ff, "C:\\BIG.TXT"), 1);
  EXPECT_EQ(dos().DosError(), 0);
}

// Trailing empty elements are dropped, but an empty element between others is written as a blank
// CRLF line.
TEST_F(FastFileTest, SaveWritesUpToTheLastNonEmptyElement) {
  std::vector<std::string> lines{"A", "", "B", "", ""};
  FastFileSave(dos(), "C:\\OUT.LST", lines);
  EXPECT_EQ(dos().DosError(), 0);
  EXPECT_EQ(dir_.Read("OUT.LST"), "A\r\n\r\nB\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"OUT.LST"});  // no temporary file left
}

// When every element is empty, the file still exists, with zero bytes.
TEST_F(FastFileTest, SaveOfNothingEmptiesTheFile) {
  dir_.Write("OUT.LST", "old\r\n");
  std::vector<std::string> lines{"", ""};
  FastFileSave(dos(), "C:\\OUT.LST", lines);
  EXPECT_EQ(dos().DosError(), 0);
  EXPECT_TRUE(fs::exists(dir_.path() / "OUT.LST"));
  EXPECT_EQ(dir_.Read("OUT.LST"), "");
}

// The existing file is matched without regard to case and replaced under its own lower-case name,
// with no second entry.
TEST_F(FastFileTest, SaveReplacesTheExistingFileFoundWithoutRegardToCase) {
  dir_.Write("pick.lst", "old\r\nlines\r\nhere\r\n");
  std::vector<std::string> lines{"new"};
  FastFileSave(dos(), "C:\\PICK.LST", lines);
  EXPECT_EQ(dos().DosError(), 0);
  EXPECT_EQ(dir_.Read("pick.lst"), "new\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"pick.lst"});
}

TEST_F(FastFileTest, SaveThenLoadGivesTheSameLines) {
  std::vector<std::string> lines{"first", "", "third"};
  FastFileSave(dos(), "C:\\ROUND.LST", lines);
  ASSERT_EQ(dos().DosError(), 0);
  int n = FastFileLoad(dos(), ff, "C:\\ROUND.LST");
  ASSERT_EQ(n, 3);
  std::vector<std::string> back(3);
  FastFileGet(dos(), ff, back);
  EXPECT_EQ(back, lines);
}

// A free-memory limit of kFastFileReserve + 1 is too small for the save, which fails with
// kOutOfMemory and leaves the old file and no temporary file.
TEST_F(FastFileTest, FailedSaveLeavesTheOldFileWhole) {
  dir_.Write("OUT.LST", "old\r\n");
  std::vector<std::string> lines{"new"};
  FastFileSave(dos(), "C:\\OUT.LST", lines, FastFileLimits{kStringSpace, kFastFileReserve + 1});
  EXPECT_EQ(dos().DosError(), kOutOfMemory);
  EXPECT_EQ(dir_.Read("OUT.LST"), "old\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"OUT.LST"});
}

// Removing every write bit makes the target read-only, and the save is refused without touching
// it.
TEST_F(FastFileTest, SaveOverReadOnlyFileIsRefused) {
  fs::path p = dir_.Write("OUT.LST", "old\r\n");
  fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  std::vector<std::string> lines{"new"};
  FastFileSave(dos(), "C:\\OUT.LST", lines);
  EXPECT_EQ(dos().DosError(), kReadOnlyConflict);
  EXPECT_EQ(dir_.Read("OUT.LST"), "old\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"OUT.LST"});
}

// A missing directory gives kPathNotFound and creates nothing in the mapped root.
TEST_F(FastFileTest, SaveIntoMissingDirectoryGives76) {
  std::vector<std::string> lines{"new"};
  FastFileSave(dos(), "C:\\NODIR\\OUT.LST", lines);
  EXPECT_EQ(dos().DosError(), kPathNotFound);
  EXPECT_TRUE(Entries().empty());
}

// Replacing the file keeps its owner-only read-write permissions.
TEST_F(FastFileTest, SaveKeepsTheFilesPermissions) {
  fs::path p = dir_.Write("OUT.LST", "old\r\n");
  fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
  std::vector<std::string> lines{"new"};
  FastFileSave(dos(), "C:\\OUT.LST", lines);
  ASSERT_EQ(dos().DosError(), 0);
  EXPECT_EQ(fs::status(p).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
}  // namespace tw
