/*
 * Reads and sets per-message read marks held as one bit string per conference slot in
 * ReadState::readFlags. SlotFlags finds a slot's string and ReadBitOfPosition maps a position to
 * its bit. Within each byte, bits run from the most significant first, and any bit past a string's
 * end reads as unread.
 */
#include "session/read_marks.h"

#include <algorithm>
#include <limits>

#include "text/strings.h"
#include "qwk/bookmark.h"

namespace tw {

namespace {

// The bit of position in a slot's string, or -1 for a position that has none.
std::int64_t BitOf(int position) {
  // Positions count from 1, and the upper bound keeps position + 2 inside int range.
  if (position < 1 || position > std::numeric_limits<int>::max() - 2) return -1;
  return ReadBitOfPosition(position);
}

bool TestBitAt(const std::string& bits, std::int64_t bit) {
  const auto index = static_cast<std::size_t>(bit / 8);
  if (index >= bits.size()) return false;
  // Example: position 998 is bit 1000, which is byte 125 with mask 0x80; bit 999 is byte 124 with
  // mask 0x01.
  return (static_cast<unsigned char>(bits[index]) & (0x80u >> (bit % 8))) != 0;
}

}  // namespace

std::string* SlotFlags(ReadState& read, int slot) {
  // Index 0 of readFlags is never handed out, so valid slots run from 1 to size - 1.
  if (slot <= 0 || static_cast<std::size_t>(slot) >= read.readFlags.size()) return nullptr;
  return &read.readFlags[static_cast<std::size_t>(slot)];
}

const std::string* SlotFlags(const ReadState& read, int slot) {
  if (slot <= 0 || static_cast<std::size_t>(slot) >= read.readFlags.size()) return nullptr;
  return &read.readFlags[static_cast<std::size_t>(slot)];
}

std::int64_t ReadBitOfPosition(std::int64_t position) {
  return position <= kLastReadBit ? position : position + (kAllReadBit - kLastReadBit);
}

bool IsMessageRead(const ReadState& read, int slot, int position) {
  const std::string* flags = SlotFlags(read, slot);
  const std::int64_t bit = BitOf(position);
  return flags && bit >= 0 && TestBitAt(*flags, bit);
}

void MarkMessageRead(ReadState& read, int slot, int position) {
  std::string* flags = SlotFlags(read, slot);
  const std::int64_t bit = BitOf(position);
  if (!flags || bit < 0) return;
  const auto index = static_cast<std::size_t>(bit / 8);
  // The new bytes are zero, so every position the growth adds reads as unread. A grown string is
  // never shorter than kReadFlagsBytes.
  if (flags->size() <= index) flags->resize(std::max(index + 1, kReadFlagsBytes), '\0');
  (*flags)[index] = static_cast<char>(static_cast<unsigned char>((*flags)[index]) | (0x80u >> (bit % 8)));
}

bool AllMessagesRead(const ReadState& read, int slot, std::int64_t count) {
  const std::string* flags = SlotFlags(read, slot);
  if (!flags) return false;
  // A count of 0 or less returns true at once.
  for (std::int64_t position = 1; position <= count; ++position)
    if (!TestBitAt(*flags, ReadBitOfPosition(position))) return false;
  return true;
}

void MarkAllRead(ReadState& read, int slot) {
  std::string* flags = SlotFlags(read, slot);
  if (!flags) return;
  if (flags->size() < kReadFlagsBytes) flags->resize(kReadFlagsBytes, '\0');
  SetBit(*flags, kAllReadBit, 1);
}

}  // namespace tw
