// Print, Save and the ANSI view of the message on screen.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "output/print_save.h"
#include "qwk/reply_index.h"
#include "reader_command_fixture.h"

namespace tw::test {
namespace {

// Save and Print end every line with CR LF, so each expected text is built from this.
constexpr const char* kCrLf = "\r\n";

// Eleven messages go in before the one under test, so it loads as message 12 of 12 in conference
// 1.
class PrintSaveTest : public ReaderCommandTest {
 protected:
  void SetUp() override {
    for (int k = 1; k <= 11; ++k) Add("SYSOP", "Subject " + std::to_string(k));
    packet::MessageSpec m;
    m.conference = 1;
    m.number = "7";
    m.from = "JOHN SMITH";
    m.to = "ALL";
    m.subject = "Colours";
    // The first two lines carry the markers that Save writes as ESC "[" (see Expected). "---" is
    // the tear line: the ANSI view stops there, but Save and Print keep it and everything after
    // it.
    m.lines = {"`[1;31mRED", "plain \xFA[0m", "---", "after the tear"};
    m.hasText = true;
    Message(m);
    OpenConference();
    Load(12);
    // The status text and the first control line are what the header block shows as "Status :
    // Public" and "BBS Name: Test Board".
    reader.statusText = "Public";
    session.data.control.controlLines[0] = "Test Board";
  }
  // The file as Save writes it for the loaded message.
  std::string Expected() {
    std::string text;
    // The header block comes first, then the text with its markers replaced, then an empty line,
    // so the file ends with two CR LF pairs.
    for (const std::string& line : HeaderBlockLines(ctx, reader)) text += line + kCrLf;
    for (const char* line : {"\x1B[1;31mRED", "plain \x1B[0m", "---", "after the tear", ""})
      text += std::string(line) + kCrLf;
    return text;
  }
  void Save(const char* keys) {
    // The keys are queued before SaveMessage runs. ScriptEmpty then fails the test if a prompt
    // went unasked and left keys unread.
    tc.term.Keys(keys, 0.5);
    SaveMessage(ctx, reader);
    EXPECT_TRUE(tc.term.ScriptEmpty());
  }
};

// There are seven lines: a 77-wide "=" rule, five field lines with values padded to 25 columns,
// and a 77-wide "-" rule.
TEST_F(PrintSaveTest, HeaderBlockLinesAreLaidOutByTheirTabStops) {
  const std::vector<std::string> lines = HeaderBlockLines(ctx, reader);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], std::string(77, '='));
  EXPECT_EQ(lines[1], " BBS Name: Test Board");
  EXPECT_EQ(lines[2], " To      : " + PadField("ALL", 25) + "     Msg. #   : 7      " + std::string(7, ' ') +
                          " 12 of 12 ");
  EXPECT_EQ(lines[3], " From    : " + PadField("JOHN SMITH", 25) + "     Refer to : NONE");
  EXPECT_EQ(lines[4], " Subject : " + PadField("Colours", 25) + "     Date     : 01-01-24  (12:00)");
  // " Conf. # : 1 - General" is 22 characters; 19 blanks bring it to 41, so "Status" starts at
  // column 42.
  EXPECT_EQ(lines[5], " Conf. # : 1 - General" + std::string(19, ' ') + "Status   : Public");
  EXPECT_EQ(lines[6], std::string(77, '-'));
}

// " Conf. # : 1 - " plus 40 characters of name runs past column 41. The status then gets a line of
// its own, indented 41 blanks, and the block grows to eight lines.
TEST_F(PrintSaveTest, LongConferenceNamePutsTheStatusOnTheNextLine) {
  session.conference.name = std::string(40, 'N');
  const std::vector<std::string> lines = HeaderBlockLines(ctx, reader);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[6], std::string(41, ' ') + "Status   : Public");
}

struct ReplaceCase {
  const char* name;
  const char* text;
  const char* search;
  const char* replacement;
  const char* result;
};

class ReplaceAllCases : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllCases, ReplacesLeftToRightWithoutSearchingInsertedText) {
  std::string text = GetParam().text;
  ReplaceAll(text, GetParam().search, GetParam().replacement);
  EXPECT_EQ(text, GetParam().result);
}

