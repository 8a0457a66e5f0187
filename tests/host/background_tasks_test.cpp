// Background tasks: the work runs in a child of its own that holds only the
// descriptors it is given, so the work drive's lock ends with the program
// however long the child goes on.
#include "host/background_tasks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "host/file_lock.h"
#include "temp_dir.h"

namespace tw {
namespace {

using test::TempDir;

// What the child wrote to the pipe, once every child has ended.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

TEST(BackgroundTasksTest, TheChildHoldsOnlyWhatItIsGivenInASessionOfItsOwn) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const int other = open("/dev/null", O_RDONLY);
  ASSERT_GE(other, 0);
  BackgroundTasks tasks;
  const int out = report[1];
  ASSERT_TRUE(tasks.Start({out}, [out, other] {
    const std::string seen = std::string(fcntl(other, F_GETFD) >= 0 ? "other open" : "other closed") +
                             (fcntl(0, F_GETFD) >= 0 ? ", stdin open" : ", stdin closed") +
                             (getsid(0) == getpid() ? ", own session" : ", shared session");
    (void)!write(out, seen.data(), seen.size());
  }));
  close(report[1]);
  tasks.WaitAll();
  EXPECT_EQ(ReadAll(report[0]), "other closed, stdin closed, own session");
  close(report[0]);
  close(other);
}

TEST(BackgroundTasksTest, ALockOfTheProgramEndsWhileTheChildStillWorks) {
  TempDir dir;
  std::optional<FileLock> lock(std::in_place, dir.path() / "tw$$work.lck");
  ASSERT_EQ(lock->state(), FileLock::State::Held);
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  BackgroundTasks tasks;
  const int wait = go[0];
  ASSERT_TRUE(tasks.Start({wait}, [wait] {
    char c;
    (void)!read(wait, &c, 1);  // until the parent closes its end
  }));
  close(go[0]);
  lock.reset();
  EXPECT_EQ(FileLock(dir.path() / "tw$$work.lck").state(), FileLock::State::Held)
      << "the child must not keep the program's lock";
  close(go[1]);
  tasks.WaitAll();
}

}  // namespace
}  // namespace tw
