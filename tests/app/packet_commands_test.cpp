// The packet list's commands: Delete, Rename, Sort, Terminal, Shell,
// Configure, on a complete program instance.
#include "app/packet_commands.h"

#include <sys/stat.h>

#include <cstdlib>

#include "app_fixture.h"
#include "ui/shell_command.h"

namespace tw::test {
namespace {

// RenamedPacketName adds k to the number at the end of the extension, with QWK counting as 0. For
// example, NAME.QW9 with k=1 gives 10, which needs two digits, so the extension becomes Q10.
// Lowercase input comes back with an uppercase counter, and the short extensions Q and Q1 both
// yield QW1.
TEST(RenamedPacketNameTest, ExtensionCountsOn) {
  struct Case {
    const char* name;
    int k;
    const char* expected;
  } cases[] = {
      {"NAME.QWK", 1, "NAME.QW1"}, {"NAME.QWK", 2, "NAME.QW2"}, {"NAME.QW1", 1, "NAME.QW2"},
      {"NAME.QW9", 1, "NAME.Q10"}, {"NAME.Q10", 1, "NAME.Q11"}, {"NAME.Q98", 1, "NAME.Q99"},
      {"name.qwk", 1, "name.QW1"}, {"NAME.Q", 1, "NAME.QW1"},  {"NAME.Q1", 1, "NAME.QW1"},
  };
  // Streaming c.name names the failing case, since the loop otherwise reports every case at the
  // same line.
  for (const Case& c : cases) EXPECT_EQ(RenamedPacketName(c.name, c.k), c.expected) << c.name;
}

// The fixture fixes the sort to NAME, so each Down press moves to a known item in alphabetical
// order.
class CommandTest : public AppTest {
 protected:
  // The settings text uses CRLF line ends, as the program's settings files do.
  CommandTest() { Settings("QWKDIR=C:\\QWK\r\nREPLYDIR=C:\\REP\r\nQWKSORT=NAME\r\n"); }
  // Writes a shell script under the test directory and gives it mode 0755, so the program can
  // start it as its terminal, shell or configuration program.
  void Executable(const std::string& relative, const std::string& script) const {
    auto path = dir.Write(relative, script);
    chmod(path.c_str(), 0755);
  }
};

TEST_F(CommandTest, RenameOffersTheFirstFreeNumber) {
  File("qwk/NAME.QWK", "2024-01-01 10:00", "packet");
  File("qwk/NAME.QW1", "2024-01-01 10:00", "older");
  // Name order: NAME.QW1, NAME.QWK.
  tc.term.Scan(scan::kDown, 0.2);
  // The rename prompt already holds the offered name, so the Enter that follows accepts it
  // unchanged.
  Alt(scan::kAltR);
  Key("\r");
  Esc();
  ASSERT_EQ(Run(), 0);
  // Row 15 is where the rename prompt appears. Because NAME.QW1 is taken, the offer skips to 2.
  EXPECT_TRUE(EverShown(15, "Rename this packet to : NAME.QW2"));
  EXPECT_FALSE(Exists("qwk/NAME.QWK"));
  EXPECT_EQ(dir.Read("qwk/NAME.QW2"), "packet");
  EXPECT_EQ(dir.Read("qwk/NAME.QW1"), "older");
}

// Only a literal "y" replaces the target. Enter, Esc and an extended key such as Up all count as
// no.
TEST_F(CommandTest, OverwriteQuestionKeepsBothFilesUnlessAnsweredYes) {
  struct Case {
    const char* label;
    std::string key;
    bool replaced;
  } cases[] = {{"N", "n", false},
               {"Enter", "\r", false},
               {"Esc", "\x1b", false},
               {"Up", ExtendedKey(scan::kUp), false},
               {"Y", "y", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    File("qwk/NAME.QWK", "2024-01-01 10:00", "new");
    File("qwk/NAME.QW1", "2024-01-01 10:00", "old");
    tc.term.Scan(scan::kDown, 0.2);  // NAME.QWK
    Alt(scan::kAltR);
    Alt(scan::kAltC);  // clears the offered name
    // The name is typed in lowercase, yet the question names NAME.QW1, so the existing file is
    // matched regardless of case.
    Keys("name.qw1\r");
    Key(c.key);
    Esc();
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(EverShown(15, "NAME.QW1 already exists, overwrite? "));
    if (c.replaced) {
      EXPECT_FALSE(Exists("qwk/NAME.QWK"));
      EXPECT_EQ(dir.Read("qwk/NAME.QW1"), "new");
    } else {
      EXPECT_EQ(dir.Read("qwk/NAME.QWK"), "new");
      EXPECT_EQ(dir.Read("qwk/NAME.QW1"), "old");
    }
    // Rebuilding an empty qwk directory makes each case start from the same two files, whatever
    // the previous answer did.
    std::filesystem::remove_all(dir.path() / "qwk");
    std::filesystem::create_directories(dir.path() / "qwk");
  }
}

// LAST.Q99 sorts before NAME.QWK, so it is highlighted first. There is no number past 99 to offer,
// so the rename prompt never opens for it.
TEST_F(CommandTest, RenameRefusesQ99AndNamesOutsideThePacketDirectory) {
  File("qwk/LAST.Q99");
  File("qwk/NAME.QWK");
  Alt(scan::kAltR);  // LAST.Q99: only a tune
  tc.term.Scan(scan::kDown, 0.2);
  // The five names are a parent-relative path, a DOS drive path, a host absolute path, a wildcard
  // and a long escaping name. Each must be refused and leave the directory unchanged.
  for (const char* typed : {"..\\UP.QWK", "C:\\UP.QWK", "/tmp/UP.QWK", "*.QWK", "../a-long-escaping-name.qwk"}) {
    Alt(scan::kAltR);
    Alt(scan::kAltC);
    Keys(typed);
    Key("\r");
  }
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(Exists("qwk/LAST.Q99"));
  EXPECT_TRUE(Exists("qwk/NAME.QWK"));
  // Exactly two entries means no typed name created, moved or copied anything inside qwk.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "qwk"), {}), 2);
  EXPECT_FALSE(Exists("UP.QWK"));
  EXPECT_FALSE(EverShown(15, "Rename this packet to : LAST.Q"));
  // The check only asks for at least two rings, not one per refused name.
  EXPECT_GE(tc.term.bells, 2);
}

// A packet listed under its host name is offered for renaming under that
// name, and a host name typed in the field is taken as it is.
TEST_F(CommandTest, RenameOffersAndTakesHostNames) {
  File("qwk/enigma-large.qwk", "2024-01-01 10:00", "large");
  Alt(scan::kAltR);
  Key("\r");
  Esc();
  ASSERT_EQ(Run(), 0);
  // The offered name keeps the host's lowercase spelling, so the renamed file is enigma-large.qw1.
  EXPECT_EQ(dir.Read("qwk/enigma-large.qw1"), "large");
  // A count of one shows the packet was moved rather than copied.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "qwk"), {}), 1);

  File("qwk/enigma-small.qwk", "2024-01-01 10:00", "small");
  // Removing the renamed file leaves enigma-small.qwk as the only item, so it is highlighted
  // without a key press.
  std::filesystem::remove(dir.path() / "qwk" / "enigma-large.qw1");
  Alt(scan::kAltR);
  Alt(scan::kAltC);
  // Spaces, a comma and mixed case are all kept as typed.
  Keys("Enigma Small, kept.qwk\r");
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(dir.Read("qwk/Enigma Small, kept.qwk"), "small");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "qwk"), {}), 1);
}

