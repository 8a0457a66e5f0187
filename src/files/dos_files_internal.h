#pragma once
// Pieces shared by the files that implement DosFiles.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/dos_files.h"

namespace tw {

struct DosFiles::Target {
  char drive = 'C';
  std::filesystem::path dir;          // host directory holding the last component
  std::vector<std::string> hostDirs;  // host names from the drive's root to dir
  std::string last;                   // last component as written; empty: dir itself
  std::optional<std::string> hostName;  // the host name last resolved to, when it exists

  std::filesystem::path Path() const {
    if (last.empty()) return dir;
    return dir / (hostName ? *hostName : last);
  }
};

struct DosFiles::Match {
  std::string hostName;
  std::string shownName;  // the name itself, or its short alias
  struct stat info {};
  int attribute = 0;
};

namespace dosfiles {

// Read-only as this program sees it: not writable by the user. For root, who
// may write anything, a file without any write permission bit counts as
// read-only, so that the attribute means the same for every user.
bool IsReadOnly(const std::filesystem::path& path, const struct stat& info);
bool IsReadOnlyAt(int dirFd, const char* name, const struct stat& info);
// The attribute byte of an entry (read-only, hidden, system, directory,
// archive); readOnlyName names it for the access check, relative to dirFd
// (AT_FDCWD for a whole path).
int Attributes(const std::string& hostName, int dirFd, const char* readOnlyName, const struct stat& info);
DateTime LocalStamp(const struct stat& info);

}  // namespace dosfiles
}  // namespace tw
