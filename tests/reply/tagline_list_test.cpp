// The tagline list on the memory console: the preselected entry, choosing,
// going back, and the Add, Delete and Edit keys, with the file as it is left.
#include "reply/tagline_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "conference_list_fixture.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

// Keys arrive a moment apart, so each wait presents the screen first.
constexpr double kKeyDelay = 0.1;
const std::string kThree = "One\r\nTwo\r\nThree\r\n";

class TaglineListTest : public ConferenceListTest {
 protected:
  TaglineListTest() : saved_(fs::current_path()) {
    files.ChangeDrive("C:");  // the tagline file is found in the current directory
  }
  ~TaglineListTest() override {
    std::error_code ec;
    fs::current_path(saved_, ec);
  }
  std::optional<std::string> Choose(const std::vector<std::string>& keys, std::vector<int> draws = {}) {
    for (const std::string& key : keys) tc.term.Key(key, kKeyDelay);
    std::size_t next = 0;
    return ChooseTagline(ctx, [&](int) { return draws.at(next++); });
  }
  std::optional<std::string> TagFile() const {
    if (!fs::exists(dir.path() / "tarnwick.tag")) return std::nullopt;
    return dir.Read("tarnwick.tag");
  }

  fs::path saved_;
};

struct ListCase {
  const char* name;
  const char* tagType;
  std::optional<std::string> file;  // nullopt: no tagline file
  int startIndex;
  std::vector<std::string> keys;
  std::vector<int> draws;
  std::optional<std::string> chosen;  // the entry chosen; nullopt: back; "" empty
  std::optional<std::string> fileAfter;
  int indexAfter;
};

class TaglineListRun : public TaglineListTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(TaglineListRun, ChoosesAndLeavesTheFile) {
  const ListCase& c = GetParam();
  settings.tagType = c.tagType;
  if (c.file) dir.Write("tarnwick.tag", *c.file);
  memory.taglineIndex = c.startIndex;
  const std::optional<std::string> result = Choose(c.keys, c.draws);
  if (!c.chosen) {
    EXPECT_FALSE(result.has_value());
  } else {
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.chosen->empty() ? std::string() : TaglineText(*c.chosen));
  }
  EXPECT_EQ(TagFile(), c.fileAfter);
  EXPECT_EQ(memory.taglineIndex, c.indexAfter);
  EXPECT_TRUE(tc.term.ScriptEmpty());
}

const std::string kEnter = "\r", kEsc = "\x1b", kSpace = " ";
const std::string kDown = ExtendedKey(scan::kDown), kEnd = ExtendedKey(scan::kEnd);
const std::string kAdd = ExtendedKey(scan::kAltA), kDelete = ExtendedKey(scan::kAltD),
                  kEdit = ExtendedKey(scan::kAltE);

