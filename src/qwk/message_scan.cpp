#include "qwk/message_scan.h"

#include <algorithm>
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
  MessageRead read;
  MessageWindow window(file);
  const std::optional<MessageWindow::View> view = window.Read(headerBlock);
  if (!view) return read;
  read.header = ParseMessageHeader(view->header);
  read.blockCount = view->blockCount;
  read.text = view->text;
  return read;
}

MessageWindow::MessageWindow(MessageFile& file, std::int64_t firstRead, bool mapped)
    : file_(file), firstRead_(firstRead) {
  if (mapped) map_ = file.MapBlocks();
  if (map_.Data() != nullptr) {
    base_ = map_.Data();
    first_ = 1;
    count_ = file.BlockTotal();
  }
}

std::int64_t MessageWindow::Hold(std::int64_t first, std::int64_t count, bool onward) {
  if (map_.Data() != nullptr)
    return first < 1 || first > count_ ? 0 : std::min(count, count_ - first + 1);
  const std::int64_t held = std::max<std::int64_t>(0, first_ + count_ - first);
  if (first >= first_ && held >= std::min(count, file_.BlockTotal() - first + 1)) return std::min(held, count);
  // Messages in file order: a whole window (or the message, if larger);
  // anywhere else: what was asked for, or the usual first read, so that
  // messages in an order of their own cost no large reads.
  // Never more room than the file has blocks: a count may be absurd.
  const std::int64_t want =
      std::min(std::max(count, onward ? kWindowBlocks : firstRead_), std::max<std::int64_t>(file_.BlockTotal() - first + 1, 1));
  if (bytes_.size() < static_cast<std::size_t>(want * kBlockSize)) bytes_.resize(static_cast<std::size_t>(want * kBlockSize));
  first_ = first;
  base_ = bytes_.data();
  count_ = file_.ReadBlocks(first, want, bytes_.data());
  return std::min(count_, count);
}

std::optional<MessageWindow::View> MessageWindow::Read(std::int64_t headerBlock) {
  const bool onward = headerBlock == nextBlock_;
  if (Hold(headerBlock, 1, onward) < 1) return std::nullopt;
  View view{std::span<const std::uint8_t, kBlockSize>(Block(headerBlock), kBlockSize), 0, {}};
  const std::int64_t count = ReadNumberField(
      std::string_view(reinterpret_cast<const char*>(view.header.data()) + kBlockCountAt, kBlockCountWidth));
  view.blockCount = count;
  nextBlock_ = 0;
  if (count < 1) return view;
  // The blocks up to the one after the message, which tells whether the
  // count can be trusted.
  const std::int64_t got = Hold(headerBlock, count + 1, onward);
  // The window may have moved: the header is taken from it again.
  view.header = std::span<const std::uint8_t, kBlockSize>(Block(headerBlock), kBlockSize);
  const bool pastEnd = headerBlock + count > file_.BlockTotal();
  if (!pastEnd && !(got > count && LooksLikeHeader(std::span<const std::uint8_t, kBlockSize>(
                                       Block(headerBlock + count), kBlockSize)))) {
    view.blockCount = MessageBlockCount(file_, headerBlock, count);
    text_ = file_.ReadText(headerBlock, view.blockCount);
    view.text = text_;
    nextBlock_ = headerBlock + view.blockCount;
    return view;
  }
  const std::int64_t textBlocks = std::min(count, got) - 1;
  nextBlock_ = headerBlock + count;
  view.text = std::string_view(reinterpret_cast<const char*>(Block(headerBlock)) + kBlockSize,
                               static_cast<std::size_t>(textBlocks * kBlockSize));
  return view;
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
