/*
 * Converts between four-byte MBF singles and IEEE floats by moving the sign bit and shifting the
 * exponent by 2, and wraps that conversion for index block numbers. Reading rounds the float to an
 * int32. Writing goes through float, so only blocks up to 2^24 round-trip exactly.
 */
#include "qwk/mbf.h"

#include <bit>
#include <cmath>
#include <limits>

namespace tw {

namespace {

constexpr int kExponentShift = 2;  // MBF bias 129 minus IEEE bias 127

}  // namespace

float MbfToFloat(std::span<const std::uint8_t, 4> bytes) {
  const int exponent = bytes[3];
  // An exponent byte of 0, 1 or 2 would give an IEEE exponent of 0 or less, which has no normal
  // form, so these read as 0.
  if (exponent <= kExponentShift) return 0.0f;
  const std::uint32_t sign = (bytes[2] & 0x80u) != 0 ? 0x80000000u : 0u;
  const std::uint32_t mantissa =
      (static_cast<std::uint32_t>(bytes[2] & 0x7Fu) << 16) | (static_cast<std::uint32_t>(bytes[1]) << 8) | bytes[0];
  // For example, MBF bytes 00 00 00 81 give an IEEE exponent of 0x7F and a mantissa of 0, which is
  // 1.0f.
  const std::uint32_t ieee = sign | (static_cast<std::uint32_t>(exponent - kExponentShift) << 23) | mantissa;
  return std::bit_cast<float>(ieee);
}

MbfSingle FloatToMbf(float value) {
  if (std::isnan(value) || value == 0.0f) return {0, 0, 0, 0};
  const std::uint32_t ieee = std::bit_cast<std::uint32_t>(value);
  const std::uint8_t sign = (ieee & 0x80000000u) != 0 ? 0x80 : 0;
  const int exponent = static_cast<int>((ieee >> 23) & 0xFFu);
  std::uint32_t mantissa = ieee & 0x7FFFFFu;
  int mbfExponent = exponent + kExponentShift;
  if (exponent == 0) return {0, 0, 0, 0};  // IEEE denormals are below the MBF range
  // Infinity, or an exponent of 254 that becomes 256 after adding 2, saturates to the largest MBF
  // magnitude.
  if (exponent == 0xFF || mbfExponent > 0xFF) {
    mbfExponent = 0xFF;
    mantissa = 0x7FFFFFu;
  }
  return {static_cast<std::uint8_t>(mantissa & 0xFFu), static_cast<std::uint8_t>((mantissa >> 8) & 0xFFu),
          static_cast<std::uint8_t>(sign | ((mantissa >> 16) & 0x7Fu)), static_cast<std::uint8_t>(mbfExponent)};
}

std::int32_t MbfToBlockNumber(std::span<const std::uint8_t, 4> bytes) {
  // nearbyint follows the current rounding mode, which by default rounds halves to even.
  const double rounded = std::nearbyint(static_cast<double>(MbfToFloat(bytes)));
  if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
    return 0;
  return static_cast<std::int32_t>(rounded);
}

MbfSingle BlockNumberToMbf(std::int64_t blockNumber) { return FloatToMbf(static_cast<float>(blockNumber)); }

}  // namespace tw
