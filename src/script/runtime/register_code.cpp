#include "script/runtime/register_code.h"

#include <span>

#include "core/number.h"
#include "core/status_log.h"
#include "script/objects/arrays.h"
#include "script/runtime/conversions.h"
#include "script/runtime/operators.h"
#include "script/runtime/script.h"
#include "script/runtime/terms.h"

namespace vantora {

namespace {

using Op = RegisterOp;

// The checks the executor makes after every line: frames set aside by calls from outside come back, and a
// line that made the scripts stop ends the run.
[[gnu::always_inline]] inline bool LineDone(Script& script, StatusLog& log) {
  script.RestoreInterruptedFrames();
  return !log.ScriptsMustStop();
}

[[gnu::always_inline]] inline bool ReadNumber(Script& script, std::int32_t slot, float& out) {
  return script.Table().PeekNumber(slot, out) || ReadNumberOperandSlow(script, slot, false, out);
}

// The object of an element read, with the messages of the term.
Object* ElementObject(Script& script, std::int32_t slot) {
  const SymbolTable::Entry* entry = script.Table().Resolve(slot);
  const SymbolKind kind = entry ? entry->kind : SymbolKind::kUndefined;
  if (kind == SymbolKind::kNumber) {
    ReportNamedSymbol("Symbol is a number not an object: ", script, slot);
    return nullptr;
  }
  if (kind != SymbolKind::kObject || !entry->object) {
    ReportNamedSymbol("Term does not resolve to a number: ", script, slot);
    return nullptr;
  }
  return entry->object.Get();
}

// The read of an element whose variable was tested (and its object held) before the indices were read.
bool ReadElement(const RegisterInstruction& in, const float* reg, Ref<Object> object, float& out) {
  std::int32_t indices[4];
  for (std::size_t i = 0; i < in.count; ++i) indices[i] = TruncateToLow32(reg[in.r[i]]);
  if (const Array* array = object->AsArray(); array && array->PeekNumberElement(indices, in.count, out)) return true;
  return object->GetNumberElement(IndexList(indices, in.count), out);
}

void WriteElement(Script& script, const RegisterInstruction& in, const float* reg) {
  std::int32_t indices[4];
  for (std::size_t i = 0; i < in.count; ++i) indices[i] = TruncateToLow32(reg[in.r[i]]);
  const float value = reg[in.result];
  const std::span<const std::int32_t> bound(indices, in.count);
  script.LeaveElementFrame(in.slot, bound, value);
  const SymbolTable::Entry* entry = script.Table().Resolve(in.slot);
  if (entry && entry->kind == SymbolKind::kObject && entry->object) {
    // An array's own element needs no reference: writing it runs nothing.
    if (Array* array = entry->object->AsArray(); array && array->PokeNumberElement(indices, in.count, value)) return;
  }
  Ref<Object> object = script.Table().GetObject(in.slot);
  if (object) object->SetNumberElement(bound, value);
}

// One step of a for loop's variables, as the loop's end does it; false when the loop has ended.
bool ForStep(Script& script) {
  Script::BlockFrame& loop = script.InnermostBlockFrame();
  SymbolTable& table = script.Table();
  for (std::size_t i = loop.variables.size(); i-- > 0;) {
    float value;
    if (!table.AddToNumber(loop.variables[i], loop.steps[i], value)) break;
    if (IsBetweenReal(loop.starts[i], value, loop.finishes[i])) {
      script.RestartBlockTransform();
      return true;
    }
    if (i > 0)
      table.AssignNumber(loop.variables[i], loop.starts[i]);
    else
      break;
  }
  script.PopBlock();
  return false;
}

// The nested instruction of an if line when it is a "break" or "continue" the code models: its (empty)
// binding, as the executor would bind it.
void BindNested(Script& script, const CompiledLine& line) {
  const BindPlan::Step& nested = line.plan.steps.back();
  nested.nested->Bind(script);
}

}  // namespace

RegisterExit RunRegisterCode(Script& script, const RegisterCode& code) {
  if (!RegisterCodeMayRun() || (code.procedure && !script.InnermostBlockIsProcedureAt(code.head)))
    return RegisterExit::kDeclined;
  StatusLog& log = script.Log();
  const bool counting = IsStepLimitSet();
  const std::size_t depth = script.BlockDepth();
  float reg[RegisterCode::kRegisters];
  const RegisterInstruction* const start = code.code.data();
  // The head line has started already, its step counted.
  const RegisterInstruction* pc = start + 1;
  std::int32_t failure = start->target;
  // A deferred binding in progress: its plan and the numbers so far, left with the script however it ends.
  const BindPlan* binding = nullptr;
  Script::DeferredNumbers numbers;
  std::size_t bound = 0;
  // The object of an element read, held from the test of its variable until its indices are read.
  Ref<Object> element;
  for (;;) {
    const RegisterInstruction& in = *pc++;
    switch (in.op) {
      case Op::kLine:
        script.SetCurrentLine(in.slot);
        log.SetLine(in.slot);
        failure = in.target;
        if (counting && !CountStep()) return RegisterExit::kStop;
        break;
      case Op::kJump:
        pc = start + in.target;
        break;
      case Op::kExit:
        script.SetCurrentLine(in.slot);
        return RegisterExit::kAfterLine;
      case Op::kPopBlock:
        script.PopBlock();
        break;

      case Op::kConstant:
        reg[in.result] = in.value;
        break;
      case Op::kLoad:
        if (!ReadNumber(script, in.slot, reg[in.result])) goto failed;
        break;
      case Op::kIncrement: {
        SymbolTable& table = script.Table();
        if (table.ResolveKind(in.slot) != SymbolKind::kNumber) {
          if (!ReadNumberOperandSlow(script, in.slot, false, reg[in.result])) goto failed;
          break;
        }
        table.AddToNumber(in.slot, in.value, reg[in.result]);
        break;
      }
      case Op::kTerm:
        if (!in.term->Evaluate(script, false, reg[in.result])) goto failed;
        break;
      case Op::kExpression:
        if (!in.expression->Evaluate(script, reg[in.result])) goto failed;
        break;
      case Op::kElementCheck: {
        Object* object = ElementObject(script, in.slot);
        if (!object) goto failed;
        element = Ref<Object>(object);
        break;
      }
      case Op::kElementRead:
        if (!ReadElement(in, reg, std::move(element), reg[in.result])) goto failed;
        break;
      case Op::kOperator:
        if (in.preload && !ReadNumber(script, in.slot, reg[in.r[1]])) goto failed;
        if (!ApplyOperator(*in.operation, reg[in.result], in.immediate ? in.value : reg[in.r[0]])) goto failed;
        break;
      // The commonest operators, as ApplyOperator does them.
      case Op::kAdd:
        if (in.preload && !ReadNumber(script, in.slot, reg[in.r[1]])) goto failed;
        reg[in.result] = NarrowResult(reg[in.result] + (in.immediate ? in.value : reg[in.r[0]]));
        break;
      case Op::kSubtract:
        if (in.preload && !ReadNumber(script, in.slot, reg[in.r[1]])) goto failed;
        reg[in.result] = NarrowResult(reg[in.result] - (in.immediate ? in.value : reg[in.r[0]]));
        break;
      case Op::kMultiply:
        if (in.preload && !ReadNumber(script, in.slot, reg[in.r[1]])) goto failed;
        reg[in.result] = NarrowResult(reg[in.result] * (in.immediate ? in.value : reg[in.r[0]]));
        break;
      case Op::kRemainder:
      case Op::kEqual:
      case Op::kLess:
      case Op::kGreater:
      case Op::kGreaterEqual: {
        if (in.preload && !ReadNumber(script, in.slot, reg[in.r[1]])) goto failed;
        const float b = in.immediate ? in.value : reg[in.r[0]];
        float& a = reg[in.result];
        switch (in.op) {
          case Op::kEqual:
            a = a == b ? 1.0f : 0.0f;
            break;
          case Op::kLess:
            a = a < b ? 1.0f : 0.0f;
            break;
          case Op::kGreater:
            a = a > b ? 1.0f : 0.0f;
            break;
          case Op::kGreaterEqual:
            a = a >= b ? 1.0f : 0.0f;
            break;
          default:
            ApplyOperator(*in.operation, a, b);  // the remainder never reports
            break;
        }
        break;
      }

      case Op::kAssign: {
        const float value = reg[in.result];
        script.LeaveFrame(in.slot, &value, -1, nullptr);
        script.Table().AssignNumber(in.slot, value);
        if (!LineDone(script, log)) return RegisterExit::kStop;
        break;
      }
      case Op::kAssignElement:
        WriteElement(script, in, reg);
        if (!LineDone(script, log)) return RegisterExit::kStop;
        break;
      case Op::kEvaluate: {
        const float value = reg[in.result];
        script.LeaveFrame(-1, &value, -1, nullptr);
        if (!LineDone(script, log)) return RegisterExit::kStop;
        break;
      }
      case Op::kIf:
      case Op::kElseIf:
      case Op::kElse: {
        // The frame the line leaves, then the branch; a "break" or "continue" behind "then" is the next
        // instruction, run only when the branch is taken.
        const CompiledLine& line = *in.line;
        const bool nested = in.nested;
        const BindPlan* nestedPlan = nested || in.empty ? line.plan.steps.back().nested.get() : nullptr;
        const std::int32_t nestedCommand = nested || in.empty ? line.plan.steps.back().value : -1;
        bool taken;
        if (in.op == Op::kElse) {
          script.LeaveFrame(-1, nullptr, nestedCommand, nestedPlan);
          taken = script.IsElsePending(line.indentation);
        } else {
          const float value = reg[in.result];
          script.LeaveFrame(-1, &value, nestedCommand, nestedPlan);
          taken = in.op == Op::kIf ? value != 0.0f : script.IsElsePending(line.indentation) && value != 0.0f;
          if (in.op == Op::kIf && !taken) script.SetElsePending(line.indentation, true);
        }
        if (taken) {
          if (nested) break;  // the nested instruction clears the pending level itself
          if (in.empty) nestedPlan->Bind(script);
          script.SetElsePending(line.indentation, false);
          if (!LineDone(script, log)) return RegisterExit::kStop;
          break;
        }
        if (!LineDone(script, log)) return RegisterExit::kStop;
        pc = start + in.target;
        break;
      }
      case Op::kBreak:
      case Op::kContinue: {
        // Behind "then" (the line is an if line) or a line of its own.
        const CompiledLine& line = *in.line;
        if (in.nested) {
          BindNested(script, line);
        } else {
          line.plan.Bind(script);
        }
        if (in.pops) script.PopBlock();
        if (in.nested) script.SetElsePending(line.indentation, false);
        if (!LineDone(script, log)) return RegisterExit::kStop;
        pc = start + in.target;
        break;
      }
      case Op::kWhile: {
        const float value = reg[in.result];
        script.LeaveFrame(-1, &value, -1, nullptr);
        if (value != 0.0f) {
          script.PushBlock(Script::BlockType::kLoop, in.handler, true);
          if (!LineDone(script, log)) return RegisterExit::kStop;
          break;
        }
        if (!LineDone(script, log)) return RegisterExit::kStop;
        pc = start + in.target;
        break;
      }
      case Op::kForStep:
        if (ForStep(script)) pc = start + in.target;
        break;

      case Op::kArguments:
        binding = in.plan;
        bound = 0;
        break;
      case Op::kArgument:
        numbers[bound++] = reg[in.result];
        break;
      case Op::kCall:
      case Op::kReturn: {
        // As the deferred binding and then the call or return would.
        script.LeaveNumbers(*in.plan, numbers, bound);
        binding = nullptr;
        if (in.op == Op::kReturn) {
          script.SetCurrentLine(-1);
          if (in.nested) script.SetElsePending(in.line->indentation, false);
          script.RestoreInterruptedFrames();
          return RegisterExit::kStop;  // the run of the procedure ends
        }
        script.RestoreInterruptedFrames();
        if (log.ScriptsMustStop()) return RegisterExit::kStop;
        in.call(script, *in.plan);
        if (!LineDone(script, log)) return RegisterExit::kStop;
        if (script.CurrentLine() != in.slot || script.Step() != 1 || script.BlockDepth() != depth + in.count ||
            IsBreakModeOn())
          return RegisterExit::kAfterLine;
        break;
      }
      case Op::kFailTo:
        failure = in.target;
        break;
      case Op::kNestedFailed:
        script.SetElsePending(in.line->indentation, false);
        if (!LineDone(script, log)) return RegisterExit::kStop;
        pc = start + in.target;
        break;
      case Op::kDirect:
      case Op::kGeneral:
      case Op::kForEnter: {
        // As the executor runs the line; the code goes on only when the line stayed within what it models.
        const CompiledLine& line = *in.line;
        bool run = true;
        if (in.op == Op::kDirect) {
          run = line.direct(script, line);
          script.RestoreInterruptedFrames();
          if (log.ScriptsMustStop()) return RegisterExit::kStop;
        } else {
          const Command& command = *line.handlers;
          if (command.precondition && !command.precondition()) return RegisterExit::kStop;
          if (command.argumentStep) {
            run = command.argumentStep(script);
            script.RestoreInterruptedFrames();
            if (log.ScriptsMustStop()) return RegisterExit::kStop;
          }
          if (run && command.handler) {
            command.handler(script);
            script.RestoreInterruptedFrames();
            if (log.ScriptsMustStop()) return RegisterExit::kStop;
          }
        }
        if (!run) {
          pc = start + failure;
          break;
        }
        // The line ran, or it moved to the end of its block; for a for line, with its loop opened or not.
        const std::int32_t now = script.CurrentLine();
        const std::size_t opened = in.op == Op::kForEnter && now == in.slot ? 1 : 0;
        if (script.Step() != 1 || script.BlockDepth() != depth + in.count + opened || IsBreakModeOn())
          return RegisterExit::kAfterLine;
        if (now == in.slot) break;
        if (now == line.blockEndLine) {
          pc = start + in.target;
          break;
        }
        return RegisterExit::kAfterLine;
      }
      default:
        __builtin_unreachable();  // the compiler emits only the operations above
    }
    continue;
  failed:
    // An operand could not be had: the line and its block are skipped, as after a failed binding.
    element.Reset();
    if (binding) {
      script.LeaveNumbers(*binding, numbers, bound);
      binding = nullptr;
    }
    script.RestoreInterruptedFrames();
    if (log.ScriptsMustStop()) return RegisterExit::kStop;
    pc = start + failure;
  }
}

}  // namespace vantora
