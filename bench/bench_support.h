#pragma once
// Small helpers the benchmarks share: finding an unpacked file whatever the
// case of its name, and running a program for scale.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "text/strings.h"

extern char** environ;

namespace tw::bench {

// The file of dir whose name in upper case is upper; dir / upper when none.
inline std::filesystem::path FindAnyCase(const std::filesystem::path& dir, const std::string& upper) {
  for (const auto& item : std::filesystem::directory_iterator(dir)) {
    if (AsciiUpperCopy(item.path().filename().string()) == upper) return item.path();
  }
  return dir / upper;
}

// Runs a program with its output thrown away and waits for it; false when it
// could not be started.
inline bool RunQuiet(std::vector<std::string> args, const char* output = "/dev/null") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  if (started) {
    int status;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

}  // namespace tw::bench
