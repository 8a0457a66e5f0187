#include "qwk/message_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "qwk_fixture.h"

namespace tw {
namespace {

using test::QwkFixture;

const std::string kE3 = "\xE3";

class MessageScanTest : public QwkFixture {
 protected:
  // Appends a message: its header with blockCount written as given, then
  // textBlocks blocks of text.
  std::int64_t Add(std::string_view number, std::string_view blockCount, int textBlocks) {
    const std::int64_t block = static_cast<std::int64_t>(data_.size() / kBlockSize) + 1;
    std::string header = HeaderBytes(number, "FROM", "TO", "SUBJECT", blockCount);
    header.replace(kDateAt, 8, "01-02-24");
    data_ += header;
    // One line a block, each filling its block with its 0xE3.
    for (int i = 0; i < textBlocks; ++i) data_ += Line(number, i + 1) + kE3;
    return block;
  }
  static std::string Line(std::string_view number, int n) {
    std::string line = "line " + std::to_string(n) + " of " + std::string(number) + " ";
    line.resize(kBlockSize - 1, '.');
    return line;
  }
  void Raw(std::string bytes) {
    bytes.resize(kBlockSize, ' ');
    data_ += bytes;
  }
  MessageFile Written() {
    Write("messages.dat", data_);
    return MessageFile(dir().path() / "messages.dat");
  }

