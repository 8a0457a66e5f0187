/*
 * Tests the DOS name helpers: which host names already count as 8.3 short names, which typed names
 * stay inside their directory, how ShortNames turns long names into numbered aliases, and how
 * MatchesDosPattern applies wildcards. ShortNames is checked on whole lists because alias numbers
 * depend on the other names given. Real short names keep their spelling and hold their numbers,
 * and the remaining long names take the lowest free numbers in list order. The last alias test
 * rebuilds that rule by brute force and compares it over hundreds of names.
 */
#include "files/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "text/strings.h"

namespace tw {
namespace {

// Upper, lower and mixed case all pass, but a base over eight characters, an extension over three,
// a second or leading dot, a trailing dot, a blank, a plus, a semicolon, non-ASCII bytes, an empty
// name and the dot entries all fail.
TEST(DosNames, WhichHostNamesAreShortNames) {
  struct Case {
    const char* name;
    bool shortName;
  } cases[] = {
      {"ABC.QWK", true},        {"abc.qwk", true},          {"Mixed.Txt", true},
      {"tw$$work", true},       {"12345678.123", true},     {"A", true},
      {"FOO~1.TXT", true},      {"TOOLONGNAME.TXT", false}, {"123456789", false},
      {"file.text", false},     {"a.b.c", false},           {".hidden", false},
      {"FOO.", false},          {"with space.txt", false},  {"A+B.TXT", false},
      {"semi;colon", false},    {"caf\xc3\xa9.txt", false}, {"", false},
      {".", false},             {"..", false},
  };
  // Streaming the name makes each failing case report itself.
  for (const Case& c : cases) EXPECT_EQ(IsShortName(c.name), c.shortName) << c.name;
}

// A typed name names a file inside the directory, at any length and case,
// and never one elsewhere.
TEST(DosNames, BareFileNamesStayInTheirDirectory) {
  // A 255-character name passes and a 256-character name fails, so the length bound sits between
  // them.
  for (const std::string& name : std::vector<std::string>{"NAME.QW1", "enigma-large.qw1", "a b.qwk", ".hidden", "caf\xc3\xa9.qwk",
                                 std::string(255, 'x')})
    EXPECT_TRUE(IsBareFileName(name)) << name;
  for (const std::string& name : std::vector<std::string>{"", ".", "..", "..\\UP.QWK", "../up.qwk", "C:UP.QWK", "/tmp/up.qwk", "*.QWK",
                                 "UP?.QWK", "up.qwk.", "up.qwk ", "a\tb.qwk", std::string(256, 'x')})
    EXPECT_FALSE(IsBareFileName(name)) << name;
}

// The real short name LONGFI~1.TXT holds number 1, so the two long names after it take 2 and 3 in
// list order; short.txt keeps its lowercase spelling.
TEST(DosNames, AliasesAreNumberedInOrderAndNeverClash) {
  std::vector<std::string> names = {"LONGFI~1.TXT", "Long File Name.txt", "longfilename2.txt",
                                    "short.txt"};
  std::vector<std::string> shown = ShortNames(names);
  EXPECT_EQ(shown, (std::vector<std::string>{"LONGFI~1.TXT", "LONGFI~2.TXT", "LONGFI~3.TXT",
                                             "short.txt"}));
  // A number taken by a real short name is passed over, also between others.
  EXPECT_EQ(ShortNames({"LONGFI~2.TXT", "longfile1.txt", "longfile3.txt", "longfile4.txt"}),
            (std::vector<std::string>{"LONGFI~2.TXT", "LONGFI~1.TXT", "LONGFI~3.TXT", "LONGFI~4.TXT"}));
  // The leading dot is dropped and the base is cut to six characters before ~1; a name with no
  // extension gets no dot.
  EXPECT_EQ(ShortNames({".profile"}), std::vector<std::string>{"PROFIL~1"});
  // Only the text after the last dot becomes the extension.
  EXPECT_EQ(ShortNames({"archive.tar.gz"}), std::vector<std::string>{"ARCHIV~1.GZ"});
  // The blank is removed rather than replaced.
  EXPECT_EQ(ShortNames({"a b"}), std::vector<std::string>{"AB~1"});
  // The two bytes of the non-ASCII letter give a single underscore.
  EXPECT_EQ(ShortNames({"caf\xc3\xa9.txt"}), std::vector<std::string>{"CAF_~1.TXT"});
  // The extension is cut to three characters.
  EXPECT_EQ(ShortNames({"x.jpeg"}), std::vector<std::string>{"X~1.JPE"});
  // Each disallowed character becomes an underscore.
  EXPECT_EQ(ShortNames({"+++"}), std::vector<std::string>{"___~1"});
}

TEST(DosNames, AliasNumbersReachTwoDigits) {
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("longname" + std::to_string(100 + i) + ".txt");
  std::vector<std::string> shown = ShortNames(names);
  EXPECT_EQ(shown[0], "LONGNA~1.TXT");
  // Once the number needs two digits, the base shrinks to five characters so the alias stays eight
  // long: LONGN~10.
  EXPECT_EQ(shown[9], "LONGN~10.TXT");
  EXPECT_EQ(shown[11], "LONGN~12.TXT");
}

// Many names alike number on where the last one stopped; the result is
// the plain rule's: each alias takes the lowest free number, whatever width
// it has, past real short names that hold some of them.
TEST(DosNames, ManyNamesAlikeGetTheLowestFreeNumbers) {
  // These real short names hold number 3 at a six-character base, 15 at five and 123 at four, so
  // each digit width has a gap to skip.
  std::vector<std::string> names = {"BLT-10~3.TXT", "BLT-1~15.TXT", "BLT-~123.TXT"};
  for (int i = 0; i < 400; ++i) names.push_back("blt-" + std::to_string(100000 + i * 7) + ".txt");
  // The bltx names share no six-character base with the blt- names, so they count separately from
  // 1.
  for (int i = 0; i < 30; ++i) names.push_back("bltx" + std::to_string(10000 + i) + ".txt");
  // ShortNames numbers in input order, so the expected list is built over this same sorted order.
  std::sort(names.begin(), names.end());

  // The rule written plainly: count up from 1 for every name.
  std::set<std::string> taken;
  std::vector<std::string> expected(names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    if (IsShortName(names[i])) taken.insert(expected[i] = AsciiUpperCopy(names[i]));
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!expected[i].empty()) continue;
    const std::string base = AsciiUpperCopy(names[i].substr(0, names[i].rfind('.')));
    for (int n = 1; expected[i].empty(); ++n) {
      const std::string tail = "~" + std::to_string(n);
      // The base is cut to 8 minus the tail width, so blt-100000.txt tries BLT-10~1 through
      // BLT-10~9, then BLT-1~10 and so on, and fails at BLT-10~3 because that alias is already
      // held.
      const std::string alias = base.substr(0, 8 - tail.size()) + tail + ".TXT";
      if (taken.insert(alias).second) expected[i] = alias;
    }
  }
  EXPECT_EQ(ShortNames(names), expected);
}

TEST(DosNames, WildcardsFollowDos) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"ABC.QWK", "*.*", true},     {"ABC", "*.*", true},          {"ABC.QWK", "*.Q??", true},
      {"abc.qwk", "*.Q??", true},   {"ABC.Q", "*.Q??", true},      {"ABC.TXT", "*.Q??", false},
      {"ABC", "*.", true},          {"ABC.QWK", "*.", false},      {"ABC.QWK", "*", false},
      {"ABC", "*", true},           {"ABC.QWK", "A*B.QWK", true},  {"XBC.QWK", "A*.QWK", false},
      {"ABCD.QWK", "ABC?.QWK", true}, {"ABC.QWK", "ABC?.QWK", true}, {"ABCDE.QWK", "ABC?.QWK", false},
      {"AB.QWK", "?B.*", true},     {"blt1.txt", "BLT*.*", true},  {"BLT", "blt*.*", true},
      {"ABC.QWK", "*QWK", false},   {"ABC.QWK", "*.*.*", true},    {"ABC.QWK", "????????.???", true},
      {"ABC.QWK", "abc.qwk", true}, {"ABC.QWK", "ABC.QW", false},  {"ABC.QWK", "*.QWK*", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesDosPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
  }
}

}  // namespace
}  // namespace tw
