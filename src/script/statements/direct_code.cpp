#include "script/statements/direct_code.h"

#include <array>
#include <span>

#include "core/number.h"
#include "script/objects/arrays.h"
#include "script/runtime/script.h"
#include "script/statements/statements.h"

namespace vantora {

bool DirectAssignNumber(Script& script, const CompiledLine& line) {
  const BindPlan::Step& variable = line.plan.steps[0];
  float value;
  if (!line.plan.steps[1].number.Evaluate(script, value)) return false;
  script.LeaveFrame(line.plan, value);
  script.Table().AssignNumber(variable.variable.slot, value);
  return true;
}

// "@. = #": the number is evaluated, then the variable is looked up and its property set, as the binding
// and CmdSetPropertyNumber would.
bool DirectSetPropertyNumber(Script& script, const CompiledLine& line) {
  const auto& steps = line.plan.steps;
  float value;
  if (!steps[2].number.Evaluate(script, value)) return false;
  script.LeaveFrame(line.plan, value);
  SetPropertyNumber(script, steps[0].variable.slot, steps[1].value, value);
  return true;
}

bool DirectAssignVariable(Script& script, const CompiledLine& line) {
  const auto& steps = line.plan.steps;
  script.LeaveVariables(line.plan);
  script.Table().AssignVariable(steps[0].variable.slot, steps[1].variable.slot);
  return true;
}

void SetPropertyNumber(Script& script, std::int32_t slot, std::int32_t word, float value) {
  if (Object* object = script.Table().GetObject(slot)) object->SetNumberProperty(script.PropertyWord(word), value);
}

// "@[]<[]> = #" with a few indices and one number: the indices and the number are evaluated in their order,
// then the element is written, as the binding and CmdAssignArrayNumbers would.
bool DirectAssignElement(Script& script, const CompiledLine& line) {
  const auto& steps = line.plan.steps;
  const std::size_t count = steps.size() - 2;
  std::array<std::int32_t, Script::kPendingIndices> indices{};
  for (std::size_t i = 0; i < count; ++i) {
    float index;
    if (!steps[i + 1].number.Evaluate(script, index)) return false;
    indices[i] = TruncateToLow32(index);
  }
  float value;
  if (!steps.back().number.Evaluate(script, value)) return false;
  const std::int32_t slot = steps[0].variable.slot;
  const std::span<const std::int32_t> bound(indices.data(), count);
  script.LeaveElementFrame(line.plan, indices.data(), value);
  Ref<Object> object = script.Table().GetObject(slot);
  if (!object) return true;
  if (Array* array = object->AsArray(); array && array->PokeNumberElement(indices.data(), count, value)) return true;
  object->SetNumberElement(bound, value);
  return true;
}

namespace {

// The condition, and the nested instruction when the line has one.
struct Condition {
  float value;
  std::int32_t nestedCommand = -1;
  const BindPlan* nested = nullptr;
};

bool BindCondition(Script& script, const CompiledLine& line, Condition& condition) {
  if (!line.plan.steps[0].number.Evaluate(script, condition.value)) return false;
  if (line.plan.steps.size() > 1) {
    condition.nestedCommand = line.plan.steps[1].value;
    condition.nested = line.plan.steps[1].nested.get();
  }
  script.LeaveFrame(line.plan, condition.value);
  return true;
}

void TakeBranch(Script& script, const CompiledLine& line, const Condition& condition) {
  if (condition.nested) script.RunNested(condition.nestedCommand, *condition.nested);
  script.SetElsePending(line.indentation, false);
}

}  // namespace

bool DirectIf(Script& script, const CompiledLine& line) {
  Condition condition;
  if (!BindCondition(script, line, condition)) return false;
  if (condition.value != 0.0f) {
    TakeBranch(script, line, condition);
  } else {
    script.SetElsePending(line.indentation, true);
    script.SetCurrentLine(line.blockEndLine);
  }
  return true;
}

bool DirectElseIf(Script& script, const CompiledLine& line) {
  Condition condition;
  if (!BindCondition(script, line, condition)) return false;
  if (script.IsElsePending(line.indentation) && condition.value != 0.0f) {
    TakeBranch(script, line, condition);
  } else {
    script.SetCurrentLine(line.blockEndLine);
  }
  return true;
}

bool DirectElse(Script& script, const CompiledLine& line) {
  Condition condition{0.0f};
  if (!line.plan.steps.empty()) {
    condition.nestedCommand = line.plan.steps[0].value;
    condition.nested = line.plan.steps[0].nested.get();
  }
  script.LeaveFrame(line.plan);
  if (script.IsElsePending(line.indentation)) {
    TakeBranch(script, line, condition);
  } else {
    script.SetCurrentLine(line.blockEndLine);
  }
  return true;
}

bool DirectWhile(Script& script, const CompiledLine& line) {
  float value;
  if (!line.plan.steps[0].number.Evaluate(script, value)) return false;
  script.LeaveFrame(line.plan, value);
  const bool bodyless = line.blockEndLine == script.CurrentLine();
  if (value != 0.0f) {
    if (bodyless) {
      script.SetStep(0);  // an empty body: the condition is tested again
    } else {
      script.PushBlock(Script::BlockType::kLoop, WhileLoopEnd, true);
    }
  } else {
    script.SetCurrentLine(line.blockEndLine);
    if (!bodyless) script.EndBlock();
  }
  return true;
}

bool DirectEvaluate(Script& script, const CompiledLine& line) {
  float value;
  if (!line.plan.steps[0].number.Evaluate(script, value)) return false;
  script.LeaveFrame(line.plan, value);
  return true;
}

void DeferBindings(const LanguageTables& language, const Command& command, BindPlan& plan) {
  const bool callOrReturn =
      command.handler == CmdCall || command.handler == CmdCallInclude || command.handler == CmdReturn;
  if (callOrReturn && command.argumentStep == EvaluateArgumentsStep && !command.precondition)
    plan.deferred = plan.CanDefer(command.handler != CmdReturn);
  if (plan.deferred && command.handler != CmdReturn) {
    for (std::size_t i = 0; i < plan.steps.size() && plan.groupMark < 0; ++i)
      if (plan.steps[i].code == element::kGroupMark) plan.groupMark = static_cast<std::int32_t>(i);
    if (plan.groupMark < 0 || static_cast<std::size_t>(plan.groupMark) + 1 >= plan.steps.size() ||
        plan.steps[static_cast<std::size_t>(plan.groupMark) + 1].code != element::kVariable)
      plan.deferred = false;
    for (std::size_t i = 0; plan.deferred && i < BindPlan::kDeferredNumbers && i < plan.steps.size() &&
                            static_cast<std::int32_t>(i) < plan.groupMark;
         ++i)
      plan.resultSlots[i] = plan.steps[i].variable.slot;
  }
  for (BindPlan::Step& step : plan.steps)
    if (step.nested) DeferBindings(language, language.CommandAt(step.value), *step.nested);
}

DirectCode DirectCodeFor(const Command& command, const BindPlan& plan) {
  const auto& steps = plan.steps;
  auto is = [&](std::size_t i, std::int32_t code) { return i < steps.size() && steps[i].code == code; };
  if (command.precondition) return nullptr;
  if ((command.handler == CmdProcedureEntry || command.handler == CmdLocalProcedureEntry) && !command.argumentStep &&
      !steps.empty()) {
    for (const BindPlan::Step& step : steps)
      if (step.code != element::kVariable || step.variable.name) return nullptr;
    return command.handler == CmdProcedureEntry ? DirectProcedureEntry : DirectLocalProcedureEntry;
  }
  if (command.argumentStep != EvaluateArgumentsStep) return nullptr;
  if (command.handler == CmdCall) return DirectCall;
  if (command.handler == CmdReturn) return DirectReturn;
  if (command.handler == CmdAssignNumbers && steps.size() == 2 && is(0, element::kVariable) &&
      !steps[0].variable.name && is(1, element::kNumber))
    return DirectAssignNumber;
  if (command.handler == CmdAssignArrayNumbers && steps.size() >= 3 && steps.size() - 2 <= Script::kPendingIndices &&
      is(0, element::kVariable) && !steps[0].variable.name && is(steps.size() - 1, element::kNumber)) {
    bool indices = true;
    for (std::size_t i = 1; i + 1 < steps.size(); ++i) indices = indices && is(i, element::kIndex);
    if (indices) return DirectAssignElement;
  }
  if (command.handler == CmdAssignVariable && steps.size() == 2 && is(0, element::kVariable) &&
      !steps[0].variable.name && is(1, element::kVariable) && !steps[1].variable.name)
    return DirectAssignVariable;
  if (command.handler == CmdSetPropertyNumber && steps.size() == 3 && is(0, element::kVariable) &&
      !steps[0].variable.name && is(1, element::kProperty) && is(2, element::kNumber))
    return DirectSetPropertyNumber;
  const bool nestedOnly = steps.size() == 1 || (steps.size() == 2 && is(1, element::kNested));
  if (command.handler == CmdIf && is(0, element::kNumber) && nestedOnly) return DirectIf;
  if (command.handler == CmdElseIf && is(0, element::kNumber) && nestedOnly) return DirectElseIf;
  if (command.handler == CmdElse && (steps.empty() || (steps.size() == 1 && is(0, element::kNested))))
    return DirectElse;
  if (command.handler == CmdWhile && steps.size() == 1 && is(0, element::kNumber)) return DirectWhile;
  if (!command.handler && !command.compileStep && steps.size() == 1 && is(0, element::kNumber)) return DirectEvaluate;
  return nullptr;
}

}  // namespace vantora
