#pragma once
// Finding the messages of a message file by their headers, for packets whose
// block counts are wrong or whose index files are missing. Clean files give
// exactly what their block counts say.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <span>

#include "qwk/message_header.h"

namespace tw {

// Blocks of a message file read through a window: when the blocks asked for
// go forward through the file, as the walk and an index in file order do,
// one read brings in many of them; a jump elsewhere reads just the block.
class BlockCache {
 public:
  explicit BlockCache(MessageFile& file) : file_(file) {}
  // Block n, valid until the next call; nullptr when it is not a whole block
  // of the file.
  const std::uint8_t* At(std::int64_t n);
  std::optional<MessageHeader> Header(std::int64_t n);

 private:
  MessageFile& file_;
  std::vector<std::uint8_t> bytes_;
  std::int64_t first_ = 0;
  std::int64_t count_ = 0;
};

// The blocks the message at headerBlock really takes, its header included.
// The count is trusted when the block after the message is a header or lies
// past the end of the file. Otherwise (some boards write counts one too small
// or too large) the message runs to the block before the next block that
// looks like a header, or to the end of the file. A count below 1 is returned
// as it is.
std::int64_t MessageBlockCount(MessageFile& file, std::int64_t headerBlock, std::int64_t blockCount);

// A message read whole: its header, the blocks it really takes
// (MessageBlockCount) and its text blocks. No header when the block is not in
// the file.
struct MessageRead {
  std::optional<MessageHeader> header;
  std::int64_t blockCount = 0;
  std::string text;
};
// Reads the message at headerBlock with one read for most messages.
MessageRead ReadMessage(MessageFile& file, std::int64_t headerBlock);

// Messages read one after another, as a search through a whole conference
// does: when they lie forward in the file one read brings in many of them,
// and each message is a view of the bytes read, with nothing copied. The
// blocks and the text are those ReadMessage gives.
class MessageWindow {
 public:
  // firstRead: the blocks read at a jump, enough for most messages. With
  // mapped, the whole file is mapped for the window's life where the host
  // allows: a pass through a conference whose messages lie all over the file
  // then costs no read per message.
  explicit MessageWindow(MessageFile& file, std::int64_t firstRead = 8, bool mapped = false);
  struct View {
    std::span<const std::uint8_t, kBlockSize> header;
    std::int64_t blockCount = 0;
    std::string_view text;
  };
  // The message at headerBlock, valid until the next call; nullopt when the
  // block is not in the file.
  std::optional<View> Read(std::int64_t headerBlock);

 private:
  // Makes blocks first to first + count - 1 (as far as the file has them)
  // part of the window; the number of them it holds. Reading on from the
  // message before reads a whole window.
  std::int64_t Hold(std::int64_t first, std::int64_t count, bool onward);
  const std::uint8_t* Block(std::int64_t n) const { return base_ + (n - first_) * kBlockSize; }

  MessageFile& file_;
  std::int64_t firstRead_;
  ReadOnlyFile::Map map_;
  std::vector<std::uint8_t> bytes_;
  const std::uint8_t* base_ = nullptr;  // block first_ in the map or in bytes_
  std::int64_t first_ = 0;
  std::int64_t count_ = 0;
  std::int64_t nextBlock_ = 0;  // the block after the message read last
  std::string text_;  // the text of a message whose count is wrong
};

// Calls visit for every message of the file in file order, from block 2 on
// (block 1 is the packet's identification block): each header block number
// with its header block as read. Blocks that do not look like a header where one is due
// are passed over up to the next one that does. Reads the file once, in
// large pieces.
void ScanMessages(MessageFile& file,
                  const std::function<void(std::int64_t block, std::span<const std::uint8_t, kBlockSize> header)>& visit);

}  // namespace tw
