// The built-in functions that scripts call inside number expressions: the mathematical and character functions
// of one number, and the functions of one or two texts that answer a number. Each works in 64 bits and answers
// a double; the evaluator stores it as a script number through NarrowResult, which is where an infinite or
// undefined result becomes the "Floating point " error.
//
// A function that refuses its argument reports the error itself and answers 0.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

namespace vantora {

// Type codes of the built-in table.
inline constexpr std::uint16_t kFunctionOfNumber = 210;
inline constexpr std::uint16_t kFunctionOfText = 212;
inline constexpr std::uint16_t kFunctionOfTwoTexts = 213;

using NumberFunction = double (*)(double x);
using TextFunction = double (*)(std::string_view text);
using TwoTextFunction = double (*)(std::string_view first, std::string_view second);

struct BuiltinFunction {
  std::string_view name;
  std::uint16_t type;
  std::variant<NumberFunction, TextFunction, TwoTextFunction> function;
};

// Every function of this family, in the order of the vocabulary listing.
std::span<const BuiltinFunction> BuiltinFunctions();
// Names are compared exactly; null when there is none.
const BuiltinFunction* FindBuiltinFunction(std::string_view name);

// Codes of the "Floating point " error, with the texts that follow it.
inline constexpr int kFloatingPointInvalid = 129;
inline constexpr int kFloatingPointOverflow = 132;
// Reports "Floating point " and the text for the code (" invalid", " overflow", ...) as an error.
void OnFloatingPointError(int code);

// Stores the 64-bit result of a function or operator as a script number. An infinite result reports overflow
// and a NaN reports invalid, both with the result 0; an underflow to 0 or a denormal passes silently.
float ReportNonFiniteResult(float narrowed);
inline float NarrowResult(double result) {
  const auto narrowed = static_cast<float>(result);
  if (std::isfinite(narrowed)) [[likely]]
    return narrowed;
  return ReportNonFiniteResult(narrowed);
}

// The random sequence of "rnd": a 32-bit state, 1 at program start; each draw steps it as
// s x 214013 + 2531011 and yields bits 16 to 30 (0 to 32767).
class RandomSequence {
 public:
  static constexpr std::uint32_t kLargest = 32767;
  // "randomize": the seed truncated toward zero, of which the low 16 bits become the whole state.
  void Seed(double seed);
  std::uint32_t Next();
  std::uint32_t State() const { return state_; }

 private:
  std::uint32_t state_ = 1;
};

// The program-wide sequence that "rnd" draws from and "randomize" seeds.
RandomSequence& GetRandomSequence();

// x degrees in radians, with the constant that scripts have always seen.
inline constexpr double kRadiansPerDegree = 3.141592654 / 180.0;
constexpr double DegreesToRadians(double degrees) { return degrees * kRadiansPerDegree; }

// Functions of one number (angles in radians).
double FuncSin(double x);
double FuncCos(double x);
double FuncTan(double x);
double FuncAsin(double x);
double FuncAcos(double x);
double FuncAtan(double x);
double FuncSqrt(double x);
double FuncLog(double x);
double FuncLn(double x);
double FuncAbs(double x);
double FuncCeil(double x);
double FuncFloor(double x);
double FuncFrac(double x);
double FuncMod(double x);
double FuncDeg(double x);
double FuncRnd(double x);
// Character functions: x is truncated and cut to a signed 16-bit code; only ASCII letters and digits classify.
double FuncIsdigit(double x);
double FuncIsalpha(double x);
double FuncTolower(double x);
double FuncToupper(double x);

// Functions of texts.
double FuncStrval(std::string_view text);
double FuncStrlen(std::string_view text);
double FuncStrcmp(std::string_view first, std::string_view second);
double FuncStricmp(std::string_view first, std::string_view second);
double FuncStrstr(std::string_view text, std::string_view searched);

}  // namespace vantora
