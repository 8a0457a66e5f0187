// The Index command: the list file as a pick list, the pick becoming the
// message position, Esc keeping it, and the read marks written back.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "conference_list_fixture.h"
#include "text/strings.h"
#include "reply/index_list.h"

namespace tw::test {
namespace {

// Keys arrive a moment apart, so each wait presents the screen first.
constexpr double kKeyDelay = 0.1;

std::string ListLine(int number, const std::string& from, const std::string& subject) {
  std::string line = "    ";
  std::string num = std::to_string(number);
  line += std::string(7 - num.size(), ' ') + num;
  line += (from + std::string(20, ' ')).substr(0, 20);
  line += (std::string("ALL") + std::string(20, ' ')).substr(0, 20);
  line += (subject + std::string(20, ' ')).substr(0, 20);
  return line;
}

class IndexListTest : public ConferenceListTest {
 protected:
  IndexListTest() {
    Conference(1, "General");
    Messages(1, 3);
  }
  void Start(const std::string& indexName, const std::string& listName) {
    Open();
    std::ofstream out(WorkPath() / listName, std::ios::binary);
    // Stale marks from an earlier run, which the list brings up to date.
    std::string first = ListLine(101, "ANN", "Subject 1");
    first[0] = static_cast<char>(0xFB);
    out << first << "\r\n"
        << ListLine(102, "BOB", "Subject 2") << "\r\n"
        << ListLine(103, "CAROL", "Subject 3") << "\r\n";
    out.close();
    session.conference.indexName = indexName;
    session.conference.slot = 3;
    session.read.readFlags.resize(4, std::string(125, '\0'));
    SetBit(session.read.readFlags[3], 2, 1);  // message 2 has been read
    reader.messagePosition = 1;
  }
  std::vector<std::string> ListFile(const std::string& name) const {
    std::vector<std::string> lines;
    std::string text = ReadWork(name);
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }

  ReaderState reader;
};

TEST_F(IndexListTest, PickBecomesThePositionAndMarksAreWritten) {
  Start("001.ndx", "001.lst");
  const std::string down = ExtendedKey(scan::kDown);
  tc.term.Key(down, kKeyDelay).Key(down, kKeyDelay).Key("\r", kKeyDelay);
  ShowIndexList(ctx, reader);

  EXPECT_EQ(reader.messagePosition, 3);
  EXPECT_TRUE(reader.showAsIs);
  const std::vector<std::string> lines = ListFile("001.lst");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0][0], ' ');
  EXPECT_EQ(lines[1][0], static_cast<char>(0xFB));
  EXPECT_EQ(lines[2][0], ' ');
  EXPECT_EQ(lines[1].substr(1), ListLine(102, "BOB", "Subject 2").substr(1));

  // The list as shown: the labels on row 2 in black on the menu's colour,
  // the entries from row 3 with their read marks.
  const Screen& s = tc.term.lastScreen;
  const int background = settings.attr.ndxPopup & 0x70;
  EXPECT_EQ(s.Text(2, 6, 7), "[ Msg ]");
  EXPECT_EQ(s.At(2, 6).attr, background);
  EXPECT_EQ(s.Text(2, 16, 8), "[ From ]");
  EXPECT_EQ(s.Text(2, 36, 6), "[ To ]");
  EXPECT_EQ(s.Text(2, 56, 11), "[ Subject ]");
  EXPECT_NE(s.RowText(4).find("\xfb       102BOB"), std::string::npos);
  EXPECT_NE(s.RowText(5).find("CAROL"), std::string::npos);
}

TEST_F(IndexListTest, EscKeepsThePosition) {
  Start("001.ndx", "001.lst");
  reader.messagePosition = 2;
  tc.term.Key(ExtendedKey(scan::kDown), kKeyDelay).Key("\x1b", kKeyDelay);
  ShowIndexList(ctx, reader);

  EXPECT_EQ(reader.messagePosition, 2);
  EXPECT_TRUE(reader.showAsIs);
  EXPECT_EQ(ListFile("001.lst")[1][0], static_cast<char>(0xFB));
}

TEST_F(IndexListTest, RepliesListLabelsTheConferenceColumn) {
  Start("reply.ndx", "reply.lst");
  tc.term.Key(" ", kKeyDelay);
  ShowIndexList(ctx, reader);
  EXPECT_EQ(reader.messagePosition, 1);
  EXPECT_EQ(tc.term.lastScreen.Text(2, 6, 7), "[ Cnf ]");
}

TEST_F(IndexListTest, MissingListFileDoesNothing) {
  Start("002.ndx", "001.lst");
  reader.messagePosition = 2;
  ShowIndexList(ctx, reader);
  EXPECT_EQ(reader.messagePosition, 2);
  EXPECT_FALSE(reader.showAsIs);
  EXPECT_FALSE(WorkExists("002.lst"));
}

}  // namespace
}  // namespace tw::test
