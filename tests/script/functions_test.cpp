/*
 * Checks the built-in number and text functions, the remainder operator, the narrowing of results
 * to script floats, and the random sequence, each called directly without a script. Number
 * functions go through Apply, which looks up the name, runs the function on a double and passes
 * the result to NarrowResult, so a message may come from the function or from the narrowing.
 * StatusCapture holds what was reported, and TakeLast empties it so that one case cannot answer
 * for the next. The "rnd" cases draw from the shared sequence and therefore seed it first.
 */
#include "script/runtime/functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "script/runtime/operators.h"
#include "support/status_capture.h"

namespace vantora {
namespace {

using testing::StatusCapture;

// A function of one number as the evaluator runs it: the script number widened, the result narrowed.
float Apply(std::string_view name, float x) {
  const BuiltinFunction* entry = FindBuiltinFunction(name);
  // The type is checked before std::get, which throws when the entry holds another kind of
  // function. ADD_FAILURE is used because the ASSERT macros cannot stand in a function that
  // returns a value.
  if (!entry || entry->type != kFunctionOfNumber) {
    ADD_FAILURE() << "no function of one number named " << name;
    return 0.0f;
  }
  return NarrowResult(std::get<NumberFunction>(entry->function)(x));
}

// Each row gives the argument, the narrowed result and the error text, where an empty text demands
// that nothing was reported. A refused argument yields 0 along with its message. The character
// functions return class values rather than 1 for true: 4 for a digit, 1 for a capital and 2 for a
// small letter. "frac" measures up from the floor, so -1.25 gives -1.25 + 2 = 0.75.
TEST(BuiltinFunctions, NumberFunctionsAndTheirRefusals) {
  StatusCapture status;
  const struct {
    const char* name;
    float x;
    float result;
    const char* error;
  } cases[] = {
      {"sin", 0.0f, 0.0f, ""},
      {"cos", 0.0f, 1.0f, ""},
      {"tan", 0.7853982f, 1.0f, ""},
      {"tan", 1.5707f, static_cast<float>(std::tan(static_cast<double>(1.5707f))), ""},
      {"tan", 1.570796f, 0.0f, "Tangent out of range"},
      {"tan", -1.570796f, 0.0f, "Tangent out of range"},
      {"asin", 1.0f, 1.570796f, ""},
      {"asin", 1.01f, 0.0f, "Arcsine out of range"},
      {"acos", -1.0f, 3.141593f, ""},
      {"acos", 2.0f, 0.0f, "Arcosine out of range"},
      {"atan", 1.0f, 0.7853982f, ""},
      {"sqrt", 16.0f, 4.0f, ""},
      {"sqrt", 0.0f, 0.0f, ""},
      {"sqrt", -4.0f, 0.0f, "Negative square root"},
      {"log", 1000.0f, 3.0f, ""},
      {"log", 0.0f, 0.0f, "Logarithm zero or negative"},
      {"ln", 1.0f, 0.0f, ""},
      {"ln", -1.0f, 0.0f, "Logarithm zero or negative"},
      {"abs", -3.5f, 3.5f, ""},
      {"ceil", -1.5f, -1.0f, ""},
      {"floor", -1.5f, -2.0f, ""},
      {"frac", -1.25f, 0.75f, ""},
      {"frac", 2.5f, 0.5f, ""},
      {"mod", -7.0f, -1.0f, ""},
      {"mod", 0.0f, 0.0f, ""},
      {"mod", 0.001f, 1.0f, ""},
      {"deg", 180.0f, 3.141593f, ""},
      {"isdigit", 53.0f, 4.0f, ""},
      {"isdigit", 47.0f, 0.0f, ""},
      {"isdigit", 304.0f, 0.0f, ""},    // its low byte is a digit, the code is not
      {"isdigit", 65584.0f, 4.0f, ""},  // cut to 16 bits: 48
      {"isalpha", 65.0f, 1.0f, ""},
      {"isalpha", 97.0f, 2.0f, ""},
      {"isalpha", 200.0f, 0.0f, ""},
      {"isalpha", -191.0f, 0.0f, ""},
      {"toupper", 97.0f, 65.0f, ""},
      {"toupper", -3.7f, -3.0f, ""},
      {"tolower", 65.9f, 97.0f, ""},
      {"tolower", 200.7f, 200.0f, ""},
      {"tolower", 65601.0f, 97.0f, ""},  // cut to 16 bits: 65
  };
  for (const auto& c : cases) {
    const float result = Apply(c.name, c.x);
    // The tolerance is relative above 1 and absolute below it, since the tangent just short of its
    // limit is in the thousands, where a fixed 1e-6 is finer than a float can hold.
    EXPECT_NEAR(result, c.result, 1e-6f * std::fmax(1.0f, std::fabs(c.result))) << c.name << " " << c.x;
    EXPECT_EQ(status.TakeLast(), *c.error ? std::string("Error: ") + c.error : "") << c.name << " " << c.x;
  }
}

TEST(BuiltinFunctions, FunctionOfAFunctionsResult) {
  // "deg" turns degrees into radians, and its result is narrowed to a float before "sin" sees it,
  // as it would be between two functions in a script.
  EXPECT_NEAR(Apply("sin", Apply("deg", 90.0f)), 1.0f, 1e-7f);
  EXPECT_NEAR(Apply("sin", Apply("deg", 30.0f)), 0.5f, 1e-7f);
}

TEST(BuiltinFunctions, TextFunctions) {
  const auto text = [](std::string_view name, std::string_view a) {
    return std::get<TextFunction>(FindBuiltinFunction(name)->function)(a);
  };
  const auto two = [](std::string_view name, std::string_view a, std::string_view b) {
    return std::get<TwoTextFunction>(FindBuiltinFunction(name)->function)(a, b);
  };
  // Leading blanks are skipped and reading stops at the first character that cannot continue the
  // number, so "-2.5e1" is read and "xyz" ignored.
  EXPECT_EQ(text("strval", "  -2.5e1xyz"), -25.0);
  EXPECT_EQ(text("strval", "abc"), 0.0);
  EXPECT_EQ(text("strlen", "abc"), 3.0);
  EXPECT_EQ(text("strlen", ""), 0.0);
  // Equal texts give 1 and different ones 0, unlike the C function of this name, which gives 0 for
  // equal texts.
  EXPECT_EQ(two("strcmp", "abc", "abc"), 1.0);
  EXPECT_EQ(two("strcmp", "abc", "ABC"), 0.0);
  EXPECT_EQ(two("stricmp", "abc", "ABC"), 1.0);
  EXPECT_EQ(two("stricmp", "abc", "abd"), 0.0);
  // The search ignores case and gives a position counted from 0, with -1 for a text not found.
  EXPECT_EQ(two("strstr", "Hello", "LL"), 2.0);
  EXPECT_EQ(two("strstr", "Hello", "x"), -1.0);
  EXPECT_EQ(FindBuiltinFunction("Sin"), nullptr);  // names are exact
}

TEST(RemainderOperator, TakesTheSignOfTheDividendWholeOrNot) {
  const struct {
    float a, b, result;
  } cases[] = {
      {7.0f, 3.0f, 1.0f},
      {-7.0f, 3.0f, -1.0f},
      {7.0f, -3.0f, 1.0f},
      {-7.0f, -3.0f, -1.0f},
      {-6.0f, 3.0f, 0.0f},
      {5.0f, 7.0f, 5.0f},
      {7.0f, 0.0f, 0.0f},
      {7.5f, 2.0f, 1.5f},
      {-7.5f, 2.0f, -1.5f},
      {16777215.0f, 2.0f, 1.0f},
      {33554432.0f, 3.0f, 2.0f},
      {1e30f, 7.0f, std::fmod(1e30f, 7.0f)},
      // The sign of a zero result: a - b x trunc(a / b), as the whole and the fractional way each give it.
      {-7.0f, 7.0f, 0.0f},
      {-0.0f, 3.0f, -0.0f},
      {-0.0f, -3.0f, 0.0f},
      {-7.5f, 2.5f, -0.0f},
  };
  for (const auto& c : cases) {
    const float result = operators::Remainder(c.a, c.b);
    EXPECT_EQ(result, c.result) << c.a << " % " << c.b;
    // EXPECT_EQ takes 0.0 and -0.0 as equal, so only this check tells the zero rows apart.
    EXPECT_EQ(std::signbit(result), std::signbit(c.result)) << c.a << " % " << c.b;
  }
}

TEST(NarrowResult, InfiniteAndUndefinedResultsAreFloatingPointErrors) {
  StatusCapture status;
  // 1e39 lies beyond the largest float, about 3.4e38. The message has two blanks because the fixed
  // beginning ends with one and each error name starts with one.
  EXPECT_EQ(NarrowResult(1e39), 0.0f);
  EXPECT_EQ(status.TakeLast(), "Error: Floating point  overflow");
  EXPECT_EQ(NarrowResult(-std::numeric_limits<double>::infinity()), 0.0f);
  EXPECT_EQ(status.TakeLast(), "Error: Floating point  overflow");
  // A negative base with a fractional exponent.
  EXPECT_EQ(NarrowResult(std::pow(-8.0, 1.5)), 0.0f);
  EXPECT_EQ(status.TakeLast(), "Error: Floating point  invalid");
  // The sine of infinity is not a number, so the error comes from the narrowing and not from the
  // function.
  EXPECT_EQ(Apply("sin", std::numeric_limits<float>::infinity()), 0.0f);
  EXPECT_EQ(status.TakeLast(), "Error: Floating point  invalid");

  // Underflow passes silently, to 0 or a denormal; the largest float is still a number.
  EXPECT_EQ(NarrowResult(1e-50), 0.0f);
  EXPECT_EQ(NarrowResult(1e-40), static_cast<float>(1e-40));
  EXPECT_EQ(NarrowResult(3.4028234e38), std::numeric_limits<float>::max());
  // One look after all three calls is enough, as a message from any of them would still be waiting
  // here.
  EXPECT_EQ(status.TakeLast(), "");
}

TEST(NarrowResult, LenientModeOnlyWarns) {
  StatusCapture status;
  LenientMode lenient;
  // The result is still replaced by 0; only the report changes, to a warning that is neither
  // counted as an error nor shown in a box.
  EXPECT_EQ(NarrowResult(1e39), 0.0f);
  EXPECT_EQ(GetStatusLog().ErrorCount(), 0);
  EXPECT_TRUE(GetStatusLog().TakeWarningSeen());
  EXPECT_TRUE(status.boxes.empty());
}

TEST(OnFloatingPointError, NamesEachCode) {
  StatusCapture status;
  const struct {
    int code;
    const char* text;
  } cases[] = {{129, " invalid"},
               {130, " denormal"},
               {131, " divide by zero"},
               {132, " overflow"},
               {133, " underflow"},
               {134, " inexact"},
               {135, " unemulated"},
               {136, " square root negative"},
               {138, " stack overflow"},
               {139, " stack overflow"},
               {137, ""}};
  // Codes 138 and 139 share one text, and 137 has none, so its message ends after the common
  // beginning.
  for (const auto& c : cases) {
    OnFloatingPointError(c.code);
    EXPECT_EQ(status.TakeLast(), std::string("Error: Floating point ") + c.text);
  }
}

TEST(RandomSequence, FollowsItsStepAndSeedRules) {
  RandomSequence sequence;
  // A new sequence starts as if seeded with 1, which is why the seed 65537, cut to 1, gives 41
  // again at the end.
  EXPECT_EQ(sequence.Next(), 41u);
  EXPECT_EQ(sequence.Next(), 18467u);
  EXPECT_EQ(sequence.Next(), 6334u);

  // "randomize" keeps the low 16 bits of the truncated seed.
  const struct {
    double seed;
    // 70001 - 65536 = 4465, and -1 wraps to 65535, while -0.5 is truncated to 0 before the cut.
    std::uint32_t state;
  } seeds[] = {{1.0, 1}, {2.9, 2}, {70001.0, 4465}, {-1.0, 65535}, {-0.5, 0}};
  for (const auto& s : seeds) {
    sequence.Seed(s.seed);
    EXPECT_EQ(sequence.State(), s.state) << s.seed;
  }
  sequence.Seed(65537.0);
  EXPECT_EQ(sequence.Next(), 41u);
}

TEST(RandomSequence, RndScalesTheDrawAndRepeatsAfterTheSameSeed) {
  GetRandomSequence().Seed(1);
  // A range of 0 still uses up a draw, the 41. The next call therefore gets 18467, which a range
  // of 32767 returns unscaled.
  EXPECT_EQ(Apply("rnd", 0.0f), 0.0f);
  EXPECT_EQ(Apply("rnd", 32767.0f), 18467.0f);
  const float first = Apply("rnd", 10.0f);
  const float second = Apply("rnd", 10.0f);
  GetRandomSequence().Seed(1);
  // These two calls only move the sequence past the draws used above. Their argument does not
  // matter, because each call takes one draw whatever its range.
  Apply("rnd", 1.0f);
  Apply("rnd", 1.0f);
  EXPECT_EQ(Apply("rnd", 10.0f), first);
  EXPECT_EQ(Apply("rnd", 10.0f), second);
  EXPECT_GE(first, 0.0f);
  EXPECT_LE(first, 10.0f);
}

}  // namespace
}  // namespace vantora
