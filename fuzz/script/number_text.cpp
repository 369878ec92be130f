// Any text through the term scanners and the number conversions: no scanner reads past the line or keeps more
// than its limit, and every number written as text reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/status_log.h"
#include "quiet_host.h"
#include "script/runtime/conversions.h"
#include "script/runtime/functions.h"

namespace {

using namespace vantora;

using QuietHost = vantora::fuzzing::QuietHost;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckRoundTrip(float value) {
  const std::string text = NumberToText(value);
  Check(text.size() <= 16);
  const float back = NarrowResult(ReadDecimalNumber(text));
  if (value == value && value - value == 0.0f) Check(NumberToText(back) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QuietHost host;
  GetStatusLog().SetHost(&host);
  GetStatusLog().Reset();
  const std::string_view line(reinterpret_cast<const char*>(data), size);

  // Walk the line as the compiler does, trying each scanner at each place it stops.
  for (std::size_t position = 0; position < line.size();) {
    std::size_t furthest = position;
    const auto scanned = [&](const std::string& text, std::size_t end, std::size_t limit) {
      Check(end >= position && end <= line.size() && text.size() <= limit);
      furthest = std::max(furthest, end);
    };
    std::size_t end = position;
    scanned(ScanIdentifier(line, end), end, kMaxTermLength);
    end = position;
    scanned(ScanTerm(line, end), end, kMaxTermLength);
    end = position;
    scanned(ScanToSemicolon(line, end), end, kMaxTermLength);
    end = position;
    scanned(ScanUntilDelimiter(line, end, "=>"), end, kMaxTermLength);
    end = position;
    scanned(ScanNumber(line, end, true), end, kMaxTermLength);
    end = position;
    scanned(ScanQuotedString(line, end, true), end, kMaxLiteralLength);
    if (const auto value = FindAssignment(line.substr(position))) Check(*value <= line.size() - position);
    position = furthest > position ? furthest : position + 1;
  }

  CheckRoundTrip(NarrowResult(ReadDecimalNumber(line)));
  if (size >= sizeof(float)) {
    float value;
    std::memcpy(&value, data, sizeof value);
    CheckRoundTrip(value);
    for (const BuiltinFunction& function : BuiltinFunctions()) {
      if (const auto* handler = std::get_if<NumberFunction>(&function.function))
        CheckRoundTrip(NarrowResult((*handler)(value)));
    }
  }
  const std::size_t half = size / 2;
  Check(FindTextIgnoringCase(line.substr(0, half), line.substr(half)) < static_cast<std::ptrdiff_t>(half + 1));
  HexColorValue(line);
  MillisecondsToText(static_cast<std::uint32_t>(size * 977));
  return 0;
}
