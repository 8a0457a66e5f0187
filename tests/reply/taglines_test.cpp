// The tagline file and its rules: preselection by TAGTYPE over a run of
// replies, the text of a chosen entry, the tagline stolen from a message, and
// the file read, written back and appended to on real files.
#include "reply/taglines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/dos_error.h"
#include "session/run_memory.h"
#include "temp_dir.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// ---- TAGTYPE ------------------------------------------------------------

struct TagTypeCase {
  // The name only labels the generated test; setting is the TAGTYPE text as written and type is
  // what ParseTagType must make of it.
  const char* name;
  const char* setting;
  TagType type;
};

class TagTypeSetting : public ::testing::TestWithParam<TagTypeCase> {};

// Each row is checked alone, so the parse depends on nothing but the text it is given.
TEST_P(TagTypeSetting, ReadsTheLeadingCharacters) {
  EXPECT_EQ(ParseTagType(GetParam().setting), GetParam().type);
}

// The table fixes the matching rule: a setting counts only when it starts with SEQ, RAND or NONE
// in full, and anything after that is ignored (SEQUENTIAL, NONEATALL). Shorter starts such as SE,
// RAN or NON, an empty text and an unknown word all fall back to Sticky, and lower case is read
// the same as upper case.
INSTANTIATE_TEST_SUITE_P(Table, TagTypeSetting,
                         ::testing::Values(TagTypeCase{"Default", "STICKY", TagType::Sticky},
                                           TagTypeCase{"Empty", "", TagType::Sticky},
                                           TagTypeCase{"Unknown", "ALWAYS", TagType::Sticky},
                                           TagTypeCase{"Seq", "SEQ", TagType::Sequential},
                                           TagTypeCase{"SeqLonger", "SEQUENTIAL", TagType::Sequential},
                                           TagTypeCase{"SeTooShort", "SE", TagType::Sticky},
                                           TagTypeCase{"Rand", "RAND", TagType::Random},
                                           TagTypeCase{"Random", "RANDOM", TagType::Random},
                                           TagTypeCase{"RanTooShort", "RAN", TagType::Sticky},
                                           TagTypeCase{"None", "NONE", TagType::None},
                                           TagTypeCase{"NoneLonger", "NONEATALL", TagType::None},
                                           TagTypeCase{"NonTooShort", "NON", TagType::Sticky},
                                           TagTypeCase{"LowerCase", "seq", TagType::Sequential}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Preselection over a run of replies ---------------------------------

// A draw that hands out scripted numbers and records the counts asked for.
struct ScriptedDraw {
  // The values the draw returns, in order; a row with no draws expects the source never to be
  // asked.
  std::vector<int> numbers;
  // Each count the draw was called with, in call order, so the test can check that every draw
  // asked for the list's entry count.
  std::vector<int> asked;
  std::size_t next = 0;
  // The returned function captures this, so the ScriptedDraw must outlive it; numbers.at throws on
  // a draw beyond the script, which fails the test instead of reading past the vector.
  TaglineDraw Draw() {
    return [this](int count) {
      asked.push_back(count);
      return numbers.at(next++);
    };
  }
};

struct PreselectCase {
  const char* name;
  TagType type;
  // The number of entries in the tagline list; 0 stands for an empty list.
  int count;
  // The taglineIndex the run memory holds before the first reply.
  int startIndex;
  std::vector<int> draws;        // what the random source returns, in turn
  std::vector<int> highlighted;  // the entry highlighted at each reply
  // The stored index after the last reply, which can differ from the entry highlighted last.
  int finalIndex;
};

class PreselectRun : public ::testing::TestWithParam<PreselectCase> {};

TEST_P(PreselectRun, HighlightsEachReplyInTurn) {
  const PreselectCase& c = GetParam();
  RunMemory memory;
  memory.taglineIndex = c.startIndex;
  ScriptedDraw script;
  script.numbers = c.draws;
  const TaglineDraw draw = script.Draw();
  std::vector<int> shown;
  for (std::size_t reply = 0; reply < c.highlighted.size(); ++reply) {
    // Each reply starts from the index the previous reply left behind, as the run memory carries
    // it from one reply to the next.
    memory.taglineIndex = PreselectTagline(c.type, memory.taglineIndex, c.count, draw);
    // The stored index and the entry shown are kept apart: Sticky from index 0 keeps 0 but
    // highlights entry 1, and an empty list highlights 0.
    shown.push_back(HighlightedTagline(memory.taglineIndex, c.count));
  }
  EXPECT_EQ(shown, c.highlighted);
  EXPECT_EQ(memory.taglineIndex, c.finalIndex);
  // Every draw was used, each asked for a number up to the entry count.
  EXPECT_EQ(script.next, c.draws.size());
  // With an empty list Random asks for no draw at all, so this vector is empty for
  // RandNoneDrawsNothing.
  EXPECT_EQ(script.asked, std::vector<int>(c.draws.size(), c.count));
}

// Worked trace for SeqSeveralWraps: with 3 entries and index 0 the replies show 1, 2, 3, wrap to
// 1, then 2, leaving index 2. SeqNone shows 0 twice but still stores 1, and StickyBeyondTheEnd
// shows entry 1 while keeping the stale index 5.
INSTANTIATE_TEST_SUITE_P(
    Table, PreselectRun,
    ::testing::Values(
        // Sequential: 1, 2, 3 from index 0, then around to 1 again.
        PreselectCase{"SeqSeveralWraps", TagType::Sequential, 3, 0, {}, {1, 2, 3, 1, 2}, 2},
        PreselectCase{"SeqOne", TagType::Sequential, 1, 0, {}, {1, 1, 1}, 1},
        PreselectCase{"SeqNone", TagType::Sequential, 0, 0, {}, {0, 0}, 1},
        // An index left beyond the end (the list grew shorter) starts again at 1.
        PreselectCase{"SeqBeyondTheEnd", TagType::Sequential, 3, 7, {}, {1, 2}, 2},
        // Sticky: the entry of the previous reply; an index of 0 shows entry 1.
        PreselectCase{"StickyFromStart", TagType::Sticky, 3, 0, {}, {1, 1}, 0},
        PreselectCase{"StickyKeepsChosen", TagType::Sticky, 3, 2, {}, {2, 2, 2}, 2},
        PreselectCase{"StickyOne", TagType::Sticky, 1, 1, {}, {1, 1}, 1},
        PreselectCase{"StickyNone", TagType::Sticky, 0, 0, {}, {0}, 0},
        PreselectCase{"StickyBeyondTheEnd", TagType::Sticky, 2, 5, {}, {1}, 5},
        // Random: whatever the source draws, from 1 to the entry count.
        PreselectCase{"RandSeveral", TagType::Random, 4, 0, {3, 1, 4}, {3, 1, 4}, 4},
        PreselectCase{"RandOne", TagType::Random, 1, 0, {1, 1}, {1, 1}, 1},
        PreselectCase{"RandNoneDrawsNothing", TagType::Random, 0, 2, {}, {0, 0}, 2},
        // None: the index is left alone.
        PreselectCase{"NoneSeveral", TagType::None, 3, 2, {}, {2, 2}, 2},
        PreselectCase{"NoneOne", TagType::None, 1, 0, {}, {1}, 0},
        PreselectCase{"NoneEmpty", TagType::None, 0, 0, {}, {0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SeededTaglineDraw, StaysInRangeAndReachesEveryEntry) {
  for (const int count : {1, 2, 5}) {
    // Each count gets its own seed, so the three runs do not share a sequence.
    const TaglineDraw draw = SeededTaglineDraw(20261214u + static_cast<unsigned>(count));
    // One slot more than count, so a drawn number indexes its own counter directly and slot 0
    // stays unused.
    std::vector<int> seen(static_cast<std::size_t>(count) + 1, 0);
    for (int i = 0; i < 200; ++i) {
      const int n = draw(count);
      ASSERT_GE(n, 1);
      ASSERT_LE(n, count);
      ++seen[static_cast<std::size_t>(n)];
    }
    // Two hundred draws must reach every entry at least once; the message names the count and the
    // entry that never came up.
    for (int n = 1; n <= count; ++n) EXPECT_GT(seen[static_cast<std::size_t>(n)], 0) << count << " " << n;
  }
  // The same seed draws the same entries.
  const TaglineDraw a = SeededTaglineDraw(7), b = SeededTaglineDraw(7);
  // Two draws from equal seeds must agree call for call, so a seeded run can be repeated.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a(100), b(100));
}

// ---- The text a chosen entry gives --------------------------------------

TEST(TaglineText, PaddedOrCutToTheWidth) {
  // 58 is the width TaglineText pads to and cuts at: an empty entry becomes 58 spaces, "Short one"
  // (9 characters) gets 49 spaces, and a 60-character entry loses its last two.
  const std::string exact(58, 'x');
  const struct {
    std::string entry, text;
  } cases[] = {
      {"", std::string(58, ' ')},
      {"Short one", "Short one" + std::string(49, ' ')},
      {exact, exact},
      {exact + "yz", exact},
  };
  for (const auto& c : cases) EXPECT_EQ(TaglineText(c.entry), c.text) << c.entry;
}

// ---- Stealing a tagline -------------------------------------------------

struct StealCase {
  const char* name;
  // The message's lines in order; when there are more than six, only the last six are searched for
  // a tear line.
  std::vector<std::string> lines;
  // The expected result; it is empty when no tear line is found or the tear line is the message's
  // last line.
  std::string tagline;
};

class StealRules : public ::testing::TestWithParam<StealCase> {};

TEST_P(StealRules, FindsTheTaglineText) { EXPECT_EQ(StolenTagline(GetParam().lines), GetParam().tagline); }

// The rows pin the steal rules. The first line of three or more dashes in the search range is the
// tear line, even with a trailing space or text after it, and the line after it holds the tagline.
// With two marks the text after the second is kept; with one mark, the text after it. A MegaMail
// line keeps everything after its first colon, including leading spaces, and loses only trailing
// ones. A line without a mark or a colon is trimmed on both sides, and the result is cut to 58
// characters.
INSTANTIATE_TEST_SUITE_P(
    Table, StealRules,
    ::testing::Values(
        StealCase{"OwnTaglineLine",
                  {"Thanks for the hint.", "", "---",
                   " * Tarnwick v1.0 * Never trust a computer you can't lift."},
                  "Never trust a computer you can't lift."},
        StealCase{"MegaMailKeepsTextAfterColon",
                  {"See you.", "---", " \xFE MegaMail 2.10 #0:A day without sunshine is like night. "},
                  "A day without sunshine is like night."},
        StealCase{"MegaMailKeepsLeadingSpace",
                  {"---", "\xFE MegaMail 2.1b #s:  Life is short; eat dessert first"},
                  "  Life is short; eat dessert first"},
        StealCase{"MegaMailColonsInTextKept",
                  {"---", "\xFE MegaMail 2.10: Note: the second colon stays"},
                  " Note: the second colon stays"},
        StealCase{"MegaMailWithoutColonKeepsTheLine",
                  {"---", " \xFE MegaMail 2.10 "},
                  "\xFE MegaMail 2.10"},
        StealCase{"BoxMarksTwice",
                  {"Bye", "--- ", " \xFE OLX 2.1 TD \xFE I used to have a handle on life, then it broke."},
                  "I used to have a handle on life, then it broke."},
        StealCase{"BoxMarkBeforeStar",
                  {"---", "\xFE RM 1.3 \xFE Text with a * inside"},
                  "Text with a * inside"},
        StealCase{"StarMarksTwice",
                  {"---", " * SLMR 2.1a * Taglines: the last refuge of the witless."},
                  "Taglines: the last refuge of the witless."},
        StealCase{"OneMarkOnly",
                  {"--- Blue Wave/DOS v2.30", " * Origin: The Dusty Modem (1:234/56)"},
                  "Origin: The Dusty Modem (1:234/56)"},
        StealCase{"NoMarkKeepsTheLine",
                  {"---", "   Plain words for a tagline   "},
                  "Plain words for a tagline"},
        StealCase{"NoTearLine", {"Hello,", "no tagline in this one.", "Regards"}, ""},
        StealCase{"TearLineLast", {"Body", "---"}, ""},
        StealCase{"EmptyMessage", {}, ""},
        StealCase{"LongerTearLineCounts", {"-------", "* Q * Dashes"}, "Dashes"},
        StealCase{"FirstTearLineWins", {"---", "* A * First", "---", "* B * Second"}, "First"},
        // Six lines or fewer: the search starts at line 1.
        StealCase{"SixLinesFromTheFirst", {"---", "* X * Six", "a", "b", "c", "d"}, "Six"},
        // Seven lines: the search covers lines 2 to 7 only.
        StealCase{"SevenLinesSkipsTheFirst", {"---", "* X * Out of reach", "a", "b", "c", "d", "e"}, ""},
        StealCase{"SevenLinesFromTheSecond", {"a", "---", "* X * Just in reach", "b", "c", "d", "e"},
                  "Just in reach"},
        StealCase{"CutToTheWidth",
                  {"---", " * Tarnwick v1.0 * " + std::string(70, 'w')},
                  std::string(58, 'w')}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The file -----------------------------------------------------------

class TaglineFileTest : public ::testing::Test {
 protected:
  // The process's working directory is saved first and put back in the destructor, so whatever
  // directory the test leaves current does not carry into later tests.
  TaglineFileTest() : saved_(fs::current_path()) {
    DriveMap map;
    map.Map('C', dir_.path());
    // DosFiles is built in place only once the drive map is complete, which is why dos_ is an
    // optional.
    dos_.emplace(std::move(map), clock_);
    dos_->ChangeDrive("C:");  // the bare name is found in the current directory
  }
  ~TaglineFileTest() override {
    std::error_code ec;
    // The error_code overload is used so that a failure to restore the directory cannot throw out
    // of a destructor.
    fs::current_path(saved_, ec);
  }
  DosFiles& dos() { return *dos_; }
  bool Exists() const { return fs::exists(dir_.path() / "tarnwick.tag"); }

  // Declaration order matters: dos_ is destroyed before the clock_ it was built with, and the
  // destructor's body restores the working directory before dir_ is destroyed.
  fs::path saved_;
  test::TempDir dir_;
  VirtualClock clock_;
  std::optional<DosFiles> dos_;
};

// A missing file gives no list at all (nullopt), while an empty file gives a list with no entries.
TEST_F(TaglineFileTest, MissingFileIsNoListEmptyFileIsAnEmptyList) {
  EXPECT_FALSE(LoadTaglines(dos()).has_value());
  dir_.Write("tarnwick.tag", "");
  const std::optional<TaglineList> list = LoadTaglines(dos());
  ASSERT_TRUE(list.has_value());
  EXPECT_TRUE(list->empty());
}

struct RoundTripCase {
  const char* name;
  std::string content;
  TaglineList lines;
};

class TaglineRoundTrip : public TaglineFileTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Each row must survive a load and a save unchanged, byte for byte, with CR LF line ends.
TEST_P(TaglineRoundTrip, ReadsAndWritesBackByteForByte) {
  const RoundTripCase& c = GetParam();
  dir_.Write("tarnwick.tag", c.content);
  const std::optional<TaglineList> list = LoadTaglines(dos());
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(*list, c.lines);
  // The file is removed before saving, so the bytes compared can come only from SaveTaglines and
  // not from what was left behind.
  fs::remove(dir_.path() / "tarnwick.tag");
  SaveTaglines(dos(), *list);
  EXPECT_EQ(dir_.Read("tarnwick.tag"), c.content);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TaglineRoundTrip,
    ::testing::Values(
        RoundTripCase{"One", "Only one tagline.\r\n", {"Only one tagline."}},
        RoundTripCase{"Several",
                      "A day without sunshine is like night.\r\n"
                      "\xFE Cats \xB3 dogs \xFE code page 437\r\n"
                      "Never trust a computer you can't lift.\r\n",
                      {"A day without sunshine is like night.", "\xFE Cats \xB3 dogs \xFE code page 437",
                       "Never trust a computer you can't lift."}},
        RoundTripCase{"EmptyLineInside", "First\r\n\r\n  Third with blanks  \r\n",
                      {"First", "", "  Third with blanks  "}}),
    [](const auto& info) { return std::string(info.param.name); });

// Trailing empty entries are dropped and inner ones kept: {"One", "", "Three", "", ""} is written
// as three lines.
TEST_F(TaglineFileTest, SavesUpToTheLastNonEmptyEntry) {
  SaveTaglines(dos(), TaglineList{"One", "", "Three", "", ""});
  EXPECT_EQ(dir_.Read("tarnwick.tag"), "One\r\n\r\nThree\r\n");
  // A list with nothing in it leaves an empty file.
  SaveTaglines(dos(), TaglineList{"", ""});
  // Saving an all-empty list still leaves the file in place, holding zero bytes.
  EXPECT_TRUE(Exists());
  EXPECT_EQ(dir_.Read("tarnwick.tag"), "");
}

struct AppendCase {
  const char* name;
  std::optional<std::string> before;  // nullopt: no file yet
  std::string text;
  std::string after;
  // The list LoadTaglines must return after the append, which checks that the written bytes read
  // back as the intended entries.
  TaglineList lines;  // what the list reads afterwards
};

class TaglineAppend : public TaglineFileTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(TaglineAppend, AddsOneLineAtTheEnd) {
  const AppendCase& c = GetParam();
  if (c.before) dir_.Write("tarnwick.tag", *c.before);
  AppendTagline(dos(), c.text);
  EXPECT_EQ(dir_.Read("tarnwick.tag"), c.after);
  EXPECT_EQ(LoadTaglines(dos()), std::optional<TaglineList>(c.lines));
}

// Worked traces: "One\r\nTwo", which has no final line end, gets CR LF before "Stolen". A lone CR
// already ends a line, so nothing is added before the new text. An end-of-file mark is cut first,
// and when no line end comes before it one is supplied.
INSTANTIATE_TEST_SUITE_P(
    Table, TaglineAppend,
    ::testing::Values(
        AppendCase{"CreatesMissingFile", std::nullopt, "Stolen", "Stolen\r\n", {"Stolen"}},
        AppendCase{"EmptyFile", "", "Stolen", "Stolen\r\n", {"Stolen"}},
        AppendCase{"AfterLines", "One\r\nTwo\r\n", "Stolen", "One\r\nTwo\r\nStolen\r\n",
                   {"One", "Two", "Stolen"}},
        // The same text again is a second line.
        AppendCase{"Duplicate", "Stolen\r\n", "Stolen", "Stolen\r\nStolen\r\n", {"Stolen", "Stolen"}},
        AppendCase{"EmptyText", "One\r\n", "", "One\r\n\r\n", {"One", ""}},
        AppendCase{"LastLineWithoutEnd", "One\r\nTwo", "Stolen", "One\r\nTwo\r\nStolen\r\n",
                   {"One", "Two", "Stolen"}},
        AppendCase{"CarriageReturnAloneEndsTheLine", "One\r", "Stolen", "One\rStolen\r\n", {"One", "Stolen"}},
        AppendCase{"EndOfFileMarkCut", "One\r\n\x1a", "Stolen", "One\r\nStolen\r\n", {"One", "Stolen"}},
        // Padding longer than the new line is cut, not left behind it.
        AppendCase{"ZeroPaddingCut", "One\r\n" + std::string(16, '\0'), "Hi", "One\r\nHi\r\n", {"One", "Hi"}},
        AppendCase{"MarkWithoutLineEnd", "One\x1a", "Stolen", "One\r\nStolen\r\n", {"One", "Stolen"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaglineFileTest, FailuresRaiseTheirError) {
  // A directory in the file's place can be neither created nor written.
  fs::create_directory(dir_.path() / "tarnwick.tag");
  // Both writers report the failure by throwing ProgramError instead of returning quietly.
  EXPECT_THROW(AppendTagline(dos(), "Stolen"), ProgramError);
  EXPECT_THROW(SaveTaglines(dos(), TaglineList{"One"}), ProgramError);
}

}  // namespace
}  // namespace tw
