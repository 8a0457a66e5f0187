#include "files/temp_files.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <system_error>
#include <vector>

#include "files/file_faults.h"

namespace tw {

namespace {

constexpr std::string_view kPrefix = ".tw";

bool ProcessIsRunning(long pid) {
  // EPERM: the process exists but belongs to someone else.
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::string TempFileName() {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string name = std::string(kPrefix) + std::to_string(getpid()) + "_";
  for (int i = 0; i < 4; ++i) name += kLetters[random() % kLetters.size()];
  return name;
}

long TempFileOwner(std::string_view name) {
  if (name.substr(0, kPrefix.size()) != kPrefix) return 0;
  long pid = 0;
  std::size_t i = kPrefix.size();
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    if (pid > 100000000) return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  if (i == kPrefix.size() || i >= name.size() || name[i] != '_') return 0;
  return pid;
}

int RemoveStaleTempFiles(const std::filesystem::path& directory) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> stale;
  // Read with readdir, not a directory iterator: the packet and reply
  // directories are read at every start, and most of their names are not
  // temporary files, so no path is made for a name until it is one.
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return 0;
  while (const dirent* entry = readdir(dir)) {
    long pid = TempFileOwner(entry->d_name);
    if (pid <= 0 || ProcessIsRunning(pid)) continue;
    // Only files: a directory of such a name was not made by this rule.
    fs::path path = directory / entry->d_name;
    if (fs::is_symlink(fs::symlink_status(path, ec)) || fs::is_regular_file(fs::status(path, ec)))
      stale.push_back(std::move(path));
  }
  closedir(dir);
  int removed = 0;
  for (const fs::path& path : stale)
    if (FaultableRemove(path, ec)) ++removed;
  return removed;
}

}  // namespace tw
