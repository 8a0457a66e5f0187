// The temporary-file naming rule and the removal of stale temporary files.
#include "files/temp_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "temp_dir.h"

namespace tw {
namespace {

TEST(TempFilesTest, NamesAreHiddenAndTellTheirProcess) {
  const std::string name = TempFileName();
  EXPECT_EQ(name[0], '.');
  EXPECT_EQ(TempFileOwner(name), getpid());
  // A suffix added after the name, like the one libzip appends, keeps the owner readable.
  EXPECT_EQ(TempFileOwner(name + ".Ab12Cd"), getpid()) << "libzip's temporary file made from it";
  EXPECT_NE(TempFileName(), name);
  // Owner 0 means "no temporary name". A name counts only with a leading ".tw" in lower case, then
  // decimal digits, then '_'; a number too large to be a process id is rejected.
  struct Case {
    const char* name;
    long owner;
  } cases[] = {
      {".tw42_abcd", 42},  {".tw42_", 42},     {".tw42", 0},        {".tw_abcd", 0},      {"tw42_abcd", 0},
      {".twbmk0123abcd", 0}, {".tw-unpack-42-7", 0}, {".TW42_abcd", 0}, {"TEST.QWK", 0}, {"", 0},
      {".tw99999999999999_x", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TempFileOwner(c.name), c.owner) << c.name;
}

TEST(TempFilesTest, OnlyThoseOfEndedProcessesGo) {
  test::TempDir dir;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child ends at once; after waitpid its id names a process that no longer runs.
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  const std::string ended = ".tw" + std::to_string(child);
  const std::string running = ".tw" + std::to_string(getpid());
  for (const std::string& name : {ended + "_abcd", ended + "_abcd.XyZ123", running + "_efgh", std::string(".twbmk00ff"),
                                  std::string("TEST.QWK")})
    dir.Write(name, "x");
  // A directory carrying an ended owner's name is left in place.
  std::filesystem::create_directories(dir.path() / (ended + "_dir"));
  // Only the two files of the ended process go; the running process's file and the names that do
  // not follow the rule remain.
  EXPECT_EQ(RemoveStaleTempFiles(dir.path()), 2);
  std::set<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{running + "_efgh", ".twbmk00ff", "TEST.QWK", ended + "_dir"}));
  // A directory that does not exist gives a count of 0 and no failure.
  EXPECT_EQ(RemoveStaleTempFiles(dir.path() / "missing"), 0);
}

}  // namespace
}  // namespace tw
