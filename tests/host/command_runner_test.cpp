// Running external programs: argv without a shell line, built-ins through the
// CommandScreen, the terminal hand-over, the program lookups. The DOS path
// translation is a small local map here (the DosFiles binding only forwards
// to DosFiles::HostPath).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/command_runner.h"
#include "terminal/console_command_screen.h"
#include "files/dos_files.h"
#include "files/run_command.h"
#include "temp_dir.h"
#include "test_console.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::TestConsole;

// One row of the word-splitting table: the text and the words it must yield.
struct SplitCase {
  std::string text;
  std::vector<std::string> words;
};

// Splitting follows shell quoting without any expansion. Adjacent quoted and unquoted pieces join
// into one word. Inside double quotes a backslash escapes only a quote, so "x\y" keeps its
// backslash. A backslash outside quotes escapes a blank. An unclosed quote runs to the end of the
// text. $, ~, backticks and operators stay literal.
TEST(SplitCommandWords, Table) {
  const SplitCase cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"zip -j -q", {"zip", "-j", "-q"}},
      {"  a   b  ", {"a", "b"}},
      {"'a b' \"c d\"", {"a b", "c d"}},
      {"a'b c'd", {"ab cd"}},
      {"'' \"\"", {"", ""}},
      {"\"a\\\"b\" 'a\\b'", {"a\"b", "a\\b"}},
      {"\"x\\y\"", {"x\\y"}},
      {"a\\ b c", {"a b", "c"}},
      {"$(touch pwned) `id` ; | > *", {"$(touch", "pwned)", "`id`", ";", "|", ">", "*"}},
      {"'unclosed quote", {"unclosed quote"}},
      {"trailing\\", {"trailing\\"}},
      {"\"$HOME\" ~", {"$HOME", "~"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandWords(c.text), c.words) << c.text;
}

// A screen that records what the runner asked of it.
struct RecordingScreen : CommandScreen {
  std::vector<std::string> calls;
  void ClearForCommand() override { calls.push_back("cls"); }
  void TypeFile(const fs::path& f) override { calls.push_back("type " + f.string()); }
  void Echo(std::string_view t) override { calls.push_back("echo " + std::string(t)); }
  void HandOver(bool clearTerminal) override { calls.push_back(clearTerminal ? "handover cleared" : "handover"); }
  void TakeBack() override { calls.push_back("takeback"); }
  void ShowNow() override { calls.push_back("show"); }
};

class RunCommandTest : public ::testing::Test {
 protected:
  // The working directory becomes "home" inside the temporary directory, so files a shell might
  // create there can be checked. TearDown puts the old directory back.
  void SetUp() override {
    oldDir_ = fs::current_path();
    fs::create_directories(dir_.path() / "home");
    fs::current_path(dir_.path() / "home");
    // C:\ is the temporary directory; names are used as written.
    translate_ = [this](std::string_view dos) -> std::optional<fs::path> {
      std::string s(dos);
      if (s.size() < 3 || (s.rfind("C:\\", 0) != 0 && s.rfind("c:\\", 0) != 0)) return std::nullopt;
      s = s.substr(3);
      for (char& c : s)
        if (c == '\\') c = '/';
      return dir_.path() / s;
    };
  }
  void TearDown() override { fs::current_path(oldDir_); }

  // Adds the owner and group execute bits unless executable is false, which leaves a plain file
  // for the lookup tests.
  fs::path Script(std::string_view name, std::string_view body, bool executable = true) {
    fs::path p = dir_.Write(name, body);
    if (executable)
      fs::permissions(p, fs::perms::owner_exec | fs::perms::group_exec, fs::perm_options::add);
    return p;
  }
  // A script that writes each argument on a line of its own into the file
  // named by the environment variable ARGV_OUT.
  fs::path ArgvScript() {
    // ": >" empties the output file first, so it holds only the arguments of the latest run.
    return Script("bin/argv.sh",
                  "#!/bin/sh\n: > \"$ARGV_OUT\"\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\" >> "
                  "\"$ARGV_OUT\"; done\n");
  }
  std::string ArgvOut() { return dir_.Read("argv.out"); }