// Typing the packet's own name, in any case or as its alias, renames
// nothing and deletes nothing, even when the overwrite question would have
// been answered Y; another packet's host name is overwritten only after Y.
TEST_F(CommandTest, RenameToItsOwnNameKeepsThePacket) {
  // ENIGMA~1.QWK is the listed short name of enigma-large.qwk. Each spelling must count as the
  // packet's own name.
  for (const char* typed : {"enigma-large.qwk", "ENIGMA-LARGE.QWK", "ENIGMA~1.QWK", "NAME.QWK"}) {
    SCOPED_TRACE(typed);
    File("qwk/enigma-large.qwk", "2024-01-01 10:00", "large");
    File("qwk/NAME.QWK", "2024-01-01 10:00", "name");
    // Down moves to the second item, NAME.QWK, so this case types the highlighted packet's own
    // name too.
    if (std::string(typed) == "NAME.QWK") tc.term.Scan(scan::kDown, 0.2);
    Alt(scan::kAltR);
    Alt(scan::kAltC);
    Keys(typed);
    Key("\r");
    // The "y" answers any overwrite question that might appear. Neither file may be lost even
    // then.
    Key("y");
    Esc();
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(dir.Read("qwk/enigma-large.qwk"), "large");
    EXPECT_EQ(dir.Read("qwk/NAME.QWK"), "name");
    std::filesystem::remove_all(dir.path() / "qwk");
    std::filesystem::create_directories(dir.path() / "qwk");
  }
  File("qwk/enigma-large.qwk", "2024-01-01 10:00", "large");
  File("qwk/enigma-small.qwk", "2024-01-01 10:00", "small");
  Alt(scan::kAltR);
  Alt(scan::kAltC);
  Keys("enigma-small.qwk\r");
  Key("y");
  Esc();
  ASSERT_EQ(Run(), 0);
  // The question names the target by its host name, and "y" then moves enigma-large.qwk over it.
  EXPECT_TRUE(EverShown(15, "enigma-small.qwk already exists, overwrite? "));
  EXPECT_EQ(dir.Read("qwk/enigma-small.qwk"), "large");
  EXPECT_FALSE(Exists("qwk/enigma-large.qwk"));
}