INSTANTIATE_TEST_SUITE_P(
    Table, TaglineListRun,
    ::testing::Values(
        ListCase{"OffGivesEmpty", "NONE", kThree, 2, {}, {}, "", kThree, 2},
        ListCase{"NoFileGivesEmpty", "STICKY", std::nullopt, 0, {}, {}, "", std::nullopt, 0},
        ListCase{"StickyKeepsEntry", "STICKY", kThree, 2, {kEnter}, {}, "Two", kThree, 2},
        ListCase{"StickyFromZeroShowsFirst", "STICKY", kThree, 0, {kEnter}, {}, "One", kThree, 1},
        ListCase{"SeqMovesOn", "SEQ", kThree, 3, {kEnter}, {}, "One", kThree, 1},
        ListCase{"RandDraws", "RAND", kThree, 0, {kEnter}, {3}, "Three", kThree, 3},
        ListCase{"MoveAndSpace", "STICKY", kThree, 1, {kDown, kSpace}, {}, "Two", kThree, 2},
        // The list is written back whole: empty entries at the end go.
        ListCase{"ChoosingRewritesTheFile", "STICKY", "One\r\n\r\nTwo\r\n\r\n", 1, {kEnter}, {}, "One",
                 "One\r\n\r\nTwo\r\n", 1},
        ListCase{"EscGoesBackDroppingChanges", "STICKY", kThree, 1, {kDelete, kEsc}, {}, std::nullopt,
                 kThree, 1},
        ListCase{"DeleteThenChoose", "STICKY", kThree, 2, {kDelete, kEnter}, {}, "Three",
                 "One\r\nThree\r\n", 2},
        // Every change preselects again: SEQ moves on.
        ListCase{"DeleteMovesSeqOn", "SEQ", kThree, 0, {kDelete, kEnter}, {}, "Three",
                 "Two\r\nThree\r\n", 2},
        ListCase{"LastOneIsKept", "STICKY", "Only\r\n", 1, {kDelete, kEnter}, {}, "Only", "Only\r\n", 1},
        // Empty lines at the end are no entries.
        ListCase{"LastOneIsKeptBeforeEmptyLines", "STICKY", "Only\r\n\r\n", 1, {kDelete, kEnter}, {},
                 "Only", "Only\r\n", 1},
        ListCase{"AddAtTheHighlight", "STICKY", kThree, 2, {kAdd, "N", "e", "w", kEnter, kEnter}, {},
                 "New", "One\r\nNew\r\nTwo\r\nThree\r\n", 2},
        ListCase{"EditTheHighlight", "STICKY", kThree, 2, {kEdit, kEnd, "!", kEnter, kEnter}, {},
                 "Two!", "One\r\nTwo!\r\nThree\r\n", 2},
        // Esc in the edit field reads the file again: the deletion is gone.
        ListCase{"EditEscReadsTheFileAgain", "STICKY", kThree, 2,
                 {kDelete, kEdit, kEsc, kEnter}, {}, "Two", kThree, 2},
        ListCase{"EmptyFileChoosesNothing", "STICKY", "", 0, {kEnter}, {}, "", "", 0},
        ListCase{"EmptyFileAddsFirst", "STICKY", "", 0, {kAdd, "A", kEnter, kEnter}, {}, "A",
                 "A\r\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaglineListTest, ListAndEditWindowAsShown) {
  settings.tagType = "STICKY";
  settings.tagPopup = {14, 2};  // a foreground that the label does not take
  MakeSettingAttributes(settings);
  dir.Write("tarnwick.tag", kThree);
  memory.taglineIndex = 2;
  const std::string before = tc.con.screen().RowText(14);
  Choose({kEdit, kEsc, kEnter});

  const int tag = settings.attr.tagPopup;
  const Screen* list = ShownWith("Alt-A to Add", 14);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Text(14, 16, 50), "[ Alt-A to Add \xFE Alt-D to Delete \xFE Alt-E to Edit ]");
  EXPECT_EQ(list->At(14, 16).attr, 0x20);  // black on the list's green
  EXPECT_EQ(list->At(14, 10).attr, tag);  // the frame's corner
  EXPECT_EQ(list->Text(15, 11, 4), " One");
  EXPECT_EQ(list->Text(16, 11, 4), " Two");
  EXPECT_EQ(list->At(16, 12).attr, popupColours.bar);  // the preselected entry
  EXPECT_EQ(list->At(15, 12).attr, tag);

  const Screen* edit = ShownWith("Edit tagline, <Enter> to accept tagline, <Esc> to exit", 9);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Text(9, 14, 54), "Edit tagline, <Enter> to accept tagline, <Esc> to exit");
  EXPECT_EQ(edit->Text(10, 10, 3), "Two");
  EXPECT_EQ(edit->At(8, 7).attr, tag);

  // Everything is taken away again.
  EXPECT_EQ(tc.con.screen().RowText(14), before);
  EXPECT_FALSE(windows.IsOpen(2));
}

TEST_F(TaglineListTest, LastOneShowsTheNotice) {
  settings.tagType = "STICKY";
  dir.Write("tarnwick.tag", "Only\r\n");
  Choose({kDelete, kEnter});
  EXPECT_NE(ShownWith("Only one tagline left, can't delete it!", 15), nullptr);
  EXPECT_FALSE(msgBox.shown);
}

}  // namespace
}  // namespace tw::test
