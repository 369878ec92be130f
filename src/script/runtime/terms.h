// The operands of number expressions that are more than a constant or a plain variable. Each is built once
// by the compiler and evaluated in the operand phase of its expression.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "script/runtime/expressions.h"
#include "script/runtime/language.h"

namespace vantora {

// A variable followed by a property word, ".{" name "}", "(" number ")" or "[" index "]" groups.
class VariableTerm : public Term {
 public:
  enum class Suffix : std::uint8_t { kProperty, kSoftProperty, kCall, kElement };
  Suffix suffix = Suffix::kProperty;
  std::int32_t slot = 0;
  std::int32_t propertyWord = 0;
  StringExpr softName;
  std::vector<NumberExpr> arguments;  // kCall: one; kElement: the indices
  bool Evaluate(Script& script, bool tolerate, float& out) const override;
};

// "{" string expression "}": the number variable that the text names.
class SoftSymbolTerm : public Term {
 public:
  StringExpr name;
  bool Evaluate(Script& script, bool tolerate, float& out) const override;
};

// "$" term or "%" name compared with "==", "!=", "~=" or "!~" to a string expression; or a "%" name alone,
// read as a number.
class StringCompareTerm : public Term {
 public:
  bool language = false;  // the left side is a "%" lookup by the symbol's name
  std::int32_t languageSlot = 0;
  StringVariableTerm left;
  std::int32_t op = 0;  // 0: a "%" lookup alone
  StringExpr right;
  bool Evaluate(Script& script, bool tolerate, float& out) const override;
};

// "@" term "==" or "!=" "@" term: identity of the two objects.
class ObjectCompareTerm : public Term {
 public:
  ObjectTerm left, right;
  bool equal = true;
  bool Evaluate(Script& script, bool tolerate, float& out) const override;
};

// Functions whose arguments are operands of their own, and system values.
class FunctionTerm : public Term {
 public:
  std::int32_t type = 0;
  FunctionHandlers handlers;
  std::int32_t slot = 0;            // 205
  std::vector<NumberExpr> numbers;  // 211
  std::vector<StringExpr> texts;    // 212, 213
  bool Evaluate(Script& script, bool tolerate, float& out) const override;
};

}  // namespace vantora
