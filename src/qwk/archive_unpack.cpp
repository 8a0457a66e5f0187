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
#include <unordered_map>
#include <utility>

#include "files/file_faults.h"
#include "host/host_process.h"
#include "host/time_zone.h"
#include "text/strings.h"
#include "qwk/archive_unpack.h"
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
  // A number for a temporary name; seeded once, since a random_device costs
  // a system call or more for every file.
  std::uint64_t NextRandom() { return random_(); }

  // Removes files whose names differ from name only in case: on the DOS side
  // they are the same file, and the one just written must be the one found.
  // The directory is read once, at the first file; from then on the names
  // are kept in a map, so that unpacking stays linear in the number of files.
  void RemoveCaseVariants(const std::string& name) {
    if (!scanned_) ScanNames();
    std::vector<std::string>& same = byLowerName_[AsciiLowerCopy(name)];
    std::erase_if(same, [&](const std::string& other) {
      if (other == name) return true;  // put back below
      struct stat st {};
      if (fstatat(fd_, other.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return true;
      if (S_ISDIR(st.st_mode)) return false;
      return unlinkat(fd_, other.c_str(), 0) == 0 || errno == ENOENT;
    });
    same.push_back(name);
  }

 private:
  void ScanNames() {
    scanned_ = true;
    int dupFd = dup(fd_);
    if (dupFd < 0) return;
    DIR* dir = fdopendir(dupFd);
    if (!dir) {
      close(dupFd);
      return;
    }
    rewinddir(dir);  // the duplicate shares the offset of the descriptor
    while (dirent* e = readdir(dir)) {
      std::string other = e->d_name;
      if (other != "." && other != "..") byLowerName_[AsciiLowerCopy(other)].push_back(std::move(other));
    }
    closedir(dir);
  }

  int fd_;
  int error_;
  bool scanned_ = false;
  std::mt19937_64 random_{std::random_device{}()};
  // Every name in the directory by its lower-case form.
  std::unordered_map<std::string, std::vector<std::string>> byLowerName_;
};

// One file being written, created exclusively and without following links:
// under its own name when nothing has that name yet (the usual case in an
// emptied work directory, and a rename less per file), otherwise under a
// fresh temporary name renamed over the final one when complete. A file that
// fails is removed either way.
class FileSink {
 public:
  FileSink(TargetDir& dir, std::string name) : dir_(dir), name_(std::move(name)) {
    if (FileFault(FileOperation::kWrite) != 0) {
      diskFull_ = IsDiskFull(errno);
      error_ = "cannot create a file in the target directory: " + ErrnoText(errno);
      return;
    }
    fd_ = openat(dir_.Fd(), name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      direct_ = true;
      return;
    }
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      tempName_ = ".tw-unpack-" + std::to_string(getpid()) + "-" + std::to_string(dir_.NextRandom());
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
  bool DirectoryInTheWay() const { return directoryInTheWay_; }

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

  // Puts the file in place. A directory of that name is left alone
  // (DirectoryInTheWay); any other failure fails the unpacking, for a file
  // left out unnoticed (the bookmark, the replies) would be written over with
  // nothing when the packet is closed.
  bool Commit() {
    if (close(fd_) != 0) {
      fd_ = -1;
      diskFull_ = IsDiskFull(errno);
      error_ = "cannot write " + name_ + ": " + ErrnoText(errno);
      return false;
    }
    fd_ = -1;
    if (direct_) {
      // Written under its own name: nothing to rename. The fault switch's
      // commit point stays, so that a failing commit is tested alike.
      if (FileFault(FileOperation::kRename) != 0) {
        const int err = errno;
        diskFull_ = IsDiskFull(err);
        error_ = "cannot replace " + name_ + ": " + ErrnoText(err);
        unlinkat(dir_.Fd(), name_.c_str(), 0);
        direct_ = false;
        return false;
      }
      direct_ = false;
      dir_.RemoveCaseVariants(name_);
      return true;
    }
    if (FileFault(FileOperation::kRename) != 0 ||
        renameat(dir_.Fd(), tempName_.c_str(), dir_.Fd(), name_.c_str()) != 0) {
      const int err = errno;
      directoryInTheWay_ = err == EISDIR || err == ENOTEMPTY || err == EEXIST;
      diskFull_ = IsDiskFull(err);
      error_ = "cannot replace " + name_ + ": " + ErrnoText(err);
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
    if (direct_) unlinkat(dir_.Fd(), name_.c_str(), 0);
    direct_ = false;
  }

 private:
  TargetDir& dir_;
  std::string name_;
  std::string tempName_;
  int fd_ = -1;
  bool direct_ = false;  // being written under name_ itself
  std::string error_;
  bool diskFull_ = false;
  bool directoryInTheWay_ = false;
};

// How a failed write of the sink fails the unpack.
OutcomeKind FailureKind(const FileSink& sink) {
  return sink.DiskFull() ? OutcomeKind::kDiskFull : OutcomeKind::kFailed;
}

// Why an entry is not unpacked, or empty when it is a regular file with a
// usable name.
std::string SkipReason(archive_entry* entry, const std::string& bare) {
  if (std::string_view kind = NotAPlainFile(entry); !kind.empty()) return std::string(kind);
  if (bare.empty()) return "no usable file name";
  if (bare.size() > kMaxNameBytes) return "file name too long";
  return {};
}

bool IsUnsupportedMethod(const std::string& error) {
  return error.find("Unsupported ZIP compression method") != std::string::npos ||
         error.find("unsupported compression method") != std::string::npos;
}

// An entry libarchive could not decode, left for unzip.
struct FallbackEntry {
  std::string name;  // as stored, for unzip to find it by
  std::string bare;
};

// An entry name as an unzip pattern that matches that name only: unzip reads
// "*", "?" and "[...]" as wildcards, and a name starting with "-" after the
// archive could be taken for an option; a backslash makes any character
// after it literal.
std::string UnzipPattern(std::string_view name) {
  std::string pattern;
  for (char c : name) {
    if (c == '\\' || c == '*' || c == '?' || c == '[' || c == ']' || c == '-') pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// Writes one entry from `unzip -p` into the target under its bare name. The
// bytes count against the budget as they arrive, those of an entry that
// fails as well, and unzip is stopped at the first one past it. Returns false
// when the unpack must stop (result says why).
bool UnzipEntry(const std::filesystem::path& unzip, const std::filesystem::path& archivePath,
                const FallbackEntry& wanted, TargetDir& target, SizeBudget& budget, ArchiveResult& result) {
  ProgramOptions options;
  options.discardInput = true;
  options.discardOutput = true;  // its messages on standard error
  options.noTerminal = true;
  // libarchive may show the "\" that DOS archivers stored as "/", and unzip
  // matches the name as stored: when the name is not found, the other
  // separator is tried.
  std::vector<std::string> names = {wanted.name};
  for (auto [from, to] : {std::pair{'/', '\\'}, std::pair{'\\', '/'}}) {
    if (wanted.name.find(from) == std::string::npos) continue;
    names.push_back(wanted.name);
    std::replace(names.back().begin(), names.back().end(), from, to);
  }
  for (const std::string& name : names) {
    FileSink sink(target, wanted.bare);
    if (!sink.IsOpen()) {
      result.Fail(sink.Error());
      return false;
    }
    std::uint64_t entryBytes = 0;
    std::string refused;
    bool writeFailed = false;
    // -p writes the entry's data to standard output and nothing else there;
    // the archive is a path we chose and the entry is matched literally.
    const std::vector<std::string> args = {unzip.string(), "-p", archivePath.string(), UnzipPattern(name)};
    ProgramExit exit = RunProgramReading(args, options, [&](std::string_view piece) {
      refused = budget.Refuse(entryBytes + piece.size());
      if (!refused.empty()) return false;
      if (!sink.Write(piece.data(), piece.size())) {
        writeFailed = true;
        return false;
      }
      entryBytes += piece.size();
      return true;
    });
    budget.Use(entryBytes);
    if (!refused.empty() || writeFailed) {
      result.Fail(writeFailed ? sink.Error() : refused);
      return false;
    }
    constexpr int kNoMatch = 11;
    if (exit.started && exit.exitCode == kNoMatch && &name != &names.back()) continue;
    // 1 is unzip's "warnings only"; anything above means the data is not whole.
    if (!exit.started || exit.exitCode < 0 || exit.exitCode > 1) break;
    if (!sink.Commit()) {
      if (sink.DirectoryInTheWay()) {
        result.skipped.push_back(wanted.name + ": " + sink.Error());
        return true;
      }
      result.Fail(sink.Error(), FailureKind(sink));
      return false;
    }
    result.written.push_back(wanted.bare);
    return true;
  }
  result.skipped.push_back(wanted.name + ": unzip could not unpack it either");
  return true;
}

// Takes the entries libarchive could not decode from unzip, one at a time.
// unzip reads wildcards in the archive's own name as well and would open
// "P1.QWK" when told "P[1].QWK", so it is given the archive through a link
// of a plain name in a private directory.
void UnzipFallback(const std::filesystem::path& archivePath, TargetDir& target,
                   const std::filesystem::path& targetPath, const std::vector<FallbackEntry>& wanted,
                   SizeBudget& budget, ArchiveResult& result, const UnpackProgress& progress) {
  std::optional<std::filesystem::path> unzip = FindOnPath("unzip");
  if (!unzip) {
    for (const FallbackEntry& entry : wanted) {
      result.skipped.push_back(entry.name + ": compression method not supported and unzip is not installed");
    }
    return;
  }
  std::string templ = (targetPath / ".tw-unzip-XXXXXX").string();
  if (!mkdtemp(templ.data())) {
    result.Fail("cannot create a temporary directory: " + ErrnoText(errno));
    return;
  }
  const std::filesystem::path privateDir = templ;
  const std::filesystem::path link = privateDir / "packet.zip";
  std::error_code ec;
  std::filesystem::create_symlink(archivePath, link, ec);
  if (ec) {
    result.Fail("cannot reach the archive for unzip: " + ec.message());
  } else {
    for (const FallbackEntry& entry : wanted) {
      const std::size_t before = result.written.size();
      if (!UnzipEntry(*unzip, link, entry, target, budget, result)) break;
      if (progress && result.written.size() > before) progress(result.written.size());
    }
  }
  std::filesystem::remove_all(privateDir, ec);
}

// Unpacks an opened archive. fallbackArchive names the file for unzip, or is
// empty when there is none (an archive in memory).
ArchiveResult Unpack(ArchiveReader& reader, std::uint64_t archiveBytes, const std::filesystem::path& targetPath,
                     const ArchiveLimits& limits, const std::filesystem::path& fallbackArchive,
                     const UnpackProgress& progress) {
  ArchiveResult result;
  const LocalZoneReadOnce zone;
  TargetDir target(targetPath);
  if (target.Fd() < 0) {
    result.Fail("cannot open the target directory: " + ErrnoText(target.OpenError()));
    return result;
  }
  SizeBudget budget(limits, archiveBytes);
  std::vector<FallbackEntry> needFallback;
  std::size_t entryCount = 0;
  std::vector<char> buffer(1 << 16);
  archive* a = reader.Get();
  archive_entry* entry = nullptr;
  for (;;) {
    int r = archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) break;
    if (r == ARCHIVE_RETRY) continue;
    if (r == ARCHIVE_FATAL) {
      // Formats that encrypt their headers too fail here.
      result.Fail(reader.Error(), archive_read_has_encrypted_entries(a) > 0 ? OutcomeKind::kEncrypted
                                                                             : OutcomeKind::kFailed);
      break;
    }
    if (++entryCount > limits.maxEntries) {
      result.Fail("the archive holds more than " + std::to_string(limits.maxEntries) + " entries");
      break;
    }
    const char* rawName = archive_entry_pathname(entry);
    std::string shownName = rawName ? rawName : "";
    if (r == ARCHIVE_FAILED) {
      result.skipped.push_back(shownName + ": " + reader.Error());
      continue;
    }
    // An encrypted entry stops the unpack before its data is asked for: the
    // data can not be had without a password, and unzip would ask for one.
    if (archive_entry_is_encrypted(entry)) {
      result.Fail(shownName + " is encrypted", OutcomeKind::kEncrypted);
      break;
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
        result.Fail(refused);
        break;
      }
    }
    FileSink sink(target, bare);
    if (!sink.IsOpen()) {
      result.Fail(sink.Error(), FailureKind(sink));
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
          needFallback.push_back({shownName, bare});
        } else if (n == ARCHIVE_FAILED) {
          result.skipped.push_back(shownName + ": " + error);
        } else {
          result.Fail(error);
        }
        entryFailed = true;
        break;
      }
      entryBytes += static_cast<std::uint64_t>(n);
      if (std::string refused = budget.Refuse(entryBytes); !refused.empty()) {
        result.Fail(refused);
        entryFailed = true;
        break;
      }
      if (!sink.Write(buffer.data(), static_cast<std::size_t>(n))) {
        result.Fail(sink.Error(), FailureKind(sink));
        entryFailed = true;
        break;
      }
    }
    if (!result.Ok()) break;
    if (entryFailed) continue;  // the sink removes its temporary file
    if (!sink.Commit()) {
      if (sink.DirectoryInTheWay()) {
        result.skipped.push_back(shownName + ": " + sink.Error());
        continue;
      }
      result.Fail(sink.Error(), FailureKind(sink));
      break;
    }
    budget.Use(entryBytes);
    // A later entry of the same name replaces an earlier one left for unzip.
    std::erase_if(needFallback, [&](const FallbackEntry& e) { return EqualsNoCase(e.bare, bare); });
    result.written.push_back(bare);
    if (progress) progress(result.written.size());
  }
  if (result.Ok() && !needFallback.empty()) {
    UnzipFallback(fallbackArchive, target, targetPath, needFallback, budget, result, progress);
  }
  return result;
}

}  // namespace

