#pragma once
// Work the user need not wait for (removing a closed packet's files), done by
// a thread of its own while the program goes on.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace tw {

class BackgroundTasks {
 public:
  BackgroundTasks() = default;
  BackgroundTasks(const BackgroundTasks&) = delete;
  BackgroundTasks& operator=(const BackgroundTasks&) = delete;
  // Does not wait: work still going on when the program ends stops with it,
  // and what it left is for the next start to finish.
  ~BackgroundTasks();

  // Runs work in a thread at the lowest priority. work must touch nothing
  // but what it was given (no state of the program, no screen) and only
  // make system calls on it; it must not throw. False when no thread could
  // be made; the caller then does the work itself.
  bool Start(std::function<void()> work);

  // Waits until every task started so far has ended.
  void WaitAll();

 private:
  struct Task {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Task> tasks_;
};

}  // namespace tw
