// The functions and operators of number expressions, shared by the expression evaluator and the register
// code: each result is rounded to a 32-bit float, and an infinite or invalid one reports.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/number.h"
#include "core/status_log.h"
#include "script/runtime/expressions.h"
#include "script/runtime/functions.h"

namespace vantora {

namespace operators {

inline std::int16_t Word(float value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(TruncateToLow32(value)));
}

inline float RoundToDigits(float a, float b, bool up) {
  if (!(a > 0.0f)) return 0.0f;
  const double scale = std::pow(10.0, std::floor(double{b} - 1.0)) / std::pow(10.0, std::floor(std::log10(double{a})));
  const double scaled = double{a} * scale;
  return NarrowResult((up ? std::ceil(scaled) : std::floor(scaled)) / scale);
}

// "%", which never reports: 0 for a zero divisor, else the remainder with the sign of a.
inline float Remainder(float a, float b) {
  if (b == 0.0f) return 0.0f;
  if (std::fabs(a) < 16777216.0f && std::fabs(b) < 16777216.0f) {
    // Whole operands below 2^24 are exact integers, and so is their remainder.
    const auto wholeA = static_cast<std::int32_t>(a), wholeB = static_cast<std::int32_t>(b);
    if (static_cast<float>(wholeA) == a && static_cast<float>(wholeB) == b)
      return wholeA == 0 ? a - b * 0.0f : static_cast<float>(wholeA % wholeB);  // a zero keeps its sign rule
  }
  return static_cast<float>(std::fmod(double{a}, double{b}));
}

}  // namespace operators

// Applies one function or operator to the register a (and b); false when it reported and the scripts must stop.
[[gnu::always_inline]] inline bool ApplyOperator(const NumberExpr::Op& op, float& a, float b) {
  switch (op.code) {
    case OpCode::kNegate:
      a = -a;
      break;
    case OpCode::kNot:
      a = a == 0.0f ? 1.0f : 0.0f;
      break;
    case OpCode::kFunction:
      a = NarrowResult(op.function ? op.function(a) : 0.0);
      if (ScriptsMustStop()) return false;
      break;
    case OpCode::kPower:
      if (b < 0.0f || (a < 0.0f && b < 1.0f)) {
        ReportError("Negative power");
        a = 0.0f;
        if (ScriptsMustStop()) return false;
      } else {
        a = NarrowResult(std::pow(double{a}, double{b}));
      }
      break;
    case OpCode::kRoundUp:
      a = operators::RoundToDigits(a, b, true);
      break;
    case OpCode::kRoundDown:
      a = operators::RoundToDigits(a, b, false);
      break;
    case OpCode::kMultiply:
      a = NarrowResult(a * b);
      break;
    case OpCode::kDivide:
      if (b == 0.0f) {
        ReportError("Divide by zero");  // the result is the left operand
        if (ScriptsMustStop()) return false;
      } else {
        a = NarrowResult(a / b);
      }
      break;
    case OpCode::kRemainder:
      a = operators::Remainder(a, b);
      break;
    case OpCode::kAdd:
      a = NarrowResult(a + b);
      break;
    case OpCode::kSubtract:
      a = NarrowResult(a - b);
      break;
    case OpCode::kShiftLeft:
      a = static_cast<float>(
          static_cast<std::int16_t>(static_cast<std::uint16_t>(operators::Word(a) << (TruncateToLow32(b) & 31))));
      break;
    case OpCode::kShiftRight:
      a = static_cast<float>(static_cast<std::int16_t>(operators::Word(a) >> (TruncateToLow32(b) & 31)));
      break;
    case OpCode::kBitAnd:
      a = static_cast<float>(static_cast<std::int16_t>(operators::Word(a) & operators::Word(b)));
      break;
    case OpCode::kBitOr:
      a = static_cast<float>(static_cast<std::int16_t>(operators::Word(a) | operators::Word(b)));
      break;
    case OpCode::kEqual:
      a = a == b ? 1.0f : 0.0f;
      break;
    case OpCode::kNotEqual:
      a = a != b ? 1.0f : 0.0f;
      break;
    case OpCode::kLess:
      a = a < b ? 1.0f : 0.0f;
      break;
    case OpCode::kGreater:
      a = a > b ? 1.0f : 0.0f;
      break;
    case OpCode::kLessEqual:
      a = a <= b ? 1.0f : 0.0f;
      break;
    case OpCode::kGreaterEqual:
      a = a >= b ? 1.0f : 0.0f;
      break;
    case OpCode::kAnd:
      a = a != 0.0f && b != 0.0f ? 1.0f : 0.0f;
      break;
    case OpCode::kOr:
      a = a != 0.0f || b != 0.0f ? 1.0f : 0.0f;
      break;
  }
  return true;
}

}  // namespace vantora
