// The reads every view makes of its element, all of them quiet: a missing number is 0 and a missing text
// empty, without a message. Numbers become integers by truncation toward zero, and a colour is three numbers
// "<prefix>_red", "<prefix>_green" and "<prefix>_blue", each taken to its low byte.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/number.h"
#include "core/string.h"
#include "graphics/pixel_format.h"
#include "presentation/element.h"

namespace vantora {

inline std::int32_t ReadInteger(Element& element, std::string_view name) {
  return TruncateToInt32(element.ReadNumberProperty(name));
}

inline bool ReadFlag(Element& element, std::string_view name) { return ReadInteger(element, name) != 0; }

// A copy, since drawing may run scripts that change the element.
inline String ReadText(Element& element, std::string_view name) { return *element.ReadStringProperty(name); }

Rgb ReadColor(Element& element, std::string_view prefix);

}  // namespace vantora
