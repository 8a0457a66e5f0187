// Which editor runs for the EDITOR setting, the character set it gets, and
// the file handed over in UTF-8 and taken back in code page 437.
#include "reply/reply_editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "terminal/console_command_screen.h"
#include "files/drive_map.h"
#include "recording_console.h"
#include "temp_dir.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// Env turns a map into an EnvironmentLookup: the lambda owns the moved map, so each c_str pointer
// it returns lives as long as the lookup, and an unset name gives nullptr.
EnvironmentLookup Env(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> const char* {
    const auto it = values.find(name);
    return it == values.end() ? nullptr : it->second.c_str();
  };
}

struct CommandCase {
  const char* name;
  const char* setting;
  std::map<std::string, std::string> env;
  std::string command;
};

class EditorCommandCases : public ::testing::TestWithParam<CommandCase> {};

TEST_P(EditorCommandCases, FollowTheSettingAndTheEnvironment) {
  const CommandCase& c = GetParam();
  std::map<std::string, std::string> env = c.env;
  env.emplace("PATH", "/nonexistent");  // no program called "edit"
  EXPECT_EQ(EditorCommand(c.setting, Env(env)), c.command);
}

// The cases show the order: a setting of edit, in any case, tries VISUAL, then EDITOR, then vi,
// skipping a blank VISUAL; any other setting is used as written, even when VISUAL is set.
INSTANTIATE_TEST_SUITE_P(
    Editor, EditorCommandCases,
    ::testing::Values(CommandCase{"VisualFirst", "edit", {{"VISUAL", "nano -w"}, {"EDITOR", "ed"}}, "nano -w"},
                      CommandCase{"ThenEditor", "EDIT", {{"EDITOR", "ed"}}, "ed"},
                      CommandCase{"EmptyVisualSkipped", "edit", {{"VISUAL", " "}, {"EDITOR", "ed"}}, "ed"},
                      CommandCase{"ViLast", "edit", {}, "vi"},
                      CommandCase{"ConfiguredAsWritten", "/usr/bin/Joe -x", {{"VISUAL", "nano"}}, "/usr/bin/Joe -x"}),
    [](const auto& info) { return std::string(info.param.name); });

// LC_ALL outranks LC_CTYPE, which outranks LANG, and TARNWICK_EDITOR_CHARSET set to cp437 turns
// UTF-8 off even under a UTF-8 locale.
TEST(EditorCharset, Utf8FromTheLocaleUnlessTurnedOff) {
  EXPECT_TRUE(EditorUsesUtf8(Env({{"LANG", "en_GB.UTF-8"}})));
  EXPECT_TRUE(EditorUsesUtf8(Env({{"LC_CTYPE", "C.utf8"}, {"LANG", "C"}})));
  EXPECT_FALSE(EditorUsesUtf8(Env({{"LC_ALL", "C"}, {"LANG", "en_GB.UTF-8"}})));
  EXPECT_FALSE(EditorUsesUtf8(Env({{"LANG", "de_DE.ISO-8859-1"}})));
  EXPECT_FALSE(EditorUsesUtf8(Env({{"LANG", "C.UTF-8"}, {"TARNWICK_EDITOR_CHARSET", "cp437"}})));
}

class RunEditorTest : public ::testing::Test {
 protected:
  RunEditorTest() {
    // The reply starts as code page 437 text with two bytes above 0x7F, so both directions of the
    // conversion are exercised.
    std::ofstream(dir.path() / "reply.msg", std::ios::binary) << "caf\x82 \xB3 box\r\n";
    const fs::path script = dir.path() / "editor.sh";
    // The script copies the file it is given to "seen", recording what the editor received, then
    // appends a UTF-8 line the way a user's edit would.
    std::ofstream(script) << "#!/bin/sh\ncp \"$1\" \"" << (dir.path() / "seen").string()
                          << "\"\nprintf 'na\\303\\257ve \\342\\202\\254\\r\\n' >> \"$1\"\n";
    // Without execute permission the run would fail and the tests would see the missing-program
    // path instead.
    fs::permissions(script, fs::perms::owner_all);
    command = script.string();
  }
  // Drive C maps onto the temporary directory, so "C:\reply.msg" names dir/reply.msg.
  static DriveMap DriveOn(const fs::path& root) {
    DriveMap map;
    map.Map('C', root);
    return map;
  }
  TempDir dir;
  RecordingConsole tc;
  DosFiles files{DriveOn(dir.path()), tc.clock};
  ConsoleCommandScreen screen{tc.con};
  std::string command;
};

TEST_F(RunEditorTest, Utf8GoesOutAndCodePage437ComesBack) {
  ASSERT_TRUE(RunEditor(files, screen, command, "C:\\reply.msg", true));
  EXPECT_EQ(dir.Read("seen"), "caf\xC3\xA9 \xE2\x94\x82 box\r\n");
  // A character with no code page 437 form (the euro sign) becomes "?".
  EXPECT_EQ(dir.Read("reply.msg"), "caf\x82 \xB3 box\r\nna\x8Bve ?\r\n");
  // The terminal is suspended once for the editor and resumed once afterwards.
  EXPECT_EQ(tc.term.suspends, 1);
  EXPECT_EQ(tc.term.resumes, 1);
}

TEST_F(RunEditorTest, WithoutConversionTheBytesGoAsTheyAre) {
  ASSERT_TRUE(RunEditor(files, screen, command, "C:\\reply.msg", false));
  EXPECT_EQ(dir.Read("seen"), "caf\x82 \xB3 box\r\n");
}

TEST_F(RunEditorTest, AMissingProgramIsReported) {
  // A missing program makes RunEditor return false, yet the file still goes out and back through
  // the conversion.
  EXPECT_FALSE(RunEditor(files, screen, (dir.path() / "no-such-editor").string(), "C:\\reply.msg", true));
  EXPECT_EQ(dir.Read("reply.msg"), "caf\x82 \xB3 box\r\n");  // converted back unchanged
}

}  // namespace
}  // namespace tw::test
