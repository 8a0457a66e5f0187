// The host process service: the PATH search, running a program and how it
// ended, what the program inherits, and the printer rule.
#include "host/host_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scoped_env.h"
#include "temp_dir.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempDir;

// The working directory for one scope.
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~ScopedCurrentDir() { fs::current_path(saved_); }
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

 private:
  fs::path saved_;
};

class HostProcessTest : public ::testing::Test {
 protected:
  fs::path Script(std::string_view name, std::string_view body, bool executable = true) {
    fs::path p = dir_.Write(name, body);
    fs::permissions(p, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    return p;
  }
  // Runs a script that writes what it sees into the file named by its
  // argument, a fresh "seen.out", and returns what it wrote.
  std::string Seen(std::string_view body, const ProgramOptions& options) {
    const fs::path script = Script("bin/seen.sh", "#!/bin/sh\n" + std::string(body));
    const std::string out = (dir_.path() / "seen.out").string();
    fs::remove(out);
    const ProgramExit exit = RunProgram({script.string(), out}, options);
    EXPECT_TRUE(exit.started);
    EXPECT_EQ(exit.exitCode, 0);
    return dir_.Read("seen.out");
  }

  TempDir dir_;
};

TEST_F(HostProcessTest, FindOnPathSearchesTheEntriesInOrder) {
  Script("bin/tw-probe", "#!/bin/sh\n");
  Script("other/tw-probe", "#!/bin/sh\n");
  Script("bin/tw-plain", "not executable\n", false);
  fs::create_directories(dir_.path() / "bin/tw-folder");
  fs::create_directories(dir_.path() / "empty");
  const std::string bin = (dir_.path() / "bin").string();
  const std::string other = (dir_.path() / "other").string();
  ScopedCurrentDir here(dir_.path() / "bin");
  const fs::path inCurrentDir = fs::current_path() / "tw-probe";

  struct Case {
    std::optional<std::string> path;  // PATH; nullopt: unset
    std::string name;
    std::optional<fs::path> found;
  };
  const Case cases[] = {
      {bin, "tw-probe", dir_.path() / "bin/tw-probe"},
      {"/no/such/dir:" + other + ":" + bin, "tw-probe", dir_.path() / "other/tw-probe"},
      {bin + ":" + other, "tw-probe", dir_.path() / "bin/tw-probe"},
      {other, "tw-missing", std::nullopt},
      // A file that is not executable and a directory are no programs.
      {bin, "tw-plain", std::nullopt},
      {bin, "tw-folder", std::nullopt},
      // Names that are not searched for.
      {bin, "", std::nullopt},
      {dir_.path().string(), "bin/tw-probe", std::nullopt},
      // Empty entries are the current directory, wherever they stand.
      {"", "tw-probe", inCurrentDir},
      {":" + other, "tw-probe", inCurrentDir},
      {"/no/such/dir::" + other, "tw-probe", inCurrentDir},
      {"/no/such/dir:", "tw-probe", inCurrentDir},
      {(dir_.path() / "empty").string(), "tw-probe", std::nullopt},
      // Unset: the default directories, which do not include the current one.
      {std::nullopt, "tw-probe", std::nullopt},
  };
  ScopedEnv path("PATH", std::nullopt);
  for (const Case& c : cases) {
    path.Set(c.path);
    EXPECT_EQ(FindOnPath(c.name), c.found) << (c.path ? *c.path : "(unset)") << " " << c.name;
  }

  path.Set(std::nullopt);
  const std::optional<fs::path> sh = FindOnPath("sh");
  ASSERT_TRUE(sh.has_value());
  const std::string defaults = ":" + std::string(kDefaultSearchPath) + ":";
  EXPECT_NE(defaults.find(":" + sh->parent_path().string() + ":"), std::string::npos) << *sh;
}

TEST_F(HostProcessTest, RunProgramReportsHowTheProgramEnded) {
  struct Case {
    std::string body;
    bool started;
    int exitCode;
  };
  const Case cases[] = {
      {"exit 0\n", true, 0},
      {"exit 3\n", true, 3},
      {"kill -TERM $$\n", true, 128 + SIGTERM},
  };
  for (const Case& c : cases) {
    const fs::path script = Script("bin/end.sh", "#!/bin/sh\n" + c.body);
    const ProgramExit exit = RunProgram({script.string()});
    EXPECT_EQ(exit.started, c.started) << c.body;
    EXPECT_EQ(exit.exitCode, c.exitCode) << c.body;
  }
  // Nothing to start: not started, no exit code.
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{}, std::vector<std::string>{(dir_.path() / "no-such-program").string()},
        std::vector<std::string>{Script("bin/plain", "exit 0\n", false).string()}}) {
    const ProgramExit exit = RunProgram(argv);
    EXPECT_FALSE(exit.started) << (argv.empty() ? "(empty)" : argv[0]);
    EXPECT_EQ(exit.exitCode, -1);
  }
}