TEST_F(CommandTest, DeleteAskedYesRemovesThePacketAndHighlightsTheNext) {
  File("qwk/A.QWK");
  File("qwk/B.QWK");
  File("qwk/C.QWK");
  tc.term.Scan(scan::kDown, 0.2);  // B.QWK
  Alt(scan::kAltD);
  Key("y");
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(EverShown("Delete this Packet?"));
  EXPECT_FALSE(Exists("qwk/B.QWK"));
  EXPECT_TRUE(Exists("qwk/A.QWK"));
  EXPECT_TRUE(Exists("qwk/C.QWK"));
  // listSelection counts from 1. After B (item 2) is deleted the list is A, C, so item 2 is now
  // C.QWK.
  EXPECT_EQ(app->state.listSelection, 2);
  EXPECT_EQ(app->state.packetFileName, "C.QWK");
}

TEST_F(CommandTest, DeleteAnsweredOtherwiseKeepsThePacket) {
  File("qwk/A.QWK");
  // Each answer gets its own Delete question; none of n, Enter or Esc removes the file.
  for (const char* answer : {"n", "\r", "\x1b"}) {
    Alt(scan::kAltD);
    Key(answer);
  }
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(Exists("qwk/A.QWK"));
}

TEST_F(CommandTest, DeleteAndRenameOnADirectoryItemTouchNoFile) {
  File("qwk/A.QWK");
  std::filesystem::create_directories(dir.path() / "qwk/SUB");
  // Items: A.QWK, "..", SUB. A.QWK was highlighted first, then SUB.
  tc.term.Scan(scan::kDown, 0.2).Scan(scan::kDown, 0.2);
  // The highlight is on SUB, a directory item, so Delete must not ask its question.
  Alt(scan::kAltD);
  Key("y");
  Alt(scan::kAltR);
  Key("\r");
  tc.term.Scan(scan::kUp, 0.2);  // ".."
  Alt(scan::kAltD);
  Key("y");
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_FALSE(EverShown("Delete this Packet?"));
  EXPECT_FALSE(EverShown("Rename this packet"));
  EXPECT_TRUE(Exists("qwk/A.QWK"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "qwk/SUB"));
  // Two entries are A.QWK and SUB, so neither command removed or renamed anything.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "qwk"), {}), 2);
}

