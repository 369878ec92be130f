/*
 * Evaluates the prepared expressions of a script line and binds their results as a command's
 * arguments. Number expressions load operands into registers and run operators over them, with
 * shortcuts chosen once by Finish; their terms reach into variables, objects, texts and functions,
 * which hold number and text expressions in turn. A false result stops the evaluation at that
 * point and travels up to the caller. The tolerate flag, passed down through most of these calls,
 * lets an undefined variable count as 0 or as empty text. At the top, a plan either builds a full
 * argument frame or leaves just its values with the script.
 */
#include "script/runtime/expressions.h"

#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <typeinfo>

#include "core/number.h"
#include "core/status_log.h"
#include "script/objects/arrays.h"
#include "script/runtime/conversions.h"
#include "script/runtime/functions.h"
#include "script/runtime/operators.h"
#include "script/runtime/script.h"
#include "script/runtime/script_files.h"
#include "script/runtime/terms.h"

namespace vantora {

// A slot outside the name table is shown with an empty name, so callers may pass an unresolved
// slot.
void ReportNamedSymbol(std::string_view text, Script& script, std::int32_t slot) {
  BeginError(text);
  const auto& names = *script.Table().Names();
  AppendAndShow(slot >= 0 && slot < names.Size() ? std::string_view(names.At(slot)) : std::string_view());
}

// The path for operands that PeekNumber does not deliver. Tolerance covers only a missing or
// undefined symbol, which reads as 0; a symbol of another kind, such as an object, is reported
// even then.
bool ReadNumberOperandSlow(Script& script, std::int32_t slot, bool tolerate, float& out) {
  const SymbolTable::Entry* entry = script.Table().Resolve(slot);
  if (entry && entry->kind == SymbolKind::kNumber) {
    out = entry->number;
    return true;
  }
  if (tolerate && (!entry || entry->kind == SymbolKind::kUndefined)) {
    out = 0.0f;
    return true;
  }
  ReportNamedSymbol("Term does not resolve to a number: ", script, slot);
  return false;
}

namespace {

// Indices are evaluated from left to right, and the first failure ends the work with out holding
// just the indices before it. Callers must not use the list after false.
bool EvaluateIndices(Script& script, const std::vector<NumberExpr>& expressions, std::vector<std::int32_t>& out,
                     bool tolerate) {
  out.clear();
  for (const NumberExpr& expression : expressions) {
    float value;
    if (!expression.Evaluate(script, value, tolerate)) return false;
    out.push_back(TruncateToLow32(value));
  }
  return true;
}

}  // namespace

// Derives the immediates, the load lists and the shape from loads, ops and result. It has to run
// after these are complete and before Evaluate, which relies on the derived data without checking
// it.
void NumberExpr::Finish() {
  std::vector<bool> needed(loads.size(), false);
  std::vector<bool> written(loads.size(), false);
  // This pass must finish before the next one starts. Take registers 2, 3 and x with the operators
  // reg1 *= reg2 and reg0 += reg1: register 1 begins as the constant 3 but holds 3 * x when the
  // addition reads it, so it must not be folded to an immediate 3.
  for (const Op& op : ops) written[op.a] = true;
  for (Op& op : ops) {
    needed[op.a] = true;
    // Operators with codes below kPower keep their right operand in a register, even when it is a
    // constant.
    if (op.code >= OpCode::kPower && loads[op.b].kind == LoadKind::kConstant && !written[op.b]) {
      op.immediate = true;
      op.value = loads[op.b].value;
    } else {
      needed[op.b] = true;
    }
  }
  // The result register counts as needed because the caller reads it after the last operator.
  if (!loads.empty()) needed[result] = true;
  reads.clear();
  constants.clear();
  for (std::size_t i = 0; i < loads.size(); ++i) {
    // Loads other than constants stay in the list whether or not an operator uses them, since
    // loading them can fail or change a variable. Their order is the order of evaluation.
    if (loads[i].kind != LoadKind::kConstant) {
      reads.push_back(static_cast<std::uint16_t>(i));
    } else if (needed[i]) {
      // A constant that was folded into every operator using it gets no entry here, which saves
      // the copy on each evaluation.
      constants.emplace_back(static_cast<std::uint16_t>(i), loads[i].value);
    }
  }
  // The commonest shapes get a path of their own; each does exactly what the general one would.
  auto variable = [&](std::size_t i) { return loads[i].kind == LoadKind::kVariable; };
  // Whatever matches none of the patterns below keeps this shape, for example a variable on the
  // left with a term on the right.
  shape = Shape::kGeneral;
  const bool term = !loads.empty() && loads[0].kind == LoadKind::kTerm;
  if (ops.empty() && loads.size() == 1) {
    shape = variable(0)                            ? Shape::kVariable
            : loads[0].kind == LoadKind::kConstant ? Shape::kConstant
            : term                                 ? Shape::kTerm
                                                   : Shape::kGeneral;
  } else if (ops.size() == 1 && loads.size() == 2 && ops[0].a == 0 && ops[0].b == 1 && result == 0 &&
             (variable(0) || term)) {
    // A constant on the right that could not become an immediate leaves the shape general, because
    // the short path reads the value from the operator and not from a register.
    if (ops[0].immediate)
      shape = variable(0) ? Shape::kVariableConstant : Shape::kTermConstant;
    else if (variable(1))
      shape = variable(0) ? Shape::kVariableVariable : Shape::kTermVariable;
  } else if (loads.size() <= kInlineRegisters) {
    // Increments, decrements and terms rule this shape out, as EvaluatePlain reads each listed
    // load as an ordinary variable. The size test before it matters as well: that method has a
    // fixed array of kInlineRegisters and does not check the count.
    bool plain = true;
    for (const Load& load : loads)
      plain = plain && (load.kind == LoadKind::kVariable || load.kind == LoadKind::kConstant);
    if (plain) shape = Shape::kPlain;
  }
}

namespace {

// Reads a plain variable operand; false after reporting.
[[gnu::always_inline]] inline bool ReadOperand(SymbolTable& table, Script& script, std::int32_t slot, bool tolerate,
                                               float& out) {
  // The slow path runs only when the quick look fails; it settles tolerance and does the
  // reporting.
  return table.PeekNumber(slot, out) || ReadNumberOperandSlow(script, slot, tolerate, out);
}

// Runs the operators over registers whose operands are loaded.
[[gnu::always_inline]] inline bool RunOps(const std::vector<NumberExpr::Op>& ops, float* reg) {
  // Each operator overwrites its left register, so later operators see the results of earlier ones
  // and the order of the list is the order of precedence.
  for (const NumberExpr::Op& op : ops) {
    if (!ApplyOperator(op, reg[op.a], op.immediate ? op.value : reg[op.b])) return false;
  }
  return true;
}

}  // namespace

// The caller supplies one register for each load. All operands are loaded before the first
// operator runs, so in "x + a[i]" the value of x is the one from before the term was evaluated,
// even if that term runs a procedure that changes x.
bool NumberExpr::EvaluateGeneral(Script& script, float* reg, bool tolerate) const {
  // The installed table changes only when a procedure runs, which only a term can cause.
  SymbolTable* table = &script.Table();
  for (const auto& [at, value] : constants) reg[at] = value;
  for (const std::uint16_t i : reads) {
    const Load& load = loads[i];
    switch (load.kind) {
      case LoadKind::kConstant:
        break;
      case LoadKind::kVariable:
        if (!ReadOperand(*table, script, load.slot, tolerate, reg[i])) return false;
        break;
      case LoadKind::kIncrement:
      case LoadKind::kDecrement: {
        // A symbol that is not a number cannot be stepped. With tolerance an undefined one reads
        // as 0 and stays undefined; otherwise the slow path reports it.
        if (table->ResolveKind(load.slot) != SymbolKind::kNumber) {
          if (!ReadNumberOperandSlow(script, load.slot, tolerate, reg[i])) return false;
          break;
        }
        table->AddToNumber(load.slot, load.kind == LoadKind::kIncrement ? 1.0f : -1.0f, reg[i]);
        break;
      }
      case LoadKind::kTerm:
        if (!load.term->Evaluate(script, tolerate, reg[i])) return false;
        // Fetched again so that the loads after this term do not read from a table that is no
        // longer installed.
        table = &script.Table();
        break;
    }
  }
  return RunOps(ops, reg);
}

// Dispatches on the shape that Finish chose. The value in out may be used only after a true
// result.
bool NumberExpr::Evaluate(Script& script, float& out, bool tolerate) const {
  switch (shape) {
    case Shape::kConstant:
      out = loads[0].value;
      return true;
    case Shape::kVariable:
      return ReadOperand(script.Table(), script, loads[0].slot, tolerate, out);
    case Shape::kVariableConstant:
      return EvaluateVariableConstant(script, out, tolerate);
    case Shape::kVariableVariable:
      return EvaluateVariableVariable(script, out, tolerate);
    case Shape::kPlain:
      return EvaluatePlain(script, out, tolerate);
    case Shape::kTerm:
      return loads[0].term->Evaluate(script, tolerate, out);
    case Shape::kTermConstant:
    case Shape::kTermVariable:
      return EvaluateTerm(script, out, tolerate);
    case Shape::kGeneral:
      break;
  }
  return EvaluateAny(script, out, tolerate);
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// The work is done on a local copy, so a failed read or operator leaves out as it was. The
// constant comes from the operator's immediate, and loads[1] is not consulted.
[[gnu::noinline]] bool NumberExpr::EvaluateVariableConstant(Script& script, float& out, bool tolerate) const {
  // "i < 10", "n % 3"
  float a;
  if (!ReadOperand(script.Table(), script, loads[0].slot, tolerate, a)) return false;
  if (!ApplyOperator(ops[0], a, ops[0].value)) return false;
  out = a;
  return true;
}

[[gnu::noinline]] bool NumberExpr::EvaluateVariableVariable(Script& script, float& out, bool tolerate) const {
  float a, b;
  SymbolTable& table = script.Table();
  // The left operand is read first and a failure there skips the right one, so one evaluation
  // reports at most one bad operand.
  if (!ReadOperand(table, script, loads[0].slot, tolerate, a) ||
      !ReadOperand(table, script, loads[1].slot, tolerate, b))
    return false;
  if (!ApplyOperator(ops[0], a, b)) return false;
  out = a;
  return true;
}

// Registers whose constants were folded into immediates stay unset here. That is harmless because
// Finish lists every constant that an operator or the result still reads from a register.
[[gnu::noinline]] bool NumberExpr::EvaluatePlain(Script& script, float& out, bool tolerate) const {
  // Variables and constants only: nothing can run a procedure, so the table stays.
  float reg[kInlineRegisters];
  SymbolTable& table = script.Table();
  for (const auto& [at, value] : constants) reg[at] = value;
  for (const std::uint16_t i : reads)
    if (!ReadOperand(table, script, loads[i].slot, tolerate, reg[i])) return false;
  if (!RunOps(ops, reg)) return false;
  out = reg[result];
  return true;
}

[[gnu::noinline]] bool NumberExpr::EvaluateTerm(Script& script, float& out, bool tolerate) const {
  // "a[i] == 0", "a[j - 1] <= key": the term first; it may run a procedure, so the table is taken after it.
  float a, b;
  if (!loads[0].term->Evaluate(script, tolerate, a)) return false;
  // The two shapes that share this method differ only in where the right operand comes from: the
  // immediate or a variable.
  if (shape == Shape::kTermConstant) {
    b = ops[0].value;
  } else if (!ReadOperand(script.Table(), script, loads[1].slot, tolerate, b)) {
    return false;
  }
  if (!ApplyOperator(ops[0], a, b)) return false;
  out = a;
  return true;
}

[[gnu::noinline]] bool NumberExpr::EvaluateAny(Script& script, float& out, bool tolerate) const {
  if (loads.empty()) {
    out = 0.0f;
    return true;
  }
  // Each evaluation has registers of its own: a term may run a procedure that evaluates this line again.
  if (loads.size() <= kInlineRegisters) {
    float reg[kInlineRegisters];
    if (!EvaluateGeneral(script, reg, tolerate)) return false;
    out = reg[result];
    return true;
  }
  // Expressions with more loads than the inline array holds pay for a heap allocation on each
  // evaluation.
  std::vector<float> reg(loads.size());
  if (!EvaluateGeneral(script, reg.data(), tolerate)) return false;
  out = reg[result];
  return true;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Builds the variable's name as text and looks it up at each evaluation. An unknown name gives
// false with a negative slot in out, and nothing is reported here.
bool VariableReference::ResolveByName(Script& script, std::int32_t& out) const {
  String text;
  if (!name->Evaluate(script, text)) return false;
  out = script.Table().FindSymbol(text);
  return out >= 0;
}

// Null stands for every failure: no object in the slot, a name or index that does not evaluate, or
// a property or element that the object does not deliver. The pointer comes back without a
// reference, so a caller that keeps it must take one, as BindDeferred does.
Object* ObjectTerm::Evaluate(Script& script) const {
  Object* object = script.Table().GetObject(slot);
  if (!object) return nullptr;
  Object* result = nullptr;
  switch (suffix) {
    case Suffix::kNone:
      return object;
    case Suffix::kProperty:
      return object->GetObjectProperty(script.PropertyWord(propertyWord), result) ? result : nullptr;
    case Suffix::kSoftProperty: {
      String name;
      if (!softName->Evaluate(script, name)) return nullptr;
      return object->GetObjectProperty(name, result) ? result : nullptr;
    }
    case Suffix::kElement: {
      std::vector<std::int32_t> list;
      // Indices are evaluated without tolerance: an undefined index variable fails rather than
      // selecting element 0.
      if (!EvaluateIndices(script, indices, list, false)) return nullptr;
      return object->GetObjectElement(list, result) ? result : nullptr;
    }
  }
  return nullptr;
}

// Appends to out rather than replacing it, so that StringExpr can collect several items in one
// text. On failure out keeps what it had.
bool StringVariableTerm::Evaluate(Script& script, String& out, bool tolerate) const {
  if (tolerate && script.Table().ResolveKind(slot) == SymbolKind::kUndefined) return true;
  // The reference keeps the object alive while the property name or the indices are evaluated,
  // since a term in them may run a procedure that gives the variable another object.
  Ref<Object> object = script.Table().GetObject(slot);
  if (!object) return false;
  const Object& held = *object;
  // The exact type is compared, so a class derived from ByteArray takes the general route through
  // its own GetStringElement.
  if (suffix == ObjectTerm::Suffix::kNone && typeid(held) == typeid(ByteArray)) {
    // A plain string: its text is appended where it stands, without a copy of its own.
    const auto& bytes = static_cast<const ByteArray&>(held);
    if (bytes.Dimensions().size() == 1 && bytes.Dimensions()[0] > 0 && bytes.ElementCount() > 0 && bytes.Data()) {
      out += bytes.Text();
      return true;
    }
  }
  String text;
  bool ok = false;
  switch (suffix) {
    case ObjectTerm::Suffix::kProperty:
      ok = object->GetStringProperty(script.PropertyWord(propertyWord), text);
      break;
    case ObjectTerm::Suffix::kSoftProperty: {
      String name;
      ok = softName->Evaluate(script, name) && object->GetStringProperty(name, text);
      break;
    }
    case ObjectTerm::Suffix::kElement: {
      std::vector<std::int32_t> list;
      if (!EvaluateIndices(script, indices, list, false)) return false;
      // A text element is addressed by its indices plus a final 0: the index list {3} is passed as
      // {3, 0}. A variable without a suffix is asked for {0} in the same way.
      list.push_back(0);
      ok = object->GetStringElement(list, text);
      break;
    }
    case ObjectTerm::Suffix::kNone: {
      const std::int32_t whole[] = {0};
      ok = object->GetStringElement(whole, text);
      break;
    }
  }
  if (ok) out += text;
  return ok;
}

// Items are appended in order. A failure midway leaves the earlier items in out, so callers must
// discard the text when they get false.
bool StringExpr::Evaluate(Script& script, String& out, bool tolerate) const {
  for (const StringItem& item : items) {
    if (item.edits.empty()) {
      // Literals and variables are appended where they stand.
      if (item.kind == StringItem::Kind::kLiteral) {
        out += script.Program().literals[static_cast<std::size_t>(item.literal)];
        continue;
      }
      if (item.kind == StringItem::Kind::kVariable) {
        if (!item.variable->Evaluate(script, out, tolerate)) return false;
        continue;
      }
    }
    // The remaining items get a text of their own, because edits must change only this item and
    // not what out already holds.
    String text;
    switch (item.kind) {
      case StringItem::Kind::kLiteral:
        text = script.Program().literals[static_cast<std::size_t>(item.literal)];
        break;
      case StringItem::Kind::kVariable:
        if (!item.variable->Evaluate(script, text, tolerate)) return false;
        break;
      case StringItem::Kind::kLanguage: {
        std::int32_t slot;
        if (!item.language.Resolve(script, slot)) return false;
        // It is the symbol's name that selects the setting; the variable's value plays no part.
        text = LanguageSetting(script.Table().GetName(slot));
        break;
      }
      case StringItem::Kind::kFunction: {
        String argument;
        if (!item.argument->Evaluate(script, argument, tolerate)) return false;
        // The argument is evaluated even when there is no handler; the item then adds an empty
        // text.
        if (item.textOfText) item.textOfText(text, argument);
        break;
      }
      case StringItem::Kind::kValue:
        if (item.textValue) item.textValue(text);
        break;
      case StringItem::Kind::kOfNumber: {
        float value;
        if (!item.number->Evaluate(script, value, tolerate)) return false;
        if (item.textOfNumber) item.textOfNumber(text, value);
        break;
      }
      case StringItem::Kind::kNumber: {
        float value;
        // The caller's tolerance is not passed on to a number written as text, unlike the argument
        // of a number function above.
        if (!item.number->Evaluate(script, value)) return false;
        text.Assign(std::string_view(NumberToText(value)));
        break;
      }
    }
    // Edits apply in order, each to the text the previous one left, and each count is evaluated
    // just before its use.
    for (const StringItem::Edit& edit : item.edits) {
      float count;
      if (!edit.count.Evaluate(script, count, tolerate)) return false;
      if (edit.function) edit.function(text, TruncateToLow32(count));
    }
    out += text;
  }
  return true;
}

// Reads a number out of the object a variable holds, through a property, a call or an element. A
// variable that is itself a number is refused, since a suffix has nothing to work on there.
bool VariableTerm::Evaluate(Script& script, bool tolerate, float& out) const {
  const SymbolTable::Entry* entry = script.Table().Resolve(slot);
  const SymbolKind kind = entry ? entry->kind : SymbolKind::kUndefined;
  if (kind == SymbolKind::kNumber) {
    // The number itself is read; the property word after it is what the expression refuses.
    if (suffix == Suffix::kProperty) {
      ReportError("Numbers do not have extensions");
    } else {
      ReportNamedSymbol("Symbol is a number not an object: ", script, slot);
    }
    return false;
  }
  if (kind != SymbolKind::kObject || !entry->object) {
    // The suffix is skipped altogether in this case, so index or argument expressions with side
    // effects do not run.
    if (tolerate && kind == SymbolKind::kUndefined) {
      out = 0.0f;
      return true;
    }
    ReportNamedSymbol("Term does not resolve to a number: ", script, slot);
    return false;
  }
  // Held by reference for the rest of the method: evaluating an argument may run a procedure that
  // replaces the variable's object, and entry must not be used after that point.
  Ref<Object> object = entry->object;
  switch (suffix) {
    case Suffix::kProperty:
      return object->GetNumberProperty(script.PropertyWord(propertyWord), out);
    case Suffix::kSoftProperty: {
      String name;
      return softName.Evaluate(script, name) && object->GetNumberProperty(name, out);
    }
    case Suffix::kCall: {
      float n;
      // Only the first argument is used, and it must exist.
      return arguments[0].Evaluate(script, n, tolerate) && object->CallValue(n, out);
    }
    case Suffix::kElement: {
      // Up to four indices stay on the stack, which spares the usual array access a heap
      // allocation.
      std::int32_t fixed[4];
      if (arguments.size() <= 4) {
        for (std::size_t i = 0; i < arguments.size(); ++i) {
          float value;
          if (!arguments[i].Evaluate(script, value, tolerate)) return false;
          fixed[i] = TruncateToLow32(value);
        }
        // The direct look into an array comes first; when it declines, GetNumberElement decides
        // about the same indices.
        if (const Array* array = object->AsArray(); array && array->PeekNumberElement(fixed, arguments.size(), out))
          return true;
        return object->GetNumberElement(IndexList(fixed, arguments.size()), out);
      }
      std::vector<std::int32_t> list;
      return EvaluateIndices(script, arguments, list, tolerate) && object->GetNumberElement(list, out);
    }
  }
  return false;
}

// The symbol's name is computed at run time. The tolerate flag is ignored, so an unknown name
// fails in every case.
bool SoftSymbolTerm::Evaluate(Script& script, bool, float& out) const {
  String text;
  if (!name.Evaluate(script, text)) return false;
  const std::int32_t slot = script.Table().FindSymbol(text);
  if (slot < 0) return false;
  return script.Table().GetNumber(slot, out);
}

bool StringCompareTerm::Evaluate(Script& script, bool tolerate, float& out) const {
  String text;
  if (language) {
    text = LanguageSetting(script.Table().GetName(languageSlot));
  } else if (!left.Evaluate(script, text, tolerate)) {
    return false;
  }
  // With no operator the term is the text's numeric value: "12px" gives 12, and a text that does
  // not begin with a number gives 0.
  if (op == 0) {
    out = static_cast<float>(ReadDecimalNumber(text));
    return true;
  }
  String other;
  if (!right.Evaluate(script, other, tolerate)) return false;
  bool result = false;
  switch (op) {
    case token::kEqual:
      // The lengths have to agree as well; a match reported by TextsEqual alone is not enough.
      result = TextsEqual(text, other) && text.Length() == other.Length();
      break;
    case token::kNotEqual:
      result = !(TextsEqual(text, other) && text.Length() == other.Length());
      break;
    case token::kEqualNoCase:
      result = TextsEqualNoCase(text, other) && text.Length() == other.Length();
      break;
    // Any operator other than the three above is treated as "not equal" without regard to case.
    default:
      result = !(TextsEqualNoCase(text, other) && text.Length() == other.Length());
      break;
  }
  out = result ? 1.0f : 0.0f;
  return true;
}

bool ObjectCompareTerm::Evaluate(Script& script, bool, float& out) const {
  Object* a = left.Evaluate(script);
  if (!a) return false;
  Object* b = right.Evaluate(script);
  if (!b) return false;
  // Compares identity, not content: two separate arrays with the same elements are different. For
  // an inequality test equal is false, so different objects give (false == false), which is 1.
  out = (a == b) == equal ? 1.0f : 0.0f;
  return true;
}

// Evaluates the arguments that the function type calls for, then runs its handler. A missing
// handler leaves the result at 0, except for object functions, which have a meaning of their own
// without one.
bool FunctionTerm::Evaluate(Script& script, bool tolerate, float& out) const {
  double result = 0.0;
  switch (type) {
    case token::kObjectFunction:
      // Without a handler the function tests whether the symbol is defined, and the object itself
      // is not fetched.
      if (!handlers.ofObject) {
        out = script.Table().ResolveKind(slot) != SymbolKind::kUndefined ? 1.0f : 0.0f;
        return true;
      }
      if (Object* object = script.Table().GetObject(slot)) {
        result = handlers.ofObject(object);
      } else {
        return false;
      }
      break;
    case token::kTwoNumberFunction: {
      float a, b;
      if (!numbers[0].Evaluate(script, a, tolerate) || !numbers[1].Evaluate(script, b, tolerate)) return false;
      if (handlers.ofTwoNumbers) result = handlers.ofTwoNumbers(a, b);
      break;
    }
    case token::kTextFunction: {
      String text;
      if (!texts[0].Evaluate(script, text, tolerate)) return false;
      if (handlers.ofText) result = handlers.ofText(text);
      break;
    }
    case token::kTwoTextFunction: {
      String a, b;
      if (!texts[0].Evaluate(script, a, tolerate) || !texts[1].Evaluate(script, b, tolerate)) return false;
      if (handlers.ofTwoTexts) result = handlers.ofTwoTexts(a, b);
      break;
    }
    default:
      if (handlers.value) result = handlers.value();
      break;
  }
  out = NarrowResult(result);
  return true;
}

// Tells whether BindDeferred can carry out this plan, which has no checks of its own: the
// arguments must be numbers, plus at most one object without a suffix if objects is set, and no
// more than kDeferredNumbers in total.
bool BindPlan::CanDefer(bool objects) const {
  std::size_t numbers = 0;
  bool object = false;
  for (const Step& step : steps) {
    switch (step.code) {
      case element::kVariable:
        // A variable given by name needs a lookup at run time, and BindDeferred passes over every
        // step that is not an argument list.
        if (step.variable.name) return false;
        break;
      case element::kGroupMark:
        break;
      case element::kArguments:
        for (const ArgumentItem& item : step.arguments) {
          const bool plainObject = objects && !object && item.kind == ArgumentItem::Kind::kObject &&
                                   item.object.suffix == ObjectTerm::Suffix::kNone;
          if (plainObject) object = true;
          // An accepted object is counted too, since it takes up a place among the values.
          if ((item.kind != ArgumentItem::Kind::kNumber && !plainObject) || ++numbers > kDeferredNumbers) return false;
        }
        break;
      default:
        return false;
    }
  }
  return true;
}

// Evaluates just the arguments and hands them to the script together with the plan, without
// filling a frame. CanDefer must have accepted the plan, or the fixed array could overflow.
bool BindPlan::BindDeferred(Script& script) const {
  std::array<float, kDeferredNumbers> values;
  std::size_t count = 0;
  // The object argument is held from its evaluation on, as the frame holds it.
  Ref<Object> object;
  std::size_t objectAt = 0;
  for (const Step& step : steps) {
    if (step.code != element::kArguments) continue;
    for (const ArgumentItem& item : step.arguments) {
      bool ok;
      if (item.kind == ArgumentItem::Kind::kObject) {
        object = Ref<Object>(item.object.Evaluate(script));
        ok = static_cast<bool>(object);
        // The object's place among the values is filled with 0 and remembered. Arguments 5, an
        // object and 7 are left as {5, 0, 7} with count 3 and objectAt 1.
        objectAt = count;
        values[count] = 0.0f;
      } else {
        ok = item.number.Evaluate(script, values[count]);
      }
      if (!ok) {
        // The frame is left as far as the binding got, as a failed binding leaves it.
        script.LeaveNumbers(*this, values.data(), count, object.Get(), objectAt);
        return false;
      }
      ++count;
    }
  }
  script.LeaveNumbers(*this, values.data(), count, object.Get(), objectAt);
  return true;
}

// Carries out the steps in order and appends each result to the matching list of the frame. On
// failure the frame keeps what was bound so far.
bool BindPlan::BindFrame(Script& script) const {
  // A plan that binds nothing (an else line, "break", "continue") is left unbuilt: the empty frame it stands for
  // is made only when someone reads it.
  if (steps.empty()) {
    script.LeaveFrame(*this);
    return true;
  }
  ArgumentFrame& frame = script.FreshFrame();
  frame.Reset();
  for (const Step& step : steps) {
    switch (step.code) {
      case element::kObject: {
        Object* object = step.object.Evaluate(script);
        if (!object) return false;
        // This call comes before each push to objects, strings, numberTexts, propertyWords,
        // softProperties, extraWords, axes and declaredTypes in this method. Plain indices,
        // variables and numbers are pushed without it.
        frame.MarkRareLists();
        frame.objects.emplace_back(object);
        break;
      }
      case element::kString: {
        String text;
        const auto& items = step.text.items;
        // An item with edits does not qualify, because its final text may no longer be that of the
        // number.
        if (items.size() == 1 && items[0].kind == StringItem::Kind::kNumber && items[0].edits.empty()) {
          // Evaluated here rather than by the string expression, so that the number itself is kept too.
          float value;
          if (!items[0].number->Evaluate(script, value)) return false;
          text.Assign(std::string_view(NumberToText(value)));
          frame.MarkRareLists();
          // The size is taken before the text itself is pushed, so it is the index that text will
          // have: with two strings in the frame, the entry says 2.
          frame.numberTexts.push_back({frame.strings.size(), value});
        } else if (!step.text.Evaluate(script, text)) {
          return false;
        }
        frame.MarkRareLists();
        frame.strings.push_back(std::move(text));
        break;
      }
      case element::kProperty:
        frame.MarkRareLists();
        frame.propertyWords.push_back(step.value);
        break;
      case element::kSoftProperty: {
        String name;
        if (!step.text.Evaluate(script, name)) return false;
        frame.MarkRareLists();
        frame.softProperties.push_back(std::move(name));
        break;
      }
      case element::kExtraWord:
        frame.MarkRareLists();
        frame.extraWords.push_back(step.value);
        break;
      case element::kAxis:
        frame.MarkRareLists();
        frame.axes.push_back(step.value);
        break;
      case element::kIndex: {
        float value;
        if (!step.number.Evaluate(script, value)) return false;
        frame.indices.push_back(TruncateToLow32(value));
        break;
      }
      case element::kArguments:
      case element::kTypedArguments:
        for (const ArgumentItem& item : step.arguments) {
          if (step.code == element::kTypedArguments) {
            frame.MarkRareLists();
            frame.declaredTypes.push_back(item.declaredType);
          }
          switch (item.kind) {
            case ArgumentItem::Kind::kEmpty:
              // An omitted argument still takes an entry in both lists, so the arguments after it
              // keep their positions.
              frame.indices.push_back(0);
              frame.argumentKinds.push_back(ArgumentKind::kEmpty);
              break;
            case ArgumentItem::Kind::kObject: {
              Object* object = item.object.Evaluate(script);
              if (!object) return false;
              frame.PushObjectArgument(object);
              break;
            }
            case ArgumentItem::Kind::kNumber: {
              float value;
              if (!item.number.Evaluate(script, value)) return false;
              frame.PushNumberArgument(value);
              break;
            }
            case ArgumentItem::Kind::kString: {
              String text;
              if (!item.text.Evaluate(script, text)) return false;
              frame.MarkRareLists();
              // A string argument is represented by its index in strings, which must be read
              // before the push below adds the text.
              frame.indices.push_back(static_cast<std::int32_t>(frame.strings.size()));
              frame.strings.push_back(std::move(text));
              frame.argumentKinds.push_back(ArgumentKind::kString);
              break;
            }
          }
        }
        break;
      case element::kNested:
        // The frame gets a bare pointer to the nested plan, so this plan must outlive the frame's
        // use. Binding ends here, and steps placed after a nested one are not carried out.
        frame.nested.push_back({step.value, step.nested.get()});
        return true;
      case element::kGroupMark:
        // Records how much has been collected so far, which is where the next group starts: after
        // two variables and one number the marks are 2 and 1.
        frame.groupVariables.push_back(static_cast<std::int32_t>(frame.variables.size()));
        frame.groupNumbers.push_back(static_cast<std::int32_t>(frame.numbers.size()));
        break;
      case element::kVariable: {
        std::int32_t slot;
        if (!step.variable.Resolve(script, slot)) return false;
        // The slot is kept instead of the value, so whoever reads the frame can still reach the
        // variable itself.
        frame.variables.push_back(slot);
        break;
      }
      case element::kNumber: {
        float value;
        if (!step.number.Evaluate(script, value)) return false;
        frame.numbers.push_back(value);
        break;
      }
      default:
        break;
    }
  }
  return true;
}

}  // namespace vantora
