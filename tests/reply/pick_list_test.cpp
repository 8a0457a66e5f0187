// The pick list on the memory console: choosing, going back with the file
// left alone, adding the names of the message answered, deleting, the
// remembered highlight and the list as it is shown.
#include "reply/pick_list.h"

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
const std::string kThree = "Ann\r\nBob\r\nCid\r\n";

// A 25-character header field.
std::string Field(std::string name) {
  name.resize(25, ' ');
  return name;
}

// Answering a message from ALPHA to BETA: the reply is addressed to ALPHA.
const PickNames kNames{Field("ZED"), Field("ALPHA"), Field("BETA")};

class PickListTest : public ConferenceListTest {
 protected:
  PickListTest() : saved_(fs::current_path()) {
    files.ChangeDrive("C:");  // the pick-list file is found in the current directory
  }
  ~PickListTest() override {
    std::error_code ec;
    fs::current_path(saved_, ec);
  }
  std::optional<std::string> Pick(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) tc.term.Key(key, kKeyDelay);
    return PickList(ctx, kNames);
  }
  std::optional<std::string> PickFile() const {
    if (!fs::exists(dir.path() / "tarnwick.pck")) return std::nullopt;
    return dir.Read("tarnwick.pck");
  }

  fs::path saved_;
};

const std::string kEnter = "\r", kEsc = "\x1b", kSpace = " ";
const std::string kDown = ExtendedKey(scan::kDown);
const std::string kAltT = ExtendedKey(scan::kAltT), kAltF = ExtendedKey(scan::kAltF),
                  kAltD = ExtendedKey(scan::kAltD);

struct PickCase {
  const char* name;
  std::optional<std::string> file;  // nullopt: no pick-list file
  int startIndex;
  std::vector<std::string> keys;
  std::optional<std::string> result;
  std::optional<std::string> fileAfter;
  int indexAfter;
};

class PickListRun : public PickListTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickListRun, ReturnsTheNameAndLeavesTheFile) {
  const PickCase& c = GetParam();
  if (c.file) dir.Write("tarnwick.pck", *c.file);
  memory.pickIndex = c.startIndex;
  EXPECT_EQ(Pick(c.keys), c.result);
  EXPECT_EQ(PickFile(), c.fileAfter);
  EXPECT_EQ(memory.pickIndex, c.indexAfter);
  EXPECT_TRUE(tc.term.ScriptEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PickListRun,
    ::testing::Values(
        PickCase{"NoFileGivesNothing", std::nullopt, 2, {}, std::nullopt, std::nullopt, 2},
        PickCase{"EnterTakesTheHighlight", kThree, 2, {kEnter}, "Bob", kThree, 2},
        PickCase{"FromZeroMoveAndSpace", kThree, 0, {kDown, kSpace}, "Bob", kThree, 2},
        // The list is written back whole: empty entries at the end and the
        // end-of-file mark go.
        PickCase{"ChoosingRewritesTheFile", "Ann\r\n\r\nBob\r\n\r\n\x1a", 1, {kEnter}, "Ann",
                 "Ann\r\n\r\nBob\r\n", 1},
        PickCase{"AltFAddsTheAddressee", kThree, 2, {kAltF, kEnter}, Field("ALPHA"),
                 "Ann\r\n" + Field("ALPHA") + "\r\nBob\r\nCid\r\n", 2},
        PickCase{"AltTAddsTheAnsweredTo", kThree, 1, {kAltT, kEnter}, Field("BETA"),
                 Field("BETA") + "\r\nAnn\r\nBob\r\nCid\r\n", 1},
        PickCase{"AddBothThenMove", kThree, 3, {kAltF, kAltT, kDown, kEnter}, Field("ALPHA"),
                 "Ann\r\nBob\r\n" + Field("BETA") + "\r\n" + Field("ALPHA") + "\r\nCid\r\n", 4},
        PickCase{"EscDropsChanges", "Ann\r\nBob\r\n\r\n\x1a", 2, {kAltF, kEsc}, Field("ZED"),
                 "Ann\r\nBob\r\n\r\n\x1a", 2},
        PickCase{"DeleteTheMiddle", kThree, 2, {kAltD, kEnter}, "Cid", "Ann\r\nCid\r\n", 2},
        PickCase{"LastOneIsKept", "Solo\r\n", 1, {kAltD, kEnter}, "Solo", "Solo\r\n", 1},
        PickCase{"EmptyFileGivesTheEnteredName", "", 0, {kAltD, kEnter}, Field("ZED"), "", 0},
        PickCase{"EmptyFileTakesAnAddedName", "", 0, {kAltT, kEnter}, Field("BETA"),
                 Field("BETA") + "\r\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickListTest, HighlightIsKeptForTheNextCall) {
  dir.Write("tarnwick.pck", kThree);
  EXPECT_EQ(Pick({kDown, kDown, kEsc}), Field("ZED"));
  EXPECT_EQ(memory.pickIndex, 3);
  EXPECT_EQ(Pick({kEnter}), "Cid");
}

TEST_F(PickListTest, ListAsShown) {
  settings.tagPopup = {14, 2};
  MakeSettingAttributes(settings);
  dir.Write("tarnwick.pck", kThree);
  memory.pickIndex = 2;
  const std::string before = tc.con.screen().RowText(13);
  Pick({kEnter});

  const int tag = settings.attr.tagPopup;
  const Screen* list = ShownWith("[ Alt-T, Alt-F, Alt-D ]", 13);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Text(13, 20, 23), "[ Alt-T, Alt-F, Alt-D ]");
  EXPECT_EQ(list->At(13, 20).attr, tag);
  EXPECT_EQ(list->At(13, 17).attr, tag);  // the frame's corner
  EXPECT_EQ(list->Text(14, 18, 4), " Ann");
  EXPECT_EQ(list->Text(15, 18, 4), " Bob");
  EXPECT_EQ(list->At(15, 19).attr, popupColours.bar);  // the remembered entry
  EXPECT_EQ(list->At(14, 19).attr, tag);
  EXPECT_EQ(tc.con.screen().RowText(13), before);  // taken away again
}

TEST_F(PickListTest, LastOneShowsTheNotice) {
  dir.Write("tarnwick.pck", "Solo\r\n");
  Pick({kAltD, kEnter});
  const Screen* notice = ShownWith("Only one item left, can't delete it!", 18);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->Text(18, 22, 36), "Only one item left, can't delete it!");
  EXPECT_EQ(notice->At(17, 20).attr, settings.attr.box);  // the box's top edge on row 17
  EXPECT_EQ(notice->At(18, 22).attr, settings.attr.boxText);
  EXPECT_FALSE(msgBox.shown);
}

}  // namespace
}  // namespace tw::test
