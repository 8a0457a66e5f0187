// Emptying the work directory: everything in it goes, nested directories
// included, and a link is taken away without what it points to.
#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace
}  // namespace tw::test
