#include "packet/read_marks.h"

#include <gtest/gtest.h>

#include "console/strings.h"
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

TEST(ReadMarks, ReadBitsStopBeforeTheVisitedAndAllReadBits) {
  ReadState read = ThreeSlots();
  for (int position : {1, 8, kLastReadBit}) {
    MarkMessageRead(read, 1, position);
    EXPECT_TRUE(IsMessageRead(read, 1, position)) << position;
  }
  // Positions past the last read bit would land on the slot's own marks.
  MarkMessageRead(read, 1, kVisitedBit);
  MarkMessageRead(read, 1, kAllReadBit);
  EXPECT_EQ(TestBit(read.readFlags[1], kVisitedBit), 0);
  EXPECT_EQ(TestBit(read.readFlags[1], kAllReadBit), 0);
  SetBit(read.readFlags[1], kVisitedBit, 1);
  EXPECT_FALSE(IsMessageRead(read, 1, kVisitedBit));
  EXPECT_FALSE(IsMessageRead(read, 1, 0));
  EXPECT_FALSE(IsMessageRead(read, 1, 2));
}

TEST(ReadMarks, SlotsThePacketDoesNotHaveAreLeftAlone) {
  ReadState read = ThreeSlots();
  for (int slot : {-1, 0, 3, 400}) {
    MarkMessageRead(read, slot, 1);
    MarkAllRead(read, slot);
    EXPECT_FALSE(IsMessageRead(read, slot, 1)) << slot;
    EXPECT_EQ(SlotFlags(read, slot), nullptr) << slot;
  }
  EXPECT_TRUE(read.readFlags[0].empty());
}

TEST(ReadMarks, AllReadGivesAnEmptySlotItsFullSize) {
  ReadState read = ThreeSlots();
  MarkAllRead(read, 2);
  ASSERT_EQ(read.readFlags[2].size(), kReadFlagsBytes);
  EXPECT_NE(TestBit(read.readFlags[2], kAllReadBit), 0);
  EXPECT_EQ(TestBit(read.readFlags[2], kVisitedBit), 0);
}

}  // namespace
}  // namespace tw::test
