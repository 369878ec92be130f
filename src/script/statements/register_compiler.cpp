// Compiles loops and procedure bodies into register code (runtime/register_code.h). A block is compiled
// when every line in it is one the code can run: the lines it models get instructions of their own, any
// other line runs through its direct code or its handler, and statements that open blocks of their own
// kinds (switch, list loops, definitions) keep the block out. Only the outermost such block is compiled,
// so every line is compiled at most once.
#include <algorithm>
#include <vector>

#include "script/runtime/script.h"
#include "script/runtime/terms.h"
#include "script/statements/direct_code.h"
#include "script/statements/statements.h"

namespace vantora {

namespace {

using Op = RegisterOp;
using Instruction = RegisterInstruction;

bool IsFor(const CompiledLine& line) {
  return line.handlers->handler == CmdFor && !line.direct && line.handlers->argumentStep == EvaluateArgumentsStep &&
         !line.handlers->precondition;
}

bool IsWhile(const CompiledLine& line) { return line.direct == DirectWhile; }

bool IsDefinition(const CompiledLine& line) {
  return line.handlers->handler == CmdProcedureEntry || line.handlers->handler == CmdLocalProcedureEntry;
}

bool HasBody(const CompiledLine& line, std::int32_t at) { return line.blockEndLine > at; }

// A line the code can hold inside a block.
bool CanHold(const CompiledLine& line, std::int32_t at) {
  const Command& command = *line.handlers;
  if (command.compileStep) return false;
  const Handler handler = command.handler;
  if (handler == CmdSwitchNumber || handler == CmdSwitchString || handler == CmdListLoop) return false;
  if (handler == CmdFor) return IsFor(line) && HasBody(line, at);
  if (handler == CmdWhile) return IsWhile(line) && HasBody(line, at);
  return true;
}

// A "break" or "continue" that binds nothing, as a line or behind "then".
bool IsLoopExit(const LanguageTables& language, std::int32_t command, const BindPlan* plan) {
  const Command& c = language.CommandAt(command);
  return (c.handler == CmdBreak || c.handler == CmdContinue) && !c.precondition &&
         c.argumentStep == EvaluateArgumentsStep && (!plan || plan->steps.empty());
}

class RegionCompiler {
 public:
  RegionCompiler(const LanguageTables& language, const std::vector<CompiledLine>& lines, std::int32_t head,
                 std::int32_t end, RegisterCode& out)
      : language_(language), lines_(lines), head_(head), end_(end), out_(out) {
    const auto size = static_cast<std::size_t>(end - head + 1);
    start_.assign(size, 0);
    chain_.resize(size);
  }

  void Compile() {
    out_.head = head_;
    const CompiledLine& head = lines_[static_cast<std::size_t>(head_)];
    out_.procedure = IsDefinition(head);
    if (head.direct == DirectProcedureEntry || head.direct == DirectLocalProcedureEntry) {
      out_.parameters = static_cast<std::int32_t>(head.plan.steps.size()) - 1;
      for (std::size_t i = 0; i < out_.parameterSlots.size() && i + 1 < head.plan.steps.size(); ++i)
        out_.parameterSlots[i] = head.plan.steps[i + 1].variable.slot;
    }
    out_.local = head.direct == DirectLocalProcedureEntry;
    for (std::int32_t at = head_; at <= end_; ++at) {
      CompileLine(at);
      if (at == head_) out_.body = Here();
    }
    for (const Patch& patch : patches_) out_.code[patch.at].target = Resolve(patch.label, patch.value, patch.from);
  }

  // False when a line needs more registers than the code has; the whole block then runs the usual way.
  bool Ok() const { return ok_; }

 private:
  enum class Label { kStart, kChain, kAfterLoop, kLoopEnd, kExit };
  struct Patch {
    std::size_t at;
    Label label;
    std::int32_t value;
    std::int32_t from;  // kChain: the line the jump leaves from
  };
  // The end of a line: the loops that end there, innermost first, each with where its end handler stands.
  struct Chain {
    std::vector<std::pair<std::int32_t, std::int32_t>> loops;  // head line, position
    std::int32_t tail = 0;
  };
  struct Loop {
    std::int32_t head, end;
    bool isWhile;
    std::int32_t index;
    std::int32_t element = 0, after = 0;
  };