  TempDir dir_;
  fs::path oldDir_;
  PathTranslator translate_;
};

TEST_F(RunCommandTest, ArgumentsArePassedLiterallyNeverToAShell) {
  fs::path script = ArgvScript();
  setenv("ARGV_OUT", (dir_.path() / "argv.out").c_str(), 1);
  RecordingScreen screen;
  CommandLine line;
  // The quoted words arrive whole. The backtick text is unquoted, so it splits at the blank into
  // "`touch" and "pwned2`", and "*" is not expanded.
  line.command = "'" + script.string() + "' '; rm -rf x' '$(touch pwned)' \"a  b\" `touch pwned2` *";
  line.paths = {"C:\\DIR\\$(touch pwned3).TXT", "C:\\name with; blanks&|.zip"};
  CommandResult r = RunCommandLineWith(translate_, screen, line);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0);
  // The translated DOS paths come after the command's own words, each as one argument despite
  // blanks, ';', '&' and '|'.
  std::string expected = "[; rm -rf x]\n[$(touch pwned)]\n[a  b]\n[`touch]\n[pwned2`]\n[*]\n[" +
                         (dir_.path() / "DIR/$(touch pwned3).TXT").string() + "]\n[" +
                         (dir_.path() / "name with; blanks&|.zip").string() + "]\n";
  EXPECT_EQ(ArgvOut(), expected);
  for (const char* name : {"pwned", "pwned2", "pwned3"}) {
    EXPECT_FALSE(fs::exists(dir_.path() / "home" / name)) << name;
    EXPECT_FALSE(fs::exists(dir_.path() / name)) << name;
  }
  // An external program gets one plain hand-over and one take-back.
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"handover", "takeback"}));
}

TEST_F(RunCommandTest, TextFormIsSplitNotInterpreted) {
  fs::path script = ArgvScript();
  setenv("ARGV_OUT", (dir_.path() / "argv.out").c_str(), 1);
  RecordingScreen screen;
  CommandResult r =
      RunCommandTextWith(translate_, screen, script.string() + " x;touch pwned && echo $(id) >nul");
  EXPECT_TRUE(r.started);
  EXPECT_EQ(ArgvOut(), "[x;touch]\n[pwned]\n[&&]\n[echo]\n[$(id)]\n");
  EXPECT_FALSE(fs::exists(dir_.path() / "home" / "pwned"));
}

TEST_F(RunCommandTest, DiscardOutputSendsBothStreamsToDevNull) {
  fs::path script = Script("bin/loud", "#!/bin/sh\necho LOUD-OUT\necho LOUD-ERR >&2\n");
  RecordingScreen screen;
  // The third member is discardOutput, as the later assignment shows; when true, both the
  // program's stdout and stderr are dropped.
  CommandLine line{script.string(), {}, true};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(RunCommandLineWith(translate_, screen, line).started);
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out.find("LOUD"), std::string::npos);
  EXPECT_EQ(err.find("LOUD"), std::string::npos);

  line.discardOutput = false;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(RunCommandLineWith(translate_, screen, line).started);
  out = testing::internal::GetCapturedStdout();
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("LOUD-OUT"), std::string::npos);
  EXPECT_NE(err.find("LOUD-ERR"), std::string::npos);

  // The text form's " >nul".
  testing::internal::CaptureStdout();
  // ">NUL" is recognised in upper case too, and the script's stdout is dropped.
  EXPECT_TRUE(RunCommandTextWith(translate_, screen, script.string() + " >NUL").started);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("LOUD"), std::string::npos);
}

