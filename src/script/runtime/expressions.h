// The compiled forms of a line's arguments. Each expression of a line is compiled once, when the line is
// matched, into a short program that runs every time the line does:
//   - a number expression first reads all its operands left to right (variables, "++", string functions,
//     comparisons, system values), then applies its functions and operators in the order the language's
//     reduction gives them (innermost parentheses first, by precedence, left to right), each result
//     rounded to a 32-bit float;
//   - a string expression is a list of items whose texts are joined;
//   - object terms, variable references and argument lists name what a template element binds.
// A BindPlan lists, per matched element, what goes into the argument frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/string.h"
#include "script/objects/object.h"

namespace vantora {

class Script;
struct StringExpr;
struct NumberExpr;

// An operand that is more than a constant or a plain variable: property and element reads, soft symbols,
// comparisons, functions with arguments of their own and system values.
class Term {
 public:
  virtual ~Term() = default;
  virtual bool Evaluate(Script& script, bool tolerate, float& out) const = 0;
};

enum class OpCode : std::uint8_t {
  kNegate,
  kNot,
  kFunction,
  kPower,
  kRoundUp,
  kRoundDown,
  kMultiply,
  kDivide,
  kRemainder,
  kAdd,
  kSubtract,
  kShiftLeft,
  kShiftRight,
  kBitAnd,
  kBitOr,
  kEqual,
  kNotEqual,
  kLess,
  kGreater,
  kLessEqual,
  kGreaterEqual,
  kAnd,
  kOr,
};

struct NumberExpr {
  enum class LoadKind : std::uint8_t { kConstant, kVariable, kIncrement, kDecrement, kTerm };
  struct Load {
    LoadKind kind = LoadKind::kConstant;
    std::int32_t slot = 0;
    float value = 0.0f;
    std::unique_ptr<Term> term;
  };
  struct Op {
    OpCode code;
    std::uint16_t a;  // the left operand's register, which receives the result
    std::uint16_t b;
    double (*function)(double) = nullptr;
    bool immediate = false;  // b is the constant value, not a register
    float value = 0.0f;
  };

  std::vector<Load> loads;  // register i is loaded by loads[i]
  std::vector<Op> ops;
  std::uint16_t result = 0;
  // Made by Finish: the registers whose loads read something, in order, and the constants that must stand
  // in a register because an operator writes over them or they are the result.
  std::vector<std::uint16_t> reads;
  std::vector<std::pair<std::uint16_t, float>> constants;
  // The shape Finish found: a constant, a variable, a variable and a constant or two variables with one
  // operator, variables and constants only, or anything.
  // A term alone or a term and a constant or a variable with one operator ("a[i] == 0") have paths too.
  enum class Shape : std::uint8_t {
    kGeneral,
    kConstant,
    kVariable,
    kVariableConstant,
    kVariableVariable,
    kPlain,
    kTerm,
    kTermConstant,
    kTermVariable,
  };
  Shape shape = Shape::kGeneral;
  static constexpr std::size_t kInlineRegisters = 16;
  void Finish();

  // False when an operand failed (it has reported), or an operator reported and the scripts must stop.
  bool Evaluate(Script& script, float& out, bool tolerate = false) const;
  bool IsConstant() const { return ops.empty() && loads.size() == 1 && loads[0].kind == LoadKind::kConstant; }

 private:
  bool EvaluateGeneral(Script& script, float* reg, bool tolerate) const;
  // One per shape, so that the commonest reads pay for no register saves of the larger paths.
  bool EvaluateVariableConstant(Script& script, float& out, bool tolerate) const;
  bool EvaluateVariableVariable(Script& script, float& out, bool tolerate) const;
  bool EvaluatePlain(Script& script, float& out, bool tolerate) const;
  bool EvaluateTerm(Script& script, float& out, bool tolerate) const;
  bool EvaluateAny(Script& script, float& out, bool tolerate) const;
};

// A number operand that is not an own number variable (linked, undefined or of another kind), read as the
// evaluator does: 0 for an undefined one when tolerated, else "Term does not resolve to a number: ".
bool ReadNumberOperandSlow(Script& script, std::int32_t slot, bool tolerate, float& out);
// Reports the text followed by the slot's name.
void ReportNamedSymbol(std::string_view text, Script& script, std::int32_t slot);

// The name of a variable: a slot written in the line, or "{" string expression "}" found at run time.
struct VariableReference {
  std::int32_t slot = -1;
  std::unique_ptr<StringExpr> name;
  bool Resolve(Script& script, std::int32_t& out) const {
    if (name) return ResolveByName(script, out);
    out = slot;
    return true;
  }