// Inserted text is not searched again, so "aaa" with "a" → "aa" gives six a's and does not loop.
// An empty search leaves the text unchanged.
INSTANTIATE_TEST_SUITE_P(Texts, ReplaceAllCases,
                         ::testing::Values(ReplaceCase{"EscapeCodes", "a`[b`[c", "`[", "\x1B[", "a\x1B[b\x1B[c"},
                                           ReplaceCase{"InsertedTextNotSearched", "aaa", "a", "aa", "aaaaaa"},
                                           ReplaceCase{"EmptyReplacement", "abab", "ab", "", ""},
                                           ReplaceCase{"NoMatch", "xyz", "q", "r", "xyz"},
                                           ReplaceCase{"EmptySearch", "xyz", "", "r", "xyz"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first Save goes to a new file, so only the name prompt appears and Enter accepts the preset.
// The second Save finds the file and answers "a" to append.
TEST_F(PrintSaveTest, SavingTwiceWithAppendGivesBothMessages) {
  settings.saveName = "C:\\OUT.TXT";
  Save("\r");
  EXPECT_EQ(dir.Read("OUT.TXT"), Expected());
  Save("\ra");
  EXPECT_EQ(dir.Read("OUT.TXT"), Expected() + Expected());
  // The markers are changed in the message itself too.
  EXPECT_EQ(reader.messageLines[0], "\x1B[1;31mRED");
}

// The second Enter answers the append-or-overwrite question with its preset, which appends after
// "old".
TEST_F(PrintSaveTest, EnterOnThePresetAnswerAppends) {
  settings.saveName = "C:\\OUT.TXT";
  dir.Write("OUT.TXT", "old\r\n");
  Save("\r\r");
  EXPECT_EQ(dir.Read("OUT.TXT"), "old\r\n" + Expected());
}

TEST_F(PrintSaveTest, OverwriteReplacesTheFile) {
  settings.saveName = "C:\\OUT.TXT";
  dir.Write("OUT.TXT", "old\r\n");
  Save("\ro");
  EXPECT_EQ(dir.Read("OUT.TXT"), Expected());
}

// Esc at the name prompt creates no file. Esc at the append question leaves an existing file
// untouched.
TEST_F(PrintSaveTest, EscAtEitherQuestionWritesNothing) {
  settings.saveName = "C:\\OUT.TXT";
  Save("\x1b");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "OUT.TXT"));
  dir.Write("OUT.TXT", "old");
  Save("\r\x1b");
  EXPECT_EQ(dir.Read("OUT.TXT"), "old");
}

// "x" is neither answer, so the name prompt returns, and Esc there leaves the file as it was.
TEST_F(PrintSaveTest, OtherAnswerAsksForTheNameAgain) {
  settings.saveName = "C:\\OUT.TXT";
  dir.Write("OUT.TXT", "old");
  Save("\rx\x1b");
  EXPECT_EQ(dir.Read("OUT.TXT"), "old");
}

TEST_F(PrintSaveTest, InvalidNameIsRefusedWithTheTuneAndThePreviousName) {
  settings.saveName = "C:\\OUT.TXT";
  const int bells = tc.term.bells;
  // "|" is typed into the name, which makes it invalid; then Esc.
  Save("|\r\x1b");
  // Exactly one bell sounds, and the refused name does not replace the stored one.
  EXPECT_EQ(tc.term.bells - bells, 1);
  EXPECT_EQ(settings.saveName, "C:\\OUT.TXT");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "OUT.TXT"));
}

TEST_F(PrintSaveTest, SaveAsksForTheNameInItsWindow) {
  settings.saveName = "C:\\OUT.TXT";
  // Row 13 is captured first so the test can show the save window is removed and the row restored.
  const std::string before = tc.Text(13, 1, 80);
  Save("\r");
  const Screen* asked = ShownWith("Filename :", 13);
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->Text(13, 22, 10), "Filename :");
  EXPECT_EQ(asked->Text(13, 34, 10), "C:\\OUT.TXT");
  EXPECT_NE(ShownWith("Message Saved", 13), nullptr);
  EXPECT_EQ(tc.Text(13, 1, 80), before);
}

TEST_F(PrintSaveTest, ASaveThatCannotBeWrittenSaysSo) {
  settings.saveName = "C:\\NODIR\\OUT.TXT";  // a valid name in a folder that does not exist
  Save("\r");
  EXPECT_NE(ShownWith("Message NOT saved!", 13), nullptr);
  EXPECT_EQ(ShownWith("Message Saved", 13), nullptr);
  EXPECT_GE(tc.term.bells, 1);
  // Saving does not create a missing folder.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "NODIR"));
}

