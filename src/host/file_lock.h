#pragma once
// An exclusive advisory lock on a file (flock), held while the object lives
// and dropped by the system however the process ends, a crash or a kill
// included. Programs the process starts do not inherit it.
#include <filesystem>

namespace tw {

class FileLock {
 public:
  enum class State { Held, Busy, Unavailable };

  // Creates the file when it is missing and tries the lock once, without
  // waiting: Busy when another process holds it, Unavailable when the file
  // can not be opened or locked at all.
  explicit FileLock(std::filesystem::path path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  State state() const { return state_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  State state_ = State::Unavailable;
};

}  // namespace tw