TEST_F(RunCommandTest, ExitCodesAndMissingPrograms) {
  RecordingScreen screen;
  // The quotes keep "exit 3" as one argument to sh, whose exit status comes back as exitCode.
  CommandResult r = RunCommandLineWith(translate_, screen, CommandLine{"sh -c 'exit 3'", {}, false});
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 3);
  screen.calls.clear();

  r = RunCommandLineWith(translate_, screen, CommandLine{"no-such-program-tw --x", {}, false});
  EXPECT_FALSE(r.started);
  r = RunCommandTextWith(translate_, screen, "./not/there.sh a b");
  EXPECT_FALSE(r.started);
  // "terminal.bat" is looked up in the working directory, which has no matching file yet.
  r = RunCommandTextWith(translate_, screen, "terminal.bat");  // none in the home directory
  EXPECT_FALSE(r.started);
  // A file that exists but cannot be executed.
  Script("home/plain.bin", "\x7f" "ELFjunk", false);
  r = RunCommandTextWith(translate_, screen, "./plain.bin");
  EXPECT_FALSE(r.started);
  // A path argument that cannot be translated.
  r = RunCommandLineWith(translate_, screen, CommandLine{"true", {"Q:\\NOWHERE"}, false});
  EXPECT_FALSE(r.started);
  // Nothing was handed over for the programs that were never found.
  std::size_t handovers = 0;
  for (const auto& c : screen.calls) handovers += c == "handover";
  // Each hand-over is matched by exactly one take-back, and the programs that were never found
  // caused no calls at all.
  EXPECT_LE(handovers, 1u);  // at most the one for plain.bin, which failed at exec
  EXPECT_EQ(screen.calls.size(), 2 * handovers);
}

TEST_F(RunCommandTest, BuiltinsOnTheConsole) {
  TestConsole t;
  ConsoleCommandScreen screen(t.con);
  t.con.PrintAt("something", 5, 5, 0x4f);
  EXPECT_TRUE(RunCommandTextWith(translate_, screen, "cls").started);
  // "cls" blanks the whole row that held the text, all 80 columns.
  EXPECT_EQ(t.Row(5), std::string(80, ' '));
  EXPECT_TRUE(RunCommandTextWith(translate_, screen, "echo hello  world ").started);
  // The words start at row 1, column 1, and the double blank between them is kept.
  EXPECT_EQ(t.Text(1, 1, 18), "hello  world      ");
  std::string banner = "echo" + std::string(26, ' ') + "Type EXIT to return to Tarnwick";
  RunCommandTextWith(translate_, screen, banner);
  // One of the 26 blanks separates the command word from its text, so 25 blanks are echoed and the
  // message starts at column 26, which is why column 25 reads as a blank.
  EXPECT_EQ(t.Text(2, 25, 32), " Type EXIT to return to Tarnwick");
  dir_.Write("ANSI.MSG", "\x1b[1;31mRED\x1b[0m");
  EXPECT_TRUE(RunCommandTextWith(translate_, screen, "type C:\\ANSI.MSG").started);
  EXPECT_EQ(t.Text(3, 1, 3), "RED");
  // The escape sequence sets the text attribute instead of being printed as characters.
  EXPECT_EQ(t.Attr(3, 1), 12);
  CommandResult missing = RunCommandTextWith(translate_, screen, "type C:\\NONE.MSG");
  // A file that cannot be typed gives exit code 1.
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(RunCommandLineWith(translate_, screen, CommandLine{"type", {"C:\\ANSI.MSG"}, false}).started);
  // Built-ins never hand the terminal over.
  EXPECT_EQ(t.term.suspends, 0);
  EXPECT_EQ(t.term.resumes, 0);
  // The two echoes since the last "cls" are remembered, and the next "cls" forgets them.
  EXPECT_EQ(screen.echoedSinceClear.size(), 2u);
  RunCommandTextWith(translate_, screen, "CLS");
  EXPECT_TRUE(screen.echoedSinceClear.empty());
}

TEST_F(RunCommandTest, ExternalProgramsHandTheTerminalOverAndBack) {
  TestConsole t;
  ConsoleCommandScreen screen(t.con);
  CommandResult r = RunCommandTextWith(translate_, screen, "true");
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0);
  // An external program suspends and resumes the terminal once each; a program that is not found
  // suspends nothing.
  EXPECT_EQ(t.term.suspends, 1);
  EXPECT_EQ(t.term.resumes, 1);
  EXPECT_FALSE(t.term.suspended);
  RunCommandTextWith(translate_, screen, "no-such-program-tw");
  EXPECT_EQ(t.term.suspends, 1);
}

