// The handle and whole-file operations of the DOS file services: open,
// create, read, write and close by handle, copying, file stamps and sizes,
// and counting the lines of a text file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "files/dos_error.h"
#include "files/dos_files.h"
#include "files/dos_files_internal.h"
#include "files/file_faults.h"

namespace tw {

namespace fs = std::filesystem;

namespace {

// Handles 0 to 4 are the system's own; the program's files get 5 and up, so
// the host's own descriptor numbers never matter.
constexpr int kFirstHandle = 5;

// Retries on EINTR and stops early at end of file. It returns false only on a read error, with
// errno still set. A true result with done < count means the file ended, and callers treat that as
// the short case.
bool ReadAll(int fd, char* data, std::int64_t count, std::int64_t& done) {
  done = 0;
  while (done < count) {
    ssize_t n = read(fd, data + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    done += n;
  }
  return true;
}

// Same loop for writing. A write that accepts zero bytes ends the loop with a true result and done
// < count, so callers must compare done with count themselves.
bool WriteAll(int fd, const char* data, std::int64_t count, std::int64_t& done) {
  done = 0;
  while (done < count) {
    ssize_t n = write(fd, data + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    done += n;
  }
  return true;
}

// Reading the time and date texts of SetFileDateTime.
class TextReader {
 public:
  // Holds a view, not a copy, so the text must outlive the reader.
  explicit TextReader(std::string_view text) : text_(text) {}
  // Blanks or tabs, then at least one digit; the number ends at the first
  // non-digit.
  bool Number(int& value) {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    std::size_t start = pos_;
    long long v = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      // The value stops growing at 1000000, so a long run of digits cannot overflow int. The
      // digits are still consumed, and the range checks in the parsers reject the result.
      if (v < 1000000) v = v * 10 + (text_[pos_] - '0');
      ++pos_;
    }
    value = static_cast<int>(v);
    // True only if at least one digit was read. Leading blanks are skipped even when no digit
    // follows. Trailing blanks are not skipped, so "12 " fails in the parsers.
    return pos_ > start;
  }
  bool AtEnd() const { return pos_ >= text_.size(); }
  bool Separator(std::string_view allowed) {
    if (AtEnd() || allowed.find(text_[pos_]) == std::string_view::npos) return false;
    ++pos_;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Hour, optionally ":" or "." and minutes, optionally again and seconds.
bool ParseTime(std::string_view text, int& hour, int& minute, int& second) {
  TextReader r(text);
  // Minutes and seconds that are left out count as zero. Example: "9.5" gives 9:05:00.
  minute = second = 0;
  if (!r.Number(hour)) return false;
  if (!r.AtEnd()) {
    if (!r.Separator(":.") || !r.Number(minute)) return false;
    if (!r.AtEnd()) {
      if (!r.Separator(":.") || !r.Number(second) || !r.AtEnd()) return false;
    }
  }
  // No value can be negative, since only digits are read. "24" or "12:60" fails here.
  return hour <= 23 && minute <= 59 && second <= 59;
}

// Month, day and year (the host has no country setting; the order is the US
// one), separated by "/", "-" or ".".
bool ParseDate(std::string_view text, int& year, int& month, int& day) {
  TextReader r(text);
  if (!r.Number(month) || !r.Separator("/-.") || !r.Number(day) || !r.Separator("/-.") ||
      !r.Number(year) || !r.AtEnd()) {
    return false;
  }
  // Two-digit years 80 to 99 mean 1980 to 1999. Any other short year, such as "05", falls below
  // 1980 and fails.
  if (year >= 80 && year <= 99) {
    year += 1900;
  } else if (year < 1980 || year > 2099) {
    return false;
  }
  // February allows 29 here, and the next check rejects it outside leap years. In 1980 to 2099,
  // year % 4 alone decides leap years, since 2000 is one. Example: "2/29/97" fails, "2-29-1996"
  // passes.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  return !(month == 2 && day == 29 && year % 4 != 0);
}

}  // namespace

// Null when the number is not in the table of open handles.
DosFiles::Handle* DosFiles::FindHandle(int handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

void DosFiles::OpenFile(std::string_view name, int& handle) {
  error_ = 0;
  handle = -1;
  Target target;
  if (!Locate(name, true, target)) return;
  // A pattern never gets a hostName, because Locate does not look up wildcard names, so patterns
  // give 53 here too.
  if (target.last.empty() || !target.hostName) {
    Fail(kFileNotFound);
    return;
  }
  fs::path path = target.Path();
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    FailErrno(errno);
    return;
  }
  if (S_ISDIR(info.st_mode)) {
    Fail(kAccessDenied);
    return;
  }
  // A read-only file opens for reading only; writing to it then gives 75.
  bool writable = !dosfiles::IsReadOnly(path, info);
  int fd = open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  // The host can still refuse writing after IsReadOnly said the file is writable. The file then
  // opens read-only instead of failing.
  if (fd < 0 && writable && (errno == EACCES || errno == EROFS)) {
    writable = false;
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    FailErrno(errno);
    return;
  }
  // Takes the lowest free number from 5. Example: with 5 and 7 open, the next open gets 6.
  int number = kFirstHandle;
  while (handles_.count(number)) ++number;
  handles_[number] = Handle{fd, writable};
  handle = number;
}

// Does not clear error_; its callers do. On success the caller owns the returned descriptor, which
// is open for writing with the file emptied. On failure it returns -1 with the error set.
int DosFiles::CreateHostFile(std::string_view name) {
  Target target;
  if (!Locate(name, true, target)) return -1;
  if (target.last.empty()) {
    Fail(kBadFileName);
    return -1;
  }
  fs::path path = target.Path();
  struct stat info;
  bool exists = target.hostName && stat(path.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) {
    Fail(kAccessDenied);
    return -1;
  }
  // An existing read-only file is refused with 87 rather than being emptied.
  if (exists && dosfiles::IsReadOnly(path, info)) {
    Fail(kReadOnlyConflict);
    return -1;
  }
  // When FileFault reports a fault for writing, the open is skipped and handled like a failed one.
  int fd = FileFault(FileOperation::kWrite) != 0 ? -1 : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd >= 0) return fd;
  int err = errno;
  // A refusal or lack of space gives 75 for an existing file and 67 for a new entry. Any other
  // error is mapped with pathMissing set, so ENOENT becomes 76.
  switch (err) {
    case EACCES:
    case EPERM:
    case ENOSPC:
    case EDQUOT:
    case EISDIR:
      Fail(exists ? kAccessDenied : kDirectoryFull);
      break;
    default:
      FailErrno(err, true);
  }
  return -1;
}

// Creates the file or empties an existing one, then closes it at once. No handle is kept.
void DosFiles::CreateFile(std::string_view name) {
  error_ = 0;
  int fd = CreateHostFile(name);
  if (fd >= 0 && close(fd) != 0) FailErrno(errno);
}

void DosFiles::ReadBlock(int handle, void* block, std::int64_t count) {
  error_ = 0;
  Handle* h = FindHandle(handle);
  if (!h) {
    Fail(kBadFileNumber);
    return;
  }
  if (count <= 0 || !block) {
    Fail(kBufferTooSmall);
    return;
  }
  std::int64_t done = 0;
  // On a short read the bytes that were read stay in block, and the error is 62.
  if (!ReadAll(h->fd, static_cast<char*>(block), count, done)) {
    FailErrno(errno);
  } else if (done < count) {
    Fail(kInputPastEnd);
  }
}

void DosFiles::WriteBlock(int handle, const void* block, std::int64_t count) {
  error_ = 0;
  Handle* h = FindHandle(handle);
  if (!h) {
    Fail(kBadFileNumber);
    return;
  }
  if (count <= 0 || !block) {
    Fail(kBufferTooSmall);
    return;
  }
  // Handles opened read-only by OpenFile refuse writing with 75.
  if (!h->writable) {
    Fail(kAccessDenied);
    return;
  }
  std::int64_t done = 0;
  bool ok = WriteAll(h->fd, static_cast<const char*>(block), count, done);
  // Only a failure that wrote nothing and was not about space is mapped from errno. Any partial
  // write, or a space error, reports 61.
  if (!ok && done == 0 && errno != ENOSPC && errno != EDQUOT && errno != EFBIG) {
    FailErrno(errno);
  } else if (done < count) {
    Fail(kDiskFull);
  }
}

std::int64_t DosFiles::FileSize(int handle) {
  error_ = 0;
  Handle* h = FindHandle(handle);
  if (!h) {
    Fail(kBadFileNumber);
    return -1;
  }
  struct stat info;
  if (fstat(h->fd, &info) != 0) {
    FailErrno(errno);
    return -1;
  }
  // Measured through the open descriptor, so the size follows writes made through this handle.
  return info.st_size;
}

void DosFiles::CloseFile(int handle) {
  error_ = 0;
  auto it = handles_.find(handle);
  // Numbers 0 to 4 always give 52. The handle is removed before close, so its number is free again
  // even if close fails.
  if (handle < kFirstHandle || it == handles_.end()) {
    Fail(kBadFileNumber);
    return;
  }
  int fd = it->second.fd;
  handles_.erase(it);
  if (close(fd) != 0 && errno != EINTR) FailErrno(errno);
}

void DosFiles::CopyFile(std::string_view source, std::string_view destination,
                        const std::string& buffer, int& stage) {
  error_ = 0;
  // stage tells the caller how far the copy got: 0 while checking the buffer, 1 for the source, 2
  // for the destination. This shows which name an error belongs to.
  stage = 0;
  if (buffer.size() <= 64) {
    Fail(kBufferTooSmall);
    return;
  }
  stage = 1;
  Target from;
  if (!Locate(source, true, from)) return;
  if (from.last.empty() || !from.hostName) {
    Fail(kFileNotFound);
    return;
  }
  fs::path sourcePath = from.Path();
  int in = open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    FailErrno(errno);
    return;
  }
  struct stat sourceInfo;
  // Only regular files are copied; anything else gives 75.
  if (fstat(in, &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) {
    close(in);
    Fail(kAccessDenied);
    return;
  }
  stage = 2;
  // Copying a file onto itself would empty it before it is read.
  std::optional<fs::path> destinationPath = HostPath(destination);
  struct stat destinationInfo;
  if (destinationPath && stat(destinationPath->c_str(), &destinationInfo) == 0 &&
      destinationInfo.st_dev == sourceInfo.st_dev && destinationInfo.st_ino == sourceInfo.st_ino) {
    close(in);
    Fail(kAccessDenied);
    return;
  }
  // Clears any error left by HostPath, so CreateHostFile reports its own.
  error_ = 0;
  int out = CreateHostFile(destination);
  if (out < 0) {
    close(in);
    return;
  }
  // Only the buffer's size is used, as the chunk size. A chunk that comes back short can only mean
  // end of file, so the loop stops without another read.
  std::string chunk(buffer.size(), '\0');
  bool failed = false;
  while (true) {
    std::int64_t got = 0;
    if (!ReadAll(in, chunk.data(), static_cast<std::int64_t>(chunk.size()), got)) {
      failed = true;
      break;
    }
    if (got == 0) break;
    std::int64_t written = 0;
    if (!WriteAll(out, chunk.data(), got, written) || written < got) {
      failed = true;
      break;
    }
    if (got < static_cast<std::int64_t>(chunk.size())) break;
  }
  if (!failed) {
    // On success the copy keeps the source's access and modification times.
    const timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
    futimens(out, times);
  }
  if (close(out) != 0 && errno != EINTR) failed = true;
  close(in);
  // Any read, write or close failure removes the partial destination and reports 61.
  if (failed) {
    unlink(destinationPath ? destinationPath->c_str() : "");
    Fail(kDiskFull);
  }
}

// Opens for writing only, for the stamp and size changes. Directories, other non-regular entries
// and read-only files give 75. Returns -1 with the error set on failure.
int DosFiles::OpenToChange(std::string_view name) {
  Target target;
  if (!Locate(name, true, target)) return -1;
  if (target.last.empty() || !target.hostName) {
    Fail(kFileNotFound);
    return -1;
  }
  fs::path path = target.Path();
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    FailErrno(errno);
    return -1;
  }
  if (!S_ISREG(info.st_mode) || dosfiles::IsReadOnly(path, info)) {
    Fail(kAccessDenied);
    return -1;
  }
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) FailErrno(errno);
  return fd;
}

void DosFiles::SetFileDateTime(std::string_view name, std::string_view timeText,
                               std::string_view dateText) {
  error_ = 0;
  int fd = OpenToChange(name);
  if (fd < 0) return;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    FailErrno(errno);
    close(fd);
    return;
  }
  DateTime stamp = dosfiles::LocalStamp(info);
  DateTime now = clock_.Local();
  // An empty text keeps that part of the file's current stamp. "*" takes the clock's local time.
  // Example: time "*" with an empty date changes only the hour, minute and second.
  if (timeText == "*") {
    stamp.hour = now.hour;
    stamp.minute = now.minute;
    stamp.second = now.second;
  } else if (!timeText.empty() && !ParseTime(timeText, stamp.hour, stamp.minute, stamp.second)) {
    close(fd);
    Fail(kInvalidTimeData);
    return;
  }
  if (dateText == "*") {
    stamp.year = now.year;
    stamp.month = now.month;
    stamp.day = now.day;
  } else if (!dateText.empty() && !ParseDate(dateText, stamp.year, stamp.month, stamp.day)) {
    close(fd);
    Fail(kInvalidDateData);
    return;
  }
  std::tm tm{};
  tm.tm_year = stamp.year - 1900;
  tm.tm_mon = stamp.month - 1;
  tm.tm_mday = stamp.day;
  tm.tm_hour = stamp.hour;
  tm.tm_min = stamp.minute;
  tm.tm_sec = stamp.second;
  // Lets mktime decide whether daylight saving applies to the given local time.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  timespec times[2];
  // UTIME_OMIT leaves the access time as it was, so only the modification time changes.
  times[0].tv_nsec = UTIME_OMIT;
  times[0].tv_sec = 0;
  times[1].tv_sec = t;
  times[1].tv_nsec = 0;
  if (futimens(fd, times) != 0) FailErrno(errno);
  // A close error is reported only when nothing failed before it.
  if (close(fd) != 0 && error_ == 0 && errno != EINTR) FailErrno(errno);
}

