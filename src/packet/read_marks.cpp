/*
 * Reads and sets bits in the per-slot flag strings of ReadState, where each slot owns one string.
 * Every operation first resolves the slot through SlotFlags, so slot 0 or an out-of-range slot
 * makes reads false and writes do nothing; positions outside 1 to kLastReadBit are treated the
 * same way.
 */
#include "packet/read_marks.h"

#include "console/strings.h"
#include "qwk/bookmark.h"

namespace tw {

std::string* SlotFlags(ReadState& read, int slot) {
  // Index 0 of readFlags is never a slot; a slot equal to readFlags.size() is already out of
  // range.
  if (slot <= 0 || static_cast<std::size_t>(slot) >= read.readFlags.size()) return nullptr;
  return &read.readFlags[static_cast<std::size_t>(slot)];
}

const std::string* SlotFlags(const ReadState& read, int slot) {
  if (slot <= 0 || static_cast<std::size_t>(slot) >= read.readFlags.size()) return nullptr;
  return &read.readFlags[static_cast<std::size_t>(slot)];
}

bool IsMessageRead(const ReadState& read, int slot, int position) {
  const std::string* flags = SlotFlags(read, slot);
  return flags && position >= 1 && position <= kLastReadBit && TestBit(*flags, position) != 0;
}

void MarkMessageRead(ReadState& read, int slot, int position) {
  std::string* flags = SlotFlags(read, slot);
  if (flags && position >= 1 && position <= kLastReadBit) SetBit(*flags, position, 1);
}

void MarkAllRead(ReadState& read, int slot) {
  std::string* flags = SlotFlags(read, slot);
  if (!flags) return;
  // A short string is padded with zero bytes first so that the all-read bit has room, and the
  // added positions read as unset.
  if (flags->size() < kReadFlagsBytes) flags->resize(kReadFlagsBytes, '\0');
  SetBit(*flags, kAllReadBit, 1);
}

}  // namespace tw