// The first program to get the terminal after a "cls" finds it cleared.
TEST_F(RunCommandTest, AProgramAfterClsFindsTheTerminalCleared) {
  RecordingScreen screen;
  // Traced: the first "true" gets a plain hand-over. After "cls", the next "true" gets a cleared
  // one, and the following "true" gets a plain one again. The echo between the later "cls"
  // commands does not use up the pending clear, so the last "true" still finds the terminal
  // cleared.
  for (const char* text : {"true", "cls", "true", "true", "cls", "echo banner", "cls", "true"})
    RunCommandTextWith(translate_, screen, text);
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"handover", "takeback", "cls", "handover cleared",
                                                     "takeback", "handover", "takeback", "cls",
                                                     "echo banner", "cls", "handover cleared", "takeback"}));
}

// A program that needs no terminal runs while the screen stays shown: it
// reads nothing from the terminal, its output is not written over the
// screen, and it can not take the terminal.
TEST_F(RunCommandTest, ProgramsWithoutTerminalKeepTheScreen) {
  // The script writes where its standard input leads, then reads its session id from /proc and
  // adds "detached" when it equals its own process id.
  fs::path script = Script("bin/quiet.sh",
                           "#!/bin/sh\nreadlink /proc/$$/fd/0 > \"$1\"\n"
                           "read -r pid comm state ppid group session rest < /proc/$$/stat\n"
                           "[ \"$session\" = \"$$\" ] && echo detached >> \"$1\"\necho LOUD\necho LOUD >&2\n");
  CommandLine line{script.string(), {"C:\\QUIET.OUT"}};
  line.withoutTerminal = true;
  RecordingScreen recorded;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(RunCommandLineWith(translate_, recorded, line).started);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Standard input was /dev/null and the program led its own session, while its output went
  // nowhere visible.
  EXPECT_EQ(dir_.Read("QUIET.OUT"), "/dev/null\ndetached\n");
  // Without a terminal the runner only asks the screen to show itself; nothing is handed over.
  EXPECT_EQ(recorded.calls, std::vector<std::string>{"show"});

  TestConsole t;
  ConsoleCommandScreen screen(t.con);
  t.con.PrintAt("Printing message", 12, 30, 0x1F);
  EXPECT_TRUE(RunCommandLineWith(translate_, screen, line).started);
  EXPECT_EQ(t.term.suspends, 0);
  // The console text survives and the terminal is never suspended.
  EXPECT_EQ(t.term.lastScreen.Text(12, 30, 16), "Printing message");
}

TEST_F(RunCommandTest, InteractiveShellGetsTheEchoedBannerFirst) {
  fs::path shell = Script("bin/fakeshell", "#!/bin/sh\necho \"shell ran in $(pwd)\" > \"$SHELL_OUT\"\n");
  // SHELL is saved so the test can restore it whether or not it was set.
  const char* oldShell = std::getenv("SHELL");
  std::string saved = oldShell ? oldShell : "";
  setenv("SHELL", shell.c_str(), 1);
  setenv("SHELL_OUT", (dir_.path() / "shell.out").c_str(), 1);
  TestConsole t;
  ConsoleCommandScreen screen(t.con);
  RunCommandTextWith(translate_, screen, "echo before cls");
  RunCommandTextWith(translate_, screen, "cls");
  RunCommandTextWith(translate_, screen, "echo" + std::string(26, ' ') + "Type EXIT to return to Tarnwick");
  testing::internal::CaptureStdout();
  // Empty text starts $SHELL. Before that, the banner echoed since the last "cls" is printed with
  // its 25 blanks, while "echo before cls" is not repeated.
  CommandResult r = RunCommandTextWith(translate_, screen, "");
  std::string out = testing::internal::GetCapturedStdout();
  if (oldShell)
    setenv("SHELL", saved.c_str(), 1);
  else
    unsetenv("SHELL");
  EXPECT_TRUE(r.started);
  EXPECT_EQ(out, std::string(25, ' ') + "Type EXIT to return to Tarnwick\n");
  // The shell runs in the working directory.
  EXPECT_EQ(dir_.Read("shell.out"), "shell ran in " + (dir_.path() / "home").string() + "\n");
  EXPECT_EQ(t.term.suspends, 1);
  // A "cls" came before, so the shell's hand-over clears the terminal.
  EXPECT_EQ(t.term.clearedSuspends, 1);  // the shell starts on a cleared terminal
  EXPECT_EQ(t.term.resumes, 1);
}

