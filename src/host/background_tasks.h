#pragma once
// Work the user need not wait for (removing a closed packet's files), done by
// a child process of its own while the program goes on.
#include <functional>
#include <initializer_list>
#include <sys/types.h>
#include <vector>

namespace tw {

class BackgroundTasks {
 public:
  BackgroundTasks() = default;
  BackgroundTasks(const BackgroundTasks&) = delete;
  BackgroundTasks& operator=(const BackgroundTasks&) = delete;
  // Does not wait: a child still at work when the program ends finishes
  // on its own.
  ~BackgroundTasks() = default;

  // Runs work in a child process at the lowest priority, in a session of its
  // own (a Ctrl-C or a closed terminal meant for the program does not stop
  // it halfway), with every descriptor of this process closed but those in
  // keep: above all the work drive's lock, which must not outlive the
  // program. Returns once the child has closed them. work must do nothing
  // but system calls on what it was given. False when no child could be
  // made; the caller then does the work itself.
  bool Start(std::initializer_list<int> keep, const std::function<void()>& work);

  // Waits until every child started so far has ended.
  void WaitAll();

 private:
  // Children not yet waited for; the ended ones are reaped at each Start.
  std::vector<pid_t> children_;
};

}  // namespace tw
