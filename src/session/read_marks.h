#pragma once
// The read marks of the open packet's conference slots: one bit per message
// position, the visited bit and the all-read bit, kept in ReadFlags.
//
// A slot's bit string starts with the fixed 125 bytes (1000 bits): read bits
// of positions 1 to 997, then the visited and the all-read bit. Positions
// from 998 on follow those two bits (position p is bit p + 2), so the string
// grows only as far as the highest position marked read: one bit a message.
#include <cstdint>
#include <string>

#include "session/packet_session.h"

namespace tw {

inline constexpr int kLastReadBit = 997;  // the last position of the fixed part
inline constexpr int kVisitedBit = 998;
inline constexpr int kAllReadBit = 999;

inline constexpr int kRepliesSlot = 1;
inline constexpr int kPersonalSlot = 2;
inline constexpr int kFirstConferenceSlot = 3;

// The bit string of a slot; nullptr for slot 0 or one the packet does not have.
std::string* SlotFlags(ReadState& read, int slot);
const std::string* SlotFlags(const ReadState& read, int slot);

// The bit of a slot's string that holds the read mark of position (from 1):
// position itself up to 997, position + 2 after the visited and all-read bits.
std::int64_t ReadBitOfPosition(std::int64_t position);

// Whether the message at position of slot is marked read.
bool IsMessageRead(const ReadState& read, int slot, int position);
// Marks the message at position of slot read, growing the slot's string when
// the position lies past its end.
void MarkMessageRead(ReadState& read, int slot, int position);
// Whether every message at positions 1 to count of slot is marked read.
bool AllMessagesRead(const ReadState& read, int slot, std::int64_t count);
// Sets the all-read bit of slot, giving an empty slot its full size first.
void MarkAllRead(ReadState& read, int slot);

}  // namespace tw