TEST_F(HostProcessTest, ArgumentsReachTheProgramAsGiven) {
  const fs::path script =
      Script("bin/args.sh", "#!/bin/sh\nout=$1; shift\nprintf '[%s]\\n' \"$@\" > \"$out\"\n");
  const std::string out = (dir_.path() / "args.out").string();
  EXPECT_TRUE(RunProgram({script.string(), out, "a b", "$(id)", "*", ""}).started);
  EXPECT_EQ(dir_.Read("args.out"), "[a b]\n[$(id)]\n[*]\n[]\n");
}

TEST_F(HostProcessTest, DiscardedStreamsGoToDevNull) {
  // This process's standard input is a file of its own while the programs run.
  const fs::path input = dir_.Write("input.txt", "");
  const int savedInput = dup(STDIN_FILENO);
  const int inputFd = open(input.c_str(), O_RDONLY);
  ASSERT_GE(inputFd, 0);
  dup2(inputFd, STDIN_FILENO);
  close(inputFd);

  // The program writes where its three streams lead, then on two of them.
  const std::string body =
      "in=$(readlink /proc/$$/fd/0) out=$(readlink /proc/$$/fd/1) err=$(readlink /proc/$$/fd/2)\n"
      "printf '%s\\n' \"$in\" \"$out\" \"$err\" > \"$1\"\n"
      "echo OUT\necho ERR >&2\n";
  struct Case {
    bool discardInput;
    bool discardOutput;
  };
  for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    ProgramOptions options;
    options.discardInput = c.discardInput;
    options.discardOutput = c.discardOutput;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::string ownOutput = fs::read_symlink("/proc/self/fd/1").string();
    const std::string ownError = fs::read_symlink("/proc/self/fd/2").string();
    const std::string seen = Seen(body, options);
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string printedError = testing::internal::GetCapturedStderr();
    const std::string label = std::to_string(c.discardInput) + std::to_string(c.discardOutput);
    EXPECT_EQ(seen, (c.discardInput ? "/dev/null" : input.string()) + "\n" +
                        (c.discardOutput ? "/dev/null\n/dev/null\n" : ownOutput + "\n" + ownError + "\n"))
        << label;
    EXPECT_EQ(printed, c.discardOutput ? "" : "OUT\n") << label;
    EXPECT_EQ(printedError, c.discardOutput ? "" : "ERR\n") << label;
  }
  dup2(savedInput, STDIN_FILENO);
  close(savedInput);
}

// A program without the terminal leads a session of its own: no controlling
// terminal it could open as /dev/tty. Others stay in this process's session.
TEST_F(HostProcessTest, ProgramWithoutTerminalHasASessionOfItsOwn) {
  const std::string body =
      "read -r pid comm state ppid group session rest < /proc/$$/stat\n"
      "if [ \"$session\" = \"$$\" ]; then echo own; else echo shared; fi > \"$1\"\n";
  ProgramOptions detached;
  detached.noTerminal = true;
  EXPECT_EQ(Seen(body, detached), "own\n");
  EXPECT_EQ(Seen(body, {}), "shared\n");
}

// A program without the terminal starts with SIGPIPE in its default state
// even when this process ignores it: otherwise a writer into a pipe that is
// no longer read would go on writing.
TEST_F(HostProcessTest, ProgramWithoutTerminalGetsSigpipeBack) {
  const std::string body = "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status > \"$1\"\n";
  auto ignoresPipe = [](const std::string& mask) { return (std::stoull(mask, nullptr, 16) >> (SIGPIPE - 1)) & 1; };
  struct sigaction ignore {}, saved{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &saved);
  ProgramOptions detached;
  detached.noTerminal = true;
  const std::string withoutTerminal = Seen(body, detached);
  const std::string inherited = Seen(body, {});
  sigaction(SIGPIPE, &saved, nullptr);
  EXPECT_FALSE(ignoresPipe(withoutTerminal));
  EXPECT_TRUE(ignoresPipe(inherited));
}

// The output comes piece by piece while the program runs; a consumer that
// has had enough stops the program there, and with it what it started.
TEST_F(HostProcessTest, ReadingTheOutputCanStopTheProgram) {
  // Told "slow", it leaves a writer in the background and waits a second
  // before its second line.
  const fs::path script = Script("bin/talk.sh",
                                 "#!/bin/sh\necho one\n"
                                 "if [ \"$2\" = slow ]; then (sleep 1; echo late > \"$1\") & sleep 1; fi\n"
                                 "echo two\nwait\n");
  const std::string late = (dir_.path() / "late").string();
  ProgramOptions options;
  options.noTerminal = true;

  std::string all;
  ProgramExit whole = RunProgramReading({script.string(), "/dev/null", "quick"}, options, [&](std::string_view piece) {
    all += piece;
    return true;
  });
  EXPECT_TRUE(whole.started);
  EXPECT_FALSE(whole.stopped);
  EXPECT_EQ(whole.exitCode, 0);
  EXPECT_EQ(all, "one\ntwo\n");

  std::string first;
  ProgramExit stopped = RunProgramReading({script.string(), late, "slow"}, options, [&](std::string_view piece) {
    first += piece;
    return false;
  });
  EXPECT_TRUE(stopped.started);
  EXPECT_TRUE(stopped.stopped);
  EXPECT_EQ(stopped.exitCode, 128 + SIGKILL);
  EXPECT_EQ(first, "one\n");
  sleep(2);  // time enough for a background writer that survived
  EXPECT_FALSE(fs::exists(late));
}

