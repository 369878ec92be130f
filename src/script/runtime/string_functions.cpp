/*
 * Handlers that leave their result in the String they are given: some fill it afresh, the two
 * cutting ones shorten the text already in it.
 */
#include "script/runtime/string_functions.h"

#include <cstdio>
#include <ctime>

#include "core/number.h"
#include "core/status_log.h"

namespace vantora {

// Only the low eight bits of the truncated number count, so 321 gives the same character as 65,
// "A".
void FuncStrchr(String& out, float value) { out.AssignChar(static_cast<char>(TruncateToLow32(value) & 0xFF)); }
void FuncStroff(String& text, std::int32_t count) {
  if (count >= 0 && static_cast<std::size_t>(count) <= text.Length()) {
    text.DeleteFirst(static_cast<std::size_t>(count));
  } else {
    ReportWarning("String offset value out of range");
  }
}
void FuncStrcnt(String& text, std::int32_t count) {
  // A count below 0 or beyond the length leaves the text whole, without the warning FuncStroff
  // gives.
  if (count >= 0 && static_cast<std::size_t>(count) <= text.Length()) text.Resize(static_cast<std::size_t>(count));
}
void FuncTime(String& out) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
  out = text;
}
void FuncDate(String& out) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%d", local.tm_mday, local.tm_mon + 1, local.tm_year);
  out = text;
}
void FuncCrlf(String& out) { out = "\r\n"; }

}  // namespace vantora
