/*
 * Provides number and text functions for scripts, plus handlers that write or edit a String in
 * place. The numeric ones answer a double, and those with a limited domain report an error and
 * answer 0 outside it. FuncRnd and SetRandomSeed share one random state. Many functions have the
 * same names and signatures as those declared in script/runtime/functions.h, so a program can link
 * only one of the two definitions.
 */
#include "script/runtime/functions_stand_in.h"

#include <cmath>
#include <ctime>

#include "core/number.h"
#include "core/status_log.h"
#include "script/runtime/conversions_stand_in.h"

namespace vantora {

namespace {

std::uint32_t randomState = 1;

double Refuse(const char* message) {
  ReportError(message);
  return 0.0;
}

// Keeps the low 16 bits and reads them as signed: 65601 becomes 65, which is "A", and 40000
// becomes -25536, which matches no letter or digit.
std::int32_t CharacterCode(double x) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(TruncateToLow32(x)));
}

}  // namespace

double FuncSin(double x) { return std::sin(x); }
double FuncCos(double x) { return std::cos(x); }
// The accepted range is tested first, so a NaN fails the comparison and ends in Refuse, as in the
// other limited functions.
double FuncTan(double x) { return x > -1.570796 && x < 1.570796 ? std::tan(x) : Refuse("Tangent out of range"); }
double FuncAsin(double x) { return x >= -1 && x <= 1 ? std::asin(x) : Refuse("Arcsine out of range"); }
double FuncAcos(double x) { return x >= -1 && x <= 1 ? std::acos(x) : Refuse("Arcosine out of range"); }
double FuncAtan(double x) { return std::atan(x); }
double FuncSqrt(double x) { return x >= 0 ? std::sqrt(x) : Refuse("Negative square root"); }
double FuncLog(double x) { return x > 0 ? std::log10(x) : Refuse("Logarithm zero or negative"); }
double FuncLn(double x) { return x > 0 ? std::log(x) : Refuse("Logarithm zero or negative"); }
double FuncAbs(double x) { return std::fabs(x); }
double FuncCeil(double x) { return std::ceil(x); }
double FuncFloor(double x) { return std::floor(x); }
double FuncFrac(double x) { return x - std::floor(x); }
double FuncMod(double x) { return x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0; }
double FuncDeg(double x) { return x * (3.141592654 / 180.0); }
// Steps the state before drawing, so from state 1 the first draw is 41 and an x of 32767 gives 41.
double FuncRnd(double x) {
  randomState = randomState * 214013u + 2531011u;
  return x * static_cast<double>((randomState >> 16) & 0x7FFF) / 32767.0;
}
double FuncIsdigit(double x) {
  const std::int32_t c = CharacterCode(x);
  return c >= '0' && c <= '9' ? 4.0 : 0.0;
}
double FuncIsalpha(double x) {
  const std::int32_t c = CharacterCode(x);
  return c >= 'A' && c <= 'Z' ? 1.0 : c >= 'a' && c <= 'z' ? 2.0 : 0.0;
}
double FuncTolower(double x) {
  const std::int32_t c = CharacterCode(x);
  return c >= 'A' && c <= 'Z' ? c + 32 : c;
}
double FuncToupper(double x) {
  const std::int32_t c = CharacterCode(x);
  return c >= 'a' && c <= 'z' ? c - 32 : c;
}
double FuncStrval(std::string_view text) { return TextToNumber(text); }
double FuncStrlen(std::string_view text) { return static_cast<double>(text.size()); }
double FuncStrcmp(std::string_view a, std::string_view b) { return a == b ? 1.0 : 0.0; }
double FuncStricmp(std::string_view a, std::string_view b) {
  return a.size() == b.size() && TextsEqualNoCase(a, b) ? 1.0 : 0.0;
}
// Answers the position of the first match from 0, ignoring ASCII case: "L" in "Hello" gives 2. An
// empty b matches at 0, but an empty a gives -1 whatever b is.
double FuncStrstr(std::string_view a, std::string_view b) {
  if (a.empty()) return -1.0;
  // The lengths are added rather than subtracted because a.size() - b.size() would wrap to a huge
  // number when b is longer.
  for (std::size_t i = 0; i + b.size() <= a.size(); ++i) {
    bool match = true;
    for (std::size_t k = 0; k < b.size() && match; ++k) match = FoldAscii(a[i + k]) == FoldAscii(b[k]);
    if (match) return static_cast<double>(i);
  }
  return -1.0;
}
// Only the low 8 bits of the code count, so 321 gives "A" just as 65 does.
void FuncStrchr(String& out, float value) { out.AssignChar(static_cast<char>(TruncateToLow32(value) & 0xFF)); }
// Drops the first count characters: 2 turns "abcdef" into "cdef". A count equal to the length is
// allowed and leaves nothing; outside the range the text stays as it was.
void FuncStroff(String& text, std::int32_t count) {
  if (count >= 0 && static_cast<std::size_t>(count) <= text.Length()) {
    text.DeleteFirst(static_cast<std::size_t>(count));
  } else {
    ReportWarning("String offset value out of range");
  }
}
// Keeps the first count characters. A count outside the range changes nothing and, unlike in
// FuncStroff, gives no warning; the upper bound also keeps Resize from lengthening the text.
void FuncStrcnt(String& text, std::int32_t count) {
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
// Takes all 32 bits as the state; a seed of 1 restarts the sequence as at program start.
void SetRandomSeed(std::uint32_t seed) { randomState = seed; }

}  // namespace vantora
