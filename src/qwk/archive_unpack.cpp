// Unpacking: libarchive, and `unzip` for the ZIP methods libarchive lacks.
#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <set>

#include "console/host_process.h"
#include "console/strings.h"
#include "qwk/archive_engine.h"
#include "qwk/archive_reader.h"

namespace tw {
namespace {

constexpr std::size_t kMaxNameBytes = 255;  // NAME_MAX on the hosts we run on

std::string ErrnoText(int error) { return std::strerror(error); }

// EFBIG: a file size limit stops a write as a full disk does.
bool IsDiskFull(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// The running total against the limits of one unpack.
class SizeBudget {
 public:
  SizeBudget(const ArchiveLimits& limits, std::uint64_t archiveBytes) : limits_(limits) {
    std::uint64_t byRatio = archiveBytes > UINT64_MAX / std::max<std::uint64_t>(limits.maxRatio, 1)
                                ? UINT64_MAX
                                : archiveBytes * limits.maxRatio;
    total_ = std::min(limits.maxTotalBytes, std::max(limits.floorBytes, byRatio));
  }
  // Why an entry of this many bytes may not be written, or empty.
  std::string Refuse(std::uint64_t entryBytes) const {
    if (entryBytes > limits_.maxEntryBytes) {
      return "an entry is larger than " + std::to_string(limits_.maxEntryBytes) + " bytes";
    }
    if (entryBytes > total_ - used_) {
      return "the archive unpacks to more than " + std::to_string(total_) +
             " bytes (a decompression bomb or a damaged archive)";
    }
    return {};
  }
  void Use(std::uint64_t bytes) { used_ += bytes; }

 private:
  ArchiveLimits limits_;
  std::uint64_t total_ = 0;
  std::uint64_t used_ = 0;
};

// The target directory, held open so that every name is resolved inside it.
class TargetDir {
 public:
  explicit TargetDir(const std::filesystem::path& path)
      : fd_(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), error_(fd_ < 0 ? errno : 0) {}
  ~TargetDir() {
    if (fd_ >= 0) close(fd_);
  }
  TargetDir(const TargetDir&) = delete;
  TargetDir& operator=(const TargetDir&) = delete;
  int Fd() const { return fd_; }
  int OpenError() const { return error_; }

  // Removes files whose names differ from name only in case: on the DOS side
  // they are the same file, and the one just written must be the one found.
  void RemoveCaseVariants(const std::string& name) const {
    int dupFd = dup(fd_);
    if (dupFd < 0) return;
    DIR* dir = fdopendir(dupFd);
    if (!dir) {
      close(dupFd);
      return;
    }
    rewinddir(dir);  // the duplicate shares the offset of earlier scans
    std::string lower = AsciiLowerCopy(name);
    std::vector<std::string> doomed;
    while (dirent* e = readdir(dir)) {
      std::string other = e->d_name;
      if (other != name && AsciiLowerCopy(other) == lower) doomed.push_back(other);
    }
    closedir(dir);
    for (const std::string& other : doomed) {
      struct stat st {};
      if (fstatat(fd_, other.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
        unlinkat(fd_, other.c_str(), 0);
      }
    }
  }

 private:
  int fd_;
  int error_;
};

// One file being written: a fresh temporary name, created exclusively and
// without following links, renamed over the final name when complete.
class FileSink {
 public:
  FileSink(const TargetDir& dir, std::string name) : dir_(dir), name_(std::move(name)) {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      tempName_ = ".tw-unpack-" + std::to_string(getpid()) + "-" + std::to_string(random());
      fd_ = openat(dir_.Fd(), tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
      diskFull_ = IsDiskFull(errno);
      error_ = "cannot create a file in the target directory: " + ErrnoText(errno);
    }
  }
  ~FileSink() { Abort(); }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }
  bool DiskFull() const { return diskFull_; }

  bool Write(const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      ssize_t n = write(fd_, p, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        diskFull_ = IsDiskFull(errno);
        error_ = "cannot write " + name_ + ": " + ErrnoText(errno);
        return false;
      }
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  // Puts the file in place. A directory of that name is left alone.
  bool Commit() {
    if (close(fd_) != 0) {
      fd_ = -1;
      error_ = "cannot write " + name_ + ": " + ErrnoText(errno);
      return false;
    }
    fd_ = -1;
    if (renameat(dir_.Fd(), tempName_.c_str(), dir_.Fd(), name_.c_str()) != 0) {
      error_ = "cannot replace " + name_ + ": " + ErrnoText(errno);
      unlinkat(dir_.Fd(), tempName_.c_str(), 0);
      tempName_.clear();
      return false;
    }
    tempName_.clear();
    dir_.RemoveCaseVariants(name_);
    return true;
  }

  void Abort() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!tempName_.empty()) unlinkat(dir_.Fd(), tempName_.c_str(), 0);
    tempName_.clear();
  }

 private:
  const TargetDir& dir_;
  std::string name_;
  std::string tempName_;
  int fd_ = -1;
  std::string error_;
  bool diskFull_ = false;
};

// Why an entry is not unpacked, or empty when it is a regular file with a
// usable name.
std::string SkipReason(archive_entry* entry, const std::string& bare) {
  if (archive_entry_hardlink(entry) != nullptr) return "hard link";
  if (archive_entry_symlink(entry) != nullptr) return "symbolic link";
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
      break;
    case AE_IFDIR:
      return "directory";
    case AE_IFLNK:
      return "symbolic link";
    case AE_IFCHR:
    case AE_IFBLK:
      return "device";
    case AE_IFIFO:
      return "fifo";
    default:
      return "not a regular file";
  }
  if (bare.empty()) return "no usable file name";
  if (bare.size() > kMaxNameBytes) return "file name too long";
  return {};
}

bool IsUnsupportedMethod(const std::string& error) {
  return error.find("Unsupported ZIP compression method") != std::string::npos ||
         error.find("unsupported compression method") != std::string::npos;
}

// Runs unzip on the archive into a private directory; each file it writes is
// held to the per-entry limit by the file size resource limit. How it ends is
// not asked: unzip reports damaged entries by its status, and the files it
// wrote are checked instead.
void RunUnzip(const std::filesystem::path& unzip, const std::filesystem::path& archivePath,
              const std::filesystem::path& privateDir, std::uint64_t maxEntryBytes) {
  // -j drops directory parts, -o replaces without asking, -qq is silent; the
  // archive is the only argument that is not ours, and it is a path we chose.
  const std::vector<std::string> args = {unzip.string(), "-j", "-o", "-qq", archivePath.string(), "-d",
                                         privateDir.string()};
  ProgramOptions options;
  options.discardInput = true;
  options.discardOutput = true;
  options.fileSizeLimit = maxEntryBytes;
  RunProgram(args, options);
}

// Takes the entries libarchive could not decode from unzip's output.
void UnzipFallback(const std::filesystem::path& archivePath, const TargetDir& target,
                   const std::filesystem::path& targetPath, const std::set<std::string>& wantedLower,
                   const ArchiveLimits& limits, SizeBudget& budget, ArchiveResult& result) {
  std::optional<std::filesystem::path> unzip = FindOnPath("unzip");
  if (!unzip) {
    for (const std::string& name : wantedLower) {
      result.skipped.push_back(name + ": compression method not supported and unzip is not installed");
    }
    return;
  }
  std::string templ = (targetPath / ".tw-unzip-XXXXXX").string();
  if (!mkdtemp(templ.data())) {
    result.ok = false;
    result.error = "cannot create a temporary directory: " + ErrnoText(errno);
    return;
  }
  std::filesystem::path privateDir = templ;
  RunUnzip(*unzip, archivePath, privateDir, limits.maxEntryBytes);
  std::set<std::string> found;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(privateDir, ec)) {
    std::string name = item.path().filename().string();
    std::string lower = AsciiLowerCopy(name);
    if (!wantedLower.contains(lower) || found.contains(lower)) continue;
    std::filesystem::path from = privateDir / name;
    int fd = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;  // a link made by unzip: not taken
    struct stat st {};
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    if (!regular) continue;
    std::string refused = budget.Refuse(static_cast<std::uint64_t>(st.st_size));
    if (!refused.empty()) {
      result.ok = false;
      result.error = refused;
      break;
    }
    budget.Use(static_cast<std::uint64_t>(st.st_size));
    if (renameat(AT_FDCWD, from.c_str(), target.Fd(), name.c_str()) != 0) {
      result.skipped.push_back(name + ": " + ErrnoText(errno));
      continue;
    }
    target.RemoveCaseVariants(name);
    found.insert(lower);
    result.written.push_back(name);
  }
  std::filesystem::remove_all(privateDir, ec);
  for (const std::string& name : wantedLower) {
    if (!found.contains(name)) result.skipped.push_back(name + ": unzip could not unpack it either");
  }
}

