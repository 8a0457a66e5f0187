#include "qwk/index_repair.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tw
