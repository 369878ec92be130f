// Temporary number and text conversions used until the engine's conversion routines arrive; each keeps
// the stored form (7 significant digits out, a leading decimal number in).
#pragma once

#include <string_view>

#include "core/string.h"

namespace vantora {

// The number with 7 significant digits, as every stored or shown script number is written.
String NumberToText(float value);
// The decimal number at the start of the text (after blanks); 0 when none begins it.
double TextToNumber(std::string_view text);

}  // namespace vantora
