// The side screens: the bulletin picker, the new files, news, welcome and
// good-bye screens, their notices when missing, and side-file names from
// control.dat that try to leave the work directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "conference_list_fixture.h"
#include "reader/attached_file.h"
#include "reader/goto_search.h"
#include "reader/side_screens.h"

namespace tw::test {
namespace {

// Keys arrive a moment apart, so each wait presents the screen first.
constexpr double kKeyDelay = 0.1;
// A key answering a notice comes after its tune: keys typed during the tune
// are dropped by the wait for a key.
constexpr double kAfterTune = 5.0;

constexpr const char* kEndPrompt = "Press any key to continue...        ";

class SideScreensTest : public ConferenceListTest {
 protected:
  void File(const std::string& name, const std::string& content) {
    description.files.push_back({name, content});
  }
  // The last screen presented with the text anywhere on it.
  const Screen* ShownAnywhere(std::string_view text) const {
    for (int row = 1; row <= kScreenRows; ++row)
      if (const Screen* s = ShownWith(text, row)) return s;
    return nullptr;
  }
  bool EverShown(std::string_view text) const {
    for (const Screen& s : tc.term.screens)
      for (int row = 1; row <= kScreenRows; ++row)
        if (s.RowText(row).find(text) != std::string::npos) return true;
    return false;
  }
};

struct SideCase {
  const char* label;
  void (*show)(PacketContext&);
  const char* notice;
};

const SideCase kSideCases[] = {
    {"new files", ShowNewFiles, "There is no File List!"},
    {"news", ShowNews, "There is no News!"},
    {"welcome", ShowWelcome, "There is no Welcome screen!"},
    {"good-bye", ShowGoodbye, "There is no Good-Bye screen!"},
    {"bulletins", ShowBulletins, "There are no Bulletins!"},
};

TEST_F(SideScreensTest, MissingScreensGiveTheirNotice) {
  Open();
  for (const SideCase& c : kSideCases) {
    SCOPED_TRACE(c.label);
    tc.term.screens.clear();
    const int bells = tc.term.bells;
    tc.con.PrintAt("list", 1, 1, 0x17);
    tc.term.Key("x", kAfterTune);
    c.show(ctx);
    const Screen* s = ShownAnywhere(c.notice);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->RowText(13).find(c.notice), std::string::npos);
    EXPECT_GT(tc.term.bells, bells);  // tune 6
    EXPECT_TRUE(tc.term.ScriptEmpty());
    EXPECT_FALSE(msgBox.shown);
    EXPECT_EQ(tc.Text(1, 1, 4), "list");
    EXPECT_EQ(popupColours.frame, PopupColours{}.frame);
  }
}

TEST_F(SideScreensTest, PresentScreensAreShown) {
  description.welcome = "HELLO.TXT";
  description.news = "NEWS.TXT";
  description.goodbye = "BYE.TXT";
  File("newfiles.dat", "Files text\r\n");
  File("NEWS.TXT", "News text\r\n");
  File("HELLO.TXT", "Welcome text\r\n");
  File("BYE.TXT", "Good-bye text\r\n");
  Open();
  const struct {
    void (*show)(PacketContext&);
    const char* text;
  } cases[] = {{ShowNewFiles, "Files text"},
               {ShowNews, "News text"},
               {ShowWelcome, "Welcome text"},
               {ShowGoodbye, "Good-bye text"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    tc.term.screens.clear();
    tc.term.Key(" ", kKeyDelay);
    c.show(ctx);
    const Screen* s = ShownAnywhere(kEndPrompt);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Text(1, 1, static_cast<int>(std::string(c.text).size())), c.text);
    EXPECT_TRUE(tc.term.ScriptEmpty());
  }
}

TEST_F(SideScreensTest, NamesFromControlDatStayInTheWorkDirectory) {
  // A file outside the work directory that the hostile names point at.
  std::filesystem::create_directories(dir.path() / "etc");
  std::ofstream(dir.path() / "etc" / "passwd") << "SECRET\r\n";
  description.welcome = "../../etc/passwd";
  description.news = "C:\\etc\\passwd";
  description.goodbye = "..\\etc\\*";
  Open();
  const SideCase cases[] = {kSideCases[2], kSideCases[1], kSideCases[3]};
  for (const SideCase& c : cases) {
    SCOPED_TRACE(c.label);
    tc.term.Key("x", kAfterTune);
    c.show(ctx);
    EXPECT_NE(ShownAnywhere(c.notice), nullptr);
  }
  EXPECT_FALSE(EverShown("SECRET"));
}

TEST_F(SideScreensTest, BulletinPickerOpensTheChosenBulletin) {
  File("BLT-1", "@X1EFirst bulletin\r\n");
  File("BLT-2", "Second bulletin\r\n");
  File("BLTNEWS1.TXT", "Long-named bulletin\r\n");
  Open();
  // Enter on the last name (highlighted first), a key at the end, Up twice
  // and Enter for the first, a key, then Esc leaves the picker.
  const std::string up = ExtendedKey(scan::kUp);
  tc.term.Key("\r", kKeyDelay).Key("x", kKeyDelay).Key(up, kKeyDelay).Key(up, kKeyDelay).Key("\r", kKeyDelay).Key("x", kKeyDelay).Key("\x1b", kKeyDelay);
  ShowBulletins(ctx);
  EXPECT_TRUE(tc.term.ScriptEmpty());

  const Screen* picker = ShownWith("BLT-1", 9);
  ASSERT_NE(picker, nullptr);
  EXPECT_NE(picker->RowText(10).find("BLT-2"), std::string::npos);
  // Names are cut to nine characters in the picker.
  EXPECT_NE(picker->RowText(11).find("BLTNEWS1."), std::string::npos);
  EXPECT_EQ(picker->RowText(11).find("BLTNEWS1.T"), std::string::npos);

  const Screen* longOne = ShownWith("Long-named bulletin", 1);
  ASSERT_NE(longOne, nullptr);
  EXPECT_EQ(longOne->Text(25, 26, 36), kEndPrompt);
  const Screen* first = ShownWith("First bulletin", 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->At(1, 1).attr, 0x1E);
  EXPECT_FALSE(EverShown("Second bulletin"));
}

TEST_F(SideScreensTest, AnsiBulletinIsRendered) {
  File("BLT-1", "\x1b[2J\x1b[5;10H\x1b[1;31mRed\r\n");
  Open();
  tc.term.Key("\r", kKeyDelay).Key("x", kKeyDelay).Key("\x1b", kKeyDelay);
  ShowBulletins(ctx);
  const Screen* s = ShownWith("Red", 5);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Text(5, 10, 3), "Red");
  EXPECT_EQ(s->At(5, 10).attr, 0x0C);
  EXPECT_EQ(s->Text(25, 26, 36), kEndPrompt);
  EXPECT_FALSE(EverShown("[5;10H"));
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

// The conference list's keys reach the side screens, and the list comes back.
TEST_F(SideScreensTest, ConferenceListKeysShowTheSideScreens) {
  Conference(1, "General");
  Messages(1, 1);
  File("newfiles.dat", "Files text\r\n");
  Open();
  tc.term.Key("f", kKeyDelay).Key("x", kKeyDelay);
  tc.term.Key("y", kKeyDelay).Key("x", kAfterTune);
  tc.term.Key("\x1b", kKeyDelay);
  EXPECT_EQ(Run(), PacketExit::ToPacketList);
  EXPECT_TRUE(tc.term.ScriptEmpty());
  const Screen* files = ShownWith("Files text", 1);
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(files->Text(25, 26, 36), kEndPrompt);
  EXPECT_TRUE(EverShown("There is no Good-Bye screen!"));
  // The list was drawn again before the key that left it.
  bool listShown = false;
  for (int row = 1; row <= kScreenRows; ++row)
    listShown = listShown || Shown().RowText(row).find("General") != std::string::npos;
  EXPECT_TRUE(listShown);
  EXPECT_EQ(Shown().RowText(1).find("Files text"), std::string::npos);
  EXPECT_FALSE(EverShown("There is no Welcome screen!"));
}

}  // namespace
}  // namespace tw::test
