// The search over the whole packet from the conference list: S asks for a
// text, lists every conference's hits and reads the one chosen.
#include "reader/packet_search.h"

#include <string>
#include <vector>

#include "session/read_marks.h"
#include "ui/status_line.h"
#include "reader_fixture.h"

namespace tw::test {
namespace {

class PacketSearchTest : public ReaderTest {
 protected:
  void Say(int conference, const std::string& from, const std::string& subject, std::vector<std::string> lines) {
    packet::MessageSpec m;
    m.conference = conference;
    m.from = from;
    m.subject = subject;
    m.hasText = true;
    m.lines = std::move(lines);
    Message(m);
  }
  // Two conferences with "apple" in one message's text, another's subject
  // and a third's author, and messages without it around them.
  void Orchard() {
    Conference(1, "General");
    Conference(2, "Garden");
    Say(1, "SYSOP", "Weather", {"Rain again."});
    Say(1, "SYSOP", "Lunch", {"An apple a day."});
    Say(2, "BOB", "Apple trees", {"Planted two."});
    Say(2, "BOB", "Roses", {"Red ones."});
    Say(2, "APPLESEED", "Seeds", {"Spring."});
  }
};

TEST_F(PacketSearchTest, TheListNamesTheSearchKey) {
  Orchard();
  Open();
  tc.term.Key("\x1b");
  Run();
  // The frame of two entries ends on row 6; its bottom edge carries the key.
  EXPECT_EQ(Shown().Text(6, 4, 14), " <S>earch all ");
  EXPECT_EQ(Shown().At(6, 6).attr, 30);
}

TEST_F(PacketSearchTest, FindsTheTextInEveryConferenceWithLocatesRules) {
  Orchard();
  Open();
  BuildConferenceEntries(ctx);
  struct Case {
    std::string text;
    std::vector<std::string> subjects;
  };
  const std::vector<Case> cases = {
      {"apple", {"Lunch", "Apple trees", "Seeds"}},  // text, subject, author; any case
      {"A?PLE", {"Lunch", "Apple trees", "Seeds"}},  // "?" any one character
      {"red ones", {"Roses"}},
      {"bob", {"Apple trees", "Roses"}},
      {"pear", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> subjects;
    for (const PacketHit& hit : FindInPacket(ctx, c.text)) subjects.push_back(hit.subject);
    EXPECT_EQ(subjects, c.subjects) << c.text;
  }
  const std::vector<PacketHit> hits = FindInPacket(ctx, "apple");
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].conferenceName, "General");
  EXPECT_EQ(hits[0].position, 2);
  EXPECT_EQ(hits[2].conferenceName, "Garden");
  EXPECT_EQ(hits[2].from, "APPLESEED");
  EXPECT_EQ(hits[2].position, 3);
}

TEST_F(PacketSearchTest, TwitMessagesAreNotListed) {
  Orchard();
  twitList = {"APPLESEED"};
  Open();
  BuildConferenceEntries(ctx);
  std::vector<std::string> subjects;
  for (const PacketHit& hit : FindInPacket(ctx, "apple")) subjects.push_back(hit.subject);
  EXPECT_EQ(subjects, (std::vector<std::string>{"Lunch", "Apple trees"}));
}

TEST_F(PacketSearchTest, TheChosenHitIsReadAndEscReturnsToTheList) {
  Orchard();
  Open();
  // S, the text, Down to the second hit (Garden's message 1), Enter: the
  // reader shows it; Esc back to the hits, Esc to the conferences, Esc.
  tc.term.Key("s", 0.1).Keys("apple\r", 0.1).Scan(80, 0.1).Key("\r", 0.1);
  tc.term.Key("\x1b", 0.1).Key("\x1b", 0.1).Key("\x1b", 0.1);
  EXPECT_EQ(Run(), PacketExit::ToPacketList);
  EXPECT_TRUE(tc.term.ScriptEmpty());

  const Screen* list = ShownWith("[ Conference ]", 2);
  ASSERT_NE(list, nullptr);
  // The help line's keys in yellow, as on the other lists.
  EXPECT_EQ(list->Text(1, 7, 32), "<Enter> reads the message  <Esc>");
  for (const int col : {8, 12, 35, 37}) EXPECT_EQ(list->At(1, col).attr, 30) << col;
  EXPECT_EQ(list->At(1, 34).attr, kStatusLineAttr);
  EXPECT_EQ(list->Text(3, 5, 15), "General        ");
  EXPECT_EQ(list->Text(3, 21, 7), "      2");
  EXPECT_EQ(list->Text(4, 5, 15), "Garden         ");
  EXPECT_EQ(list->Text(4, 29, 20), "BOB                 ");
  EXPECT_EQ(list->Text(4, 50, 11), "Apple trees");
  EXPECT_EQ(list->Text(5, 29, 9), "APPLESEED");

  const Screen* reader = LastWith(1, 61, " 1 of 3 ");
  ASSERT_NE(reader, nullptr);
  // After the reader the list comes back, its hit marked read.
  bool listAfterReader = false;
  for (auto it = tc.term.screens.begin(); it != tc.term.screens.end(); ++it)
    if (&*it == reader) {
      for (auto later = it; later != tc.term.screens.end(); ++later)
        if (later->RowText(2).find("[ Conference ]") != std::string::npos) listAfterReader = true;
    }
  EXPECT_TRUE(listAfterReader);
  EXPECT_EQ(list->Text(4, 4, 1), std::string(1, kReadMark));
  // Back on the conference list the highlight stands where it was.
  EXPECT_EQ(ShownAttr(4, 3), ctx.settings.attr.confHilite);
}

// On a taller and wider screen the hits take its rows and the help line
// its width.
TEST_F(PacketSearchTest, TheHitListUsesALargerScreen) {
  Conference(1, "General");
  for (int i = 1; i <= 40; ++i) Say(1, "SYSOP", "Apple " + std::to_string(i), {"x"});
  tc.term.SetSize(50, 132);
  tc.con.FollowTerminalSize();
  Open();
  tc.term.Key("s", 0.1).Keys("apple\r", 0.1).Key("\x1b", 0.1).Key("\x1b", 0.1);
  Run();
  const Screen* list = ShownWith("[ Conference ]", 2);
  ASSERT_NE(list, nullptr);
  int shown = 0;
  for (int row = 1; row <= list->Rows(); ++row)
    if (list->RowText(row).find("Apple ") != std::string::npos) ++shown;
  EXPECT_EQ(shown, 40) << "every hit fits on 50 rows";
  // The count stands on the frame's bottom edge, under the last hit.
  int last = 0;
  for (int row = 1; row <= list->Rows(); ++row)
    if (list->RowText(row).find("Apple 40") != std::string::npos) last = row;
  ASSERT_GT(last, 0);
  EXPECT_EQ(list->Text(last + 1, 5, 16), "[ 40 messages ]\xCD");
  EXPECT_EQ(list->At(1, 132).attr, kStatusLineAttr);
}

// Leaving the reader by Esc or by the right button comes back to the hits,
// and the click does not act on them or on the conference list after them.
class ReaderBackTest : public PacketSearchTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReaderBackTest, TheReaderGoesBackToTheHits) {
  Orchard();
  Open();
  tc.term.Key("s", 0.1).Keys("apple\r", 0.1).Key("\r", 0.1);
  if (GetParam())
    tc.term.Click(10, 60, 2, 1).Wait(1);
  else
    tc.term.Key("\x1b", 1);
  tc.term.Key("\x1b", 1).Key("\x1b", 1);
  EXPECT_EQ(Run(), PacketExit::ToPacketList);
  EXPECT_TRUE(tc.term.ScriptEmpty());
  // The screens after the reader's: the hits, then the conference list.
  std::size_t reader = 0;
  for (std::size_t k = 0; k < tc.term.screens.size(); ++k)
    if (tc.term.screens[k].Text(1, 61, 8) == " 2 of 2 ") reader = k;
  ASSERT_NE(reader, 0u);
  bool hitsAfter = false;
  for (std::size_t k = reader; k < tc.term.screens.size(); ++k)
    if (tc.term.screens[k].RowText(2).find("[ Conference ]") != std::string::npos) hitsAfter = true;
  EXPECT_TRUE(hitsAfter);
  EXPECT_NE(Shown().RowText(1).find("<A>dd Conf"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EscOrRightClick, ReaderBackTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "RightClick" : "Esc"); });

