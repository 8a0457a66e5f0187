#pragma once
// A full disk without special rights: while a FileSizeLimit lives, no file of
// this process can grow past the given size (the soft RLIMIT_FSIZE), and a
// write past it fails with EFBIG, SIGXFSZ being ignored meanwhile. The limit
// and the signal's handler are put back when the object goes.
#include <signal.h>
#include <sys/resource.h>

#include <cstdint>

namespace tw::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes) {
    if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
    if (saved_.rlim_max != RLIM_INFINITY && bytes > saved_.rlim_max) return;
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    const rlimit lowered{static_cast<rlim_t>(bytes), saved_.rlim_max};
    active_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    if (!active_) signal(SIGXFSZ, previousHandler_);
  }
  ~FileSizeLimit() {
    if (!active_) return;
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // False when the limit could not be set (a lower hard limit).
  bool Active() const { return active_; }

 private:
  rlimit saved_{};
  sighandler_t previousHandler_ = SIG_DFL;
  bool active_ = false;
};

}  // namespace tw::test