TEST_F(PrintSaveTest, AReplyIsSavedWithNotApplicableAsItsNumber) {
  // A reply's number field holds its conference number; the screen shows "N/A".
  session.conference.indexName = std::string(kReplyIndexName);
  reader.header.messageNumber = "1";
  const std::vector<std::string> block = HeaderBlockLines(ctx, reader);
  EXPECT_EQ(block[2], " To      : " + PadField("ALL", 25) + "     Msg. #   : N/A    " + std::string(7, ' ') +
                          " 12 of 12 ");
  settings.saveName = "C:\\REPLY.TXT";
  Save("\r");
  EXPECT_NE(dir.Read("REPLY.TXT").find("Msg. #   : N/A "), std::string::npos);
  // The file must not carry the reply's conference number in the number field.
  EXPECT_EQ(dir.Read("REPLY.TXT").find("Msg. #   : 1 "), std::string::npos);
}

// Save on this host: drive Z: is the host root and C: the test's directory,
// which is current; HOME is the test's home directory.
class SaveHostPathTest : public PrintSaveTest {
 protected:
  // HOME and the current directory are process-wide. They are saved here and restored in TearDown
  // so later tests don't inherit the test's values.
  void SetUp() override {
    PrintSaveTest::SetUp();
    savedDirectory = std::filesystem::current_path();
    hostFiles.ChangeDrive("C:");
    hostFiles.ChangeDir("\\");
    if (const char* home = std::getenv("HOME")) savedHome = home;
    std::filesystem::create_directories(dir.path() / "home");
    ::setenv("HOME", (dir.path() / "home").c_str(), 1);
  }
  void TearDown() override {
    if (savedHome) ::setenv("HOME", savedHome->c_str(), 1);
    else ::unsetenv("HOME");
    std::error_code error;
    // The error_code overload reports failure through error instead of throwing during teardown.
    std::filesystem::current_path(savedDirectory, error);
  }
  // The map puts C: at the test directory and Z: at the host root, matching the comment above the
  // class.
  static DriveMap HostDrives(const std::filesystem::path& root) {
    DriveMap map;
    map.Map('C', root);
    map.Map('Z', "/");
    return map;
  }
  // Clears the field, types the name, Enter, then the keys that follow.
  void SaveAs(const std::string& typed, const char* then = "") {
    tc.term.Scan(scan::kAltC, 0.5).Keys(typed, 0.1).Key("\r", 0.1).Keys(then, 0.5);
    // hostCtx is used so names resolve through hostFiles' drive map and the host's HOME.
    SaveMessage(hostCtx, reader);
    EXPECT_TRUE(tc.term.ScriptEmpty());
  }

  // hostCtx's initializer reads hostFiles, so hostFiles must be declared first to be constructed
  // first.
  DosFiles hostFiles{HostDrives(dir.path()), tc.clock};
  PacketContext hostCtx{tc.con, hostFiles, commandScreen, windows, msgBox, settings,
                        popupColours, twitList, session, memory};
  std::filesystem::path savedDirectory;
  std::optional<std::string> savedHome;
};

TEST_F(SaveHostPathTest, UnixPathsAreSavedTo) {
  const std::string deep = "saved-messages-from-the-boards/december";
  std::filesystem::create_directories(dir.path() / deep);
  std::filesystem::create_directories(dir.path() / "home/mail");
  std::filesystem::create_directories(dir.path() / "notes");
  const struct {
    std::string typed;
    std::filesystem::path written;
  } cases[] = {
      {(dir.path() / deep / "from-bob.txt").string(), dir.path() / deep / "from-bob.txt"},
      {"notes/msg.2026.txt", dir.path() / "notes/msg.2026.txt"},
      {"~/mail/from bob.txt", dir.path() / "home/mail/from bob.txt"},
      {"C:\\OUT.TXT", dir.path() / "OUT.TXT"},
  };
  // The cases cover an absolute path, one relative to the current C: directory, a "~/" name under
  // HOME, and a DOS name. saveName must keep each one as typed, not as resolved.
  for (const auto& c : cases) {
    SaveAs(c.typed);
    EXPECT_EQ(settings.saveName, c.typed);
    ASSERT_TRUE(std::filesystem::exists(c.written)) << c.typed;
    EXPECT_EQ(dir.Read(std::filesystem::relative(c.written, dir.path()).string()), Expected()) << c.typed;
    EXPECT_NE(ShownWith("Message Saved", 13), nullptr) << c.typed;
  }
  // This confirms the first case really is longer than 64 characters.
  EXPECT_GT(cases[0].typed.size(), 64u);
}

