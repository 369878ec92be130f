// Turning script numbers (32-bit floats) and other floating values into integers. C++ leaves the conversion of
// a NaN or an out-of-range value undefined; these helpers are defined for every value. A value is truncated
// toward zero to 64 bits first, and the "low 32 bits" and "low 16 bits" of stored behaviour are cut from that,
// so 1e10 gives 1410065408.
#pragma once

#include <cstdint>
#include <limits>

namespace vantora {

// Truncates toward zero. NaN and values outside the 64-bit range give INT64_MIN, the "integer indefinite" of
// the x87, whose low bits are 0.
constexpr std::int64_t TruncateToInt64(double value) {
  if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0))
    return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

// The low 32 bits of the truncated value.
constexpr std::int32_t TruncateToInt32(double value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(TruncateToInt64(value))));
}

// Truncates toward zero to 64 bits (NaN and values beyond them give INT64_MIN) and keeps the low 32 bits,
// read as signed: the script engine's one conversion of a number to a whole number, so 1e10 gives 1410065408.
constexpr std::int32_t TruncateToLow32(double value) {
  if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0)) return 0;
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))));
}

// The low 16 bits of the truncated value, as a signed word.
constexpr std::int16_t TruncateToInt16(double value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(TruncateToInt64(value))));
}

// The truncated value clamped to [low, high]; NaN gives low. For counts and indexes taken from scripts, where a
// wrapped value would name the wrong thing.
constexpr std::int64_t TruncateClamped(double value, std::int64_t low, std::int64_t high) {
  if (!(value >= static_cast<double>(low))) return low;
  if (value >= static_cast<double>(high)) return high;
  return static_cast<std::int64_t>(value);
}

static_assert(TruncateToInt32(1e10) == 1410065408);
static_assert(TruncateToInt32(-2.9) == -2);
static_assert(TruncateToInt16(70000.0) == 4464);

}  // namespace vantora
