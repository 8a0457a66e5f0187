#include "host/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tw {

namespace {

constexpr int kCaught[] = {SIGHUP, SIGTERM, SIGINT};
constexpr int kCaughtCount = sizeof kCaught / sizeof kCaught[0];

// A signal handler reaches no object: this is the one piece of state it
// shares with the program, plain data used with async-signal-safe calls only.
struct StopPipe {
  int readFd = -1;
  int writeFd = -1;
  bool installed[kCaughtCount] = {};
  struct sigaction previous[kCaughtCount] = {};
};
StopPipe stopPipe;

extern "C" void OnStopSignal(int sig) {
  const int savedErrno = errno;
  const char byte = static_cast<char>(sig);
  // The pipe is non-blocking: when it is full the wait is awake anyway.
  [[maybe_unused]] ssize_t n = ::write(stopPipe.writeFd, &byte, 1);
  errno = savedErrno;
}

bool MakePipe() {
  int fds[2];
  if (::pipe(fds) != 0) return false;
  for (int fd : fds) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  stopPipe.readFd = fds[0];
  stopPipe.writeFd = fds[1];
  return true;
}

}  // namespace

StopSignals::StopSignals() {
  if (stopPipe.writeFd >= 0 || !MakePipe()) return;
  active_ = true;
  for (int i = 0; i < kCaughtCount; ++i) {
    struct sigaction current {};
    if (sigaction(kCaught[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    // Interrupted waits (waitpid, a read) carry on; the pipe wakes the key wait.
    sa.sa_flags = SA_RESTART;
    stopPipe.installed[i] = sigaction(kCaught[i], &sa, &stopPipe.previous[i]) == 0;
  }
}

StopSignals::~StopSignals() {
  if (!active_) return;
  for (int i = 0; i < kCaughtCount; ++i) {
    if (stopPipe.installed[i]) sigaction(kCaught[i], &stopPipe.previous[i], nullptr);
    stopPipe.installed[i] = false;
  }
  ::close(stopPipe.readFd);
  ::close(stopPipe.writeFd);
  stopPipe.readFd = stopPipe.writeFd = -1;
}

int StopSignals::WakeFd() const { return active_ ? stopPipe.readFd : -1; }

}  // namespace tw
