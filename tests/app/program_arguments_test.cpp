// The program's arguments: names for the command line, the answers of
// --help and --version, and the usage for -h, -? and unknown options.
#include "app/program_arguments.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace tw {
namespace {

// commandLine is the expected name arguments joined by single spaces, and unknownOption is the
// expected offending option, empty when there is none.
struct ArgumentCase {
  std::vector<std::string_view> arguments;
  ArgumentAction action;
  const char* commandLine;
  const char* unknownOption;
};

// Options are matched case-sensitively, so "-H" is unknown. For example, {"a.cfg", "--", "-h",
// "--"} drops only the first "--" and gives "a.cfg -h --".
TEST(ProgramArgumentsTest, Table) {
  const ArgumentCase cases[] = {
      {{}, ArgumentAction::Run, "", ""},
      {{"my.cfg"}, ArgumentAction::Run, "my.cfg", ""},
      {{"my.cfg", "/B"}, ArgumentAction::Run, "my.cfg /B", ""},
      {{"/home/ann/tw.cfg"}, ArgumentAction::Run, "/home/ann/tw.cfg", ""},
      {{"--help"}, ArgumentAction::Help, "", ""},
      {{"--version", "x.cfg"}, ArgumentAction::Version, "", ""},
      {{"-h"}, ArgumentAction::Usage, "", ""},
      {{"-?"}, ArgumentAction::Usage, "", ""},
      {{"my.cfg", "-h"}, ArgumentAction::Usage, "", ""},
      {{"-x"}, ArgumentAction::Usage, "", "-x"},
      {{"--colour"}, ArgumentAction::Usage, "", "--colour"},
      {{"-"}, ArgumentAction::Usage, "", "-"},
      {{"-H"}, ArgumentAction::Usage, "", "-H"},
      // The first deciding argument wins.
      {{"-q", "--help"}, ArgumentAction::Usage, "", "-q"},
      {{"--help", "-q"}, ArgumentAction::Help, "", ""},
      // After "--" everything is a name.
      {{"--", "-odd.cfg"}, ArgumentAction::Run, "-odd.cfg", ""},
      {{"a.cfg", "--", "-h", "--"}, ArgumentAction::Run, "a.cfg -h --", ""},
  };
  for (const ArgumentCase& c : cases) {
    const ProgramArguments read = ReadProgramArguments(c.arguments);
    std::string shown;
    // The joined arguments label each failure, since every case is checked at the same lines.
    for (std::string_view a : c.arguments) shown += std::string(a) + " ";
    EXPECT_EQ(read.action, c.action) << shown;
    EXPECT_EQ(read.commandLine, c.commandLine) << shown;
    EXPECT_EQ(read.unknownOption, c.unknownOption) << shown;
  }
}

TEST(ProgramArgumentsTest, UsageNamesEveryOption) {
  const std::string usage = UsageText();
  for (const char* option : {"Usage: tarnwick [SETTINGS-FILE] [/B]", "-h, -?, --help", "--version", "/B"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  // The usage text must end with a newline, and the usage exit status is 2.
  EXPECT_EQ(usage.back(), '\n');
  EXPECT_EQ(kUsageStatus, 2);
}

// The usage and the manual page tell the same about /B: it is accepted and
// changes nothing the user sees.
TEST(ProgramArgumentsTest, UsageAndManualPageAgreeOnB) {
  // The manual page is read from the source tree, and the test stops here if the file is not
  // found.
  std::ifstream page(std::string(TW_TEST_SOURCE_DIR) + "/../docs/tarnwick.1");
  ASSERT_TRUE(page);
  std::stringstream text;
  text << page.rdbuf();
  const std::string manual = text.str();
  const std::string usage = UsageText();
  const std::size_t entry = manual.find(".B /B\n");
  ASSERT_NE(entry, std::string::npos);
  // Adding 6 skips the six characters of ".B /B\n", so manualSays is the line that follows the
  // entry.
  const std::string manualSays = manual.substr(entry + 6, manual.find('\n', entry + 6) - entry - 6);
  EXPECT_NE(manualSays.find("same either way"), std::string::npos) << manualSays;
  // The two leading spaces find the option's line in the usage text rather than "[/B]" in the
  // usage heading.
  const std::size_t line = usage.find("  /B ");
  ASSERT_NE(line, std::string::npos);
  const std::string usageSays = usage.substr(line, usage.find('\n', line) - line);
  EXPECT_NE(usageSays.find("compatibility"), std::string::npos) << usageSays;
  EXPECT_NE(usageSays.find("same"), std::string::npos) << usageSays;
  // The usage line must not contain "second".
  EXPECT_EQ(usageSays.find("second"), std::string::npos) << usageSays;
}

}  // namespace
}  // namespace tw
