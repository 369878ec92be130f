// Small text operations that many parts of the program share: the decimal text of a number and the scanner of
// a run of digits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantora {

// The value in decimal, with a leading '-' for negatives.
std::string IntToText(std::int64_t value);

// The longest run of digits that ScanDigits takes, as the script terms have always been limited.
inline constexpr std::size_t kMaxScannedDigits = 255;

// Puts the ASCII digits at the start of source into digits and answers their count. A run longer than
// kMaxScannedDigits is the error "Term too long": the first kMaxScannedDigits are taken and the rest stays unread.
std::size_t ScanDigits(std::string& digits, std::string_view source);

}  // namespace vantora
