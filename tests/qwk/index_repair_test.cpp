#include "qwk/index_repair.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "packet_builder.h"
#include "packet_description.h"
#include "qwk/index_file.h"
#include "qwk_fixture.h"

namespace tw {
namespace {

using test::QwkFixture;

class IndexRepairTest : public QwkFixture {
 protected:
  ControlData Packet(std::string_view description) {
    const packet::ParseResult parsed = packet::ParsePacketDescription(description, ".");
    EXPECT_TRUE(parsed.ok) << parsed.error;
    EXPECT_TRUE(packet::WritePacketFiles(parsed.description, dir().path()));
    return ReadControlFile(files(), kWork);
  }
  std::vector<std::int64_t> Blocks(std::string_view indexName) {
    IndexFile index(dir().path() / indexName);
    std::vector<std::int64_t> blocks;
    for (std::int64_t k = 1; k <= index.EntryCount(); ++k) blocks.push_back(index.BlockNumber(k));
    return blocks;
  }
};

constexpr std::string_view kTwoConferences = R"(user JOHN DOE
conference 1 One
conference 2 Two
message
  conference 1
  to JOHN DOE
end
message
  conference 2
end
message
  conference 1
end
)";

TEST_F(IndexRepairTest, ACleanPacketIsLeftAsItCame) {
  ControlData control = Packet(kTwoConferences);
  const ControlData before = control;
  const std::string one = Read("001.ndx"), personal = Read("personal.ndx");
  const IndexRepair repair = RepairPacketIndexes(files(), kWork, control);
  EXPECT_TRUE(repair.renamed.empty());
  EXPECT_TRUE(repair.built.empty());
  EXPECT_TRUE(repair.added.empty());
  EXPECT_FALSE(repair.personalBuilt);
  EXPECT_EQ(repair.messagesFound, 3);
  EXPECT_EQ(control.conferenceTable.conferenceNumbers, before.conferenceTable.conferenceNumbers);
  EXPECT_EQ(Read("001.ndx"), one);
  EXPECT_EQ(Read("personal.ndx"), personal);
}

TEST_F(IndexRepairTest, MissingIndexesAreBuiltInFileOrder) {
  ControlData control = Packet(std::string(kTwoConferences) + "index-files none\ncontrol-list no\n");
  const IndexRepair repair = RepairPacketIndexes(files(), kWork, control);
  EXPECT_EQ(repair.built, (std::vector<int>{1, 2}));
  EXPECT_TRUE(repair.personalBuilt);
  EXPECT_EQ(Blocks("001.ndx"), (std::vector<std::int64_t>{2, 4}));
  EXPECT_EQ(Blocks("002.ndx"), (std::vector<std::int64_t>{3}));
  EXPECT_EQ(Blocks("personal.ndx"), (std::vector<std::int64_t>{2}));
  // Each entry carries its conference's low byte.
  EXPECT_EQ(Read("002.ndx")[4], '\x02');
  EXPECT_EQ(control.conferenceTable.conferenceNumbers, (std::vector<int>{1, 2}));
  EXPECT_EQ(control.conferenceTable.conferenceNames[0], "Conference 1 ");  // padded like every name
  EXPECT_EQ(control.conferenceCount, 2);
}

TEST_F(IndexRepairTest, FourDigitNamesAreRenamedUnlessTheNameIsTaken) {
  ControlData control = Packet(std::string(kTwoConferences) + "index-files four-digit\n");
  Write("002.ndx", Read("0001.ndx"));  // a three-digit name already there wins
  const IndexRepair repair = RepairPacketIndexes(files(), kWork, control);
  EXPECT_EQ(repair.renamed, (std::vector<std::pair<std::string, std::string>>{{"0001.ndx", "001.ndx"}}));
  EXPECT_EQ(Blocks("001.ndx"), (std::vector<std::int64_t>{2, 4}));
  EXPECT_TRUE(Exists("0002.ndx"));
  // Conference 2's messages are reached by no index: 002.ndx lists
  // conference 1's, but its own has entries, so it stands.
  EXPECT_TRUE(repair.built.empty());
}

// An index whose entries lead to text blocks (a board that counted blocks
// its own way) is made again from the headers; the good one stays.
TEST_F(IndexRepairTest, AnIndexThatLeadsNowhereIsMadeAgain) {
  ControlData control = Packet(R"(conference 1 One
conference 2 Two
message
  conference 1
  text
Some text.
.
end
message
  conference 2
end
message
  conference 1
end
)");
  const std::string two = Read("002.ndx");
  std::string wrong = Read("001.ndx");
  const auto textBlock = IndexEntry::ForBlock(3, 1).Bytes();  // the first message's text
  wrong.replace(0, kIndexEntrySize, textBlock.data(), kIndexEntrySize);
  Write("001.ndx", wrong);
  const IndexRepair repair = RepairPacketIndexes(files(), kWork, control);
  EXPECT_EQ(repair.built, (std::vector<int>{1}));
  EXPECT_EQ(Blocks("001.ndx"), (std::vector<std::int64_t>{2, 5}));
  EXPECT_EQ(Read("002.ndx"), two);
}

TEST_F(IndexRepairTest, HighConferenceBytesCountTheLowByteOnly) {
  // A board that uses byte 125 for something else: 0x2A there switches the
  // whole file to the low byte, as the message display reads it.
  ControlData control = Packet(R"(index-files none
conference 5 Five
message
  conference-bytes 05 2A
end
message
  conference-bytes 05 01
end
)");
  const IndexRepair repair = RepairPacketIndexes(files(), kWork, control);
  EXPECT_EQ(repair.built, (std::vector<int>{5}));
  EXPECT_EQ(Blocks("005.ndx"), (std::vector<std::int64_t>{2, 3}));
  EXPECT_TRUE(repair.added.empty());
}

// Conferences up to 65535: under their whole names they stay as they came;
// under names cut to three digits (000.ndx for 1000) they get indexes of
// their own from the headers, and the cut names add no conference.
TEST_F(IndexRepairTest, WideConferenceNumbers) {
  constexpr std::string_view kWide = R"(conference 1 One
conference 1000 Thousand
conference 65535 Last
message
  conference 1000
end
message
  conference 65535
end
message
  conference 1
end
message
  conference 1000
end
)";
  struct Case {
    const char* naming;
    std::vector<int> built;
    std::vector<std::pair<std::string, std::string>> renamed;
  } cases[] = {
      {"index-files four-digit\n", {}, {{"0001.ndx", "001.ndx"}}},
      {"index-files three-digit\n", {1000, 65535}, {}},
      {"index-files none\n", {1, 1000, 65535}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.naming);
    for (const auto& entry : std::filesystem::directory_iterator(dir().path())) std::filesystem::remove(entry.path());
    ControlData control = Packet(std::string(kWide) + c.naming);
    const IndexRepair repair = RepairPacketIndexes(files(), kWork, control);
    EXPECT_EQ(repair.built, c.built);
    EXPECT_EQ(repair.renamed, c.renamed);
    EXPECT_TRUE(repair.added.empty());
    EXPECT_EQ(control.conferenceTable.conferenceNumbers, (std::vector<int>{1, 1000, 65535}));
    EXPECT_EQ(Blocks("001.ndx"), (std::vector<std::int64_t>{4}));
    EXPECT_EQ(Blocks("1000.ndx"), (std::vector<std::int64_t>{2, 5}));
    EXPECT_EQ(Blocks("65535.ndx"), (std::vector<std::int64_t>{3}));
  }
}

