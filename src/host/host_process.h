#pragma once
// The program's one way to reach the host's programs: the PATH search, running
// a program from an argv and waiting for it, and the printer, which is a
// program too.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// The directories searched when PATH is unset.
inline constexpr std::string_view kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

// The executable regular file called name in the first PATH directory that
// holds one, or nullopt. PATH unset searches kDefaultSearchPath. An empty
// entry (a leading, doubled or trailing ":", or PATH set but empty) stands for
// the current directory, as POSIX reads it, and gives an absolute path; other
// entries are used as written. An empty name or one with a "/" is not
// searched for.
std::optional<std::filesystem::path> FindOnPath(std::string_view name);

struct ProgramOptions {
  // Standard input from /dev/null instead of this process's own.
  bool discardInput = false;
  // Standard output and standard error to /dev/null.
  bool discardOutput = false;
  // The program has the terminal: it starts with an empty signal mask and its
  // signals in their default state, and while it runs this process ignores
  // Ctrl-C and Ctrl-\ (as system() does), so that they reach the program only.
  // Otherwise the program inherits both as they are.
  bool foreground = false;
  // The program gets no controlling terminal (it starts a session of its
  // own), so it can not open /dev/tty and read or draw on this program's
  // terminal; like a foreground program it starts with an empty signal mask
  // and its signals (SIGPIPE above all) in their default state.
  bool noTerminal = false;
  // The largest file the program may write (RLIMIT_FSIZE), when set.
  std::optional<std::uint64_t> fileSizeLimit;
};

struct ProgramExit {
  bool started = false;  // the program could be started
  int exitCode = -1;     // its exit status; 128 + the number of a signal that ended it
  bool stopped = false;  // RunProgramReading's consume stopped it
};

// Starts argv[0], a path that is not searched for, with argv as its
// arguments, waits for it to end and reports how it ended.
ProgramExit RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {});

// Runs argv as RunProgram does, with the program's standard output read
// through a pipe and handed to consume piece by piece (discardOutput then
// concerns standard error only). When consume returns false the program is
// killed at once and nothing more is read: a program whose output is being
// counted against a limit stops at the limit, not when it is done.
ProgramExit RunProgramReading(const std::vector<std::string>& argv, const ProgramOptions& options,
                              const std::function<bool(std::string_view)>& consume);

// The file this program was started from, as the host names it.
std::optional<std::filesystem::path> OwnExecutable();

// The printer command: TARNWICK_PRINTER, or "lpr" when that is unset or empty.
std::string PrinterCommand();
// Whether the printer can be started: the first word of the printer command
// (split as commands are) names an executable regular file, as a path when it
// holds a "/", else on PATH.
bool PrinterProgramReady();

}  // namespace tw
