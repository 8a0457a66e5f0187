// The in-place append of one entry to a ZIP archive (see archive_append.h).
#include "qwk/archive_append.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include "files/file_faults.h"
#include "files/temp_files.h"
#include "text/strings.h"
#include "qwk/archive_engine.h"

namespace tw {
namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kZip64LocatorSize = 20;
// Readers look for the end record near the end of the file: unzip in the
// last 64 KiB, libarchive (the program's own unpacking) in the last 16 KiB
// only. An append cut short leaves what it wrote after the old end record,
// so the old record and what it wrote must stay within the last 16 KiB.
constexpr std::size_t kEndSearch = 16 * 1024;
// Dead space (replaced entries, old directories) allowed before the caller
// rewrites the archive: the larger of these two.
constexpr std::int64_t kDeadSpaceFloor = 256 * 1024;
constexpr std::int64_t kDeadSpaceShare = 16;  // a sixteenth of the file

std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

bool ReadAll(int fd, std::int64_t offset, std::uint8_t* data, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = pread(fd, data + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The raw deflate form of data, or nothing when it does not come out smaller.
std::optional<std::vector<std::uint8_t>> Deflated(std::string_view data) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::nullopt;
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Z_FINISH);
  const std::size_t size = z.total_out;
  deflateEnd(&z);
  if (status != Z_STREAM_END || size >= data.size()) return std::nullopt;
  out.resize(size);
  return out;
}

// The DOS time and date fields of the clock now.
std::pair<std::uint16_t, std::uint16_t> DosStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  const int year = std::clamp(tm.tm_year + 1900, 1980, 2107);
  return {static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2)),
          static_cast<std::uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday)};
}

Outcome NotPossible() { return {OutcomeKind::kNotPossible, {}}; }

bool WriteAll(int fd, std::int64_t offset, const std::uint8_t* data, std::size_t count, int& error) {
  for (std::size_t done = 0; done < count;) {
    const ssize_t n = pwrite(fd, data + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The first count bytes of from into to, in the kernel where it can.
bool CopyStart(int from, int to, std::int64_t count, int& error) {
  off_t in = 0;
  off_t out = 0;
  while (in < count) {
    const ssize_t n = copy_file_range(from, &in, to, &out, static_cast<std::size_t>(count - in), 0);
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
      error = errno;
      return false;
    }
    break;  // no such copy here (or the file ended): plain reads and writes
  }
  std::vector<std::uint8_t> buffer(1 << 16);
  while (in < count) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(count - in, static_cast<std::int64_t>(buffer.size())));
    if (!ReadAll(from, in, buffer.data(), want)) {
      error = EIO;
      return false;
    }
    if (!WriteAll(to, in, buffer.data(), want, error)) return false;
    in += static_cast<off_t>(want);
  }
  return true;
}

// Writes the archive's first keep bytes and then tail into a new file beside
// it and renames that over it. Until the rename the archive is untouched;
// the copy keeps its permissions and modification time.
Outcome ReplaceByCopy(int fd, const std::filesystem::path& path, const struct stat& st, std::int64_t keep,
                           const std::vector<std::uint8_t>& tail) {
  int error = FileFault(FileOperation::kWrite);
  std::filesystem::path copy;
  int out = -1;
  for (int attempt = 0; error == 0 && attempt < 100 && out < 0; ++attempt) {
    copy = path.parent_path() / TempFileName();
    out = open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0 && errno != EEXIST) error = errno;
  }
  if (out < 0) return {OutcomeKind::kFailed, std::strerror(error != 0 ? error : EEXIST)};
  bool done = CopyStart(fd, out, keep, error) && WriteAll(out, keep, tail.data(), tail.size(), error);
  if (done && (fchmod(out, st.st_mode & 07777) != 0 || fdatasync(out) != 0)) {
    error = errno;
    done = false;
  }
  if (done) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out, times);
  }
  if (close(out) != 0 && done) {
    error = errno;
    done = false;
  }
  if (done && FaultableRename(copy.c_str(), path.c_str()) != 0) {
    error = errno;
    done = false;
  }
  if (!done) {
    unlink(copy.c_str());
    return {OutcomeKind::kFailed, std::strerror(error)};
  }
  return {OutcomeKind::kDone, {}};
}

}  // namespace