TEST_F(SaveHostPathTest, ALongNameScrollsInsideTheFieldAndLeavesTheWindowWhole) {
  const std::string typed = (dir.path() / "a-rather-long-file-name-for-the-field.txt").string();
  SaveAs(typed);
  EXPECT_TRUE(std::filesystem::exists(typed));
  // The last screen with the field: the name's end, the cursor's blank after it.
  const Screen* asked = ShownWith("Filename :", 13);
  ASSERT_NE(asked, nullptr);
  // The field starts at column 34 and shows 24 cells: the last 23 characters of the name plus the
  // cursor's blank. Columns 58–61 stay blank up to the frame.
  EXPECT_EQ(asked->Text(13, 34, 24), typed.substr(typed.size() - 23) + " ");
  EXPECT_EQ(asked->Text(13, 58, 4), "    ");
  // The window's right frame at column 62.
  EXPECT_TRUE(asked->At(13, 62).ch == 0xB3 || asked->At(13, 62).ch == 0xBA);
  EXPECT_EQ(asked->At(13, 62).attr, settings.attr.box);
}

TEST_F(SaveHostPathTest, AnExistingFileAtAUnixPathIsAskedAbout) {
  dir.Write("home/.saved", "old\r\n");
  SaveAs("~/.saved", "\r");  // the preset answer appends
  // The question appears on row 14, the row below the name field.
  EXPECT_NE(ShownWith("Append or Overwrite  (A/o) ?", 14), nullptr);
  EXPECT_EQ(dir.Read("home/.saved"), "old\r\n" + Expected());
  SaveAs("~/.saved", "o");
  EXPECT_EQ(dir.Read("home/.saved"), Expected());
}

// With HOME unset, "~/x.txt" is refused with a single bell. The stored name stays, and Esc then
// ends the Save with nothing written.
TEST_F(SaveHostPathTest, HomeThatCannotBeUsedRefusesTheName) {
  ::unsetenv("HOME");
  settings.saveName = "C:\\OUT.TXT";
  const int bells = tc.term.bells;
  tc.term.Scan(scan::kAltC, 0.5).Keys("~/x.txt", 0.1).Key("\r", 0.1).Key("\x1b", 0.5);
  SaveMessage(hostCtx, reader);
  EXPECT_EQ(tc.term.bells - bells, 1);
  EXPECT_EQ(settings.saveName, "C:\\OUT.TXT");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.txt"));
}