TEST_F(RunCommandTest, TerminalAndMakecfgAreFoundUnderTheirUnixNames) {
  RecordingScreen screen;
  // "terminal.sh", not executable and without "#!": run with /bin/sh.
  Script("home/terminal.sh", "echo terminal \"$@\" > ../term.out\n", false);
  EXPECT_TRUE(RunCommandTextWith(translate_, screen, "terminal.bat").started);
  EXPECT_EQ(dir_.Read("term.out"), "terminal\n");
  // "TERMINAL.BAT" itself wins, found without regard to case.
  Script("home/TERMINAL.BAT", "echo batch > ../term.out\n", false);
  EXPECT_TRUE(RunCommandTextWith(translate_, screen, "terminal.bat").started);
  EXPECT_EQ(dir_.Read("term.out"), "batch\n");
  // "makecfg", an executable with "#!", started directly.
  Script("home/makecfg", "#!/bin/sh\necho cfg > ../cfg.out\n");
  // "makecfg.exe" finds "makecfg" without the extension.
  EXPECT_TRUE(RunCommandTextWith(translate_, screen, "makecfg.exe").started);
  EXPECT_EQ(dir_.Read("cfg.out"), "cfg\n");
  // A ".sh" script given by path, not executable: /bin/sh.
  Script("home/go.sh", "echo go \"$1\" > ../go.out\n", false);
  EXPECT_TRUE(RunCommandTextWith(translate_, screen, "./go.sh 'x y'").started);
  EXPECT_EQ(dir_.Read("go.out"), "go x y\n");
}

TEST_F(RunCommandTest, DosPathsAreTranslatedThroughDosFiles) {
  fs::path script = ArgvScript();
  setenv("ARGV_OUT", (dir_.path() / "argv.out").c_str(), 1);
  dir_.Write("Qwk/Packet.Qwk", "x");
  DriveMap map;
  map.Map('C', dir_.path());
  VirtualClock clock;
  DosFiles files(map, clock);
  // A known error value lets the test show that RunCommand leaves DosFiles' error unchanged, both
  // on success and on failure.
  files.SetDosError(42);
  RecordingScreen screen;
  // An existing file found without regard to case, a new file in an existing
  // directory kept as written, and a name that cannot be resolved.
  CommandLine line{script.string(), {"C:\\QWK\\PACKET.QWK", "C:\\QWK\\new.rep"}, false};
  CommandResult r = RunCommand(files, screen, line);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(ArgvOut(), "[" + (dir_.path() / "Qwk/Packet.Qwk").string() + "]\n[" +
                           (dir_.path() / "Qwk/new.rep").string() + "]\n");
  EXPECT_EQ(files.DosError(), 42);  // RunCommand reports no status
  line.paths = {"Q:\\NOWHERE\\X"};
  EXPECT_FALSE(RunCommand(files, screen, line).started);
  EXPECT_EQ(files.DosError(), 42);
  // The text form: "type" of a DOS name.
  dir_.Write("Qwk/Ansi.Msg", "hi");
  EXPECT_EQ(RunCommand(files, screen, "type c:\\qwk\\ansi.msg").exitCode, 0);
  EXPECT_EQ(screen.calls.back(), "type " + (dir_.path() / "Qwk/Ansi.Msg").string());
}

TEST(FindProgram, SearchesThePath) {
  auto sh = FindProgram("sh");
  ASSERT_TRUE(sh.has_value());
  EXPECT_TRUE(sh->is_absolute());
  // An empty name is never searched for.
  EXPECT_FALSE(FindProgram("").has_value());
  EXPECT_FALSE(FindProgram("no-such-program-tw").has_value());
}

}  // namespace
}  // namespace tw