 private:
  bool ResolveByName(Script& script, std::int32_t& out) const;
};

// An object term: a variable holding an object, optionally followed by a property word, a computed
// property name or element indices.
struct ObjectTerm {
  enum class Suffix : std::uint8_t { kNone, kProperty, kSoftProperty, kElement };
  std::int32_t slot = 0;
  Suffix suffix = Suffix::kNone;
  std::int32_t propertyWord = 0;
  std::unique_ptr<StringExpr> softName;
  std::vector<NumberExpr> indices;
  // The object, borrowed from the variable or its owner; null after reporting.
  Object* Evaluate(Script& script) const;
};

struct StringItem {
  enum class Kind : std::uint8_t { kLiteral, kVariable, kLanguage, kFunction, kValue, kOfNumber, kNumber };
  struct Edit {
    void (*function)(String&, std::int32_t);
    NumberExpr count;
  };
  Kind kind = Kind::kLiteral;
  std::int32_t literal = 0;                             // kLiteral: the string literal
  std::unique_ptr<struct StringVariableTerm> variable;  // kVariable
  VariableReference language;                           // kLanguage
  void (*textOfText)(String&, std::string_view) = nullptr;
  std::unique_ptr<StringExpr> argument;  // kFunction
  void (*textValue)(String&) = nullptr;  // kValue
  void (*textOfNumber)(String&, float) = nullptr;
  std::unique_ptr<NumberExpr> number;  // kOfNumber, kNumber
  std::vector<Edit> edits;
};

struct StringExpr {
  std::vector<StringItem> items;
  // Appends the text to out; false when an item failed.
  bool Evaluate(Script& script, String& out, bool tolerate = false) const;
};

// "$" variable, optionally with a property word, a computed name or element indices.
struct StringVariableTerm {
  ObjectTerm::Suffix suffix = ObjectTerm::Suffix::kNone;
  std::int32_t slot = 0;
  std::int32_t propertyWord = 0;
  std::unique_ptr<StringExpr> softName;
  std::vector<NumberExpr> indices;
  bool Evaluate(Script& script, String& out, bool tolerate) const;
};

struct ArgumentItem {
  enum class Kind : std::uint8_t { kEmpty, kObject, kNumber, kString };
  Kind kind = Kind::kEmpty;
  std::int32_t declaredType = 0;
  ObjectTerm object;
  NumberExpr number;
  StringExpr text;
};

struct BindPlan {
  struct Step {
    std::int32_t code = 0;                // the template element
    NumberExpr number;                    // "#", "[]"
    StringExpr text;                      // "&", ".."
    ObjectTerm object;                    // "!"
    VariableReference variable;           // "@"
    std::int32_t value = 0;               // ".": property word; 107: word; "~": axis; "^": nested command
    std::vector<ArgumentItem> arguments;  // "*", "**"
    std::unique_ptr<BindPlan> nested;     // "^": the nested instruction's own plan
  };
  std::vector<Step> steps;
  // A plan of variables written in the line, group marks and number arguments (a call's or a return's)
  // may be bound deferred: its numbers are evaluated and left with the script, and the frame is built from
  // them and the plan only when someone reads it (Script::LeaveNumbers).
  bool deferred = false;
  // A deferred call's: the step of its group mark, which stands between the result variables and the
  // procedure; -1 in other plans.
  std::int32_t groupMark = -1;
  bool arguments = false;  // a step binds an argument list
  static constexpr std::size_t kDeferredNumbers = 8;
  // A deferred call's: the slots of its first result variables, as many as a return can give.
  std::array<std::int32_t, kDeferredNumbers> resultSlots{};
  // A call (`objects`) may also have one object argument that is a plain variable.
  bool CanDefer(bool objects) const;
  // Empties the script's frame and binds every step; false when an evaluation failed.
  bool Bind(Script& script) const { return deferred ? BindDeferred(script) : BindFrame(script); }

 private:
  bool BindDeferred(Script& script) const;
  bool BindFrame(Script& script) const;
};

}  // namespace vantora