TEST_F(HostProcessTest, FileSizeLimitHoldsForTheProgramOnly) {
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  if (before.rlim_max != RLIM_INFINITY && before.rlim_max < 8192) GTEST_SKIP() << "file size limit too low";
  ProgramOptions limited;
  limited.fileSizeLimit = 8192;
  // ulimit -f counts blocks of 512 bytes.
  EXPECT_EQ(Seen("ulimit -f > \"$1\"\n", limited), "16\n");
  rlimit after{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &after), 0);
  EXPECT_EQ(after.rlim_cur, before.rlim_cur);
  EXPECT_EQ(after.rlim_max, before.rlim_max);

  const std::string inherited = Seen("ulimit -f > \"$1\"\n", {});
  EXPECT_EQ(inherited,
            before.rlim_cur == RLIM_INFINITY ? "unlimited\n" : std::to_string(before.rlim_cur / 512) + "\n");
}

TEST_F(HostProcessTest, ForegroundProgramGetsDefaultSignalsAndTheInterrupts) {
  // The program writes the mask of its ignored signals; SIGINT is bit 1.
  const std::string body = "sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status > \"$1\"\n";
  auto ignoresInterrupt = [](const std::string& mask) {
    return (std::stoull(mask, nullptr, 16) >> (SIGINT - 1)) & 1;
  };
  struct sigaction ignore {}, saved{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &saved);

  ProgramOptions foreground;
  foreground.foreground = true;
  EXPECT_FALSE(ignoresInterrupt(Seen(body, foreground)));
  EXPECT_TRUE(ignoresInterrupt(Seen(body, {})));

  // While a foreground program runs this process ignores Ctrl-C; afterwards
  // the handling it had is back.
  static volatile sig_atomic_t caught = 0;
  struct sigaction count {};
  count.sa_handler = [](int) { caught = caught + 1; };
  sigemptyset(&count.sa_mask);
  sigaction(SIGINT, &count, nullptr);
  EXPECT_EQ(Seen("kill -INT $PPID\n: > \"$1\"\n", foreground), "");
  EXPECT_EQ(caught, 0);
  raise(SIGINT);
  EXPECT_EQ(caught, 1);
  sigaction(SIGINT, &saved, nullptr);
}

TEST_F(HostProcessTest, PrinterIsTheCommandNamedByTheEnvironment) {
  const fs::path printer = Script("bin/tw printer", "#!/bin/sh\n");
  Script("lpr-dir/lpr", "#!/bin/sh\n");
  fs::create_directories(dir_.path() / "empty");
  const std::string withLpr = (dir_.path() / "lpr-dir").string();
  const std::string withoutLpr = (dir_.path() / "empty").string();

  struct Case {
    std::optional<std::string> printer;  // TARNWICK_PRINTER; nullopt: unset
    std::string path;
    std::string command;
    bool ready;
  };
  const Case cases[] = {
      // Unset and empty both mean "lpr", found on PATH or not.
      {std::nullopt, withLpr, "lpr", true},
      {std::nullopt, withoutLpr, "lpr", false},
      {"", withLpr, "lpr", true},
      {"", withoutLpr, "lpr", false},
      // A set command: its first word, quotes honoured, is the program.
      {"'" + printer.string() + "' -P lp", withoutLpr, "'" + printer.string() + "' -P lp", true},
      {"lpr -P lp", withLpr, "lpr -P lp", true},
      {"/no/such/printer -P lp", withLpr, "/no/such/printer -P lp", false},
      {"no-such-printer-program", withLpr, "no-such-printer-program", false},
      {"   ", withLpr, "   ", false},
  };
  ScopedEnv path("PATH", std::nullopt);
  ScopedEnv command("TARNWICK_PRINTER", std::nullopt);
  for (const Case& c : cases) {
    path.Set(c.path);
    command.Set(c.printer);
    const std::string label = (c.printer ? "'" + *c.printer + "'" : "(unset)") + " on " + c.path;
    EXPECT_EQ(PrinterCommand(), c.command) << label;
    EXPECT_EQ(PrinterProgramReady(), c.ready) << label;
  }
}

}  // namespace
}  // namespace tw
