#pragma once
// Running external programs. No command text ever reaches a shell: a
// configured command is split into words (quotes honoured) and the program's
// own arguments are appended as separate argv entries, translated to host paths.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

// What running a command needs from the screen.
class CommandScreen {
 public:
  virtual ~CommandScreen() = default;
  virtual void ClearForCommand() = 0;                               // "cls"
  virtual void TypeFile(const std::filesystem::path& hostFile) = 0;  // "type FILE": ANSI display
  virtual void Echo(std::string_view text) = 0;                     // "echo TEXT"
  // The terminal goes to an external program, cleared with clearTerminal.
  virtual void HandOver(bool clearTerminal) = 0;
  virtual void TakeBack() = 0;  // and comes back: repaint everything
  // The screen as drawn reaches the terminal now; it stays there while a
  // program that needs no terminal runs.
  virtual void ShowNow() = 0;

  // The texts of "echo" since the last "cls", kept by RunCommand: the
  // interactive shell prints them on the real terminal before it starts.
  std::vector<std::string> echoedSinceClear;
  // A "cls" came after the last program that had the terminal: the next one
  // finds the terminal cleared, not showing that program's output.
  bool clearPending = false;
};

struct CommandLine {
  // A configured command or a program name, split into words like a shell would.
  std::string command;
  // DOS paths, each appended as one argument after translation to its host path.
  std::vector<std::string> paths;
  // The " >nul" of the archiver: the program's output goes to /dev/null.
  bool discardOutput = false;
  // A program that needs no terminal (the printer, the archivers): it reads
  // /dev/null, its output goes to /dev/null, it can not reach the terminal,
  // and the program's screen stays shown while it runs.
  bool withoutTerminal = false;
};

struct CommandResult {
  bool started = false;  // the program could be started
  int exitCode = -1;     // its exit status when it ran to the end
};

}  // namespace tw