TEST_F(PacketSearchTest, AReadMessageOpensWithTheHitMarked) {
  Conference(1, "General");
  Say(1, "SYSOP", "One", {"First."});
  Say(1, "SYSOP", "Two", {"Line 1", "Line 2", "the needle here"});
  Open();
  BuildConferenceEntries(ctx);
  // Message 2 was read before: the reader skips read messages on entry,
  // but a hit is opened as chosen.
  MarkMessageRead(session.read, session.list.slots[0], 2);
  tc.term.Key("s", 0.1).Keys("NEEDLE\r", 0.1).Key("\r", 0.1);
  tc.term.Key("\x1b", 0.1).Key("\x1b", 0.1).Key("\x1b", 0.1);
  Run();
  const Screen* reader = LastWith(1, 61, " 2 of 2 ");
  ASSERT_NE(reader, nullptr);
  // The hit's line shows the text marked (message colours reversed).
  const int row = [&] {
    for (int r = 6; r <= 23; ++r)
      if (reader->RowText(r).find("the needle here") != std::string::npos) return r;
    return 0;
  }();
  ASSERT_NE(row, 0);
  const int col = static_cast<int>(reader->RowText(row).find("needle")) + 1;
  EXPECT_NE(reader->At(row, col).attr, ctx.settings.attr.msg);
}

TEST_F(PacketSearchTest, AHitIsFoundAgainAfterTheFirstOpeningSortsItsConference) {
  settings.messageSort = "SUBJECT";
  Conference(1, "General");
  Say(1, "SYSOP", "Zebra", {"striped"});
  Say(1, "SYSOP", "Antelope", {"plain"});
  Open();
  // Found as message 1 of the unsorted index; the opening sorts Zebra to 2.
  tc.term.Key("s", 0.1).Keys("striped\r", 0.1).Key("\r", 0.1);
  tc.term.Key("\x1b", 0.1).Key("\x1b", 0.1).Key("\x1b", 0.1);
  Run();
  const Screen* reader = LastWith(1, 61, " 2 of 2 ");
  ASSERT_NE(reader, nullptr);
  EXPECT_NE(reader->RowText(3).find("Zebra"), std::string::npos);
}

TEST_F(PacketSearchTest, NothingFoundSaysSoAndStaysOnTheList) {
  Orchard();
  Open();
  tc.term.Key("s", 0.1).Keys("pear\r", 0.1).Key("\x1b", 2);
  EXPECT_EQ(Run(), PacketExit::ToPacketList);
  EXPECT_NE(ShownWith("No matches", 12), nullptr);
  EXPECT_EQ(ShownWith("[ Conference ]", 2), nullptr);
  EXPECT_EQ(tc.term.bells, 1);
}

}  // namespace
}  // namespace tw::test