  const CompiledLine& Line(std::int32_t at) const { return lines_[static_cast<std::size_t>(at)]; }
  std::int32_t Here() const { return static_cast<std::int32_t>(out_.code.size()); }

  void Emit(Instruction in) { out_.code.push_back(in); }
  void Emit(Instruction in, Label label, std::int32_t value) {
    patches_.push_back({out_.code.size(), label, value, currentLine_});
    out_.code.push_back(in);
  }

  std::int32_t Resolve(Label label, std::int32_t value, std::int32_t from) const {
    switch (label) {
      case Label::kStart:
        return value > end_ ? exit_ : start_[static_cast<std::size_t>(value - head_)];
      case Label::kChain: {
        // Only the loops open at the line jumped from end: those that begin inside its block are not.
        // The loops stand innermost first, so their heads fall.
        const Chain& chain = chain_[static_cast<std::size_t>(value - head_)];
        const auto open = std::partition_point(chain.loops.begin(), chain.loops.end(),
                                               [from](const auto& loop) { return loop.first >= from; });
        return open == chain.loops.end() ? chain.tail : open->second;
      }
      case Label::kAfterLoop:
        return loops_[static_cast<std::size_t>(value)].after;
      case Label::kLoopEnd:
        return loops_[static_cast<std::size_t>(value)].element;
      case Label::kExit:
        return exit_;
    }
    return 0;
  }

  // The last instruction when it is a plain read of a variable in the current line, which the instruction after
  // it can make itself (and then takes it back).
  const Instruction* LastRead() const {
    if (out_.code.empty() || Here() <= lineStart_) return nullptr;
    const Instruction& last = out_.code.back();
    return last.op == Op::kLoad ? &last : nullptr;
  }

  std::uint16_t Allocate(std::size_t count) {
    if (next_ + count > RegisterCode::kRegisters) {
      ok_ = false;
      return 0;
    }
    const auto first = static_cast<std::uint16_t>(next_);
    next_ += count;
    return first;
  }

  // An element read whose indices read no term: its reads can be flat.
  static const VariableTerm* FlatElement(const Term* term) {
    const auto* variable = dynamic_cast<const VariableTerm*>(term);
    if (!variable || variable->suffix != VariableTerm::Suffix::kElement || variable->arguments.size() > 4 ||
        variable->arguments.empty())
      return nullptr;
    for (const NumberExpr& index : variable->arguments)
      for (const NumberExpr::Load& load : index.loads)
        if (load.kind == NumberExpr::LoadKind::kTerm) return nullptr;
    return variable;
  }

  // The index of an element read that kElementLoad reads itself: a constant, a variable, or a variable
  // plus or minus a constant.
  static bool IsDirectIndex(const NumberExpr& index) {
    using Shape = NumberExpr::Shape;
    if (index.shape == Shape::kConstant || index.shape == Shape::kVariable) return true;
    return index.shape == Shape::kVariableConstant &&
           (index.ops[0].code == OpCode::kAdd || index.ops[0].code == OpCode::kSubtract);
  }
  static bool DirectIndices(const VariableTerm& element) {
    return std::all_of(element.arguments.begin(), element.arguments.end(), IsDirectIndex);
  }
  static RegisterIndex DirectIndex(const NumberExpr& index) {
    const NumberExpr::Load& load = index.loads[0];
    switch (index.shape) {
      case NumberExpr::Shape::kConstant:
        return {.kind = RegisterIndex::Kind::kConstant, .value = load.value};
      case NumberExpr::Shape::kVariable:
        return {.kind = RegisterIndex::Kind::kVariable, .slot = load.slot};
      default: {
        const NumberExpr::Op& op = index.ops[0];
        return {.kind = RegisterIndex::Kind::kOffset,
                .slot = load.slot,
                .value = op.code == OpCode::kSubtract ? -op.value : op.value};
      }
    }
  }

