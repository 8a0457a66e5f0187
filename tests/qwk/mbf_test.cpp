#include "qwk/mbf.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tw {
namespace {

struct MbfExample {
  std::int64_t value;
  MbfSingle bytes;
};

// The examples of the index entry format, and the reply index records 4 and 9.
constexpr MbfExample kExamples[] = {
    {0, {0x00, 0x00, 0x00, 0x00}},    {1, {0x00, 0x00, 0x00, 0x81}},    {2, {0x00, 0x00, 0x00, 0x82}},
    {3, {0x00, 0x00, 0x40, 0x82}},    {4, {0x00, 0x00, 0x00, 0x83}},    {9, {0x00, 0x00, 0x10, 0x84}},
    {100, {0x00, 0x00, 0x48, 0x87}},  {1000, {0x00, 0x00, 0x7A, 0x8A}}, {32767, {0x00, 0xFE, 0x7F, 0x8F}},
    {-1, {0x00, 0x00, 0x80, 0x81}},
};

TEST(Mbf, ExamplesBothWays) {
  for (const MbfExample& example : kExamples) {
    SCOPED_TRACE(example.value);
    EXPECT_EQ(BlockNumberToMbf(example.value), example.bytes);
    EXPECT_EQ(MbfToBlockNumber(example.bytes), example.value);
    EXPECT_EQ(MbfToFloat(example.bytes), static_cast<float>(example.value));
  }
}

TEST(Mbf, NoSixteenBitLimit) {
  // 2^24 - 1: the largest integer that single precision holds exactly.
  const std::int64_t big = (1 << 24) - 1;
  EXPECT_EQ(MbfToBlockNumber(BlockNumberToMbf(big)), big);
  EXPECT_EQ(MbfToBlockNumber(BlockNumberToMbf(40000)), 40000);
}

TEST(Mbf, FractionsAndSmallExponents) {
  // 2.5 and 3.5 round to even; 0.75 rounds up.
  EXPECT_EQ(MbfToBlockNumber(FloatToMbf(2.5f)), 2);
  EXPECT_EQ(MbfToBlockNumber(FloatToMbf(3.5f)), 4);
  EXPECT_EQ(MbfToBlockNumber(FloatToMbf(0.75f)), 1);
  EXPECT_EQ(FloatToMbf(0.5f), (MbfSingle{0x00, 0x00, 0x00, 0x80}));
  // Exponent bytes of 2 or less read as 0 whatever the mantissa.
  for (std::uint8_t exponent : {0, 1, 2}) {
    const MbfSingle bytes{0xFF, 0xFF, 0xFF, exponent};
    EXPECT_EQ(MbfToFloat(bytes), 0.0f);
    EXPECT_EQ(MbfToBlockNumber(bytes), 0);
  }
}

TEST(Mbf, ValuesBeyondTheRanges) {
  // A huge value from a damaged index reads as no block at all.
  EXPECT_EQ(MbfToBlockNumber(MbfSingle{0xFF, 0xFF, 0x7F, 0xFF}), 0);
  EXPECT_EQ(MbfToBlockNumber(MbfSingle{0x00, 0x00, 0x00, 0xA1}), 0);  // 2^32
  EXPECT_EQ(MbfToBlockNumber(MbfSingle{0x00, 0x00, 0x00, 0xA0}), 0);  // 2^31
  EXPECT_EQ(MbfToBlockNumber(MbfSingle{0x00, 0x00, 0x80, 0xA0}), INT32_MIN);
  // IEEE values too large for MBF keep their sign at the largest magnitude.
  EXPECT_EQ(FloatToMbf(3e38f), (MbfSingle{0xFF, 0xFF, 0x7F, 0xFF}));
  EXPECT_EQ(FloatToMbf(-3e38f), (MbfSingle{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(FloatToMbf(1e-39f), (MbfSingle{0, 0, 0, 0}));
}

}  // namespace
}  // namespace tw
