/*
 * Answers the built-in functions of script number expressions and finds them by name in one
 * constant table. Each handler takes a number or texts and returns a double; one that gets an
 * argument outside its domain reports an error through Refuse and answers 0. Results that do not
 * fit a finite float go through ReportNonFiniteResult, which picks the error code for
 * OnFloatingPointError. The only state that changes between calls is the random sequence, shared
 * by all its users.
 */
#include "script/runtime/functions.h"

#include <array>

#include "core/number.h"
#include "core/status_log.h"
#include "core/string.h"
#include "script/runtime/conversions.h"

namespace vantora {

namespace {

// The tangent is refused from this far out, short of the pole.
constexpr double kTangentLimit = 1.570796;

// Reports and answers in one step, so a range check can return it directly. The 0 is finite, so
// narrowing it raises no second error.
double Refuse(std::string_view message) {
  ReportError(message);
  return 0.0;
}

constexpr std::array kFunctions{
    BuiltinFunction{"abs", kFunctionOfNumber, FuncAbs},
    BuiltinFunction{"mod", kFunctionOfNumber, FuncMod},
    BuiltinFunction{"frac", kFunctionOfNumber, FuncFrac},
    BuiltinFunction{"ceil", kFunctionOfNumber, FuncCeil},
    BuiltinFunction{"floor", kFunctionOfNumber, FuncFloor},
    BuiltinFunction{"deg", kFunctionOfNumber, FuncDeg},
    BuiltinFunction{"rnd", kFunctionOfNumber, FuncRnd},
    BuiltinFunction{"sin", kFunctionOfNumber, FuncSin},
    BuiltinFunction{"cos", kFunctionOfNumber, FuncCos},
    BuiltinFunction{"tan", kFunctionOfNumber, FuncTan},
    BuiltinFunction{"asin", kFunctionOfNumber, FuncAsin},
    BuiltinFunction{"acos", kFunctionOfNumber, FuncAcos},
    BuiltinFunction{"atan", kFunctionOfNumber, FuncAtan},
    BuiltinFunction{"sqrt", kFunctionOfNumber, FuncSqrt},
    BuiltinFunction{"log", kFunctionOfNumber, FuncLog},
    BuiltinFunction{"ln", kFunctionOfNumber, FuncLn},
    BuiltinFunction{"isdigit", kFunctionOfNumber, FuncIsdigit},
    BuiltinFunction{"isalpha", kFunctionOfNumber, FuncIsalpha},
    BuiltinFunction{"toupper", kFunctionOfNumber, FuncToupper},
    BuiltinFunction{"tolower", kFunctionOfNumber, FuncTolower},
    BuiltinFunction{"strval", kFunctionOfText, FuncStrval},
    BuiltinFunction{"strlen", kFunctionOfText, FuncStrlen},
    BuiltinFunction{"strcmp", kFunctionOfTwoTexts, FuncStrcmp},
    BuiltinFunction{"stricmp", kFunctionOfTwoTexts, FuncStricmp},
    BuiltinFunction{"strstr", kFunctionOfTwoTexts, FuncStrstr},
};

// Checks the table at compile time. The index is the position of the handler's type in the variant
// of BuiltinFunction, so reordering or adding alternatives there means changing this mapping too.
constexpr bool TypesMatchHandlers() {
  for (const BuiltinFunction& entry : kFunctions) {
    const std::uint16_t expected = entry.function.index() == 0   ? kFunctionOfNumber
                                   : entry.function.index() == 1 ? kFunctionOfText
                                                                 : kFunctionOfTwoTexts;
    if (entry.type != expected) return false;
  }
  return true;
}
static_assert(TypesMatchHandlers(), "a function's type code must fit its handler");

std::int16_t CharacterCode(double x) { return TruncateToInt16(x); }

}  // namespace

std::span<const BuiltinFunction> BuiltinFunctions() { return kFunctions; }

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed.
const BuiltinFunction* FindBuiltinFunction(std::string_view name) {
  for (const BuiltinFunction& entry : kFunctions)
    if (entry.name == name) return &entry;
  return nullptr;
}

// The message is built in two steps: BeginError starts it and AppendAndShow completes it. A code
// without a case, such as 137, leaves the text empty and shows the prefix alone.
void OnFloatingPointError(int code) {
  std::string_view text;
  switch (code) {
    case 129:
      text = " invalid";
      break;
    case 130:
      text = " denormal";
      break;
    case 131:
      text = " divide by zero";
      break;
    case 132:
      text = " overflow";
      break;
    case 133:
      text = " underflow";
      break;
    case 134:
      text = " inexact";
      break;
    case 135:
      text = " unemulated";
      break;
    case 136:
      text = " square root negative";
      break;
    case 138:
    case 139:
      text = " stack overflow";
      break;
    default:
      break;
  }
  BeginError("Floating point ");
  AppendAndShow(text);
}

// A result of 1e39 is finite as a double but beyond the float range, so it arrives here as
// infinity, reports overflow and becomes 0. Infinities of both signs count as overflow.
float ReportNonFiniteResult(float narrowed) {
  if (std::isfinite(narrowed)) return narrowed;
  OnFloatingPointError(std::isnan(narrowed) ? kFloatingPointInvalid : kFloatingPointOverflow);
  return 0.0f;
}

// Going through 16 unsigned bits stops a negative seed from spreading its sign: -1 gives the state
// 65535, not 4294967295. The same seed restarts the same sequence.
void RandomSequence::Seed(double seed) { state_ = static_cast<std::uint16_t>(TruncateToInt16(seed)); }

std::uint32_t RandomSequence::Next() {
  // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. From state 1 the new state
  // is 2745024, and its upper half gives the first draw, 41.
  state_ = state_ * 214013u + 2531011u;
  return (state_ >> 16) & kLargest;
}

RandomSequence& GetRandomSequence() {
  static RandomSequence sequence;
  return sequence;
}

double FuncSin(double x) { return std::sin(x); }
double FuncCos(double x) { return std::cos(x); }

double FuncTan(double x) {
  // The range test is negated so that a NaN, which fails both comparisons, is refused as well. The
  // other checks below are written the same way for the same reason.
  if (!(x > -kTangentLimit && x < kTangentLimit)) return Refuse("Tangent out of range");
  return std::tan(x);
}

double FuncAsin(double x) {
  if (!(x >= -1.0 && x <= 1.0)) return Refuse("Arcsine out of range");
  return std::asin(x);
}

double FuncAcos(double x) {
  // The message is spelt as users have always seen it.
  if (!(x >= -1.0 && x <= 1.0)) return Refuse("Arcosine out of range");
  return std::acos(x);
}

double FuncAtan(double x) { return std::atan(x); }

double FuncSqrt(double x) {
  if (!(x >= 0.0)) return Refuse("Negative square root");
  return std::sqrt(x);
}

// This is the base 10 logarithm; FuncLn is the natural one. Zero is refused too, since its
// logarithm would be infinite.
double FuncLog(double x) {
  if (!(x > 0.0)) return Refuse("Logarithm zero or negative");
  return std::log10(x);
}

double FuncLn(double x) {
  if (!(x > 0.0)) return Refuse("Logarithm zero or negative");
  return std::log(x);
}

double FuncAbs(double x) { return std::fabs(x); }
double FuncCeil(double x) { return std::ceil(x); }
double FuncFloor(double x) { return std::floor(x); }
double FuncFrac(double x) { return x - std::floor(x); }
// Answers the sign of x, not a remainder: -7 gives -1, and both 0 and NaN give 0.
double FuncMod(double x) { return x > 0.0 ? 1.0 : x < 0.0 ? -1.0 : 0.0; }
double FuncDeg(double x) { return DegreesToRadians(x); }

// Both ends can be reached: a draw of 0 gives 0 and a draw of 32767 gives x itself. A negative x
// gives values from x to 0. Each call advances the shared sequence, even when x is 0.
double FuncRnd(double x) {
  const double r = GetRandomSequence().Next();
  return x * r / static_cast<double>(RandomSequence::kLargest);
}

// Yes is 4 here, not 1, so scripts should test the answer against 0.
double FuncIsdigit(double x) {
  const std::int16_t code = CharacterCode(x);
  return code >= '0' && code <= '9' ? 4.0 : 0.0;
}

// The answer also tells the case: 1 for a capital, 2 for a small letter.
double FuncIsalpha(double x) {
  const std::int16_t code = CharacterCode(x);
  if (code >= 'A' && code <= 'Z') return 1.0;
  if (code >= 'a' && code <= 'z') return 2.0;
  return 0.0;
}

// A code that is not a capital comes back without its fraction: 65.9 gives 97, and 48.7 gives 48.
double FuncTolower(double x) {
  const std::int16_t code = CharacterCode(x);
  return code >= 'A' && code <= 'Z' ? code + 32 : code;
}

double FuncToupper(double x) {
  const std::int16_t code = CharacterCode(x);
  return code >= 'a' && code <= 'z' ? code - 32 : code;
}

double FuncStrval(std::string_view text) { return ReadDecimalNumber(text); }
double FuncStrlen(std::string_view text) { return static_cast<double>(text.size()); }
// Equal texts give 1, the reverse of the C function of this name, which gives 0 for them.
double FuncStrcmp(std::string_view first, std::string_view second) { return TextsEqual(first, second) ? 1.0 : 0.0; }

double FuncStricmp(std::string_view first, std::string_view second) {
  return TextsEqualNoCase(first, second) ? 1.0 : 0.0;
}

double FuncStrstr(std::string_view text, std::string_view searched) {
  return static_cast<double>(FindTextIgnoringCase(text, searched));
}

}  // namespace vantora