  // Emits the expression: its operands left to right, then its operators, as the evaluator runs it. Gives
  // the register of the result, which is `into` when one is given.
  std::uint16_t Number(const NumberExpr& expression, int into = -1) {
    const auto& loads = expression.loads;
    if (loads.empty() || loads.size() > NumberExpr::kInlineRegisters ||
        next_ + loads.size() > RegisterCode::kRegisters) {
      const std::uint16_t r = into >= 0 ? static_cast<std::uint16_t>(into) : Allocate(1);
      if (loads.empty())
        Emit({.op = Op::kConstant, .result = r});
      else
        Emit({.op = Op::kExpression, .result = r, .expression = &expression});
      return r;
    }
    // The register of each operand; the result's is the one the operators leave it in.
    const std::uint16_t base = Allocate(loads.size());
    const auto reg = [&](std::size_t i) {
      return static_cast<std::uint16_t>(into >= 0 && i == expression.result ? into : base + i);
    };
    for (const auto& [at, value] : expression.constants) Emit({.op = Op::kConstant, .result = reg(at), .value = value});
    for (const std::uint16_t i : expression.reads) {
      const NumberExpr::Load& load = loads[i];
      const std::uint16_t r = reg(i);
      switch (load.kind) {
        case NumberExpr::LoadKind::kConstant:
          break;
        case NumberExpr::LoadKind::kVariable:
          Emit({.op = Op::kLoad, .slot = load.slot, .result = r});
          break;
        case NumberExpr::LoadKind::kIncrement:
        case NumberExpr::LoadKind::kDecrement:
          Emit({.op = Op::kIncrement,
                .slot = load.slot,
                .result = r,
                .value = load.kind == NumberExpr::LoadKind::kIncrement ? 1.0f : -1.0f});
          break;
        case NumberExpr::LoadKind::kTerm:
          if (const VariableTerm* element = FlatElement(load.term.get()); element && DirectIndices(*element)) {
            Instruction read{.op = Op::kElementLoad, .slot = element->slot, .result = r};
            read.count = static_cast<std::uint8_t>(element->arguments.size());
            read.target = static_cast<std::int32_t>(out_.indices.size());
            for (const NumberExpr& index : element->arguments) out_.indices.push_back(DirectIndex(index));
            Emit(read);
          } else if (element) {
            // The variable is tested before its indices are read, as the term does.
            Emit({.op = Op::kElementCheck, .slot = element->slot});
            Instruction read{.op = Op::kElementRead, .slot = element->slot, .result = r};
            read.count = static_cast<std::uint8_t>(element->arguments.size());
            for (std::size_t k = 0; k < element->arguments.size(); ++k) read.r[k] = Number(element->arguments[k]);
            Emit(read);
          } else {
            Emit({.op = Op::kTerm, .result = r, .term = load.term.get()});
          }
          break;
      }
    }
    for (const NumberExpr::Op& op : expression.ops) {
      Instruction in{.op = Op::kOperator, .result = reg(op.a), .operation = &op};
      switch (op.code) {
        case OpCode::kNegate:
        case OpCode::kNot:
        case OpCode::kFunction:
          in.immediate = true;  // one operand
          break;
        default:
          in.immediate = op.immediate;
          in.value = op.value;
          in.r[0] = reg(op.b);
          break;
      }
      switch (op.code) {
#define OPERATOR(name)   \
  case OpCode::k##name:  \
    in.op = Op::k##name; \
    break;
        VANTORA_REGISTER_OPERATORS(OPERATOR)
#undef OPERATOR
        default:
          break;
      }
      // The first operator comes straight after the last read: a plain read may be its first step. One of the
      // commonest operators takes it only as one of its operands.
      OperandRead read = OperandRead::kNone;
      if (const Instruction* last = LastRead(); last && &op == &expression.ops.front()) {
        if (in.op == Op::kOperator) {
          in.preload = true;
          in.r[1] = last->result;
        } else if (last->result == in.result) {
          read = OperandRead::kLeft;
        } else if (!in.immediate && last->result == in.r[0]) {
          read = OperandRead::kRight;
        }
        if (in.preload || read != OperandRead::kNone) {
          in.slot = last->slot;
          out_.code.pop_back();
        }
      }
      if (in.op != Op::kOperator) in.op = RegisterOperatorForm(in.op, in.immediate, read);
      Emit(in);
    }
    return reg(expression.result);
  }