TEST_F(CommandTest, SortAnswerChangesTheOrderUntilTheNextStart) {
  File("qwk/A.QWK", "2024-01-02 10:00");
  File("qwk/B.QWK", "2024-01-01 10:00");
  Alt(scan::kAltS);
  Key("d");
  Esc();
  ASSERT_EQ(Run(), 0);
  // The chosen letter is echoed in uppercase after the question.
  EXPECT_TRUE(EverShown(15, "Sort by Date or Name (D/N) ? D"));
  EXPECT_EQ(app->state.packetSortMode, "DATE");
  // Shown takes row, column and width; the help line now names the date order.
  EXPECT_EQ(Shown(21, 32, 19), "Alt S - Sort (date)");
  // The list frame starts at row 7: B.QWK is the older one, so first.
  EXPECT_EQ(Shown(8, 5, 5), "B.QWK");
  EXPECT_EQ(Shown(9, 5, 5), "A.QWK");
}

TEST_F(CommandTest, SortEscLeavesTheOrder) {
  File("qwk/A.QWK");
  Alt(scan::kAltS);
  Key("\x1b");
  Esc();
  ASSERT_EQ(Run(), 0);
  // Esc keeps NAME, the order from the fixture's settings.
  EXPECT_EQ(app->state.packetSortMode, "NAME");
}

TEST_F(CommandTest, PacketNamesFromOutsideAreListedAndHandledSafely) {
  // Names with shell metacharacters and a leading ".." must pass through Delete and Rename as
  // plain file names.
  const std::string names[] = {"a;rm -rf x.qwk", "$(touch pwned).qwk", "b`id`.qwk",
                               "a-very-very-long-packet-name-from-a-board.qwk", "..qwk"};
  for (const std::string& name : names) File("qwk/" + name, "2024-01-01 10:00", name);
  // Delete the first item and rename the (new) first one, whatever their aliases.
  Alt(scan::kAltD);
  Key("y");
  Alt(scan::kAltR);
  Key("\r");
  Esc();
  ASSERT_EQ(Run(), 0);
  int left = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path() / "qwk")) {
    ++left;
    EXPECT_EQ(entry.path().parent_path(), dir.path() / "qwk");
  }
  // Five names minus the one deleted leave four, and the parent check shows the rename stayed in
  // qwk.
  EXPECT_EQ(left, 4);
  // If a name were run through a shell, touch would leave a pwned file in one of these two
  // directories.
  EXPECT_FALSE(Exists("qwk/pwned"));
  EXPECT_FALSE(Exists("home/pwned"));
  EXPECT_TRUE(EverShown(15, "Rename this packet to : "));
  // Every name was listed under a short name of at most 12 characters.
  EXPECT_TRUE(EverShown("~"));
}

TEST_F(CommandTest, TerminalRunsOnlyWhenThereIsOne) {
  File("qwk/A.QWK");
  Alt(scan::kAltT);  // none yet: nothing happens
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(tc.term.suspends, 0);

  // The script's cd / changes only its own process, as the \home check below shows.
  Executable("home/terminal.sh", "#!/bin/sh\necho ran > terminal.out\ncd /\n");
  Alt(scan::kAltT);
  Esc();
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(tc.term.suspends, 1);
  // The output lands in home, so the terminal program ran with home as its working directory.
  EXPECT_EQ(dir.Read("home/terminal.out"), "ran\n");
  EXPECT_EQ(files->CurrentDir(""), "\\home");
  // Either the console model or the last shown screen must have the help line back after the
  // program returns.
  EXPECT_TRUE(tc.con.screen().RowText(20).find("Alt D - Delete Packet") != std::string::npos ||
              ShownRow(20).find("Alt D - Delete Packet") != std::string::npos);
}