 private:
  std::string data_ = std::string(kBlockSize, ' ');  // the packet's own block 1
};

TEST_F(MessageScanTest, CleanCountsAreTrusted) {
  const std::int64_t a = Add("1", "2", 1);
  const std::int64_t b = Add("2", "1", 0);  // a header-only message
  const std::int64_t c = Add("3", "3", 2);
  MessageFile file = Written();
  std::vector<std::int64_t> seen;
  ScanMessages(file, [&](std::int64_t block, auto) { seen.push_back(block); });
  EXPECT_EQ(seen, (std::vector<std::int64_t>{a, b, c}));
  EXPECT_EQ(MessageBlockCount(file, a, 2), 2);
  EXPECT_EQ(MessageBlockCount(file, b, 1), 1);
  EXPECT_EQ(MessageBlockCount(file, c, 3), 3);
  // Counts below 1 stay: such a message has no text.
  EXPECT_EQ(MessageBlockCount(file, a, 0), 0);
}

TEST_F(MessageScanTest, WrongCountsFindTheNextHeader) {
  const std::int64_t shortCount = Add("1", "2", 3);  // the text runs on two blocks
  const std::int64_t longCount = Add("2", "4", 1);   // one block too many...
  Raw(std::string(kBlockSize, ' '));                 // ...which holds spaces
  const std::int64_t overlapping = Add("3", "4", 1);  // says 4, but the next header follows at once
  const std::int64_t last = Add("4", "2", 3);         // the last one, short, runs to the end
  MessageFile file = Written();
  std::vector<std::int64_t> seen;
  ScanMessages(file, [&](std::int64_t block, auto) { seen.push_back(block); });
  EXPECT_EQ(seen, (std::vector<std::int64_t>{shortCount, longCount, overlapping, last}));
  EXPECT_EQ(MessageBlockCount(file, shortCount, 2), 4);
  EXPECT_EQ(SplitText(file.ReadText(shortCount, 4)),
            (std::vector<std::string>{Line("1", 1), Line("1", 2), Line("1", 3)}));
  EXPECT_EQ(MessageBlockCount(file, longCount, 4), 3);
  EXPECT_EQ(MessageBlockCount(file, overlapping, 4), 2);
  EXPECT_EQ(MessageBlockCount(file, last, 2), 4);
}

// ReadMessage gives what the display reads, in fewer reads.
TEST_F(MessageScanTest, ReadMessageMatchesTheBlockCountRule) {
  std::vector<std::int64_t> blocks{Add("1", "2", 1), Add("2", "2", 3), Add("3", "1", 0), Add("4", "12", 11),
                                   Add("5", "3", 9), Add("6", "2", 4)};
  MessageFile file = Written();
  blocks.push_back(file.BlockTotal() + 1);
  for (const std::int64_t block : blocks) {
    const MessageRead read = ReadMessage(file, block);
    if (block > file.BlockTotal()) {
      EXPECT_FALSE(read.header.has_value());
      continue;
    }
    ASSERT_TRUE(read.header.has_value());
    const std::int64_t count = MessageBlockCount(file, block, BlockCountOf(*read.header));
    EXPECT_EQ(read.blockCount, count) << block;
    EXPECT_EQ(read.text, file.ReadText(block, count)) << block;
  }
}

// One window read forward, backward and across a message larger than its
// reads, or mapped, gives each message as ReadMessage does: wrong counts, a header-only
// message, the last message and a block past the end included.
TEST_F(MessageScanTest, MessageWindowGivesWhatReadMessageGives) {
  std::vector<std::int64_t> blocks{Add("1", "2", 1),  Add("2", "2", 3),     Add("3", "1", 0),
                                   Add("4", "12", 11), Add("5", "700", 700), Add("6", "3", 9),
                                   Add("7", "2", 4)};
  MessageFile file = Written();
  blocks.push_back(file.BlockTotal() + 1);
  std::vector<std::int64_t> order = blocks;
  order.insert(order.end(), blocks.rbegin(), blocks.rend());
  for (const auto& [firstRead, mapped] : {std::pair<std::int64_t, bool>{1, false}, {8, false}, {8, true}}) {
    MessageWindow window(file, firstRead, mapped);
    for (const std::int64_t block : order) {
      const MessageRead read = ReadMessage(file, block);
      const std::optional<MessageWindow::View> view = window.Read(block);
      ASSERT_EQ(view.has_value(), read.header.has_value()) << block;
      if (!view) continue;
      EXPECT_EQ(ParseMessageHeader(view->header).messageNumber, read.header->messageNumber) << block;
      EXPECT_EQ(view->blockCount, read.blockCount) << block;
      EXPECT_EQ(view->text, read.text) << block;
      EXPECT_EQ(read.text, file.ReadText(block, MessageBlockCount(file, block, BlockCountOf(*read.header))));
    }
  }
}

TEST_F(MessageScanTest, BlocksThatAreNoHeaderArePassedOver) {
  Raw("not a header, and the id block is never one" + std::string(84, '!'));
  const std::int64_t a = Add("1", "2", 1);
  Raw(std::string(kBlockSize, '\0'));
  const std::int64_t b = Add("2", "1", 0);
  Written();
  Write("messages.dat", Read("messages.dat") + std::string(64, 'x'));  // a partial block at the end
  MessageFile file(dir().path() / "messages.dat");
  std::vector<std::pair<std::int64_t, std::string>> seen;
  ScanMessages(file, [&](std::int64_t block, std::span<const std::uint8_t, kBlockSize> header) {
    seen.emplace_back(block, ParseMessageHeader(header).messageNumber);
  });
  EXPECT_EQ(seen, (std::vector<std::pair<std::int64_t, std::string>>{{a, "1      "}, {b, "2      "}}));
}

// Whatever the order blocks are asked for in, the cache gives each one as
// the file holds it.
TEST_F(MessageScanTest, BlockCacheGivesTheBlocksOfTheFile) {
  for (int i = 0; i < 700; ++i) Add(std::to_string(i), "2", 1);  // 1,401 blocks: past one window
  MessageFile file = Written();
  BlockCache cache(file);
  const std::int64_t total = file.BlockTotal();
  const std::vector<std::int64_t> asked{2, 3, 4, 600, 601, 1200, 5, total, total + 1, 0, -4, 3, 1401, 700};
  for (const std::int64_t n : asked) {
    const std::optional<HeaderBlock> expected = file.ReadBlock(n);
    const std::uint8_t* got = cache.At(n);
    ASSERT_EQ(got != nullptr, expected.has_value()) << n;
    if (got) {
      EXPECT_TRUE(std::equal(expected->begin(), expected->end(), got)) << n;
    }
  }
  EXPECT_EQ(cache.Header(4)->messageNumber, "1      ");
}

TEST_F(MessageScanTest, EmptyAndMissingFiles) {
  MessageFile empty = Written();
  int visits = 0;
  ScanMessages(empty, [&](std::int64_t, auto) { ++visits; });
  MessageFile missing(dir().path() / "none.dat");
  ScanMessages(missing, [&](std::int64_t, auto) { ++visits; });
  EXPECT_EQ(visits, 0);
}

}  // namespace
}  // namespace tw
