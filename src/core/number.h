// Turning script numbers (32-bit floats) and other floating values into integers. C++ leaves the conversion of
// a NaN or an out-of-range value undefined; these helpers are defined for every value, and the "low 16 bits"
// and "low 32 bits" cuts of stored behaviour are taken from their result.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace vantora {

// Truncates toward zero. NaN and values outside the 32-bit range give INT32_MIN, the "integer indefinite"
// that the x87 answers for them, so the low 16 bits of such a value are 0.
constexpr std::int32_t TruncateToInt32(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// The low 16 bits of the truncated value, as a signed word.
constexpr std::int16_t TruncateToInt16(double value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(TruncateToInt32(value))));
}

// The truncated value clamped to [low, high]; NaN gives low. For counts and indexes taken from scripts.
constexpr std::int64_t TruncateClamped(double value, std::int64_t low, std::int64_t high) {
  if (!(value >= static_cast<double>(low))) return low;
  if (value >= static_cast<double>(high)) return high;
  return static_cast<std::int64_t>(value);
}

}  // namespace vantora
