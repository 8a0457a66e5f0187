// Host programs: the PATH search, posix_spawn and waitpid, and the printer.
#include "host/host_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/command_runner.h"

extern char** environ;

namespace tw {

namespace fs = std::filesystem;

namespace {

bool IsProgramFile(const fs::path& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Signals a foreground program gets back in their default state (an ignored
// signal would stay ignored across exec).
constexpr int kDefaultSignals[] = {SIGINT,  SIGQUIT, SIGPIPE, SIGCHLD, SIGTSTP, SIGTTIN,
                                   SIGTTOU, SIGHUP,  SIGTERM, SIGALRM, SIGWINCH};

// posix_spawn's settings for one start, released with the object.
class SpawnSettings {
 public:
  SpawnSettings() {
    actionsReady_ = posix_spawn_file_actions_init(&actions_) == 0;
    attrReady_ = posix_spawnattr_init(&attr_) == 0;
  }
  ~SpawnSettings() {
    if (actionsReady_) posix_spawn_file_actions_destroy(&actions_);
    if (attrReady_) posix_spawnattr_destroy(&attr_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  bool Ready() const { return actionsReady_ && attrReady_; }
  posix_spawn_file_actions_t* Actions() { return &actions_; }
  posix_spawnattr_t* Attr() { return &attr_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
  bool actionsReady_ = false;
  bool attrReady_ = false;
};

// Lowers this process's soft file size limit while a program is started, so
// that the program inherits it: posix_spawn has no way to set a limit in the
// child alone. The limit is put back when the object goes, right after the
// start, before this process writes anything. A limit above the hard limit
// cannot be set and is left out, as setrlimit in the child would have failed.
class InheritedFileSizeLimit {
 public:
  explicit InheritedFileSizeLimit(std::optional<std::uint64_t> bytes) {
    if (!bytes || getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
    const auto wanted = static_cast<rlim_t>(*bytes);
    if (wanted > saved_.rlim_max) return;
    rlimit lowered{wanted, saved_.rlim_max};
    changed_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~InheritedFileSizeLimit() {
    if (changed_) setrlimit(RLIMIT_FSIZE, &saved_);
  }
  InheritedFileSizeLimit(const InheritedFileSizeLimit&) = delete;
  InheritedFileSizeLimit& operator=(const InheritedFileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  bool changed_ = false;
};

// Ctrl-C and Ctrl-\ ignored by this process while a foreground program runs.
class InterruptsIgnored {
 public:
  explicit InterruptsIgnored(bool active) : active_(active) {
    if (!active_) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt_);
    sigaction(SIGQUIT, &ignore, &oldQuit_);
  }
  ~InterruptsIgnored() {
    if (!active_) return;
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGQUIT, &oldQuit_, nullptr);
  }
  InterruptsIgnored(const InterruptsIgnored&) = delete;
  InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

 private:
  bool active_;
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
};

}  // namespace

std::optional<fs::path> FindOnPath(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  const char* env = std::getenv("PATH");
  const std::string_view path = env ? std::string_view(env) : kDefaultSearchPath;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t colon = path.find(':', start);
    if (colon == std::string_view::npos) colon = path.size();
    const std::string_view dir = path.substr(start, colon - start);
    std::error_code ec;
    const fs::path candidate = dir.empty() ? fs::current_path(ec) / name : fs::path(dir) / name;
    if (!ec && IsProgramFile(candidate)) return candidate;
    start = colon + 1;
  }
  return std::nullopt;
}

namespace {

// Starts argv[0] with the options; outputFd, when not negative, becomes the
// program's standard output. Returns the process id, or -1.
pid_t StartProgram(const std::vector<std::string>& argv, const ProgramOptions& options, int outputFd) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  SpawnSettings settings;
  if (!settings.Ready()) return -1;
  if (options.discardInput)
    posix_spawn_file_actions_addopen(settings.Actions(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (outputFd >= 0) {
    posix_spawn_file_actions_adddup2(settings.Actions(), outputFd, STDOUT_FILENO);
    if (options.discardOutput)
      posix_spawn_file_actions_addopen(settings.Actions(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  } else if (options.discardOutput) {
    posix_spawn_file_actions_addopen(settings.Actions(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(settings.Actions(), STDOUT_FILENO, STDERR_FILENO);
  }
  short flags = 0;
  // A program of its own session gets its signals back in their default
  // state as well: one that inherited an ignored SIGPIPE would go on writing
  // into a pipe nobody reads.
  if (options.foreground || options.noTerminal) {
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : kDefaultSignals) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(settings.Attr(), &none);
    posix_spawnattr_setsigdefault(settings.Attr(), &defaults);
    flags |= POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  }
  if (options.noTerminal) flags |= POSIX_SPAWN_SETSID;
  if (flags != 0) posix_spawnattr_setflags(settings.Attr(), flags);

  pid_t pid = -1;
  InheritedFileSizeLimit limit(options.fileSizeLimit);
  if (posix_spawn(&pid, args[0], settings.Actions(), settings.Attr(), args.data(), environ) != 0) return -1;
  return pid;
}

// Waits for the program to end and fills in how it ended.
void WaitForProgram(pid_t pid, ProgramExit& result) {
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  if (got == pid) {
    if (WIFEXITED(status))
      result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
      result.exitCode = 128 + WTERMSIG(status);
  }
}

}  // namespace

ProgramExit RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options) {
  ProgramExit result;
  InterruptsIgnored interrupts(options.foreground);
  const pid_t pid = StartProgram(argv, options, -1);
  if (pid < 0) return result;
  result.started = true;
  WaitForProgram(pid, result);
  return result;
}

ProgramExit RunProgramReading(const std::vector<std::string>& argv, const ProgramOptions& options,
                              const std::function<bool(std::string_view)>& consume) {
  ProgramExit result;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return result;
  InterruptsIgnored interrupts(options.foreground);
  const pid_t pid = StartProgram(argv, options, fds[1]);
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return result;
  }
  result.started = true;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (!consume(std::string_view(buffer, static_cast<std::size_t>(n)))) {
      // A program of its own session leads its own process group: whatever
      // it started goes with it.
      kill(options.noTerminal ? -pid : pid, SIGKILL);
      result.stopped = true;
      break;
    }
  }
  close(fds[0]);
  WaitForProgram(pid, result);
  return result;
}

std::string PrinterCommand() {
  const char* command = std::getenv("TARNWICK_PRINTER");
  return command && *command ? command : "lpr";
}

bool PrinterProgramReady() {
  const std::vector<std::string> words = SplitCommandWords(PrinterCommand());
  if (words.empty() || words[0].empty()) return false;
  if (words[0].find('/') != std::string::npos) return IsProgramFile(words[0]);
  return FindOnPath(words[0]).has_value();
}

std::optional<std::filesystem::path> OwnExecutable() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return exe;
}

}  // namespace tw
