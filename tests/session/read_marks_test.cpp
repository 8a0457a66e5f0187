/*
 * ReadState keeps one string of bit flags per slot. ReadBitOfPosition maps each message position
 * to its own bit in that string, apart from the slot's visited and all-read bits. MarkMessageRead
 * grows a slot's string only as far as the position's bit and never below kReadFlagsBytes, so an
 * empty slot reaches full size on its first mark. Slots outside the vector are ignored by every
 * call, and SlotFlags returns nullptr for them.
 */
#include "session/read_marks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "text/strings.h"
#include "qwk/bookmark.h"

namespace tw::test {
namespace {

// Slot 0 is never used, slot 1 has its full size, slot 2 came back empty
// from an old bookmark.
ReadState ThreeSlots() {
  ReadState read;
  read.readFlags = {"", std::string(kReadFlagsBytes, '\0'), ""};
  return read;
}

TEST(ReadMarks, EveryPositionHasItsOwnBitBesideTheVisitedAndAllReadBits) {
  struct Case {
    int position;
    int bit;  // the bit of the slot's string that holds it
  };
  // The table pins the mapping: up to kLastReadBit a position uses the bit of its own number,
  // while positions past it sit two bits further on, so 998 lands on bit 1000 and 2500 on bit
  // 2502.
  for (const Case& c : {Case{1, 1}, Case{8, 8}, Case{kLastReadBit, 997}, Case{998, 1000}, Case{999, 1001},
                        Case{1000, 1002}, Case{2500, 2502}}) {
    ReadState read = ThreeSlots();
    EXPECT_EQ(ReadBitOfPosition(c.position), c.bit);
    MarkMessageRead(read, 1, c.position);
    EXPECT_TRUE(IsMessageRead(read, 1, c.position)) << c.position;
    EXPECT_TRUE(TestBit(read.readFlags[1], c.bit)) << c.position;
    EXPECT_FALSE(IsMessageRead(read, 1, c.position - 1)) << c.position;
    EXPECT_FALSE(IsMessageRead(read, 1, c.position + 1)) << c.position;
    EXPECT_FALSE(TestBit(read.readFlags[1], kVisitedBit)) << c.position;
    EXPECT_FALSE(TestBit(read.readFlags[1], kAllReadBit)) << c.position;
    // The string reaches the position's bit and no further.
    EXPECT_EQ(read.readFlags[1].size(), std::max<std::size_t>(kReadFlagsBytes, c.bit / 8 + 1)) << c.position;
  }
  // The slot's own marks are no message's read mark.
  ReadState read = ThreeSlots();
  // With only the slot's own marks set, positions 0 and -1 and those around the fixed part's end
  // must still read as unread.
  SetBit(read.readFlags[1], kVisitedBit, 1);
  SetBit(read.readFlags[1], kAllReadBit, 1);
  for (int position : {0, -1, 996, 997, 998, 999}) EXPECT_FALSE(IsMessageRead(read, 1, position)) << position;
}

// A conference of 2,500 messages read to the end, and the same with one
// message left unread on either side of the fixed part's end.
TEST(ReadMarks, BigConferenceReadToTheEnd) {
  constexpr int kCount = 2500;
  // The unread position is 0 for "none unread", the first and last positions, a middle one, and
  // 997 and 998 on either side of the fixed part's end.
  for (int unread : {0, 1, 997, 998, 1500, kCount}) {
    ReadState read = ThreeSlots();
    for (int position = 1; position <= kCount; ++position)
      if (position != unread) MarkMessageRead(read, 2, position);
    for (int position = 1; position <= kCount; ++position)
      ASSERT_EQ(IsMessageRead(read, 2, position), position != unread) << position;
    EXPECT_EQ(AllMessagesRead(read, 2, kCount), unread == 0) << unread;
    // Everything before the unread message is read; with unread 0 this asks about a count of -1,
    // which is still true.
    EXPECT_EQ(AllMessagesRead(read, 2, unread - 1), true) << unread;
    EXPECT_FALSE(TestBit(read.readFlags[2], kVisitedBit));
    EXPECT_FALSE(TestBit(read.readFlags[2], kAllReadBit));
  }
  ReadState read = ThreeSlots();
  for (int position = 1; position <= kCount; ++position) MarkMessageRead(read, 1, position);
  // Asking about one message more than was marked is false, slot 0 never counts as all read, and a
  // count of 0 is true.
  EXPECT_FALSE(AllMessagesRead(read, 1, kCount + 1));
  EXPECT_FALSE(AllMessagesRead(read, 0, 1));
  EXPECT_TRUE(AllMessagesRead(read, 2, 0));
}

TEST(ReadMarks, AMessageCostsOneBit) {
  constexpr int kLast = 2500000;
  ReadState read = ThreeSlots();
  MarkMessageRead(read, 1, kLast);
  EXPECT_TRUE(IsMessageRead(read, 1, kLast));
  EXPECT_FALSE(IsMessageRead(read, 1, kLast - 1));
  // The string may carry at most 16 bits more than positions: the two skipped bits plus the
  // rounding up to a whole byte.
  EXPECT_LE(read.readFlags[1].size() * 8, static_cast<std::size_t>(kLast) + 16);
  EXPECT_EQ(read.readFlags[1].size(), static_cast<std::size_t>(ReadBitOfPosition(kLast) / 8 + 1));
}

TEST(ReadMarks, SlotsThePacketDoesNotHaveAreLeftAlone) {
  ReadState read = ThreeSlots();
  // Slot 0 is never used and slots 3 and 400 lie past the vector, so marking them must change
  // nothing and SlotFlags must give nullptr.
  for (int slot : {-1, 0, 3, 400}) {
    MarkMessageRead(read, slot, 1);
    MarkAllRead(read, slot);
    EXPECT_FALSE(IsMessageRead(read, slot, 1)) << slot;
    EXPECT_EQ(SlotFlags(read, slot), nullptr) << slot;
  }
  EXPECT_TRUE(read.readFlags[0].empty());
}

TEST(ReadMarks, AllReadAndReadMarksGiveAnEmptySlotItsFullSize) {
  ReadState read = ThreeSlots();
  // Both MarkAllRead and a read mark first grow an empty slot to kReadFlagsBytes before setting
  // their bit.
  MarkAllRead(read, 2);
  ASSERT_EQ(read.readFlags[2].size(), kReadFlagsBytes);
  EXPECT_TRUE(TestBit(read.readFlags[2], kAllReadBit));
  EXPECT_FALSE(TestBit(read.readFlags[2], kVisitedBit));
  read = ThreeSlots();
  MarkMessageRead(read, 2, 3);
  ASSERT_EQ(read.readFlags[2].size(), kReadFlagsBytes);
  EXPECT_TRUE(IsMessageRead(read, 2, 3));
}

}  // namespace
}  // namespace tw::test