// Unpacks an opened archive. fallbackArchive names the file for unzip, or is
// empty when there is none (an archive in memory).
ArchiveResult Unpack(ArchiveReader& reader, std::uint64_t archiveBytes, const std::filesystem::path& targetPath,
                     const ArchiveLimits& limits, const std::filesystem::path& fallbackArchive) {
  ArchiveResult result;
  TargetDir target(targetPath);
  if (target.Fd() < 0) {
    result.ok = false;
    result.error = "cannot open the target directory: " + ErrnoText(target.OpenError());
    return result;
  }
  SizeBudget budget(limits, archiveBytes);
  std::set<std::string> needFallback;  // lower-case bare names
  std::size_t entryCount = 0;
  std::vector<char> buffer(1 << 16);
  archive* a = reader.Get();
  archive_entry* entry = nullptr;
  for (;;) {
    int r = archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) break;
    if (r == ARCHIVE_RETRY) continue;
    if (r == ARCHIVE_FATAL) {
      result.ok = false;
      result.error = reader.Error();
      break;
    }
    if (++entryCount > limits.maxEntries) {
      result.ok = false;
      result.error = "the archive holds more than " + std::to_string(limits.maxEntries) + " entries";
      break;
    }
    const char* rawName = archive_entry_pathname(entry);
    std::string shownName = rawName ? rawName : "";
    if (r == ARCHIVE_FAILED) {
      result.skipped.push_back(shownName + ": " + reader.Error());
      continue;
    }
    std::string bare = ArchiveBareName(shownName);
    if (std::string why = SkipReason(entry, bare); !why.empty()) {
      result.skipped.push_back(shownName + ": " + why);
      continue;
    }
    if (archive_entry_size_is_set(entry)) {
      std::int64_t declared = archive_entry_size(entry);
      if (std::string refused = budget.Refuse(declared < 0 ? 0 : static_cast<std::uint64_t>(declared));
          !refused.empty()) {
        result.ok = false;
        result.error = refused;
        break;
      }
    }
    FileSink sink(target, bare);
    if (!sink.IsOpen()) {
      result.ok = false;
      result.error = sink.Error();
      result.diskFull = sink.DiskFull();
      break;
    }
    std::uint64_t entryBytes = 0;
    bool entryFailed = false;
    for (;;) {
      la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
      if (n == 0) break;
      if (n == ARCHIVE_WARN) {
        result.skipped.push_back(shownName + ": unpacked with a warning: " + reader.Error());
        break;
      }
      if (n < 0) {
        std::string error = reader.Error();
        if (n == ARCHIVE_FAILED && reader.IsZip() && IsUnsupportedMethod(error) && !fallbackArchive.empty()) {
          needFallback.insert(AsciiLowerCopy(bare));
        } else if (n == ARCHIVE_FAILED) {
          result.skipped.push_back(shownName + ": " + error);
        } else {
          result.ok = false;
          result.error = error;
        }
        entryFailed = true;
        break;
      }
      entryBytes += static_cast<std::uint64_t>(n);
      if (std::string refused = budget.Refuse(entryBytes); !refused.empty()) {
        result.ok = false;
        result.error = refused;
        entryFailed = true;
        break;
      }
      if (!sink.Write(buffer.data(), static_cast<std::size_t>(n))) {
        result.ok = false;
        result.error = sink.Error();
      result.diskFull = sink.DiskFull();
        entryFailed = true;
        break;
      }
    }
    if (!result.ok) break;
    if (entryFailed) continue;  // the sink removes its temporary file
    if (!sink.Commit()) {
      result.skipped.push_back(shownName + ": " + sink.Error());
      continue;
    }
    budget.Use(entryBytes);
    needFallback.erase(AsciiLowerCopy(bare));
    result.written.push_back(bare);
  }
  if (result.ok && !needFallback.empty()) {
    UnzipFallback(fallbackArchive, target, targetPath, needFallback, limits, budget, result);
  }
  return result;
}

}  // namespace

ArchiveResult UnpackArchive(const std::filesystem::path& archivePath, const std::filesystem::path& targetDir,
                            const ArchiveLimits& limits) {
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(archivePath, ec);
  if (ec) {
    ArchiveResult result;
    result.ok = false;
    result.error = "cannot read " + archivePath.filename().string() + ": " + ec.message();
    return result;
  }
  ArchiveReader reader;
  if (!reader.OpenFile(archivePath)) {
    ArchiveResult result;
    result.ok = false;
    result.error = reader.Error();
    return result;
  }
  return Unpack(reader, size, targetDir, limits, std::filesystem::absolute(archivePath, ec));
}

ArchiveResult UnpackArchiveMemory(std::span<const std::byte> archive, const std::filesystem::path& targetDir,
                                  const ArchiveLimits& limits) {
  ArchiveReader reader;
  if (!reader.OpenMemory(archive)) {
    ArchiveResult result;
    result.ok = false;
    result.error = reader.Error();
    return result;
  }
  return Unpack(reader, archive.size(), targetDir, limits, {});
}

}  // namespace tw
