// Background tasks: the work runs in a thread of its own at the lowest
// priority with every signal left to the main thread; WaitAll waits for it,
// and the end of the owner does not.
#include "host/background_tasks.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <memory>

namespace tw {
namespace {

TEST(BackgroundTasksTest, TheWorkRunsAtTheLowestPriorityAndWaitAllWaitsForIt) {
  const int own = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  BackgroundTasks tasks;
  auto priority = std::make_shared<std::atomic<int>>(-100);
  auto ran = std::make_shared<std::atomic<int>>(0);
  auto blocked = std::make_shared<std::atomic<bool>>(false);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(tasks.Start([priority, ran, blocked] {
      sigset_t mask;
      pthread_sigmask(SIG_SETMASK, nullptr, &mask);
      blocked->store(sigismember(&mask, SIGTERM) == 1 && sigismember(&mask, SIGHUP) == 1);
      usleep(20000);  // still at work when WaitAll begins
      priority->store(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())));
      ++*ran;
    }));
  }
  tasks.WaitAll();
  EXPECT_EQ(ran->load(), 3);
  EXPECT_EQ(priority->load(), 19);
  EXPECT_TRUE(blocked->load()) << "signals are the main thread's";
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  EXPECT_EQ(sigismember(&mask, SIGTERM), 0);
  EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), own) << "this thread keeps its own";
}

TEST(BackgroundTasksTest, TheOwnersEndDoesNotWaitForWorkStillGoingOn) {
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  auto finished = std::make_shared<std::atomic<bool>>(false);
  {
    BackgroundTasks tasks;
    const int wait = go[0];
    ASSERT_TRUE(tasks.Start([wait, finished] {
      char c;
      (void)!read(wait, &c, 1);  // until the test lets it go
      finished->store(true);
    }));
  }
  EXPECT_FALSE(finished->load()) << "the owner ended before the work did";
  ASSERT_EQ(write(go[1], "x", 1), 1);
  for (int i = 0; i < 500 && !finished->load(); ++i) usleep(10000);
  EXPECT_TRUE(finished->load());
  close(go[0]);
  close(go[1]);
}

}  // namespace
}  // namespace tw