// A fake printer: a script that copies the file it is given.
class PrintTest : public PrintSaveTest {
 protected:
  void SetUp() override {
    PrintSaveTest::SetUp();
    // The script writes the contents of the files it is given to "$0.out", which is printed next
    // to it. owner_all lets the script be executed.
    const std::filesystem::path script = dir.Write("printer.sh", "#!/bin/sh\ncat \"$@\" > \"$0.out\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    printed = dir.path() / "printer.sh.out";
    ::setenv("TARNWICK_PRINTER", script.c_str(), 1);
  }
  // Only the variable needs undoing, since the script and its output live in the test directory.
  void TearDown() override { ::unsetenv("TARNWICK_PRINTER"); }
  std::filesystem::path printed;
};

TEST_F(PrintTest, PrintsHeaderAndTextWithAFormFeed) {
  PrintMessage(ctx, reader);
  std::string expected;
  for (const std::string& line : HeaderBlockLines(ctx, reader)) expected += line + kCrLf;
  // Unlike Save, Print leaves the "`[" and "\xFA[" markers as they are. It ends with a line
  // holding a form feed.
  for (const char* line : {"`[1;31mRED", "plain \xFA[0m", "---", "after the tear", "\f"})
    expected += std::string(line) + kCrLf;
  EXPECT_EQ(dir.Read("printer.sh.out"), expected);
  // The temporary print file is removed after printing.
  EXPECT_FALSE(std::filesystem::exists(WorkPath() / "print.$$$"));
  // The printer ran without the terminal, its box in view.
  EXPECT_EQ(tc.term.suspends, 0);
  bool boxShown = false;
  for (int row = 1; row <= kScreenRows; ++row)
    boxShown = boxShown || tc.term.lastScreen.RowText(row).find("Printing message") != std::string::npos;
  EXPECT_TRUE(boxShown);
}

TEST_F(PrintTest, FormFeedOffLeavesOutThePageBreak) {
  // With form feed off, the output ends at the last text line's CR LF.
  settings.formFeed = "NO";
  PrintMessage(ctx, reader);
  const std::string out = dir.Read("printer.sh.out");
  EXPECT_EQ(out.find('\f'), std::string::npos);
  EXPECT_TRUE(out.ends_with(std::string("after the tear") + kCrLf));
}

TEST_F(PrintTest, MissingPrinterIsReportedWithTheTune) {
  ::setenv("TARNWICK_PRINTER", (dir.path() / "no-such-printer").c_str(), 1);
  const int bells = tc.term.bells;
  PrintMessage(ctx, reader);
  EXPECT_EQ(tc.term.bells - bells, 1);
  EXPECT_FALSE(std::filesystem::exists(printed));
  // A missing printer gets only the bell, with no message box.
  EXPECT_FALSE(msgBox.shown);
}

TEST_F(PrintSaveTest, AnsiViewRendersUpToTheTearLineAndRestoresTheScreen) {
  // "MARK" with attribute 0x1F is placed so the test can prove the screen is restored after the
  // view.
  tc.con.PrintAt("MARK", 1, 1, 0x1F);
  reader.ansiMode = false;
  // "x" is the key that closes the view.
  tc.term.Key("x", 0.5);
  AnsiView(ctx, reader);
  const Screen& shown = tc.term.lastScreen;
  EXPECT_EQ(shown.Text(1, 1, 3), "RED");
  // The low four bits of the attribute hold the foreground colour; 12 is bright red.
  EXPECT_EQ(shown.At(1, 1).attr & 0x0F, 12);  // bright red
  EXPECT_EQ(shown.Text(2, 1, 9), "plain    ");
  EXPECT_EQ(shown.RowText(3).find("---"), std::string::npos);
  EXPECT_EQ(shown.RowText(4).find("after"), std::string::npos);
  EXPECT_EQ(tc.Text(1, 1, 4), "MARK");
  EXPECT_EQ(tc.Attr(1, 1), 0x1F);
  EXPECT_FALSE(std::filesystem::exists(WorkPath() / "ansi.msg"));
  // The view leaves reader.ansiMode as it found it.
  EXPECT_FALSE(reader.ansiMode);
  EXPECT_TRUE(tc.term.ScriptEmpty());
}

// A board that calls itself ANSI: its REP message file, holding the stored
// replies, would be the view's scratch file.
TEST_F(PrintSaveTest, AnsiViewLeavesTheRepliesOfABoardNamedAnsiAlone) {
  ctx.packet.data.control.bbsId = "ANSI";
  // The file holds a first block of "ANSI" padded to 128 bytes, then 256 bytes of reply data. It
  // must survive the view byte for byte.
  const std::string replies = "ANSI" + std::string(124, ' ') + std::string(256, 'r');
  std::ofstream(WorkPath() / "ANSI.MSG", std::ios::binary) << replies;
  tc.term.Key("x", 0.5);
  AnsiView(ctx, reader);
  EXPECT_EQ(tc.term.lastScreen.Text(1, 1, 3), "RED") << "the message was shown";
  ASSERT_TRUE(std::filesystem::exists(WorkPath() / "ANSI.MSG"));
  std::ifstream in(WorkPath() / "ANSI.MSG", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), replies);
}

// After a view, Save still writes all four lines, including those past the tear line.
TEST_F(PrintSaveTest, SaveAfterAnAnsiViewWritesTheWholeText) {
  tc.term.Key("x", 0.5);
  AnsiView(ctx, reader);
  settings.saveName = "C:\\OUT.TXT";
  Save("\r");
  EXPECT_EQ(dir.Read("OUT.TXT"), Expected());
}

}  // namespace
}  // namespace tw::test
