#include "script/runtime/register_code.h"

#include <cmath>
#include <iterator>
#include <span>
#include <utility>

#include "core/number.h"
#include "core/status_log.h"
#include "script/objects/arrays.h"
#include "script/runtime/conversions.h"
#include "script/runtime/operators.h"
#include "script/runtime/script.h"
#include "script/runtime/terms.h"
#include "script/statements/direct_code.h"

namespace vantora {

namespace {

using Op = RegisterOp;

// The checks the executor makes after every line: frames set aside by calls from outside come back, and a
// line that made the scripts stop ends the run.
[[gnu::always_inline]] inline bool LineDone(Script& script, StatusLog& log) {
  script.RestoreInterruptedFrames();
  return !log.ScriptsMustStop();
}

// After a call: the code goes on with its next instruction only when the run came back to the call's line,
// with the blocks the code had open there, and break mode did not start. RunStayed tests the last two, for a
// call that knows the line came back. (Each operation keeps its own copy of such a tail, and with it its own
// jump to the next operation, which the branch predictor tells apart.)
[[gnu::always_inline]] inline bool RunStayed(Script& script, std::size_t blocks) {
  return script.BlockDepth() == blocks && !IsBreakModeOn();
}
[[gnu::always_inline]] inline bool CallStayed(Script& script, const RegisterInstruction& in, std::size_t depth) {
  return script.CurrentLine() == in.slot && script.Step() == 1 && RunStayed(script, depth + in.count);
}

// A variable's number, read as an operand is. The long way gives its value back, so that an operand the caller
// keeps in a register needs no address. (Inlined by choice, not by force: a build without optimisation then
// keeps its many uses out of the loop's frame.)
struct SlowRead {
  float value;
  bool read;
};
[[gnu::noinline]] SlowRead ReadNumberSlowly(Script& script, std::int32_t slot) {
  float value = 0.0f;
  const bool read = ReadNumberOperandSlow(script, slot, false, value);
  return {value, read};
}
inline bool ReadNumber(Script& script, std::int32_t slot, float& out) {
  if (script.Table().PeekNumber(slot, out)) [[likely]]
    return true;
  const SlowRead slow = ReadNumberSlowly(script, slot);
  out = slow.value;
  return slow.read;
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

// The read of an element whose variable was tested (and its object held) before the indices were read. The
// caller's hold is handed over and lasts until the read is done.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
bool ReadElement(const RegisterInstruction& in, const float* reg, Ref<Object> object, float& out) {
  std::int32_t indices[4];
  for (std::size_t i = 0; i < in.count; ++i) indices[i] = TruncateToLow32(reg[in.r[i]]);
  if (const Array* array = object->AsArray(); array && array->PeekNumberElement(indices, in.count, out)) return true;
  return object->GetNumberElement(IndexList(indices, in.count), out);
}

// The indices are kPendingIndices, the used ones first.
[[gnu::always_inline]] inline void StoreElement(Script& script, const RegisterInstruction& in,
                                                const std::int32_t* indices, float value) {
  const std::int32_t slot = in.slot;
  const std::size_t count = in.count;
  script.LeaveElementFrame(in.line->plan, indices, value);
  const SymbolTable::Entry* entry = script.Table().Resolve(slot);
  if (entry && entry->kind == SymbolKind::kObject && entry->object) {
    // An array's own element needs no reference: writing it runs nothing.
    if (Array* array = entry->object->AsArray(); array && array->PokeNumberElement(indices, count, value)) return;
  }
  Ref<Object> object = script.Table().GetObject(slot);
  if (object) object->SetNumberElement(std::span<const std::int32_t>(indices, count), value);
}

void WriteElement(Script& script, const RegisterInstruction& in, const float* reg) {
  std::int32_t indices[Script::kPendingIndices];
  for (std::size_t i = 0; i < in.count; ++i) indices[i] = TruncateToLow32(reg[in.r[i]]);
  StoreElement(script, in, indices, reg[in.result]);
}

// The indices of kElementLoad and kStoreElement when each is had without a message: number variables, and sums that
// stay finite. False when any is not; nothing has been read then.
[[gnu::always_inline]] inline bool PeekIndices(SymbolTable& table, const RegisterIndex* index, std::size_t count,
                                               std::int32_t* out) {
  for (std::size_t i = 0; i < count; ++i, ++index) {
    float value = index->value;
    if (index->kind != RegisterIndex::Kind::kConstant) {
      if (!table.PeekNumber(index->slot, value)) return false;
      if (index->kind == RegisterIndex::Kind::kOffset) {
        value += index->value;
        if (!std::isfinite(value)) return false;
      }
    }
    out[i] = TruncateToLow32(value);
  }
  return true;
}

// The indices of kElementLoad and kStoreElement the long way, as their reads and operators would run, with their
// messages.
[[gnu::noinline]] bool ReadIndicesSlowly(Script& script, const RegisterIndex* index, std::size_t count,
                                         std::int32_t* out) {
  for (std::size_t i = 0; i < count; ++i, ++index) {
    float value = index->value;
    if (index->kind != RegisterIndex::Kind::kConstant) {
      if (!ReadNumber(script, index->slot, value)) return false;
      if (index->kind == RegisterIndex::Kind::kOffset) value = NarrowResult(value + index->value);
    }
    out[i] = TruncateToLow32(value);
  }
  return true;
}

// kElementLoad the long way, as the element check, the index reads and the element read it stands for run:
// the variable is tested and held, then each index is read (reporting as it would), then the element.
[[gnu::noinline]] bool LoadElementSlowly(Script& script, const RegisterInstruction& in, const RegisterIndex* index,
                                         float& out) {
  Object* object = ElementObject(script, in.slot);
  if (!object) return false;
  Ref<Object> held(object);
  std::int32_t indices[4];
  if (!ReadIndicesSlowly(script, index, in.count, indices)) return false;
  if (const Array* array = held->AsArray(); array && array->PeekNumberElement(indices, in.count, out)) return true;
  return held->GetNumberElement(IndexList(indices, in.count), out);
}

// The general step, for loops of several variables.
[[gnu::noinline]] bool StepLoopVariables(Script& script) {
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

// Most loops have one variable: its step is the general one's with nothing to go back to.
[[gnu::always_inline]] inline bool StepLoop(Script& script) {
  const Script::BlockFrame& loop = script.InnermostBlockFrame();
  if (!loop.single) return StepLoopVariables(script);
  float value;
  if (script.Table().AddToNumber(loop.variable, loop.step, value) && IsBetweenReal(loop.start, value, loop.finish)) {
    script.RestartBlockTransform();
    return true;
  }
  script.PopBlock();
  return false;
}

}  // namespace

bool StepForLoop(Script& script) { return StepLoop(script); }

// Labels as values are a GNU extension, which both compilers of the program have.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
namespace {

// Where a failure of the instruction goes: the target of the nearest line start or kFailTo before it, which is
// the last that ran, since a line's code runs straight on; the first instruction's for one before any.
std::int32_t FailureTarget(const RegisterInstruction* start, const RegisterInstruction* in) {
  while (in > start && in->op != Op::kLine && in->op != Op::kFailTo) --in;
  return in->target;
}

// Runs the code from the instruction `from`, whose line has started already, its step counted.
// Never inlined or cloned: the instructions keep the addresses of its operations' code from run to run.
[[gnu::noinline]] RegisterExit RunCode(Script& script, const RegisterCode& code, std::int32_t from) {
  StatusLog& log = script.Log();
  const bool counting = IsStepLimitSet();
  const std::size_t depth = script.BlockDepth();
  // The registers, and after them the numbers of a deferred binding in progress, which are left with the
  // script however it ends.
  float reg[RegisterCode::kRegisters + RegisterCode::kNumbers];
  const float* const numbers = reg + RegisterCode::kRegisters;
  const RegisterInstruction* const start = code.code.data();
  const RegisterInstruction* pc = start + from;
  // The object argument of the deferred binding, held as a frame would hold it, and its place among the arguments.
  Ref<Object> argument;
  std::size_t argumentAt = 0;
  // The object of an element read, held from the test of its variable until its indices are read.
  Ref<Object> element;
  // The operand an operator read itself: one variable for all of them, so that a build that keeps every
  // variable in memory gives the loop no bigger a frame for each.
  float operand;
  // Threaded dispatch: every operation jumps straight to the next one's code.
  // clang-format off
#define OPERATOR_FORMS(name) \
  &&op_k##name, &&op_k##name##Constant, &&op_k##name##AfterRead, &&op_k##name##ConstantAfterRead, \
  &&op_k##name##AfterReadRight,
  static const void* const kOperations[] = {
      &&op_kLine, &&op_kJump, &&op_kExit, &&op_kEnd, &&op_kPopBlock,
      &&op_kConstant, &&op_kLoad, &&op_kIncrement, &&op_kTerm, &&op_kExpression,
      &&op_kElementCheck, &&op_kElementRead, &&op_kElementLoad,
      &&op_kOperator, VANTORA_REGISTER_OPERATORS(OPERATOR_FORMS)
      &&op_kAssign, &&op_kAssignElement, &&op_kStoreElement, &&op_kSetProperty,
      &&op_kIf, &&op_kElseIf, &&op_kElse, &&op_kEvaluate, &&op_kWhile, &&op_kForEnter, &&op_kForStep,
      &&op_kBreak, &&op_kContinue,
      &&op_kObjectArgument,
      &&op_kCall, &&op_kCallObject, &&op_kReturn, &&op_kFailTo, &&op_kNestedFailed,
      &&op_kDirect, &&op_kGeneral};
  // clang-format on
#undef OPERATOR_FORMS
  static_assert(std::size(kOperations) == static_cast<std::size_t>(Op::kGeneral) + 1);
  if (!code.dispatchSet) [[unlikely]] {
    for (const RegisterInstruction& in : code.code) in.dispatch = kOperations[static_cast<std::size_t>(in.op)];
    code.dispatchSet = true;
  }
  const RegisterInstruction* ip;
#define NEXT             \
  do {                   \
    ip = pc++;           \
    goto * ip->dispatch; \
  } while (false)
  NEXT;
  {
  op_kLine:
    script.SetCurrentLine(ip->slot);
    log.SetLine(ip->slot);
    if (counting && !CountStep()) return RegisterExit::kStop;
    NEXT;
  op_kJump:  // the end of a while loop's body
    ServeDisplayWhenDue();
    pc = start + ip->target;
    NEXT;
  op_kExit:
    script.SetCurrentLine(ip->slot);
    return RegisterExit::kAfterLine;
  op_kEnd:
    // When the procedure's own block is the innermost, it is the one that ends here, and the run with it.
    script.SetCurrentLine(ip->slot);
    if (script.BlockDepth() != depth || !script.InnermostBlockIsProcedureAt(code.head)) return RegisterExit::kAfterLine;
    script.EndBlock();
    return RegisterExit::kStop;
  op_kPopBlock:
    script.PopBlock();
    NEXT;

  op_kConstant:
    reg[ip->result] = ip->value;
    NEXT;
  op_kLoad:
    if (!ReadNumber(script, ip->slot, reg[ip->result])) goto failed;
    NEXT;
  op_kIncrement : {
    SymbolTable& table = script.Table();
    if (float now; !table.PeekNumber(ip->slot, now) && table.ResolveKind(ip->slot) != SymbolKind::kNumber) {
      if (!ReadNumberOperandSlow(script, ip->slot, false, reg[ip->result])) goto failed;
      NEXT;
    }
    table.AddToNumber(ip->slot, ip->value, reg[ip->result]);
    NEXT;
  }
  op_kTerm:
    if (!ip->term->Evaluate(script, false, reg[ip->result])) goto failed;
    NEXT;
  op_kExpression:
    if (!ip->expression->Evaluate(script, reg[ip->result])) goto failed;
    NEXT;
  op_kElementCheck : {
    Object* object = ElementObject(script, ip->slot);
    if (!object) goto failed;
    element = Ref<Object>(object);
    NEXT;
  }
  op_kElementRead:
    if (!ReadElement(*ip, reg, std::exchange(element, {}), reg[ip->result])) goto failed;
    NEXT;
  op_kElementLoad : {
    // An array held by the variable and indices that read without a message: the element directly.
    SymbolTable& table = script.Table();
    const RegisterIndex* const index = code.indices.data() + ip->target;
    if (const SymbolTable::Entry* entry = table.Resolve(ip->slot);
        entry && entry->kind == SymbolKind::kObject && entry->object) [[likely]] {
      std::int32_t indices[4];
      if (const Array* array = entry->object->AsArray(); array && PeekIndices(table, index, ip->count, indices) &&
                                                         array->PeekNumberElement(indices, ip->count, reg[ip->result]))
        NEXT;
    }
    if (!LoadElementSlowly(script, *ip, index, reg[ip->result])) goto failed;
    NEXT;
  }
  op_kOperator:
    if (ip->preload && !ReadNumber(script, ip->slot, reg[ip->r[1]])) goto failed;
    if (!ApplyOperator(*ip->operation, reg[ip->result], ip->immediate ? ip->value : reg[ip->r[0]])) goto failed;
    NEXT;
    // The commonest operators, as ApplyOperator does them, in their five forms.
#define OPERATOR(name, apply)                                \
  op_k##name : {                                             \
    float& a = reg[ip->result];                              \
    const float b = reg[ip->r[0]];                           \
    apply;                                                   \
    NEXT;                                                    \
  }                                                          \
  op_k##name##Constant : {                                   \
    float& a = reg[ip->result];                              \
    const float b = ip->value;                               \
    apply;                                                   \
    NEXT;                                                    \
  }                                                          \
  op_k##name##AfterRead : {                                  \
    if (!ReadNumber(script, ip->slot, operand)) goto failed; \
    float& a = operand;                                      \
    const float b = reg[ip->r[0]];                           \
    apply;                                                   \
    reg[ip->result] = a;                                     \
    NEXT;                                                    \
  }                                                          \
  op_k##name##ConstantAfterRead : {                          \
    if (!ReadNumber(script, ip->slot, operand)) goto failed; \
    float& a = operand;                                      \
    const float b = ip->value;                               \
    apply;                                                   \
    reg[ip->result] = a;                                     \
    NEXT;                                                    \
  }                                                          \
  op_k##name##AfterReadRight : {                             \
    if (!ReadNumber(script, ip->slot, operand)) goto failed; \
    float& a = reg[ip->result];                              \
    const float b = operand;                                 \
    apply;                                                   \
    NEXT;                                                    \
  }
    OPERATOR(Add, a = NarrowResult(a + b))
    OPERATOR(Subtract, a = NarrowResult(a - b))
    OPERATOR(Multiply, a = NarrowResult(a * b))
    OPERATOR(Remainder, a = operators::Remainder(a, b))  // never reports
    OPERATOR(Equal, a = a == b ? 1.0f : 0.0f)
    OPERATOR(Less, a = a < b ? 1.0f : 0.0f)
    OPERATOR(Greater, a = a > b ? 1.0f : 0.0f)
    OPERATOR(GreaterEqual, a = a >= b ? 1.0f : 0.0f)
    OPERATOR(LessEqual, a = a <= b ? 1.0f : 0.0f)
    OPERATOR(NotEqual, a = a != b ? 1.0f : 0.0f)
#undef OPERATOR

