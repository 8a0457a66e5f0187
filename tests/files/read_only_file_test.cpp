// Reading a host file at offsets: counts at the end of the file, and failures
// kept as the file services' error numbers.
#include "files/read_only_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "temp_dir.h"

namespace tw {
namespace {

using test::TempDir;

TEST(ReadOnlyFileTest, ReadsAtOffsetsUpToTheEnd) {
  TempDir dir;
  ReadOnlyFile file(dir.Write("data.bin", "0123456789"));
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Size(), 10);
  struct Case {
    std::int64_t offset;
    std::size_t count;
    std::string read;
  };
  for (const Case& c : {Case{0, 4, "0123"}, Case{6, 4, "6789"}, Case{8, 5, "89"}, Case{10, 3, ""},
                        Case{50, 3, ""}, Case{3, 0, ""}}) {
    std::string buffer(c.count, '?');
    const std::int64_t got = file.ReadAt(c.offset, buffer.data(), c.count);
    EXPECT_EQ(got, static_cast<std::int64_t>(c.read.size())) << c.offset;
    EXPECT_EQ(buffer.substr(0, c.read.size()), c.read) << c.offset;
    EXPECT_EQ(file.Error(), 0) << c.offset;
  }
  // A moved file keeps reading; the one it came from is closed.
  ReadOnlyFile moved = std::move(file);
  EXPECT_FALSE(file.IsOpen());
  char byte = 0;
  EXPECT_EQ(moved.ReadAt(9, &byte, 1), 1);
  EXPECT_EQ(byte, '9');
}

TEST(ReadOnlyFileTest, FailuresGiveTheErrorNumbers) {
  TempDir dir;
  ReadOnlyFile missing(dir.path() / "missing.bin");
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.Error(), 53);
  char byte = 0;
  EXPECT_EQ(missing.ReadAt(0, &byte, 1), -1);
  EXPECT_EQ(missing.Error(), 52);
  EXPECT_EQ(missing.Size(), -1);
  EXPECT_EQ(missing.Error(), 52);

  // A directory opens, but reading it fails.
  ReadOnlyFile folder(dir.path());
  ASSERT_TRUE(folder.IsOpen());
  EXPECT_EQ(folder.ReadAt(0, &byte, 1), -1);
  EXPECT_EQ(folder.Error(), 75);
}

}  // namespace
}  // namespace tw
