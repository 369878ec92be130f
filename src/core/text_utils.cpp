/*
 * Converts integers to decimal text and collects leading digits, stopping at the first other byte.
 */
#include "core/text_utils.h"

#include <charconv>

#include "core/status_log.h"

namespace vantora {

std::string IntToText(std::int64_t value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::size_t ScanDigits(std::string& digits, std::string_view source) {
  digits.clear();
  for (const char c : source) {
    if (c < '0' || c > '9') break;
    // Tested before adding, so exactly 255 digits pass without an error and the 256th reports it.
    if (digits.size() == kMaxScannedDigits) {
      ReportError("Term too long");
      break;
    }
    digits += c;
  }
  return digits.size();
}

}  // namespace vantora
