// Host programs: the PATH search, posix_spawn and waitpid, and the printer.
#include "console/host_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "console/run_command.h"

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

ProgramExit RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options) {
  ProgramExit result;
  if (argv.empty()) return result;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  SpawnSettings settings;
  if (!settings.Ready()) return result;
  if (options.discardInput)
    posix_spawn_file_actions_addopen(settings.Actions(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (options.discardOutput) {
    posix_spawn_file_actions_addopen(settings.Actions(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(settings.Actions(), STDOUT_FILENO, STDERR_FILENO);
  }
  short flags = 0;
  if (options.foreground) {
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

  InterruptsIgnored interrupts(options.foreground);
  pid_t pid = -1;
  int rc = 0;
  {
    InheritedFileSizeLimit limit(options.fileSizeLimit);
    rc = posix_spawn(&pid, args[0], settings.Actions(), settings.Attr(), args.data(), environ);
  }
  if (rc != 0) return result;
  result.started = true;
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

}  // namespace tw