ArchiveResult UnpackArchive(const std::filesystem::path& archivePath, const std::filesystem::path& targetDir,
                            const ArchiveLimits& limits, const UnpackProgress& progress) {
  std::error_code ec;
  std::uintmax_t size = std::filesystem::file_size(archivePath, ec);
  if (ec) {
    ArchiveResult result;
    result.Fail("cannot read " + archivePath.filename().string() + ": " + ec.message());
    return result;
  }
  ArchiveReader reader;
  if (!reader.OpenFile(archivePath)) {
    ArchiveResult result;
    result.Fail(reader.Error(), !reader.Loaded() ? OutcomeKind::kEngineMissing : OutcomeKind::kFailed);
    return result;
  }
  return Unpack(reader, size, targetDir, limits, std::filesystem::absolute(archivePath, ec), progress);
}

ArchiveResult UnpackArchiveMemory(std::span<const std::byte> archive, const std::filesystem::path& targetDir,
                                  const ArchiveLimits& limits, const UnpackProgress& progress) {
  ArchiveReader reader;
  if (!reader.OpenMemory(archive)) {
    ArchiveResult result;
    result.Fail(reader.Error());
    return result;
  }
  return Unpack(reader, archive.size(), targetDir, limits, {}, progress);
}

}  // namespace tw
