// Reading the arguments of the picture commands from the frame: whole numbers and colours.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/number.h"
#include "graphics/pixel_format.h"
#include "script/runtime/argument_frame.h"

namespace vantora {

// The number at i, truncated; 0 when the command has not got it.
inline std::int32_t NumberArgument(const std::vector<float>& numbers, std::size_t i) {
  return i < numbers.size() ? TruncateToInt32(numbers[i]) : 0;
}

// The colour of the three numbers from i on, each taken as its low byte.
inline Rgb ColorArgument(const std::vector<float>& numbers, std::size_t i) {
  auto byte = [&](std::size_t k) {
    return static_cast<std::uint8_t>(k < numbers.size() ? TruncateToLow32(numbers[k]) : 0);
  };
  return {byte(i), byte(i + 1), byte(i + 2)};
}

}  // namespace vantora