  op_kAssign : {
    const float value = reg[ip->result];
    script.LeaveFrame(ip->line->plan, value);
    script.Table().AssignNumber(ip->slot, value);
    if (!LineDone(script, log)) return RegisterExit::kStop;
    NEXT;
  }
  op_kAssignElement:
    WriteElement(script, *ip, reg);
    if (!LineDone(script, log)) return RegisterExit::kStop;
    NEXT;
  op_kStoreElement : {
    std::int32_t indices[Script::kPendingIndices];
    const RegisterIndex* const index = code.indices.data() + ip->target;
    if (!PeekIndices(script.Table(), index, ip->count, indices) &&
        !ReadIndicesSlowly(script, index, ip->count, indices))
      goto failed;
    StoreElement(script, *ip, indices, ip->value);
    if (!LineDone(script, log)) return RegisterExit::kStop;
    NEXT;
  }
  op_kSetProperty : {
    const float value = reg[ip->result];
    script.LeaveFrame(ip->line->plan, value);
    SetPropertyNumber(script, ip->slot, ip->target, value);
    if (!LineDone(script, log)) return RegisterExit::kStop;
    NEXT;
  }
  op_kEvaluate : {
    script.LeaveFrame(ip->line->plan, reg[ip->result]);
    if (!LineDone(script, log)) return RegisterExit::kStop;
    NEXT;
  }
  // The frame an if, else if or else line leaves, then its branch; a "break" or "continue" behind "then" is
  // the next instruction, run only when the branch is taken.
  op_kIf : {
    const float value = reg[ip->result];
    script.LeaveFrame(ip->line->plan, value);
    if (value != 0.0f) goto branch_taken;
    script.SetElsePending(ip->line->indentation, true);
    goto branch_not_taken;
  }
  op_kElseIf : {
    const float value = reg[ip->result];
    script.LeaveFrame(ip->line->plan, value);
    if (script.IsElsePending(ip->line->indentation) && value != 0.0f) goto branch_taken;
    goto branch_not_taken;
  }
  op_kElse:
    script.LeaveFrame(ip->line->plan);
    if (script.IsElsePending(ip->line->indentation)) goto branch_taken;
    goto branch_not_taken;
  branch_taken:
    if (ip->nested) NEXT;  // the nested instruction clears the pending level itself
    if (ip->empty) ip->line->plan.steps.back().nested->Bind(script);
    script.SetElsePending(ip->line->indentation, false);
    if (!LineDone(script, log)) return RegisterExit::kStop;
    NEXT;
  branch_not_taken:
    if (!LineDone(script, log)) return RegisterExit::kStop;
    pc = start + ip->target;
    NEXT;
  op_kBreak:
  op_kContinue : {
    // Behind "then" (the line is an if line) or a line of its own.
    const CompiledLine& line = *ip->line;
    (ip->nested ? *line.plan.steps.back().nested : line.plan).Bind(script);
    if (ip->pops) script.PopBlock();
    if (ip->nested) script.SetElsePending(line.indentation, false);
    if (!LineDone(script, log)) return RegisterExit::kStop;
    ServeDisplayWhenDue();  // a continue may go round a while loop without its end
    pc = start + ip->target;
    NEXT;
  }
  op_kWhile : {
    const float value = reg[ip->result];
    script.LeaveFrame(ip->line->plan, value);
    if (value != 0.0f) {
      script.PushWhileBlock(ip->slot, ip->line->blockEndLine, ip->handler);
      if (!LineDone(script, log)) return RegisterExit::kStop;
      NEXT;
    }
    if (!LineDone(script, log)) return RegisterExit::kStop;
    pc = start + ip->target;
    NEXT;
  }
  op_kForStep:
    ServeDisplayWhenDue();
    if (StepLoop(script)) pc = start + ip->target;
    NEXT;