void DosFiles::SetFileSize(std::string_view name, std::int64_t& size) {
  error_ = 0;
  int fd = OpenToChange(name);
  if (fd < 0) return;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    FailErrno(errno);
    close(fd);
    return;
  }
  // ftruncate both shortens and extends the file.
  int cutError = size < 0 ? EINVAL : (ftruncate(fd, size) == 0 ? 0 : errno);
  struct stat after;
  bool known = fstat(fd, &after) == 0;
  close(fd);
  // The real size after the change is what counts. If it differs, size is set to it and the error
  // is 61. Example: size -1 on a 100-byte file skips ftruncate, leaves size at 100 and reports 61.
  if (known && after.st_size != size) {
    size = after.st_size;
    Fail(kDiskFull);
  } else if (cutError != 0 || !known) {
    FailErrno(cutError != 0 ? cutError : EIO);
  }
}

std::int64_t DosFiles::CountFileLines(std::string_view name, const std::string& buffer) {
  error_ = 0;
  // The buffer must be at least 256 bytes. Only its size is used, as the read size.
  if (buffer.size() < 256) {
    Fail(kBufferTooSmall);
    return -1;
  }
  Target target;
  if (!Locate(name, true, target)) return -1;
  if (target.last.empty() || !target.hostName) {
    Fail(kFileNotFound);
    return -1;
  }
  int fd = open(target.Path().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    FailErrno(errno);
    return -1;
  }
  std::string chunk(buffer.size(), '\0');
  std::int64_t lines = 0;
  // Tracks the last byte that is not a line feed, so a file ending in "\r\n" is not counted one
  // line too many.
  char lastNotLineFeed = 0;
  bool any = false;
  while (true) {
    ssize_t n = read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      FailErrno(errno);
      close(fd);
      return -1;
    }
    if (n == 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      char c = chunk[static_cast<std::size_t>(i)];
      // Lines are counted by carriage returns, and line feeds are ignored.
      if (c == '\r') ++lines;
      if (c != '\n') {
        lastNotLineFeed = c;
        any = true;
      }
    }
  }
  close(fd);
  // A last line without a carriage return still counts. Example: "A\r\nB" gives 2, "A\r\n" gives
  // 1, and an empty file or one holding only line feeds gives 0.
  if (any && lastNotLineFeed != '\r') ++lines;
  return lines;
}

}  // namespace tw
