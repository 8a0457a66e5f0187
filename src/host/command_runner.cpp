// Running external programs without a shell line: argv vectors started by
// RunProgram (host_process.h), and the built-ins "cls", "echo" and "type"
// done through the CommandScreen.
#include "host/command_runner.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "host/host_process.h"
#include "text/strings.h"

namespace tw {

namespace fs = std::filesystem;

std::vector<std::string> SplitCommandWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;  // a word has started (it may still be empty: "")
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (i < n) {
    char c = text[i];
    if (isBlank(c)) {
      if (inWord) {
        words.push_back(std::move(word));
        word.clear();
        inWord = false;
      }
      ++i;
    } else if (c == '\'') {
      inWord = true;
      ++i;
      while (i < n && text[i] != '\'') word += text[i++];
      if (i < n) ++i;  // closing quote (an unclosed one runs to the end)
    } else if (c == '"') {
      inWord = true;
      ++i;
      while (i < n && text[i] != '"') {
        if (text[i] == '\\' && i + 1 < n &&
            (text[i + 1] == '"' || text[i + 1] == '\\' || text[i + 1] == '$' ||
             text[i + 1] == '`' || text[i + 1] == '\n')) {
          if (text[i + 1] != '\n') word += text[i + 1];
          i += 2;
        } else {
          word += text[i++];
        }
      }
      if (i < n) ++i;
    } else if (c == '\\') {
      if (i + 1 < n) {
        if (text[i + 1] != '\n') {
          word += text[i + 1];
          inWord = true;
        }
        i += 2;
      } else {
        word += c;  // a lone trailing backslash stays itself
        inWord = true;
        ++i;
      }
    } else {
      word += c;
      inWord = true;
      ++i;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

namespace {

bool IsRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

bool IsExecutable(const fs::path& p) { return ::access(p.c_str(), X_OK) == 0; }

// A file of the current directory by name: the exact case first, then the
// first name that matches without regard to case.
std::optional<fs::path> FindInCurrentDir(std::string_view name) {
  if (IsRegularFile(fs::path(name))) return fs::current_path() / fs::path(name);
  std::error_code ec;
  std::string want = AsciiLowerCopy(name);
  for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
    if (AsciiLowerCopy(it->path().filename().string()) == want && IsRegularFile(it->path()))
      return fs::current_path() / it->path().filename();
  }
  return std::nullopt;
}

bool StartsWithShebang(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  char head[2] = {};
  return in.read(head, 2) && head[0] == '#' && head[1] == '!';
}

// How the found program is started: a script with /bin/sh, anything else
// directly. An executable file with a "#!" line is started directly too, so
// the kernel runs the interpreter it names (for "#!/bin/sh" the same thing).
std::vector<std::string> ProgramArgv(const fs::path& program) {
  bool shebang = StartsWithShebang(program);
  bool script = shebang || EndsWithNoCase(program.filename().string(), ".sh") ||
                EndsWithNoCase(program.filename().string(), ".bat");
  if (script && !(shebang && IsExecutable(program))) return {"/bin/sh", program.string()};
  return {program.string()};
}

// Writes texts on the real terminal (the program's standard output) before
// a program starts; characters outside ASCII become "?".
void PrintEchoed(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) {
    for (char c : t) out += (static_cast<unsigned char>(c) < 128) ? c : '?';
    out += '\n';
  }
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t w = ::write(STDOUT_FILENO, out.data() + done, out.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += static_cast<std::size_t>(w);
  }
}

// Starts argv[0] (a path) with argv in the foreground, the terminal handed
// over to it with the texts of printFirst on it, and waits for it.
CommandResult Spawn(CommandScreen& screen, const std::vector<std::string>& argv, bool discardOutput,
                    const std::vector<std::string>& printFirst = {}) {
  screen.HandOver(screen.clearPending);
  screen.clearPending = false;
  PrintEchoed(printFirst);
  ProgramOptions options;
  options.discardOutput = discardOutput;
  options.foreground = true;
  const ProgramExit exit = RunProgram(argv, options);
  screen.TakeBack();
  return {exit.started, exit.exitCode};
}

// Starts argv[0] (a path) away from the terminal while the screen stays
// shown, and waits for it.
CommandResult SpawnWithoutTerminal(CommandScreen& screen, const std::vector<std::string>& argv) {
  screen.ShowNow();
  ProgramOptions options;
  options.discardInput = true;
  options.discardOutput = true;
  options.noTerminal = true;
  const ProgramExit exit = RunProgram(argv, options);
  return {exit.started, exit.exitCode};
}

CommandResult InteractiveShell(CommandScreen& screen) {
  fs::path shell = "/bin/sh";
  if (const char* env = std::getenv("SHELL"); env && *env) {
    if (auto found = FindProgram(env); found && IsExecutable(*found)) shell = *found;
  }
  return Spawn(screen, {shell.string()}, false, screen.echoedSinceClear);
}

CommandResult Cls(CommandScreen& screen) {
  screen.ClearForCommand();
  screen.echoedSinceClear.clear();
  screen.clearPending = true;
  return {true, 0};
}

CommandResult Echo(CommandScreen& screen, std::string_view text) {
  screen.Echo(text);
  screen.echoedSinceClear.emplace_back(text);
  return {true, 0};
}

// "type": a file that cannot be found or is no regular file shows nothing.
CommandResult Type(const PathTranslator& translate, CommandScreen& screen, std::string_view dosName) {
  if (dosName.empty()) return {true, 1};
  auto host = translate(dosName);
  if (!host || !IsRegularFile(*host)) return {true, 1};
  screen.TypeFile(*host);
  return {true, 0};
}

}  // namespace

std::optional<fs::path> FindProgram(std::string_view word) {
  if (word.empty()) return std::nullopt;
  std::string lower = AsciiLowerCopy(word);
  if (lower == "terminal.bat" || lower == "makecfg.exe") {
    std::vector<std::string_view> names;
    if (lower == "terminal.bat")
      names = {word, "terminal.sh", "terminal"};
    else
      names = {word, "makecfg"};
    for (std::string_view name : names)
      if (auto found = FindInCurrentDir(name)) return found;
    return std::nullopt;
  }
  if (word.find('/') != std::string_view::npos) {
    fs::path p(word);
    if (IsRegularFile(p)) return p.is_absolute() ? p : fs::current_path() / p;
    return std::nullopt;
  }
  return FindOnPath(word);
}

CommandResult RunCommandLineWith(const PathTranslator& translate, CommandScreen& screen,
                                 const CommandLine& line) {
  std::vector<std::string> words = SplitCommandWords(line.command);
  if (words.empty()) {
    if (!line.paths.empty()) return {};
    return InteractiveShell(screen);
  }
  std::string first = AsciiLowerCopy(words[0]);
  if (first == "cls") return Cls(screen);
  if (first == "echo") {
    std::string text;
    for (std::size_t i = 1; i < words.size(); ++i) text += (i > 1 ? " " : "") + words[i];
    for (const std::string& p : line.paths) text += (text.empty() ? "" : " ") + p;
    return Echo(screen, text);
  }
  if (first == "type") {
    std::string_view target = !line.paths.empty() ? std::string_view(line.paths[0])
                              : words.size() > 1  ? std::string_view(words[1])
                                                  : std::string_view();
    return Type(translate, screen, target);
  }

  auto program = FindProgram(words[0]);
  if (!program) return {};
  std::vector<std::string> argv = ProgramArgv(*program);
  argv.insert(argv.end(), words.begin() + 1, words.end());
  for (const std::string& dosPath : line.paths) {
    auto host = translate(dosPath);
    if (!host) return {};
    argv.push_back(host->string());
  }
  if (line.withoutTerminal) return SpawnWithoutTerminal(screen, argv);
  return Spawn(screen, argv, line.discardOutput);
}

CommandResult RunCommandTextWith(const PathTranslator& translate, CommandScreen& screen,
                                 std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t begin = 0;
  while (begin < text.size() && blank(text[begin])) ++begin;
  std::string_view rest = text.substr(begin);
  if (rest.empty()) return InteractiveShell(screen);

  std::size_t wordEnd = 0;
  while (wordEnd < rest.size() && !blank(rest[wordEnd])) ++wordEnd;
  std::string first = AsciiLowerCopy(rest.substr(0, wordEnd));
  std::string_view after = rest.substr(wordEnd);

  if (first == "cls") return Cls(screen);
  if (first == "echo") {
    // DOS echo: everything after the one delimiter that follows the word.
    return Echo(screen, after.empty() ? after : after.substr(1));
  }
  if (first == "type") {
    std::size_t a = 0, b = after.size();
    while (a < b && blank(after[a])) ++a;
    while (b > a && blank(after[b - 1])) --b;
    std::string_view name = after.substr(a, b - a);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
      name = name.substr(1, name.size() - 2);
    return Type(translate, screen, name);
  }

  // A plain command; a last word ">nul" means its output is discarded.
  CommandLine line;
  std::size_t end = rest.size();
  while (end > 0 && blank(rest[end - 1])) --end;
  if (end > 5 && blank(rest[end - 5]) && AsciiLowerCopy(rest.substr(end - 4, 4)) == ">nul") {
    end -= 4;
    line.discardOutput = true;
  }
  line.command = std::string(rest.substr(0, end));
  return RunCommandLineWith(translate, screen, line);
}

}  // namespace tw
