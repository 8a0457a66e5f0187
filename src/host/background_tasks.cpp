#include "host/background_tasks.h"

#include <linux/close_range.h>
#include <sys/resource.h>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace tw {

namespace {

// Closes every descriptor but those in keep.
void CloseAllBut(std::vector<int> keep) {
  std::sort(keep.begin(), keep.end());
  unsigned first = 0;
  for (int fd : keep) {
    if (fd < 0 || static_cast<unsigned>(fd) < first) continue;
    if (static_cast<unsigned>(fd) > first) close_range(first, static_cast<unsigned>(fd) - 1, 0);
    first = static_cast<unsigned>(fd) + 1;
  }
  close_range(first, UINT_MAX, 0);
}

}  // namespace

bool BackgroundTasks::Start(std::initializer_list<int> keep, const std::function<void()>& work) {
  std::erase_if(children_, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
  std::vector<int> kept(keep);
  // Start returns once the child has closed what it must not hold: the
  // pipe's end reads nothing but its end when the child's copy is closed.
  int closed[2];
  if (pipe2(closed, O_CLOEXEC) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) {
    close(closed[0]);
    close(closed[1]);
    return false;
  }
  if (pid == 0) {
    // The program's signal handlers write to descriptors the child closes.
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setsid();
    setpriority(PRIO_PROCESS, 0, 19);
    CloseAllBut(std::move(kept));
    work();
    _exit(0);
  }
  close(closed[1]);
  char byte;
  while (read(closed[0], &byte, 1) < 0 && errno == EINTR) {
  }
  close(closed[0]);
  children_.push_back(pid);
  return true;
}

void BackgroundTasks::WaitAll() {
  for (pid_t child : children_)
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  children_.clear();
}

}  // namespace tw
