// The fault switch: it counts writes, renames and removes, fails exactly the
// chosen one with the chosen DOS error, and the DOS-error services report
// that error back.
#include "files/file_faults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>

#include "host/clock.h"
#include "files/dos_error.h"
#include "files/dos_files.h"
#include "temp_dir.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

class FileFaultsTest : public ::testing::Test {
 protected:
  void TearDown() override { DisarmFileFaults(); }
  TempDir dir;
};

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Three operations in a row with the n-th failing: only that one fails, and
// it leaves its file as a failed operation would.
TEST_F(FileFaultsTest, OnlyTheChosenOperationFails) {
  for (int failAt = 0; failAt <= 3; ++failAt) {
    SCOPED_TRACE(failAt);
    const fs::path a = dir.Write("a" + std::to_string(failAt), "old");
    const fs::path b = dir.path() / ("b" + std::to_string(failAt));
    ArmFileFaults({true, failAt, kDiskFull});
    std::error_code write, rename, remove;
    const bool written = WriteWholeFile(a, "new", write);
    EXPECT_EQ(Read(a), failAt == 1 ? "" : "new") << "a failed write leaves the file emptied";
    FaultableRename(a, b, rename);
    EXPECT_EQ(fs::exists(a), failAt == 2) << "a failed rename moves nothing";
    const fs::path left = failAt == 2 ? a : b;
    const bool removed = FaultableRemove(left, remove);
    EXPECT_EQ(fs::exists(left), failAt == 3) << "a failed remove removes nothing";
    EXPECT_EQ(FileOperationCount(), 3);
    EXPECT_EQ(FileFaultFired(), failAt != 0);
    EXPECT_EQ(written, failAt != 1);
    EXPECT_EQ(static_cast<bool>(write), failAt == 1);
    EXPECT_EQ(static_cast<bool>(rename), failAt == 2);
    EXPECT_EQ(removed, failAt != 3);
    EXPECT_EQ(static_cast<bool>(remove), failAt == 3);
    EXPECT_EQ(write == std::errc::no_space_on_device, failAt == 1);
  }
}

TEST_F(FileFaultsTest, UnarmedNothingIsCountedOrFailed) {
  const fs::path a = dir.Write("a", "old");
  std::error_code ec;
  EXPECT_TRUE(WriteWholeFile(a, "new", ec));
  EXPECT_EQ(Read(a), "new");
  EXPECT_EQ(FaultableRename(a.c_str(), (dir.path() / "b").c_str()), 0);
  EXPECT_EQ(FaultableUnlink((dir.path() / "b").c_str()), 0);
  EXPECT_EQ(FileOperationCount(), 0);
  EXPECT_FALSE(FileFaultFired());
}

// The DOS error chosen is the one the DOS-error services report.
TEST_F(FileFaultsTest, TheDosServicesReportTheChosenError) {
  struct Case {
    int dosError;
    int errnoValue;
  } cases[] = {{kDiskFull, ENOSPC}, {kAccessDenied, EACCES}, {kWriteProtectViolation, EROFS}};
  VirtualClock clock;
  DriveMap map;
  map.Map('C', dir.path());
  DosFiles files(std::move(map), clock);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosError);
    EXPECT_EQ(ErrnoOfDosError(c.dosError), c.errnoValue);
    dir.Write("GONE.TXT", "x");
    ArmFileFaults({true, 1, c.dosError});
    files.DeleteFile("C:\\GONE.TXT");
    EXPECT_EQ(files.DosError(), c.dosError);
    EXPECT_TRUE(fs::exists(dir.path() / "GONE.TXT"));
    ArmFileFaults({true, 1, c.dosError});
    files.RenameFile("C:\\GONE.TXT", "C:\\MOVED.TXT");
    EXPECT_EQ(files.DosError(), c.dosError);
    EXPECT_FALSE(fs::exists(dir.path() / "MOVED.TXT"));
    DisarmFileFaults();
  }
}

}  // namespace
}  // namespace tw