  op_kObjectArgument:
    argument = ip->object->Evaluate(script);
    if (!argument) goto failed;
    argumentAt = ip->bound;
    reg[RegisterCode::kRegisters + ip->bound] = 0.0f;
    NEXT;
  op_kCall : {
    const BindPlan& plan = *ip->plan;
    script.RestoreInterruptedFrames();
    if (log.ScriptsMustStop()) {
      script.LeaveNumbers(plan, numbers, ip->bound);
      return RegisterExit::kStop;
    }
    // A procedure of register code is entered with its numbers, which leave no frame of their own: its entry
    // replaces it at once. Any other call leaves them, as the deferred binding does, and then runs. The run
    // context such an entry opens gives the line and its step back when it closes, and assigning the results
    // the common way runs nothing, so then only the blocks and break mode are left to test.
    Script::RunContext context;
    RegisterExit exit;
    if (const RegisterCode* const callee =
            script.EnterRegisterProcedure(ip->target, numbers, ip->bound, context, exit)) {
      script.LeaveRegisterProcedure(context,
                                    exit == RegisterExit::kDeclined ? RunCode(script, *callee, callee->body) : exit);
      if (AssignReturnedNumbers(script, plan)) {
        if (!LineDone(script, log)) return RegisterExit::kStop;
        if (!RunStayed(script, depth + ip->count)) return RegisterExit::kAfterLine;
        NEXT;
      }
      AssignCallResults(script, plan);
    } else {
      script.LeaveNumbers(plan, numbers, ip->bound);
      RunDeferredCall(script, plan);
    }
    if (!LineDone(script, log)) return RegisterExit::kStop;
    if (!CallStayed(script, *ip, depth)) return RegisterExit::kAfterLine;
    NEXT;
  }
  op_kCallObject : {
    const BindPlan& plan = *ip->plan;
    script.RestoreInterruptedFrames();
    if (log.ScriptsMustStop()) {
      script.LeaveNumbers(plan, numbers, ip->bound, argument.Get(), argumentAt);
      argument.Reset();
      return RegisterExit::kStop;
    }
    Script::RunContext context;
    RegisterExit exit;
    if (const RegisterCode* const callee =
            script.EnterRegisterProcedure(ip->target, numbers, ip->bound, context, exit, &argument, argumentAt)) {
      script.LeaveRegisterProcedure(context,
                                    exit == RegisterExit::kDeclined ? RunCode(script, *callee, callee->body) : exit);
      if (AssignReturnedNumbers(script, plan)) {
        if (!LineDone(script, log)) return RegisterExit::kStop;
        if (!RunStayed(script, depth + ip->count)) return RegisterExit::kAfterLine;
        NEXT;
      }
      AssignCallResults(script, plan);
    } else {
      script.LeaveNumbers(plan, numbers, ip->bound, argument.Get(), argumentAt);
      argument.Reset();
      RunDeferredCall(script, plan);
    }
    if (!LineDone(script, log)) return RegisterExit::kStop;
    if (!CallStayed(script, *ip, depth)) return RegisterExit::kAfterLine;
    NEXT;
  }
  op_kReturn : {
    // As the deferred binding and then the return would.
    script.LeaveNumbers(*ip->plan, numbers, ip->bound);
    script.SetCurrentLine(-1);
    if (ip->nested) script.SetElsePending(ip->line->indentation, false);
    script.RestoreInterruptedFrames();
    return RegisterExit::kStop;  // the run of the procedure ends
  }
  op_kFailTo:  // only marks where a failure goes
    NEXT;
  op_kNestedFailed:
    script.SetElsePending(ip->line->indentation, false);
    if (!LineDone(script, log)) return RegisterExit::kStop;
    pc = start + ip->target;
    NEXT;
  op_kDirect:
  op_kGeneral:
  op_kForEnter : {
    // As the executor runs the line; the code goes on only when the line stayed within what it models.
    const CompiledLine& line = *ip->line;
    bool run = true;
    if (ip->op == Op::kDirect) {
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
      pc = start + FailureTarget(start, ip);
      NEXT;
    }
    // The line ran, or it moved to the end of its block; for a for line, with its loop opened or not.
    const std::int32_t now = script.CurrentLine();
    const std::size_t opened = ip->op == Op::kForEnter && now == ip->slot ? 1 : 0;
    if (script.Step() != 1 || script.BlockDepth() != depth + ip->count + opened || IsBreakModeOn())
      return RegisterExit::kAfterLine;
    if (now == ip->slot) NEXT;
    if (now == line.blockEndLine) {
      pc = start + ip->target;
      NEXT;
    }
    return RegisterExit::kAfterLine;
  }
  }
failed:
  // An operand could not be had: the line and its block are skipped, as after a failed binding.
  element.Reset();
  if (ip->plan) script.LeaveNumbers(*ip->plan, numbers, ip->bound, argument.Get(), argumentAt);
  argument.Reset();
  script.RestoreInterruptedFrames();
  if (log.ScriptsMustStop()) return RegisterExit::kStop;
  pc = start + FailureTarget(start, ip);
  NEXT;
#undef NEXT
}
#pragma GCC diagnostic pop

}  // namespace

RegisterExit RunRegisterCode(Script& script, const RegisterCode& code, bool entered) {
  if (!entered && (!RegisterCodeMayRun() || (code.procedure && !script.InnermostBlockIsProcedureAt(code.head))))
    return RegisterExit::kDeclined;
  return RunCode(script, code, 1);
}

}  // namespace vantora
