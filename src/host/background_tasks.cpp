#include "host/background_tasks.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <system_error>
#include <utility>

namespace tw {

BackgroundTasks::~BackgroundTasks() {
  for (Task& task : tasks_) {
    if (task.done->load()) {
      task.thread.join();
    } else {
      task.thread.detach();
    }
  }
}

bool BackgroundTasks::Start(std::function<void()> work) {
  // Those that have ended are let go of.
  std::erase_if(tasks_, [](Task& task) {
    if (!task.done->load()) return false;
    task.thread.join();
    return true;
  });
  auto done = std::make_shared<std::atomic<bool>>(false);
  // Signals stay the main thread's: the thread starts with them all blocked.
  sigset_t all;
  sigset_t saved;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &saved);
  struct RestoreMask {
    const sigset_t& saved;
    ~RestoreMask() { pthread_sigmask(SIG_SETMASK, &saved, nullptr); }
  } restore{saved};
  try {
    std::thread thread([work = std::move(work), done] {
      // Linux gives each thread a priority of its own.
      setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
      work();
      done->store(true);
    });
    tasks_.push_back({std::move(thread), std::move(done)});
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void BackgroundTasks::WaitAll() {
  for (Task& task : tasks_) task.thread.join();
  tasks_.clear();
}

}  // namespace tw
