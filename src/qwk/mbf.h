#pragma once
// Single-precision numbers in the Microsoft binary format (MBF), the form in
// which index files hold header block numbers.
//
// Bytes 0-2 hold the mantissa (least significant first) with the sign in bit 7
// of byte 2; byte 3 is the exponent with a bias of 129 and an implied leading 1
// bit, so the value is (1 + mantissa / 2^23) * 2^(exponent - 129). An exponent
// byte of 0 means 0. IEEE single precision has the same mantissa and an
// exponent bias of 127, so the two forms differ only in where the sign sits and
// by 2 in the exponent.
#include <array>
#include <cstdint>
#include <span>

namespace tw {

using MbfSingle = std::array<std::uint8_t, 4>;

// The value of four MBF bytes. An exponent byte of 2 or less gives 0: those
// values have no normal IEEE form and are far below any block number.
float MbfToFloat(std::span<const std::uint8_t, 4> bytes);
// The MBF bytes of a value. 0, values too small for MBF and NaN give four zero
// bytes; values too large for MBF (and infinities) give the largest MBF
// magnitude with their sign.
MbfSingle FloatToMbf(float value);

// A block number read from an index entry: the value rounded to the nearest
// integer (halves to even). Values whose magnitude does not fit a 32-bit
// integer read as 0, which every reader treats as "no message".
std::int32_t MbfToBlockNumber(std::span<const std::uint8_t, 4> bytes);
// A block number as an index entry stores it: converted to single precision
// (exact up to 2^24), then to MBF; 0 gives four zero bytes.
MbfSingle BlockNumberToMbf(std::int64_t blockNumber);

}  // namespace tw
