#pragma once
// The read marks of the open packet's conference slots: one bit per message
// position, the visited bit and the all-read bit, kept in ReadFlags.
#include <string>

#include "packet/packet_session.h"

namespace tw {

inline constexpr int kLastReadBit = 997;  // read bits exist for positions 1 to 997
inline constexpr int kVisitedBit = 998;   // VisitedBit
inline constexpr int kAllReadBit = 999;   // AllReadBit

inline constexpr int kRepliesSlot = 1;
inline constexpr int kPersonalSlot = 2;
inline constexpr int kFirstConferenceSlot = 3;

// The bit string of a slot; nullptr for slot 0 or one the packet does not have.
std::string* SlotFlags(ReadState& read, int slot);
const std::string* SlotFlags(const ReadState& read, int slot);

// Whether the message at position of slot is marked read.
bool IsMessageRead(const ReadState& read, int slot, int position);
// Marks the message at position of slot read; positions past the last read
// bit are not kept.
void MarkMessageRead(ReadState& read, int slot, int position);
// Sets the all-read bit of slot, giving an empty slot its full size first.
void MarkAllRead(ReadState& read, int slot);

}  // namespace tw