  // The innermost loop of the code open at the current line, or -1.
  std::int32_t InnermostLoop() const { return open_.empty() ? -1 : open_.back(); }

  void CompileLine(std::int32_t at) {
    const CompiledLine& line = Line(at);
    const auto& steps = line.plan.steps;
    start_[static_cast<std::size_t>(at - head_)] = Here();
    lineStart_ = Here() + 1;
    currentLine_ = at;
    next_ = 0;
    const bool opensLoop = IsFor(line) || IsWhile(line);
    std::int32_t loop = -1;
    if (opensLoop) {
      loop = static_cast<std::int32_t>(loops_.size());
      loops_.push_back({at, line.blockEndLine, IsWhile(line), loop});
    }
    // A failure skips the line's block; a loop that did not open is skipped with its block.
    if (opensLoop) {
      Emit({.op = Op::kLine, .slot = at}, Label::kAfterLoop, loop);
    } else {
      Emit({.op = Op::kLine, .slot = at}, Label::kChain, line.blockEndLine);
    }
    const Command& command = *line.handlers;
    const auto open = static_cast<std::uint8_t>(open_.size());
    if (line.direct == DirectAssignNumber) {
      Instruction in{.op = Op::kAssign, .slot = steps[0].variable.slot, .line = &line};
      in.result = Number(steps[1].number);
      Emit(in);
    } else if (line.direct == DirectAssignElement && steps.back().number.IsConstant() &&
               std::all_of(steps.begin() + 1, steps.end() - 1,
                           [](const BindPlan::Step& step) { return IsDirectIndex(step.number); })) {
      // A constant into an element: the indices are read by the store itself.
      Instruction in{.op = Op::kStoreElement,
                     .slot = steps[0].variable.slot,
                     .value = steps.back().number.loads[0].value,
                     .line = &line};
      in.count = static_cast<std::uint8_t>(steps.size() - 2);
      in.target = static_cast<std::int32_t>(out_.indices.size());
      for (std::size_t i = 0; i + 2 < steps.size(); ++i) out_.indices.push_back(DirectIndex(steps[i + 1].number));
      Emit(in);
    } else if (line.direct == DirectAssignElement) {
      Instruction in{.op = Op::kAssignElement, .slot = steps[0].variable.slot, .line = &line};
      in.count = static_cast<std::uint8_t>(steps.size() - 2);
      for (std::size_t i = 0; i + 2 < steps.size(); ++i) in.r[i] = Number(steps[i + 1].number);
      in.result = Number(steps.back().number);
      Emit(in);
    } else if (line.direct == DirectSetPropertyNumber) {
      Instruction in{.op = Op::kSetProperty, .slot = steps[0].variable.slot, .target = steps[1].value, .line = &line};
      in.result = Number(steps[2].number);
      Emit(in);
    } else if (line.direct == DirectEvaluate) {
      Instruction in{.op = Op::kEvaluate, .slot = at, .line = &line};
      in.result = Number(steps[0].number);
      Emit(in);
    } else if ((line.direct == DirectIf || line.direct == DirectElseIf || line.direct == DirectElse) &&
               NestedIsModelled(line)) {
      const bool isElse = line.direct == DirectElse;
      Instruction in{.op = line.direct == DirectIf       ? Op::kIf
                           : line.direct == DirectElseIf ? Op::kElseIf
                                                         : Op::kElse,
                     .slot = at,
                     .line = &line};
      const bool hasNested = isElse ? !steps.empty() : steps.size() == 2;
      in.empty = hasNested && IsEmptyInstruction(language_.CommandAt(steps.back().value), *steps.back().nested);
      in.nested = hasNested && !in.empty;
      if (!isElse) in.result = Number(steps[0].number);
      Emit(in, Label::kChain, line.blockEndLine);
      if (in.nested) {
        const BindPlan::Step& nested = steps.back();
        const Handler handler = language_.CommandAt(nested.value).handler;
        if (handler == CmdReturn) {
          // A failed binding of the return still counts as the branch taken.
          const std::size_t failTo = out_.code.size();
          Emit({.op = Op::kFailTo});
          const std::uint8_t bound = Deferred(*nested.nested);
          Emit({.op = Op::kReturn,
                .nested = true,
                .bound = bound,
                .slot = at,
                .line = &line,
                .plan = nested.nested.get()});
          out_.code[failTo].target = Here();
          Emit({.op = Op::kNestedFailed, .slot = at, .line = &line}, Label::kChain, at);
        } else {
          LoopExit(at, handler == CmdBreak, true);
        }
      }
    } else if (line.direct == DirectCall && line.plan.deferred) {
      const std::uint8_t bound = Deferred(line.plan);
      const bool object = std::any_of(line.plan.steps.begin(), line.plan.steps.end(), [](const BindPlan::Step& step) {
        return std::any_of(step.arguments.begin(), step.arguments.end(),
                           [](const ArgumentItem& item) { return item.kind == ArgumentItem::Kind::kObject; });
      });
      Emit({.op = object ? Op::kCallObject : Op::kCall,
            .count = open,
            .bound = bound,
            .slot = at,
            .target = line.plan.steps[static_cast<std::size_t>(line.plan.groupMark) + 1].variable.slot,
            .line = &line,
            .plan = &line.plan});
    } else if (line.direct == DirectReturn && line.plan.deferred) {
      const std::uint8_t bound = Deferred(line.plan);
      Emit({.op = Op::kReturn, .bound = bound, .slot = at, .line = &line, .plan = &line.plan});
    } else if (IsLoopExit(language_, line.command, &line.plan)) {
      LoopExit(at, command.handler == CmdBreak, false);
    } else if (opensLoop && IsWhile(line)) {
      Instruction in{.op = Op::kWhile, .slot = at, .line = &line, .handler = WhileLoopEnd};
      in.result = Number(steps[0].number);
      Emit(in, Label::kAfterLoop, loop);
    } else if (opensLoop) {
      // A for line: its loop opens, or its range is empty and its block is skipped.
      Emit({.op = Op::kForEnter, .count = open, .slot = at, .line = &line}, Label::kAfterLoop, loop);
    } else if (line.direct) {
      Emit({.op = Op::kDirect, .count = open, .slot = at, .line = &line}, Label::kChain, line.blockEndLine);
    } else if (command.precondition || command.argumentStep || command.handler) {
      Emit({.op = Op::kGeneral, .count = open, .slot = at, .line = &line}, Label::kChain, line.blockEndLine);
    }
    if (opensLoop) open_.push_back(loop);
    // The end of the line: the loops that end here end, innermost first.
    Chain& chain = chain_[static_cast<std::size_t>(at - head_)];
    while (!open_.empty() && loops_[static_cast<std::size_t>(open_.back())].end == at) {
      Loop& ending = loops_[static_cast<std::size_t>(open_.back())];
      open_.pop_back();
      ending.element = Here();
      chain.loops.emplace_back(ending.head, Here());
      if (line.blockEnd) {
        if (ending.isWhile) {
          // The while line runs again, as the end of its block makes it.
          Emit({.op = Op::kPopBlock});
          Emit({.op = Op::kJump}, Label::kStart, ending.head);
        } else {
          Emit({.op = Op::kForStep}, Label::kStart, ending.head + 1);
        }
      }
      ending.after = Here();
    }
    chain.tail = Here();
    if (at == end_) {
      exit_ = Here();
      Emit({.op = out_.procedure ? Op::kEnd : Op::kExit, .slot = end_});
    }
  }

