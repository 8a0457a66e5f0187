// Editing the settings file: the key table the reader and the configuration
// program share, changing keys while keeping everything else of the file,
// refusing values the reader would misread, and writing through a rename.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "config/setting_keys.h"
#include "config/settings_file.h"
#include "temp_dir.h"

namespace tw {
namespace {

// Looks a key up by name and puts the name into the failure message when the table has no such
// key, so each later check shows which key it wanted.
const SettingKey& Key(std::string_view name) {
  const SettingKey* key = FindSettingKey(name);
  EXPECT_NE(key, nullptr) << name;
  return *key;
}

// Runs every key through one round: its default text must pass RefusedSettingValue, it must have
// help text, and a changed value written as a KEY=value line must read back unchanged.
TEST(SettingKeys, EveryDefaultIsAcceptedAndReadBackByTheReader) {
  const Settings defaults;
  // The table holds 51 keys, so adding or removing a key means changing this count.
  ASSERT_EQ(SettingKeys().size(), 51u);
  for (const SettingKey& key : SettingKeys()) {
    const std::string value = SettingValueText(defaults, key);
    EXPECT_EQ(RefusedSettingValue(key, value), std::nullopt) << key.key << "=" << value;
    EXPECT_FALSE(key.help.empty()) << key.key;
    // A changed value written as a line is what the reader then holds.
    Settings changed;
    // Picks a value that differs from the default for each kind: "5" for colours and numbers, "D:"
    // for drives, the last listed choice for keys with choices, and otherwise a text that already
    // ends in a backslash, since directory values are read back with one appended.
    std::string other = key.kind == SettingKind::Colour || key.kind == SettingKind::Number ? "5"
                        : key.kind == SettingKind::Drive                                   ? "D:"
                        : !key.choices.empty() ? SettingChoices(key).back()
                                               : "OTHER\\";
    // The line goes through the same ApplySettingsLine the reader uses, so the table and the
    // reader are checked against each other.
    ApplySettingsLine(changed, std::string(key.key) + "=" + other);
    EXPECT_EQ(SettingValueText(changed, key), other) << key.key;
  }
  // Lookup ignores surrounding spaces and letter case: " qwksort " finds the same table entry as
  // "QWKSORT".
  EXPECT_EQ(FindSettingKey(" qwksort "), &Key("QWKSORT"));
  EXPECT_EQ(FindSettingKey("NOSUCHKEY"), nullptr);
}

TEST(SettingsFile, ChangedKeysKeepCommentsUnknownLinesAndOrder) {
  // Five lines: a comment, an unknown key, a lower-case key with spaces around the "=", MSGFG, and
  // an empty last line. Lines ending in LF alone are split like CRLF lines.
  auto lines = SettingsFileLines("; my settings\r\nFOO=bar\r\nqwksort = name\nMSGFG=3\r\n\r\n");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(SettingsFileValue(lines, Key("QWKSORT")), "name");
  EXPECT_EQ(SettingsFileValue(lines, Key("BEEP")), std::nullopt);
  SetSettingsFileValue(lines, Key("QWKSORT"), "DATE");
  // The value is trimmed, so " 4 " is written as MSGFG=4.
  SetSettingsFileValue(lines, Key("MSGFG"), " 4 ");
  SetSettingsFileValue(lines, Key("BEEP"), "NO");
  // A changed key is rewritten in place in upper case with no spaces. BEEP was absent, so it is
  // added after the last line, even after the empty one, and every line ends in CRLF.
  EXPECT_EQ(SettingsFileText(lines),
            "; my settings\r\nFOO=bar\r\nQWKSORT=DATE\r\nMSGFG=4\r\n\r\nBEEP=NO\r\n");
  Settings read;
  ApplySettingsText(read, SettingsFileText(lines));
  EXPECT_EQ(read.qwkSort, "DATE");
  EXPECT_EQ(read.msg.fg, 4);
  EXPECT_EQ(read.beep, "NO");
}

TEST(SettingsFile, TheLineTheReaderTakesIsTheOneChanged) {
  // The last line that sets a key wins; one with an empty value sets nothing.
  auto lines = SettingsFileLines("QWKDIR=c:\\a\r\nQWKDIR=c:\\b\r\nQWKDIR=\r\n");
  // The third line has an empty value and sets nothing, so the second line's c:\b is the value in
  // force.
  EXPECT_EQ(SettingsFileValue(lines, Key("QWKDIR")), "c:\\b");
  SetSettingsFileValue(lines, Key("QWKDIR"), "c:\\new");
  // Only the line that gave the value in force is rewritten; the earlier and the empty lines stay
  // as they were.
  EXPECT_EQ(SettingsFileText(lines), "QWKDIR=c:\\a\r\nQWKDIR=c:\\new\r\nQWKDIR=\r\n");
}

TEST(SettingsFile, ValuesTheReaderWouldMisreadAreRefused) {
  struct Case {
    const char* key;
    const char* value;
    bool refused;
  } cases[] = {
      {"ARCHIVE", "zip -j -q", false},
      {"ARCHIVE", "zip --opt=x", true},  // the reader would keep only "x"
      {"ARCHIVE", "a-command-long-enough-to-pass-column-forty --o=x", false},
      {"EDITOR", "", true},
      {"EDITOR", "vi\tx", true},
      {"QWKSORT", "name", false},
      {"QWKSORT", "SIZE", true},
      {"TAGTYPE", "RANDOM", false},
      {"BEEP", "MAYBE", true},
      {"MSGFG", "15", false},
      {"MSGFG", "16", true},
      {"MSGBG", "7", false},
      {"MSGBG", "8", true},
      {"MSGBG", "-1", true},
      {"MSGBG", "blue", true},
      {"BGCHAR", "255", false},
      {"BGCHAR", "256", true},
      {"WORKDRIVE", "d", false},
      {"WORKDRIVE", "D:", false},
      {"WORKDRIVE", "D:\\x", true},
      {"QWKDIR", "/home/ann/qwk", false},
  };
  // Each case checks only whether a refusal comes back; a refusal always carries a message that is
  // not empty.
  for (const Case& c : cases) {
    auto refused = RefusedSettingValue(Key(c.key), c.value);
    EXPECT_EQ(refused.has_value(), c.refused) << c.key << "=" << c.value;
    if (refused) {
      EXPECT_FALSE(refused->empty());
    }
  }
  // The refusal text for a colour out of range, the same wording the reader uses when it reports a
  // bad line.
  EXPECT_EQ(RefusedSettingValue(Key("MSGFG"), "16"), "MSGFG is a colour number from 0 to 15.");
}

// WriteSettingsFile returns nullopt on success and an error text on failure.
TEST(SettingsFile, WrittenThroughARenameKeepingThePermissions) {
  test::TempDir dir;
  const auto path = dir.Write("tarnwick.cfg", "OLD=1\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(WriteSettingsFile(path, "NEW=2\r\n"), std::nullopt);
  EXPECT_EQ(dir.Read("tarnwick.cfg"), "NEW=2\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The 0600 mode set before writing is still there after the file is replaced.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Nothing else is left beside it.
  int entries = 0;
  // Only the settings file is in the directory, so no temporary file from the rename is left
  // behind.
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
  // A missing parent directory makes the write fail, and the error text names the missing part of
  // the path.
  auto failed = WriteSettingsFile(dir.path() / "missing" / "tarnwick.cfg", "X=1\r\n");
  ASSERT_TRUE(failed.has_value());
  EXPECT_NE(failed->find("missing"), std::string::npos);
}

}  // namespace
}  // namespace tw