Outcome AppendEntryInPlace(const std::filesystem::path& path, std::string_view entryName, std::string_view data) {
  if (entryName.empty() || entryName.size() > 255 || data.size() > 0xFFFFFFFFu) return NotPossible();
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return NotPossible();
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return NotPossible();
  const std::int64_t size = st.st_size;
  if (size < static_cast<std::int64_t>(kEndSize)) return NotPossible();

  // The end record: the archive must end with it (and its comment) exactly.
  const std::size_t tailSize = static_cast<std::size_t>(std::min<std::int64_t>(size, kEndSize + 0xFFFF));
  std::vector<std::uint8_t> tail(tailSize);
  if (!ReadAll(fd, size - static_cast<std::int64_t>(tailSize), tail.data(), tailSize)) return NotPossible();
  std::optional<std::size_t> endAt;
  for (std::size_t at = tailSize - kEndSize + 1; at-- > 0;) {
    if (Get32(&tail[at]) == kEndSignature && at + kEndSize + Get16(&tail[at + 20]) == tailSize) {
      endAt = at;
      break;
    }
  }
  if (!endAt) return NotPossible();
  const std::uint8_t* end = &tail[*endAt];
  const std::int64_t endOffset = size - static_cast<std::int64_t>(tailSize - *endAt);
  const std::uint16_t entries = Get16(end + 10);
  const std::uint32_t centralSize = Get32(end + 12);
  const std::uint32_t centralOffset = Get32(end + 16);
  if (Get16(end + 4) != 0 || Get16(end + 6) != 0 || Get16(end + 8) != entries || entries == 0xFFFF ||
      centralSize == 0xFFFFFFFFu || centralOffset == 0xFFFFFFFFu ||
      static_cast<std::int64_t>(centralOffset) + centralSize != endOffset)
    return NotPossible();
  if (*endAt >= kZip64LocatorSize && Get32(&tail[*endAt - kZip64LocatorSize]) == kZip64LocatorSignature)
    return NotPossible();
  const std::vector<std::uint8_t> comment(tail.begin() + static_cast<std::ptrdiff_t>(*endAt + kEndSize), tail.end());

  // The central directory: every record but the one the new entry replaces
  // is kept as it stands.
  std::vector<std::uint8_t> central(centralSize);
  if (!ReadAll(fd, centralOffset, central.data(), central.size())) return NotPossible();
  const std::string wanted = AsciiUpperCopy(ArchiveBareName(entryName));
  std::vector<std::uint8_t> kept;
  std::int64_t liveBytes = 0;
  std::uint32_t keptEntries = 0;
  std::size_t at = 0;
  for (std::uint16_t i = 0; i < entries; ++i) {
    if (at + kCentralSize > central.size() || Get32(&central[at]) != kCentralSignature) return NotPossible();
    const std::uint8_t* record = &central[at];
    const std::size_t length = kCentralSize + Get16(record + 28) + Get16(record + 30) + Get16(record + 32);
    if (at + length > central.size() || Get16(record + 34) != 0) return NotPossible();
    const std::string name(reinterpret_cast<const char*>(record + kCentralSize), Get16(record + 28));
    if (AsciiUpperCopy(ArchiveBareName(name)) != wanted) {
      kept.insert(kept.end(), record, record + length);
      ++keptEntries;
      liveBytes += static_cast<std::int64_t>(kLocalSize + Get16(record + 28) + Get16(record + 30)) +
                   Get32(record + 20) + ((Get16(record + 8) & 8) != 0 ? 16 : 0);
    }
    at += length;
  }
  if (at != central.size() || keptEntries + 1 > 0xFFFE) return NotPossible();

  // The new entry, deflated when that makes it smaller.
  const std::optional<std::vector<std::uint8_t>> deflated = Deflated(data);
  const std::uint16_t method = deflated ? 8 : 0;
  const std::uint8_t* body = deflated ? deflated->data() : reinterpret_cast<const std::uint8_t*>(data.data());
  const std::size_t bodySize = deflated ? deflated->size() : data.size();
  const auto crc = static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  // Plain copies: a lambda may not name structured bindings under every
  // compiler the project builds with.
  const std::pair<std::uint16_t, std::uint16_t> stamp = DosStamp();
  const std::uint16_t dosTime = stamp.first;
  const std::uint16_t dosDate = stamp.second;
  // The new entry at entryOffset, the directory and the end record after it.
  const auto build = [&](std::int64_t entryOffset, std::vector<std::uint8_t>& append, std::int64_t& newCentralSize) {
    auto header = [&](std::uint32_t signature, bool inDirectory) {
      Put32(append, signature);
      if (inDirectory) Put16(append, 20);  // made by: DOS, version 2.0
      Put16(append, 20);               // needed to extract
      Put16(append, 0);                // flags
      Put16(append, method);
      Put16(append, dosTime);
      Put16(append, dosDate);
      Put32(append, crc);
      Put32(append, static_cast<std::uint32_t>(bodySize));
      Put32(append, static_cast<std::uint32_t>(data.size()));
      Put16(append, static_cast<std::uint32_t>(entryName.size()));
      Put16(append, 0);  // extra field
    };
    header(kLocalSignature, false);
    append.insert(append.end(), entryName.begin(), entryName.end());
    append.insert(append.end(), body, body + bodySize);
    const std::int64_t newCentralOffset = entryOffset + static_cast<std::int64_t>(append.size());
    append.insert(append.end(), kept.begin(), kept.end());
    header(kCentralSignature, true);
    Put16(append, 0);  // comment
    Put16(append, 0);  // disk
    Put16(append, 0);  // internal attributes
    Put32(append, 0x20);  // external attributes: archive
    Put32(append, static_cast<std::uint32_t>(entryOffset));
    append.insert(append.end(), entryName.begin(), entryName.end());
    newCentralSize = static_cast<std::int64_t>(append.size()) - (newCentralOffset - entryOffset);
    Put32(append, kEndSignature);
    Put16(append, 0);
    Put16(append, 0);
    Put16(append, keptEntries + 1);
    Put16(append, keptEntries + 1);
    Put32(append, static_cast<std::uint32_t>(newCentralSize));
    Put32(append, static_cast<std::uint32_t>(newCentralOffset));
    Put16(append, static_cast<std::uint32_t>(comment.size()));
    append.insert(append.end(), comment.begin(), comment.end());
  };
  // Whether the dead space of an archive of newSize bytes stays small enough.
  const auto deadSpaceFits = [&](std::int64_t newSize, std::int64_t newCentralSize) {
    const std::int64_t live = liveBytes + static_cast<std::int64_t>(kLocalSize + entryName.size() + bodySize) +
                              newCentralSize + static_cast<std::int64_t>(kEndSize + comment.size());
    return newSize - live <= std::max(kDeadSpaceFloor, newSize / kDeadSpaceShare);
  };

  std::vector<std::uint8_t> append;
  std::int64_t newCentralSize = 0;
  build(size, append, newCentralSize);
  const std::int64_t newSize = size + static_cast<std::int64_t>(append.size());
  const bool oldEndFound = append.size() + kEndSize + comment.size() <= kEndSearch;
  if (!oldEndFound || newSize > 0xFFFFFFFFLL || !deadSpaceFits(newSize, newCentralSize)) {
    // Too large to append in place with the old end record still found: the
    // entries up to the old directory are copied beside the archive, the new
    // entry and directory follow, and one rename puts the copy in place.
    // A large entry is left to the rewrite: the copy is for a large directory.
    if (kLocalSize + entryName.size() + bodySize > kEndSearch) return NotPossible();
    // The rename would put a plain file in the place of a link, and split a
    // file of several names: those are left to the rewrite too.
    struct stat named {};
    if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_nlink != 1) return NotPossible();
    append.clear();
    build(centralOffset, append, newCentralSize);
    const std::int64_t copySize = static_cast<std::int64_t>(centralOffset) + static_cast<std::int64_t>(append.size());
    if (copySize > 0xFFFFFFFFLL || !deadSpaceFits(copySize, newCentralSize)) return NotPossible();
    return ReplaceByCopy(fd, path, st, centralOffset, append);
  }

  // One write: a reader finds the new end record only once all of it is there.
  int writeError = FileFault(FileOperation::kWrite);
  for (std::size_t done = 0; writeError == 0 && done < append.size();) {
    const ssize_t n =
        pwrite(fd, append.data() + done, append.size() - done, static_cast<off_t>(size) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) writeError = n < 0 ? errno : ENOSPC;
    else done += static_cast<std::size_t>(n);
  }
  if (writeError == 0 && fdatasync(fd) == 0) {
    // The old end record goes out of sight: a reader that weighs every end
    // record it finds (libzip does) must find the new one only. A close cut
    // short just before this leaves both, the new one last, which is what
    // the others read.
    static constexpr std::uint8_t kCleared[4] = {0, 0, 0, 0};
    if (pwrite(fd, kCleared, sizeof kCleared, static_cast<off_t>(endOffset)) != static_cast<ssize_t>(sizeof kCleared))
      return {OutcomeKind::kDone, {}};
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(fd, times);
    return {OutcomeKind::kDone, {}};
  }
  // Whatever got written goes again: the archive is as it was.
  const int error = writeError != 0 ? writeError : errno;
  if (ftruncate(fd, static_cast<off_t>(size)) == 0) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(fd, times);
  }
  return {OutcomeKind::kFailed, std::strerror(error)};
}

}  // namespace tw