  // The numbers of a deferred binding, in the order the binding evaluates them; gives how many. Each of
  // their instructions knows the binding and how many numbers it has so far, for a failure to leave.
  std::uint8_t Deferred(const BindPlan& plan) {
    std::uint8_t bound = 0;
    for (const BindPlan::Step& step : plan.steps) {
      if (step.code != element::kArguments) continue;
      for (const ArgumentItem& item : step.arguments) {
        const std::size_t first = out_.code.size();
        if (item.kind == ArgumentItem::Kind::kObject) {
          Emit({.op = Op::kObjectArgument, .object = &item.object});
        } else {
          Number(item.number, static_cast<std::uint16_t>(RegisterCode::kRegisters + bound));
        }
        for (std::size_t i = first; i < out_.code.size(); ++i) {
          out_.code[i].plan = &plan;
          out_.code[i].bound = bound;
        }
        ++bound;
      }
    }
    return bound;
  }

  // An if line's nested instruction is none, or a break or continue the code models.
  bool NestedIsModelled(const CompiledLine& line) const {
    const auto& steps = line.plan.steps;
    const bool isElse = line.direct == DirectElse;
    const std::size_t plain = isElse ? 0 : 1;
    if (steps.size() == plain) return true;
    const BindPlan::Step& nested = steps.back();
    const Command& command = language_.CommandAt(nested.value);
    const bool deferredReturn = command.handler == CmdReturn && !command.precondition && nested.nested->deferred;
    return deferredReturn || IsLoopExit(language_, nested.value, nested.nested.get()) ||
           IsEmptyInstruction(command, *nested.nested);
  }