// A stray high byte still switches to the low byte for numbers the packet
// does not know, while a conference it lists is read whole.
TEST_F(IndexRepairTest, HighBytesBesideAListedWideConference) {
  ControlData control = Packet(R"(index-files none
conference 5 Five
conference 65535 Last
message
  conference-bytes 05 2A
end
message
  conference 65535
end
message
  conference-bytes 05 01
end
)");
  const IndexRepair repair = RepairPacketIndexes(files(), kWork, control);
  EXPECT_EQ(repair.built, (std::vector<int>{5, 65535}));
  EXPECT_EQ(Blocks("005.ndx"), (std::vector<std::int64_t>{2, 4}));
  EXPECT_EQ(Blocks("65535.ndx"), (std::vector<std::int64_t>{3}));
  EXPECT_TRUE(repair.added.empty());
}

// personal.ndx is built whenever the board sent none, also beside its
// conference indexes; one the board sent is never touched.
TEST_F(IndexRepairTest, PersonalIsBuiltWhenTheBoardSentNone) {
  ControlData control = Packet(kTwoConferences);
  const std::string sent = Read("personal.ndx");
  std::filesystem::remove(dir().path() / "personal.ndx");
  IndexRepair repair = RepairPacketIndexes(files(), kWork, control);
  EXPECT_TRUE(repair.personalBuilt);
  EXPECT_TRUE(repair.built.empty());
  EXPECT_EQ(Read("personal.ndx"), sent);
  Write("personal.ndx", "");
  repair = RepairPacketIndexes(files(), kWork, control);
  EXPECT_FALSE(repair.personalBuilt);
  EXPECT_EQ(Read("personal.ndx"), "");
}

}  // namespace
}  // namespace tw
