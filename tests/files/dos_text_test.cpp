// ListingLine, DateToDays, TimeToSeconds and ValidPath: the pure text
// functions of the file services.
#include <gtest/gtest.h>

#include <string>

#include "files/dos_files.h"

namespace tw {
namespace {

using namespace std::string_literals;

TEST(ListingLine, NameSizeDateAndTimeInTheirColumns) {
  std::string line = ListingLine("ABC.QWK", 12345, DateTime{1994, 3, 5, 13, 7, 0});
  // The name is padded to 13 columns and the size is right-aligned in 8, followed by an
  // eight-character date, a 12-hour time and an a or p, which makes 37 characters: 13:07 shows as
  // 01:07p.
  EXPECT_EQ(line, "ABC.QWK      " "   12345" " " "03-05-94" " " "01:07" "p");
  EXPECT_EQ(line.size(), 37u);
}

struct ListingCase {
  const char* name;
  std::int64_t size;
  DateTime stamp;
  const char* expected;
};

// The tens place of the year is the character '0' plus (year minus 1900) divided by 10, so 2004
// gives ':' and 2027 gives '<'. Sizes over eight digits are shown in kilobytes rounded up
// (100000000/1024 = 97656.25 gives 97657K), or in megabytes when that is still too wide
// (50000000000/1048576 = 47683.7 gives 47684M). A negative size shows as 0, and a name longer than
// 13 characters is cut to 13.
TEST(ListingLine, Table) {
  const ListingCase cases[] = {
      {"ABC.QWK", 12345, {2004, 3, 5, 13, 7, 0}, "ABC.QWK         12345 03-05-:4 01:07p"},
      {"X", 0, {1980, 1, 1, 0, 0, 0}, "X                   0 01-01-80 12:00a"},
      {"NOON.TXT", 99999999, {2019, 12, 31, 12, 59, 58}, "NOON.TXT     99999999 12-31-;9 12:59p"},
      {"LATE.TXT", 1, {2027, 6, 30, 23, 1, 0}, "LATE.TXT            1 06-30-<7 11:01p"},
      // After 2027 the year-character rule continues: 2028 is "<" "8", 2035 "=" "5".
      {"A.B", 1, {2028, 1, 2, 11, 59, 0}, "A.B                 1 01-02-<8 11:59a"},
      {"A.B", 1, {2035, 1, 2, 11, 59, 0}, "A.B                 1 01-02-=5 11:59a"},
      // Above 99,999,999 bytes: kilobytes, rounded up, with "K".
      {"BIG.ZIP", 100000000, {1999, 1, 1, 1, 0, 0}, "BIG.ZIP        97657K 01-01-99 01:00a"},
      {"HUGE", 5000000000LL, {1999, 1, 1, 1, 0, 0}, "HUGE         4882813K 01-01-99 01:00a"},
      {"HUGER", 50000000000LL, {1999, 1, 1, 1, 0, 0}, "HUGER          47684M 01-01-99 01:00a"},
      {"NEG", -5, {1999, 1, 1, 1, 0, 0}, "NEG                 0 01-01-99 01:00a"},
      {"TWELVECHARS.X", 7, {1999, 1, 1, 1, 0, 0}, "TWELVECHARS.X       7 01-01-99 01:00a"},
      {"FOURTEENCHARS.", 7, {1999, 1, 1, 1, 0, 0}, "FOURTEENCHARS       7 01-01-99 01:00a"},
  };
  for (const auto& c : cases) {
    std::string line = ListingLine(c.name, c.size, c.stamp);
    EXPECT_EQ(line, c.expected) << c.name;
    EXPECT_EQ(line.size(), 37u) << c.name;
  }
}

TEST(ListingLine, AlwaysThirtySevenCharactersForAbsurdStamps) {
  for (DateTime t : {DateTime{-5, -1, -1, -1, -1, 0}, DateTime{99999, 99, 99, 99, 99, 99},
                     DateTime{1850, 13, 32, 24, 60, 0}}) {
    EXPECT_EQ(ListingLine("N", 1, t).size(), 37u);
  }
  // The year places sit at offsets 28 and 29; for a year far out of range the first place is
  // capped at a fixed byte while the second still shows the units digit.
  EXPECT_EQ(ListingLine("N", 1, DateTime{99999, 1, 1, 0, 0, 0}).substr(28, 2), "\xff\x39");
}

TEST(ListingLine, DatesKeepTheirOrderThroughDateToDays) {
  int previous = -100000;
  for (int year = 1980; year <= 2100; ++year) {
    for (int month : {1, 2, 3, 12}) {
      std::string line = ListingLine("F", 1, DateTime{year, month, 1, 0, 0, 0});
      // The date occupies offsets 22 to 29, and reading its year places back must keep dates
      // rising past 2000 and 2100.
      int days = DateToDays(line.substr(22, 8));
      EXPECT_GT(days, previous) << line;
      previous = days;
    }
  }
}

// Only the two year places are rewritten, into plain digits, so both 2000 and 2100 show as 00.
TEST(ShownListingLine, YearPlacesShowTheLastTwoDigitsOfTheYear) {
  const std::pair<int, const char*> cases[] = {
      {1980, "12-13-80"}, {1999, "12-13-99"}, {2000, "12-13-00"}, {2004, "12-13-04"},
      {2026, "12-13-26"}, {2035, "12-13-35"}, {2099, "12-13-99"}, {2100, "12-13-00"},
  };
  for (const auto& [year, date] : cases) {
    const std::string line = ListingLine("P.QWK", 42, DateTime{year, 12, 13, 22, 5, 0}) + "  REP";
    const std::string shown = ShownListingLine(line);
    EXPECT_EQ(shown.substr(22, 8), date) << year;
    // Everything but the two year places stays as listed.
    EXPECT_EQ(shown.substr(0, 28), line.substr(0, 28)) << year;
    EXPECT_EQ(shown.substr(30), line.substr(30)) << year;
  }
}

TEST(ShownListingLine, TextThatIsNoListingLineIsUnchanged) {
  const std::string texts[] = {"..              <DIR> above", "ARC             <DIR>", "", "SHORT",
                               "X                 100 1-13-:6 10:00p"};
  for (const std::string& text : texts) {
    EXPECT_EQ(ShownListingLine(text), text);
  }
}

struct DateCase {
  std::string text;
  int expected;
};

// Days count from 12-31-79 as 0. For 01-01-81, 1980 has 366 days, so the result is 367. For
// 03-01-84, four years make 1461 days, plus 31 and 29 and 1, giving 1522. Any character separates
// the fields, a two-digit 00 means 1900, and a bad month, a bad day, a year before 1900 or a
// malformed text gives -32768.
TEST(DateToDays, Table) {
  const DateCase cases[] = {
      {"12-31-79", 0},
      {"01-01-80", 1},
      {"01-01-81", 367},
      {"03-01-84", 1522},
      {"13-01-94", -32768},
      {"01-32-94", -32768},
      {"00-00-80", 0},  // month 0 and day 0 pass
      {"03/01/1984", 1522},
      {"03-01-1984", 1522},
      {"01.02.80", 2},
      {"02-29-84", 31 + 29 + 4 * 365 + 1},
      {"03-01-00", DateToDays("03-01-1900")},
      {"01-01-2000", DateToDays("01-01-:0")},
      {"12-31-1899", -32768},  // negative y
      {"1", -32768},
      {"", -32768},
      {"01-01", -32768},
      {"01-01-", -32768},
      {"01-01-8", -32768},
      {"01-01-801", -32768},  // a four-digit year cut short
      {"01-01-80-", -32768},
      {"  -01-80", -32768},  // blanks read as negative places: month -176
      {"\xff\xff-01-80", -32768},
  };
  for (const auto& c : cases) EXPECT_EQ(DateToDays(c.text), c.expected) << "'" << c.text << "'";
}

TEST(DateToDays, ListingYearPlacesEqualFourDigitYears) {
  EXPECT_EQ(DateToDays("03-05-:4"), DateToDays("03-05-2004"));
  EXPECT_EQ(DateToDays("12-31-<7"), DateToDays("12-31-2027"));
  EXPECT_EQ(DateToDays("01-01-=0"), DateToDays("01-01-2030"));
}

// Eight characters are enough for a date with a two-digit year, so the 8-character prefix 03/05/20
// reads as year 20.
TEST(DateToDays, NeverReadsPastTheText) {
  // Every prefix of a valid text is handled without reading beyond it (the
  // sanitizer build checks the reads); prefixes shorter than the year fail.
  std::string full = "03/05/2004";
  for (std::size_t n = 0; n < full.size(); ++n) {
    std::string part = full.substr(0, n);
    int days = DateToDays(std::string_view(part.data(), n));
    if (n < 8) {
      EXPECT_EQ(days, -32768) << part;
    }
  }
  EXPECT_EQ(DateToDays("03/05/20"), DateToDays("03-05-20"));
}

struct TimeCase {
  std::string text;
  std::int32_t expected;
};

// Colons are optional and missing places count as zero, so a lone 1 is read as the tens digit of
// the hour (ten hours), and 12:3 reads as 12:30.
TEST(TimeToSeconds, Table) {
  const TimeCase cases[] = {
      {"00:00:00", 0},       {"01:07:00", 4020},   {"23:59:59", 86399},   {"12:00:00", 43200},
      {"010700", 4020},      {"12:30", 45000},     {"", 0},               {"1", 36000},
      {"12:3", 43200 + 1800},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeToSeconds(c.text), c.expected) << "'" << c.text << "'";
}

// A path may start with one drive letter and colon, has at most 64 characters, joins parts with
// single backslashes and must end in a file name. Directory parts may not have an extension.
// Blanks, slashes, wildcards and the other listed punctuation are rejected, while bytes above
// ASCII are allowed.
TEST(ValidPath, Table) {
  const std::pair<std::string, bool> cases[] = {
      {"C:\\QWK\\SAVE.TXT", true},
      {"SAVE.", true},
      {"Z:FILE", true},
      {"SAVE.TXT", true},
      {"a:\\x\\y", true},
      {"\\QWK\\SAVE", true},
      {std::string(64, 'A'), true},
      {"\xe9t\xe9.txt", true},
      {"C:\\QWK.DIR\\FILE", false},
      {"C:\\QWK\\\\SAVE.TXT", false},
      {".TXT", false},
      {"A*.TXT", false},
      {"C:", false},
      {"", false},
      {std::string(65, 'A'), false},
      {"A B", false},
      {"A\tB", false},
      {"A/B", false},
      {"A\"B", false},
      {"[A]", false},
      {"A?", false},
      {"A|B", false},
      {"A<B", false},
      {"A>B", false},
      {"A+B", false},
      {"A=B", false},
      {"A;B", false},
      {"A,B", false},
      {"A.B.C", false},
      {"C:\\.X", false},
      {"C:.X", false},
      {"1:FILE", false},
      {"AB:FILE", false},
      {":FILE", false},
      {"C:\\QWK\\", false},
      {"C:\\", false},
      {"\\", false},
      {"A.B\\C", false},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(ValidPath(name), expected) << "'" << name << "'";
}

}  // namespace
}  // namespace tw