  // What an else line without a nested instruction holds: one that binds nothing and does nothing.
  static bool IsEmptyInstruction(const Command& command, const BindPlan& plan) {
    return !command.precondition && !command.handler && plan.steps.empty();
  }

  // "break" or "continue": of the innermost loop of the code, else of the procedure, whose end is the end
  // of the code.
  void LoopExit(std::int32_t at, bool isBreak, bool nested) {
    const std::int32_t loop = InnermostLoop();
    Instruction in{.op = isBreak ? Op::kBreak : Op::kContinue, .slot = at, .line = &Line(at)};
    in.nested = nested;
    in.pops = isBreak && loop >= 0;
    if (loop < 0) {
      Emit(in, Label::kExit, 0);
    } else {
      Emit(in, isBreak ? Label::kAfterLoop : Label::kLoopEnd, loop);
    }
  }

  const LanguageTables& language_;
  const std::vector<CompiledLine>& lines_;
  std::int32_t head_, end_;
  RegisterCode& out_;
  std::vector<std::int32_t> start_;
  std::vector<Chain> chain_;
  std::int32_t currentLine_ = 0;
  std::int32_t lineStart_ = 0;  // the first instruction after the current line's kLine
  std::vector<Loop> loops_;
  std::vector<std::int32_t> open_;
  std::vector<Patch> patches_;
  std::int32_t exit_ = 0;
  std::size_t next_ = 0;
  bool ok_ = true;
};

}  // namespace

void CompileRegisterCode(const LanguageTables& language, CompiledProgram& program) {
  auto& lines = program.lines;
  const auto count = static_cast<std::int32_t>(lines.size());
  // firstHeld[i]: the first line at or after i that no block of register code can hold.
  std::vector<std::int32_t> firstUnheld(static_cast<std::size_t>(count) + 1, count);
  for (std::int32_t i = count; i-- > 0;)
    firstUnheld[static_cast<std::size_t>(i)] =
        CanHold(lines[static_cast<std::size_t>(i)], i) ? firstUnheld[static_cast<std::size_t>(i) + 1] : i;
  for (std::int32_t at = 0; at < count;) {
    CompiledLine& line = lines[static_cast<std::size_t>(at)];
    const std::int32_t end = line.blockEndLine;
    const bool head = HasBody(line, at) && (IsFor(line) || IsWhile(line) || IsDefinition(line));
    if (!head || firstUnheld[static_cast<std::size_t>(at) + 1] <= end) {
      ++at;
      continue;
    }
    auto code = std::make_unique<RegisterCode>();
    RegionCompiler compiler(language, lines, at, end, *code);
    compiler.Compile();
    if (compiler.Ok()) {
      line.region = code.get();
      program.regions.push_back(std::move(code));
      at = end + 1;
    } else {
      ++at;
    }
  }
}

}  // namespace vantora