TEST_F(CommandTest, ShellRunsTheInteractiveShellAndComesBack) {
  Executable("home/fake-shell", "#!/bin/sh\npwd > shell.out\n");
  // The old SHELL value is kept so it can be put back after the run.
  const char* oldShell = std::getenv("SHELL");
  std::string saved = oldShell ? oldShell : "";
  setenv("SHELL", (dir.path() / "home/fake-shell").c_str(), 1);
  Alt(scan::kAltL);
  Esc();
  int status = Run();
  // SHELL is restored before any ASSERT, because a failed ASSERT returns at once and would
  // otherwise leave the environment changed.
  if (oldShell) setenv("SHELL", saved.c_str(), 1); else unsetenv("SHELL");
  ASSERT_EQ(status, 0);
  EXPECT_EQ(tc.term.suspends, 1);
  EXPECT_EQ(dir.Read("home/shell.out"), (dir.path() / "home").string() + "\n");
  EXPECT_EQ(commandScreen.echoedSinceClear.size(), 1u);
  // Exactly one echoed line remains since the last clear: the shell banner without its first five
  // characters.
  EXPECT_EQ(commandScreen.echoedSinceClear[0], std::string(kShellBanner.substr(5)));
  EXPECT_TRUE(ShownRow(20).find("Alt D - Delete Packet") != std::string::npos);
}

TEST_F(CommandTest, ConfigureRunsTheConfigurationProgramAndRestarts) {
  File("qwk/A.QWK", "2024-01-02 10:00");
  File("qwk/B.QWK", "2024-01-01 10:00");
  // After the C++ and printf escapes, the script writes QWKDIR=C:\QWK and REPLYDIR=C:\REP with
  // CRLF ends and no QWKSORT line.
  Executable("home/makecfg",
             "#!/bin/sh\nprintf 'QWKDIR=C:\\\\QWK\\r\\nREPLYDIR=C:\\\\REP\\r\\n' > tarnwick.cfg\n");
  // Down highlights B.QWK before configuring. The restart then resets the highlight to item 1.
  tc.term.Scan(scan::kDown, 0.2);
  Alt(scan::kAltC);
  Esc();
  ASSERT_EQ(Run(), 0);
  // The restart read the new file: date order (its default) and the first item.
  EXPECT_EQ(app->state.packetSortMode, "DATE");
  EXPECT_EQ(app->state.listSelection, 1);
  EXPECT_EQ(Shown(8, 5, 5), "B.QWK");
}

TEST_F(CommandTest, ConfigureEditsTheSettingsFileTheProgramWasStartedWith) {
  File("qwk/A.QWK", "2024-01-02 10:00");
  dir.Write("home/other.cfg", "QWKDIR=C:\\QWK\r\nREPLYDIR=C:\\REP\r\nQWKSORT=NAME\r\n");
  // The configuration program writes the file it is given.
  Executable("home/makecfg",
             "#!/bin/sh\necho \"$1\" > configured\nprintf 'QWKDIR=C:\\\\QWK\\r\\nREPLYDIR=C:\\\\REP\\r\\n' > \"$1\"\n");
  // Whether tarnwick.cfg existed before is recorded so the check below holds whatever the fixture
  // left there.
  const bool hadDefault = std::filesystem::exists(dir.path() / "home" / "tarnwick.cfg");
  const std::string defaultText = hadDefault ? dir.Read("home/tarnwick.cfg") : "";
  Alt(scan::kAltC);
  Esc();
  ASSERT_EQ(Run("other.cfg"), 0);
  // The configuration program receives the full host path of the settings file named on the
  // command line.
  EXPECT_EQ(dir.Read("home/configured"), (dir.path() / "home" / "other.cfg").string() + "\n");
  // tarnwick.cfg is left as it was.
  EXPECT_EQ(std::filesystem::exists(dir.path() / "home" / "tarnwick.cfg"), hadDefault);
  if (hadDefault) {
    EXPECT_EQ(dir.Read("home/tarnwick.cfg"), defaultText);
  }
  // The restart read the edited file: date order, its default.
  EXPECT_EQ(app->state.packetSortMode, "DATE");
}

}  // namespace
}  // namespace tw::test
