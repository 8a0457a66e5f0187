// Which configuration program runs: a user's own makecfg in the home
// directory wins; else tarnwick-config beside the executable, as one word.
#include "config/config_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "files/dos_files.h"
#include "files/drive_map.h"
#include "files/run_command.h"
#include "host/command_runner.h"
#include "temp_dir.h"
#include "test_console.h"

namespace tw {
namespace {

TEST(ConfigProgram, FoundBesideTheExecutableOnlyWhenItCanRun) {
  test::TempDir dir;
  const auto exe = dir.Write("bin/tarnwick", "");
  EXPECT_EQ(ConfigProgramBeside(exe), std::nullopt);
  const auto config = dir.Write("bin/tarnwick-config", "");
  EXPECT_EQ(ConfigProgramBeside(exe), std::nullopt);  // not executable
  ASSERT_EQ(::chmod(config.c_str(), 0755), 0);
  EXPECT_EQ(ConfigProgramBeside(exe), config);
  EXPECT_EQ(ConfigProgramBeside(dir.path() / "other" / "tarnwick"), std::nullopt);
}

TEST(ConfigProgram, AQuotedPathStaysOneWord) {
  for (std::string path : {"/usr/bin/tarnwick-config", "/home/ann/my apps/it's/tarnwick-config"}) {
    auto words = SplitCommandWords(QuotedCommandWord(path));
    ASSERT_EQ(words.size(), 1u) << path;
    EXPECT_EQ(words[0], path);
  }
}

TEST(ConfigProgram, AUsersOwnMakecfgWins) {
  test::TestConsole tc;
  test::TempDir dir;
  DriveMap map;
  map.Map('C', dir.path());
  DosFiles files(std::move(map), tc.clock);
  files.ChangeDrive("C:");
  // The test program has no tarnwick-config beside it.
  EXPECT_EQ(FindConfigProgram(files), std::nullopt);
  dir.Write("MAKECFG", "#!/bin/sh\n");
  EXPECT_EQ(FindConfigProgram(files), "makecfg.exe");
}

}  // namespace
}  // namespace tw
