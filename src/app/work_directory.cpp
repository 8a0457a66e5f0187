#include "app/work_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>
#include <vector>

#include "files/dos_error.h"
#include "files/file_faults.h"
#include "text/strings.h"
#include "qwk/attachment_lists.h"
#include "qwk/safe_name.h"
#include "ui/fast_file.h"

namespace tw {

namespace fs = std::filesystem;

namespace {

// A directory's DOS name without its last separators, the form that names
// the directory itself, whether it exists or not.
std::string DirectoryName(std::string_view directory) {
  std::string name(directory);
  while (!name.empty() && (name.back() == '\\' || name.back() == '/')) name.pop_back();
  return name;
}

// Removes what the directory open as fd holds, in one readdir pass a level:
// a plain file or link is unlinked at once (fs::remove_all would first try
// to open each as a directory), a directory is emptied the same way through
// its own descriptor, opened without following a link, then removed. The
// pass is repeated while it removed something, for a directory may not list
// again what was added or moved while it was read. The errno of the first
// failure, and where, or 0.
int RemoveContents(int fd, const fs::path& where, fs::path& failed) {
  for (bool removed = true; removed;) {
    removed = false;
    const int listFd = dup(fd);
    DIR* dir = listFd < 0 ? nullptr : fdopendir(listFd);
    if (dir == nullptr) {
      const int error = errno;
      if (listFd >= 0) close(listFd);
      failed = where;
      return error;
    }
    rewinddir(dir);  // the duplicate shares the descriptor's offset
    errno = 0;
    while (const dirent* entry = readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      bool isDirectory = entry->d_type == DT_DIR;
      if (entry->d_type == DT_UNKNOWN) {
        struct stat st {};
        isDirectory = fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
      }
      if (isDirectory) {
        const int sub = openat(fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int error = sub < 0 ? errno : RemoveContents(sub, where / entry->d_name, failed);
        if (sub >= 0) close(sub);
        if (error == 0 && unlinkat(fd, entry->d_name, AT_REMOVEDIR) != 0) error = errno;
        if (error != 0) {
          if (failed.empty()) failed = where / entry->d_name;
          closedir(dir);
          return error;
        }
      } else if (unlinkat(fd, entry->d_name, 0) != 0) {
        const int error = errno;
        if (error == ENOENT) continue;
        failed = where / entry->d_name;
        closedir(dir);
        return error;
      }
      removed = true;
      errno = 0;
    }
    const int error = errno;
    closedir(dir);
    if (error != 0) {
      failed = where;
      return error;
    }
  }
  return 0;
}

// Removes the directory called name inside the directory open as parentFd,
// and what it holds, following no link. What fails stays for the next sweep.
void RemoveTreeAt(int parentFd, const char* name) {
  const int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  fs::path failed;
  const int error = RemoveContents(fd, name, failed);
  close(fd);
  if (error == 0) unlinkat(parentFd, name, AT_REMOVEDIR);
}

// The directory that holds the work directory, and kAsideDirectory in it,
// open for the calls relative to them; either descriptor is -1 when it could
// not be opened. A background removal works through its own descriptors
// (Release), never through a name that could be swapped under it.
class AsideDirectory {
 public:
  AsideDirectory(const fs::path& parent, bool make) {
    parentFd_ = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd_ >= 0) OpenAside(make);
  }
  AsideDirectory(const AsideDirectory&) = delete;
  AsideDirectory& operator=(const AsideDirectory&) = delete;
  ~AsideDirectory() {
    if (asideFd_ >= 0) close(asideFd_);
    if (parentFd_ >= 0) close(parentFd_);
  }
  bool IsOpen() const { return parentFd_ >= 0 && asideFd_ >= 0; }

  // The two descriptors, handed to a removal that closes them when done.
  struct Descriptors {
    int parentFd;
    int asideFd;
    void Close() const {
      close(asideFd);
      close(parentFd);
    }
  };
  Descriptors Release() {
    const Descriptors fds{parentFd_, asideFd_};
    parentFd_ = asideFd_ = -1;
    return fds;
  }

  // Moves the directory called name beside kAsideDirectory into it, under a
  // number not in use there. The name it got, or empty when it could not be
  // moved.
  std::string MoveIn(const std::string& name) {
    for (int n = 1; IsOpen() && n <= 1000; ++n) {
      const std::string to = std::to_string(n);
      if (renameat2(parentFd_, name.c_str(), asideFd_, to.c_str(), RENAME_NOREPLACE) == 0) return to;
      if (errno == EEXIST) continue;
      if (errno != ENOENT || n > 1) break;
      // A background removal that had emptied it took it away meanwhile.
      close(asideFd_);
      OpenAside(true);
    }
    return {};
  }

 private:
  void OpenAside(bool make) {
    const std::string aside(kAsideDirectory);
    if (make) mkdirat(parentFd_, aside.c_str(), 0700);
    asideFd_ = openat(parentFd_, aside.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }

  int parentFd_ = -1;
  int asideFd_ = -1;
};

}  // namespace

std::string WorkDirectoryOf(std::string_view workDrive) {
  return std::string(workDrive) + "\\tw$$work\\";
}

std::string RepliesMarkOf(std::string_view directory) { return DirectoryName(directory) + ".rpl"; }

void EmptyDirectory(DosFiles& files, std::string_view directory) {
  auto host = files.HostPath(directory);
  if (!host) RaiseError(files.DosError(), std::string(directory));
  std::error_code ec;
  if (auto mark = files.HostPath(RepliesMarkOf(directory)); mark && fs::exists(*mark, ec))
    RaiseError(kAccessDenied, host->string() + " holds replies that are in no REP packet");
  files.SetDosError(0);
  const int fd = open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) RaiseError(DosErrorFromErrno(errno, true), host->string());
  fs::path failed;
  const int error = RemoveContents(fd, *host, failed);
  close(fd);
  if (error != 0) RaiseError(DosErrorFromErrno(error), failed.string());
}

bool IsOwnWorkFile(std::string_view name, std::string_view repMessageName) {
  const std::string upper = AsciiUpperCopy(name);
  if (!repMessageName.empty() && upper == AsciiUpperCopy(repMessageName)) return true;
  for (std::string_view own : {"REPLY.NDX", "ATTXREF.DAT", "REPLY.MSG", "ANSI.MSG", "TW$$$REPLY.MSG", "TW$$$ANSI.MSG"})
    if (upper == own) return true;
  auto endsWith = [&](std::string_view tail) {
    return upper.size() >= tail.size() && upper.compare(upper.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (endsWith(".$$$")) return true;
  return endsWith(".LST") && upper != "ATTACHED.LST";
}

void RemoveOwnWorkFiles(DosFiles& files, std::string_view workDirectory, std::string_view repMessageName) {
  auto host = files.HostPath(workDirectory);
  if (!host) RaiseError(files.DosError(), std::string(workDirectory));
  std::error_code ec;
  std::vector<fs::path> doomed;
  for (fs::directory_iterator it(*host, ec), end; !ec && it != end; it.increment(ec))
    if (IsOwnWorkFile(it->path().filename().string(), repMessageName)) doomed.push_back(it->path());
  if (ec) RaiseError(DosErrorFromErrno(ec.value(), true), host->string());
  for (const fs::path& entry : doomed) {
    fs::remove_all(entry, ec);
    if (ec) RaiseError(DosErrorFromErrno(ec.value()), entry.string());
  }
}

std::vector<std::string> LoadLines(DosFiles& files, std::string_view name, bool* cut) {
  auto host = files.HostPath(name);
  if (!host) RaiseError(files.DosError(), std::string(name));
  std::ifstream in(*host, std::ios::binary);
  if (!in) RaiseError(kFileNotFound, std::string(name));
  std::string bytes(kMaxListBytes + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) RaiseError(kDeviceIoError, std::string(name));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  bool more = bytes.size() > kMaxListBytes;
  if (more) bytes.resize(kMaxListBytes);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos && more) break;  // a line the cut went through
    std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (lines.size() == kMaxListLines) {
      more = true;
      break;
    }
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (cut) *cut = more;
  return lines;
}

void MakeEmptyDirectory(DosFiles& files, std::string_view directory) {
  // Named without its last separator: it need not exist yet.
  auto host = files.HostPath(DirectoryName(directory));
  if (!host) RaiseError(files.DosError(), std::string(directory));
  std::error_code ec;
  fs::remove_all(*host, ec);
  if (!ec) fs::create_directory(*host, ec);
  if (ec) RaiseError(DosErrorFromErrno(ec.value()), host->string());
}

std::set<std::string> TakeRepFiles(DosFiles& files, std::string_view sideDirectory, std::string_view workDirectory,
                                   std::string_view repMessageName) {
  auto side = files.HostPath(sideDirectory);
  if (!side) RaiseError(files.DosError(), std::string(sideDirectory));
  auto work = files.HostPath(workDirectory);
  if (!work) RaiseError(files.DosError(), std::string(workDirectory));
  std::error_code ec;
  // Names in upper case: what the side directory holds, what the work
  // directory holds already, and what a REP packet may bring.
  std::map<std::string, fs::path> unpacked;
  for (fs::directory_iterator it(*side, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && !it->is_symlink(ec))
      unpacked.emplace(AsciiUpperCopy(it->path().filename().string()), it->path());
  if (ec) RaiseError(DosErrorFromErrno(ec.value(), true), side->string());
  std::set<std::string> present;
  for (fs::directory_iterator it(*work, ec), end; !ec && it != end; it.increment(ec))
    present.insert(AsciiUpperCopy(it->path().filename().string()));
  if (ec) RaiseError(DosErrorFromErrno(ec.value(), true), work->string());

  std::set<std::string> wanted{AsciiUpperCopy(repMessageName), "ATTXREF.DAT"};
  if (unpacked.contains("ATTXREF.DAT")) {
    for (const ReplyAttachment& attachment : LoadAttachXref(LoadLines(files, std::string(sideDirectory) + "attxref.dat"))) {
      const std::string bare = AsciiUpperCopy(SafeBareName(attachment.storedName));
      if (!bare.empty() && !present.contains(bare)) wanted.insert(bare);
    }
  }
  std::set<std::string> attachments;
  for (const auto& [name, path] : unpacked) {
    if (!wanted.contains(name)) continue;
    FaultableRename(path, *work / path.filename(), ec);
    if (ec) RaiseError(DosErrorFromErrno(ec.value()), path.string());
    if (name != "ATTXREF.DAT" && name != AsciiUpperCopy(repMessageName)) attachments.insert(name);
  }
  fs::remove_all(*side, ec);
  if (ec) RaiseError(DosErrorFromErrno(ec.value()), side->string());
  return attachments;
}

void KeepBroughtAttachments(const std::set<std::string>& taken, ReplyAttachments& attachments) {
  for (ReplyAttachment& attachment : attachments) {
    if (attachment.storedName.empty() || taken.contains(AsciiUpperCopy(SafeBareName(attachment.storedName)))) continue;
    attachment.storedName.clear();
    attachment.name.clear();
  }
}

void RemoveWorkDirectory(DosFiles& files, std::string_view workDirectory) {
  const std::string name = DirectoryName(workDirectory);
  if (files.CountDirs(name) <= 0) return;
  EmptyDirectory(files, workDirectory);
  files.RemoveDir(name);
}

void ClearAwayWorkDirectory(DosFiles& files, BackgroundTasks& background, std::string_view workDirectory) {
  const std::string name = DirectoryName(workDirectory);
  if (files.CountDirs(name) <= 0) {
    files.SetDosError(0);
    return;
  }
  auto host = files.HostPath(name);
  std::error_code ec;
  auto mark = files.HostPath(RepliesMarkOf(workDirectory));
  files.SetDosError(0);
  if (host && !(mark && fs::exists(*mark, ec))) {
    AsideDirectory aside(host->parent_path(), true);
    const std::string moved = aside.MoveIn(host->filename().string());
    if (!moved.empty()) {
      auto removal = [fds = aside.Release(), moved] {
        fsync(fds.parentFd);
        RemoveTreeAt(fds.asideFd, moved.c_str());
        unlinkat(fds.parentFd, std::string(kAsideDirectory).c_str(), AT_REMOVEDIR);
        fds.Close();
      };
      if (!background.Start(removal)) removal();
      return;
    }
  }
  // Not to be moved: removed the slow way, or refused for its replies.
  RemoveWorkDirectory(files, workDirectory);
  if (host) {
    const int parentFd = open(host->parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd >= 0) {
      fsync(parentFd);
      close(parentFd);
    }
  }
}

void SweepAsideDirectories(DosFiles& files, BackgroundTasks& background, std::string_view workDirectory) {
  auto host = files.HostPath(DirectoryName(workDirectory));
  files.SetDosError(0);
  if (!host) return;
  AsideDirectory aside(host->parent_path(), false);
  if (!aside.IsOpen()) return;
  auto sweep = [fds = aside.Release()] {
    fs::path failed;
    RemoveContents(fds.asideFd, kAsideDirectory, failed);
    unlinkat(fds.parentFd, std::string(kAsideDirectory).c_str(), AT_REMOVEDIR);
    fds.Close();
  };
  if (!background.Start(sweep)) sweep();
}

}  // namespace tw
