// if / else if / else, while, for, continue, break and switch. Conditions are numbers, 0 false. An if
// chain is state, not structure: each run context keeps the indentations whose chain has had only false
// conditions so far, so any else at that indentation belongs to the latest if there.
#include <algorithm>
#include <span>

#include "core/status_log.h"
#include "script/runtime/conversions.h"
#include "script/runtime/register_code.h"
#include "script/runtime/script.h"
#include "script/statements/statements.h"

namespace vantora {

namespace {

// Steers the script by moving its current line and by pushing and popping blocks. A handler that
// skips a body sets the line to the body's end, and a step of 0 makes the line it sets run again.
// Loops and matched cases push a block with an end handler, which decides where control goes when
// the body is done; continue and break rely on that by jumping to the block's end. If chains push
// no block here: TakeBranch clears the pending mark after the nested instruction has run, so a
// mark set meanwhile at that indentation cannot let a later else in.
void TakeBranch(Script& script, std::int32_t indentation) {
  script.RunNestedInstruction();
  script.SetElsePending(indentation, false);
}

}  // namespace

// Goes back to the while line itself, so its condition is evaluated afresh. The block is popped
// because CmdWhile pushes a new one for the next pass; its start has to be read before that.
void WhileLoopEnd(Script& script) {
  script.SetCurrentLine(script.InnermostBlockStart());
  script.PopBlock();
  script.SetStep(0);
}

namespace {

// The loop's end: the next pass, or past the block once the loop has ended.
bool ForStep(Script& script) {
  if (StepForLoop(script)) {
    script.LoopToBlockStart();
    return true;
  }
  script.EndBlock();
  return false;
}

void ForLoopEnd(Script& script) { ForStep(script); }

// For a case block the start holds the switch's last line, put there by Switch, so this leaves the
// whole switch and not just the case. EndBlock then meets the block around the switch.
void EndSwitchCase(Script& script) {
  script.SetCurrentLine(script.InnermostBlockStart());
  script.PopBlock();
  script.EndBlock();
}

// Tells a switch by its handler, so number and string switches both count as nested ones.
bool IsSwitchLine(Script& script, std::int32_t line) {
  const Handler handler = script.Language().CommandAt(script.LineAt(line).command).handler;
  return handler == CmdSwitchNumber || handler == CmdSwitchString;
}

void Switch(Script& script, bool texts) {
  const std::int32_t switchLine = script.CurrentLine();
  const std::int32_t switchEnd = script.Current().blockEndLine;
  // The switch line's values stay in its own frame while the case lines are bound.
  std::shared_ptr<ArgumentFrame> values = script.TakeFrame();
  const auto& program = script.Program();
  std::int32_t match = -1;
  // Labels are tried from the top, and the first that fits wins. A default fits as soon as it is
  // reached, so cases written below it are not tried.
  for (std::int32_t line = switchLine + 1; line <= switchEnd && match < 0; ++line) {
    if (IsSwitchLine(script, line)) {
      line = script.LineAt(line).blockEndLine;  // a nested switch keeps its cases
      continue;
    }
    if (std::binary_search(program.defaultLines.begin(), program.defaultLines.end(), line)) {
      match = line;
      break;
    }
    if (!std::binary_search(program.caseLines.begin(), program.caseLines.end(), line)) continue;
    // The case line becomes the current one so that its own arguments are bound, and messages name
    // it.
    script.SetCurrentLine(line);
    GetStatusLog().SetLine(line);
    if (!script.EvaluateArguments()) break;
    const ArgumentFrame& frame = script.Frame();
    const std::size_t count = texts ? frame.strings.size() : frame.numbers.size();
    if (count != (texts ? values->strings.size() : values->numbers.size())) {
      ReportError("Incorrect number of switch parameters");
      script.SpareFrame(std::move(values));
      return;
    }
    // The values must agree in pairs: 1, 2 against 1, 3 fails at the second. Numbers are compared
    // exactly, texts without regard to case but only at equal length.
    bool equal = true;
    for (std::size_t i = 0; i < count && equal; ++i) {
      equal = texts ? frame.strings[i].Length() == values->strings[i].Length() &&
                          TextsEqualNoCase(frame.strings[i], values->strings[i])
                    : frame.numbers[i] == values->numbers[i];
    }
    if (equal) match = line;
  }
  // Evaluating the cases moved the log's line; later messages belong to the switch again.
  GetStatusLog().SetLine(switchLine);
  script.SpareFrame(std::move(values));
  if (ScriptsMustStop()) return;
  if (match < 0) {
    script.SetCurrentLine(switchEnd);
    return;
  }
  script.SetCurrentLine(match);
  script.PushBlock(Script::BlockType::kCase, EndSwitchCase);
  // EndSwitchCase reads this as the line to go on from, so it must be the switch's end and not the
  // label.
  script.SetInnermostBlockStart(switchEnd);
  if (script.LineAt(match).blockEndLine == match) {
    // A label without a body shares the next one's: run on to the end of the next case or default body.
    std::int32_t end = switchEnd;
    for (std::int32_t line = match + 1; line <= switchEnd; ++line) {
      if (IsSwitchLine(script, line)) {
        line = script.LineAt(line).blockEndLine;
        continue;
      }
      const bool label = std::binary_search(program.caseLines.begin(), program.caseLines.end(), line) ||
                         std::binary_search(program.defaultLines.begin(), program.defaultLines.end(), line);
      if (label && script.LineAt(line).blockEndLine > line) {
        end = script.LineAt(line).blockEndLine;
        break;
      }
    }
    script.SetInnermostBlockEnd(end);
  }
}

}  // namespace

void CmdIf(Script& script) {
  const CompiledLine& line = script.Current();
  const std::int32_t indentation = line.indentation;
  if (script.Frame().numbers[0] != 0.0f) {
    TakeBranch(script, indentation);
  } else {
    // The mark lets a later else or else-if at this indentation run; it stays set until a branch
    // is taken.
    script.SetElsePending(indentation, true);
    script.SetCurrentLine(line.blockEndLine);
  }
}

void CmdElseIf(Script& script) {
  const CompiledLine& line = script.Current();
  // A true condition is not enough: once an earlier branch has run, the mark is cleared and this
  // one is skipped. A false condition leaves the mark set for the next else.
  if (script.IsElsePending(line.indentation) && script.Frame().numbers[0] != 0.0f) {
    TakeBranch(script, line.indentation);
  } else {
    script.SetCurrentLine(line.blockEndLine);
  }
}

void CmdElse(Script& script) {
  const CompiledLine& line = script.Current();
  if (script.IsElsePending(line.indentation)) {
    TakeBranch(script, line.indentation);
  } else {
    script.SetCurrentLine(line.blockEndLine);
  }
}

void CmdWhile(Script& script) {
  const CompiledLine& line = script.Current();
  const bool bodyless = line.blockEndLine == script.CurrentLine();
  if (script.Frame().numbers[0] != 0.0f) {
    if (bodyless) {
      script.SetStep(0);  // an empty body: the condition is tested again
    } else {
      script.PushBlock(Script::BlockType::kLoop, WhileLoopEnd, true);
    }
  } else {
    script.SetCurrentLine(line.blockEndLine);
    // The loop's own block is not on the stack here, either never pushed or popped by
    // WhileLoopEnd, so EndBlock concerns the enclosing one.
    if (!bodyless) script.EndBlock();
  }
}

void CmdFor(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const std::size_t count = frame.variables.size();
  const auto& marks = frame.groupNumbers;
  // The marks are running totals of the numbers after each group. Two variables with starts,
  // finishes and steps give 2, 4 and 6, hence 2 of each; without steps there are two marks, and
  // the count is taken as right.
  const std::size_t starts = marks.size() > 0 ? static_cast<std::size_t>(marks[0]) : 0;
  const std::size_t finishes = marks.size() > 1 ? static_cast<std::size_t>(marks[1]) - starts : 0;
  const bool stepped = marks.size() > 2;
  const std::size_t steps = stepped ? static_cast<std::size_t>(marks[2] - marks[1]) : count;
  if (starts != count || finishes != count || steps != count) {
    ReportError("Wrong number of parameters");
    return;
  }
  const std::span<const float> numbers(frame.numbers);
  // Assigned before the range is tested, so the variables hold their starts even when the body
  // never runs.
  for (std::size_t i = 0; i < count; ++i) script.Table().AssignNumber(frame.variables[i], numbers[i]);
  if (ScriptsMustStop()) return;
  for (std::size_t i = 0; i < count; ++i) {
    // One variable that fails the test is enough to skip the whole loop.
    if (!IsStepTowards(numbers[i], numbers[count + i], stepped ? numbers[2 * count + i] : 1.0f)) {
      script.SetCurrentLine(script.Current().blockEndLine);
      return;
    }
  }
  const bool bodyless = script.Current().blockEndLine == script.CurrentLine();
  Script::BlockFrame& loop = script.PushLoopBlock(ForLoopEnd);
  // The block keeps its own copies, since the lines of the body bind their arguments into the
  // frame.
  loop.variables.assign(frame.variables.begin(), frame.variables.end());
  loop.starts.assign(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(count));
  loop.finishes.assign(numbers.begin() + static_cast<std::ptrdiff_t>(count),
                       numbers.begin() + static_cast<std::ptrdiff_t>(2 * count));
  if (stepped) {
    loop.steps.assign(numbers.begin() + static_cast<std::ptrdiff_t>(2 * count),
                      numbers.begin() + static_cast<std::ptrdiff_t>(3 * count));
  } else {
    loop.steps.assign(count, 1.0f);
  }
  // A loop over one variable has its values in plain fields too; they must agree with the lists.
  if (count == 1) {
    loop.single = true;
    loop.variable = loop.variables[0];
    loop.start = loop.starts[0];
    loop.finish = loop.finishes[0];
    loop.step = loop.steps[0];
  }
  if (bodyless) {
    // With no body line to lead to ForLoopEnd, the passes are made here, so each must also handle
    // break mode, stopping and the step count itself. A stop is noticed before the variables are
    // stepped again.
    for (;;) {
      PumpInBreakMode();
      if (ScriptsMustStop() || !ForStep(script) || !CountStep()) break;
    }
  }
}

void CmdContinue(Script& script) {
  if (!script.HasOpenBlock()) {
    ReportError("Nothing to continue");
    return;
  }
  // The block's end handler takes over from there: a loop makes its next pass, a case leaves its
  // switch.
  script.SetCurrentLine(script.InnermostBlockEnd());
}

void CmdBreak(Script& script) {
  if (!script.HasOpenBlock()) {
    ReportError("Nothing to break");
    return;
  }
  // In a case body or directly in a procedure, break leaves the switch or the procedure, as continue does.
  script.SetCurrentLine(script.InnermostBlockEnd());
  // Without its block the loop's end handler is not called, so no further pass starts. The end
  // line had to be read before the pop.
  if (script.InnermostBlockType() == Script::BlockType::kLoop) script.PopBlock();
}

void CmdSwitchNumber(Script& script) { Switch(script, false); }
void CmdSwitchString(Script& script) { Switch(script, true); }

// Switch finds labels by binary search, so these lines must be added in ascending order, as must
// the default lines.
void CmdCase(Script& script) { script.Program().caseLines.push_back(script.CurrentLine()); }
void CmdDefault(Script& script) { script.Program().defaultLines.push_back(script.CurrentLine()); }

}  // namespace vantora
