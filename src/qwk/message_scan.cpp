#include "qwk/message_scan.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tw {

namespace {

// 64 KiB a read while going forward.
constexpr std::int64_t kWindowBlocks = 512;

// The walk's view of the file: header checks over a BlockCache.
class BlockWindow {
 public:
  explicit BlockWindow(MessageFile& file) : file_(file), cache_(file) {}

  const std::uint8_t* At(std::int64_t n) { return cache_.At(n); }
  bool IsHeader(std::int64_t n) {
    const std::uint8_t* block = At(n);
    return block != nullptr && LooksLikeHeader(std::span<const std::uint8_t, kBlockSize>(block, kBlockSize));
  }
  // The first block from n on that looks like a header; one past the last
  // block of the file when there is none.
  std::int64_t NextHeader(std::int64_t n) {
    for (; n <= file_.BlockTotal(); ++n)
      if (IsHeader(n)) return n;
    return file_.BlockTotal() + 1;
  }
  // The block after the message at headerBlock (see MessageBlockCount).
  std::int64_t After(std::int64_t headerBlock, std::int64_t blockCount) {
    const std::int64_t next = headerBlock + blockCount;
    if (next > file_.BlockTotal() || IsHeader(next)) return next;
    return NextHeader(headerBlock + 1);
  }

 private:
  MessageFile& file_;
  BlockCache cache_;
};

}  // namespace

const std::uint8_t* BlockCache::At(std::int64_t n) {
  if (n < first_ || n >= first_ + count_) {
    // Forward and near: a whole window; anywhere else: the block alone.
    const bool forward = count_ > 0 && n >= first_ && n < first_ + count_ + 4 * kWindowBlocks;
    first_ = n;
    count_ = file_.ReadBlocks(n, forward || count_ == 0 ? kWindowBlocks : 1, bytes_);
  }
  if (n < first_ || n >= first_ + count_) return nullptr;
  return bytes_.data() + (n - first_) * kBlockSize;
}

std::optional<MessageHeader> BlockCache::Header(std::int64_t n) {
  const std::uint8_t* block = At(n);
  if (block == nullptr) return std::nullopt;
  return ParseMessageHeader(std::span<const std::uint8_t, kBlockSize>(block, kBlockSize));
}

std::int64_t MessageBlockCount(MessageFile& file, std::int64_t headerBlock, std::int64_t blockCount) {
  if (blockCount < 1 || headerBlock < 1) return blockCount;
  // The usual case costs one block read.
  const std::int64_t next = headerBlock + blockCount;
  if (next > file.BlockTotal()) return blockCount;
  if (const std::optional<HeaderBlock> block = file.ReadBlock(next); block && LooksLikeHeader(*block))
    return blockCount;
  BlockWindow window(file);
  return window.After(headerBlock, blockCount) - headerBlock;
}

MessageRead ReadMessage(MessageFile& file, std::int64_t headerBlock) {
  // Most messages, with the header after them, fit in a kilobyte.
  constexpr std::int64_t kFirstRead = 8;
  MessageRead read;
  std::vector<std::uint8_t> bytes;
  std::int64_t got = file.ReadBlocks(headerBlock, kFirstRead, bytes);
  if (got == 0) return read;
  read.header = ParseMessageHeader(std::span<const std::uint8_t, kBlockSize>(bytes.data(), kBlockSize));
  const std::int64_t count = BlockCountOf(*read.header);
  read.blockCount = count;
  if (count < 1) return read;
  // The blocks up to the one after the message, which tells whether the
  // count can be trusted.
  if (got < count + 1 && got == kFirstRead) got = file.ReadBlocks(headerBlock, count + 1, bytes);
  const bool pastEnd = headerBlock + count > file.BlockTotal();
  if (!pastEnd && !(got > count && LooksLikeHeader(std::span<const std::uint8_t, kBlockSize>(
                                       bytes.data() + count * kBlockSize, kBlockSize)))) {
    read.blockCount = MessageBlockCount(file, headerBlock, count);
    read.text = file.ReadText(headerBlock, read.blockCount);
    return read;
  }
  const std::int64_t textBlocks = std::min(count, got) - 1;
  read.text.assign(reinterpret_cast<const char*>(bytes.data()) + kBlockSize,
                   static_cast<std::size_t>(textBlocks * kBlockSize));
  return read;
}

void ScanMessages(MessageFile& file,
                  const std::function<void(std::int64_t block, std::span<const std::uint8_t, kBlockSize> header)>& visit) {
  BlockWindow window(file);
  std::int64_t block = window.NextHeader(2);
  while (block <= file.BlockTotal()) {
    const std::span<const std::uint8_t, kBlockSize> bytes(window.At(block), kBlockSize);
    const std::int64_t count = ReadNumberField(
        std::string_view(reinterpret_cast<const char*>(bytes.data()) + kBlockCountAt, kBlockCountWidth));
    visit(block, bytes);
    block = window.After(block, count);
  }
}

}  // namespace tw
