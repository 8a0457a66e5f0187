// Positioned reads with pread, errors through the file services' errno table.
#include "files/read_only_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "files/dos_error.h"

namespace tw {

// Owns one POSIX descriptor opened read-only and close-on-exec. A move hands the descriptor over
// and leaves the source at -1, and the destructor closes it. Each operation stores its outcome in
// error_ as a DOS error number (0 on success), so Error() reports the last call. The constructor's
// error_ reads fd_, which works because fd_ is declared first. ReadAt uses pread at absolute
// offsets, so no file position is shared between reads. MapBytes returns a Map that owns a private
// read-only mapping from offset 0 and unmaps it when destroyed.
ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& hostPath)
    : fd_(open(hostPath.c_str(), O_RDONLY | O_CLOEXEC)), error_(fd_ < 0 ? DosErrorFromErrno(errno) : 0) {}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) close(fd_);
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::exchange(other.error_, 0)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    error_ = std::exchange(other.error_, 0);
  }
  return *this;
}

std::int64_t ReadOnlyFile::Size() {
  struct stat st {};
  // On an unopened file fstat fails, so Size returns -1.
  if (fstat(fd_, &st) != 0) {
    error_ = DosErrorFromErrno(errno);
    return -1;
  }
  error_ = 0;
  return st.st_size;
}

std::int64_t ReadOnlyFile::ReadAt(std::int64_t offset, void* data, std::size_t count) {
  auto* out = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < count) {
    // Partial reads carry on at offset plus done. An interrupted read is retried, and 0 bytes
    // means end of file, so the count falls short only there.
    ssize_t n = pread(fd_, out + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = DosErrorFromErrno(errno);
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  error_ = 0;
  return static_cast<std::int64_t>(done);
}

ReadOnlyFile::Map ReadOnlyFile::MapBytes(std::size_t length) const {
  Map map;
  // An unopened file or a zero length gives an empty Map, with Data() null.
  if (fd_ < 0 || length == 0) return map;
  void* at = mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd_, 0);
  if (at == MAP_FAILED) return map;
  map.data_ = static_cast<const std::uint8_t*>(at);
  map.size_ = length;
  return map;
}

ReadOnlyFile::Map::~Map() {
  if (data_ != nullptr) munmap(const_cast<std::uint8_t*>(data_), size_);
}

ReadOnlyFile::Map::Map(Map&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ReadOnlyFile::Map& ReadOnlyFile::Map::operator=(Map&& other) noexcept {
  if (this != &other) {
    if (data_ != nullptr) munmap(const_cast<std::uint8_t*>(data_), size_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

}  // namespace tw
