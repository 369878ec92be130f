// Register code: a loop, or a procedure body, whose lines all belong to a common subset is compiled once
// into one flat list of instructions on float registers and variable slots, run by a tight loop instead of
// line by line. It does what the line-by-line executor would, in the same order: the same reads, operators,
// rounding and messages, the frame each line leaves, the pending else levels, and the same blocks on the
// script's block stack, so that at the start or end of any line it can hand the run back to the executor.
// Slots are looked up in whatever table the script has installed when the instruction runs; nothing is kept
// in a register from one line to the next.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "script/runtime/expressions.h"

namespace vantora {

class Script;
struct CompiledLine;

enum class RegisterOp : std::uint8_t {
  // Line boundaries and jumps.
  kLine,  // a line starts: the current line, the message line, one counted step; target: where a failure goes
  kJump,
  kExit,      // hands the run back after the line `slot` ran (its block ends, then the next line)
  kEnd,       // a procedure's body ends on its end line `slot`: its block ends, and with it the run
  kPopBlock,  // the innermost block ends
  // Operands and operators of number expressions.
  kConstant,
  kLoad,
  kIncrement,  // value: +1 or -1
  kTerm,
  kExpression,    // a whole number expression the flat form does not take
  kElementCheck,  // the variable of an element read holds an object (reported before its indices are read)
  kElementRead,
  kElementLoad,  // an element read whose indices are constants, variables or a variable and a constant
  kOperator,
// The commonest operators have an instruction each, in five forms (RegisterOperatorForm), so that running one
// tests nothing about its operands.
#define VANTORA_REGISTER_OPERATORS(X) \
  X(Add) X(Subtract) X(Multiply) X(Remainder) X(Equal) X(Less) X(Greater) X(GreaterEqual) X(LessEqual) X(NotEqual)
#define VANTORA_OPERATOR_FORMS(name) \
  k##name, k##name##Constant, k##name##AfterRead, k##name##ConstantAfterRead, k##name##AfterReadRight,
  VANTORA_REGISTER_OPERATORS(VANTORA_OPERATOR_FORMS)
#undef VANTORA_OPERATOR_FORMS
  // Statements of the subset.
  kAssign,
  kAssignElement,
  kStoreElement,  // a constant assigned to an element whose indices kElementLoad could read
  kSetProperty,   // a number assigned to the property word `target` of the object in variable `slot`
  kIf,
  kElseIf,
  kElse,
  kEvaluate,
  kWhile,
  kForEnter,
  kForStep,
  kBreak,
  kContinue,
  // A deferred binding (of a call or return) computes its numbers straight into the registers past
  // kRegisters, each at its place `bound`; this reads its object argument, a plain variable.
  kObjectArgument,
  kCall,
  kCallObject,  // a kCall whose binding has an object argument
  kReturn,
  kFailTo,        // a failure from here on goes to target
  kNestedFailed,  // the binding of the instruction behind "then" failed: the branch was still taken
  // Any other line, the way the executor runs it.
  kDirect,
  kGeneral,
};

// The form of one of those operators: its right operand is register r[0], or the constant `value`; and it
// first reads variable `slot`, as a kLoad would, as its left operand (result) or its right one (r[0]), or not.
// The value read is used as it is, and not stored: an operand's register is read by its operator only.
enum class OperandRead : std::uint8_t { kNone, kLeft, kRight };
constexpr RegisterOp RegisterOperatorForm(RegisterOp op, bool constant, OperandRead read) {
  const int form = read == OperandRead::kRight ? 4 : (constant ? 1 : 0) + (read == OperandRead::kLeft ? 2 : 0);
  return static_cast<RegisterOp>(static_cast<int>(op) + form);
}
static_assert(RegisterOperatorForm(RegisterOp::kAdd, true, OperandRead::kNone) == RegisterOp::kAddConstant &&
              RegisterOperatorForm(RegisterOp::kAdd, false, OperandRead::kLeft) == RegisterOp::kAddAfterRead &&
              RegisterOperatorForm(RegisterOp::kAdd, true, OperandRead::kLeft) == RegisterOp::kAddConstantAfterRead &&
              RegisterOperatorForm(RegisterOp::kAdd, false, OperandRead::kRight) == RegisterOp::kAddAfterReadRight);

struct RegisterInstruction {
  // Where the loop that runs the code has the operation's own code: set when the code first runs, so that
  // going on to the next instruction is one load and a jump. First, beside the fields every operation reads.
  mutable const void* dispatch = nullptr;
  RegisterOp op = RegisterOp::kJump;
  std::uint8_t count = 0;  // element indices; kDirect, kGeneral, kCall: the loops of the code open at the line
  bool immediate = false;  // kOperator: its right operand is `value` (the commonest operators carry it in their form)
  // kIf, kElseIf, kElse: a break, continue or return behind "then" follows; kBreak, kReturn...: it is one.
  bool nested = false;
  bool pops = false;     // kBreak: leaves a loop, whose block ends
  bool preload = false;  // kOperator: first reads variable `slot` into register r[1], as a kLoad would (likewise)
  bool empty = false;    // kIf, kElseIf, kElse: behind "then" stands an instruction that only binds nothing
  // In a deferred binding: how many of its numbers come before this instruction's; kCall, kCallObject,
  // kReturn: all of them.
  std::uint8_t bound = 0;
  std::int32_t slot = 0;  // a variable; the line of kLine, kExit and the statements
  // A jump; kLine: where a failure goes; kIf, kElseIf, kElse, kWhile: where the false branch goes;
  // kForStep: the next pass; kBreak, kContinue: the end of the loop; kDirect, kGeneral: the end of the block;
  // kElementLoad, kStoreElement: the first of its indices in RegisterCode::indices; kSetProperty: the word;
  // kCall, kCallObject: the slot of the procedure.
  std::int32_t target = 0;
  std::array<std::uint16_t, 4> r{};  // registers: operands, indices
  std::uint16_t result = 0;
  float value = 0.0f;
  const NumberExpr* expression = nullptr;
  const Term* term = nullptr;
  const ObjectTerm* object = nullptr;  // kObjectArgument
  const NumberExpr::Op* operation = nullptr;
  const CompiledLine* line = nullptr;
  void (*handler)(Script&) = nullptr;  // kWhile: the end handler of the loop's block
  // kCall, kCallObject, kReturn and the instructions of their numbers: the deferred binding.
  const BindPlan* plan = nullptr;
};
static_assert(sizeof(RegisterInstruction) == 96, "an instruction is a cache line and a half");

// An index of kElementLoad and kStoreElement: a constant, a variable, or a variable plus or minus a constant (`value`,
// its sign taken), each read and rounded as the expression would be.
struct RegisterIndex {
  enum class Kind : std::uint8_t { kConstant, kVariable, kOffset };
  Kind kind = Kind::kConstant;
  std::int32_t slot = 0;
  float value = 0.0f;
};

struct RegisterCode {
  // The registers of the expressions; the numbers of a deferred binding follow them.
  static constexpr std::size_t kRegisters = 48;
  static constexpr std::size_t kNumbers = BindPlan::kDeferredNumbers;
  std::vector<RegisterInstruction> code;
  std::vector<RegisterIndex> indices;
  std::int32_t head = 0;   // the loop or definition line the code starts at
  bool procedure = false;  // the body of a procedure: run only when its own block is the innermost
  std::int32_t body = 1;   // the first instruction after the head line's own
  // A procedure whose definition line names its parameters, local or not: their number, which a call of as
  // many numbers can assign itself and start at the body; -1 for other code.
  std::int32_t parameters = -1;
  // Their variables' slots, for a procedure whose parameters a call of numbers can give.
  std::array<std::int32_t, kNumbers> parameterSlots{};
  bool local = false;
  mutable bool dispatchSet = false;  // every instruction's `dispatch` is set
};

// How the run goes on after register code.
enum class RegisterExit : std::uint8_t {
  kDeclined,   // nothing ran: the head line runs the usual way
  kStop,       // the run ends, as after a line that made the scripts stop
  kAfterLine,  // the current line has run: the blocks ending there end, then the next line by the step
};

// A caller that knows the code may run (RegisterCodeMayRun) and that its procedure's block is the innermost
// says so with `entered`.
RegisterExit RunRegisterCode(Script& script, const RegisterCode& code, bool entered = false);

// One step of a for loop's variables, the last varying fastest. False, with the loop's block popped, once the
// first has passed its finish.
bool StepForLoop(Script& script);

}  // namespace vantora
