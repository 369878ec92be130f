// Direct code for the statements that most lines of a script are: a number assigned to one variable, if,
// else if, else and while. Each does what its argument step and handler would, in the same order, and
// leaves the frame the handler would have read, so nothing later can tell the difference.
#pragma once

#include <cstdint>

#include "core/status_log.h"
#include "script/runtime/script.h"

namespace vantora {

struct Command;
class LanguageTables;
struct BindPlan;
struct CompiledLine;
struct CompiledProgram;
class Script;

using DirectCode = bool (*)(Script&, const CompiledLine&);

// Procedures (procedures.cpp): a definition line's entry when its parameters are written in it, a call of
// an own procedure, and return.
bool DirectProcedureEntry(Script& script, const CompiledLine& line);
bool DirectLocalProcedureEntry(Script& script, const CompiledLine& line);
bool DirectCall(Script& script, const CompiledLine& line);
bool DirectReturn(Script& script, const CompiledLine& line);
// What a call of an own procedure bound deferred does once its numbers are left with the script.
void RunDeferredCall(Script& script, const BindPlan& plan);
// What such a call does once its procedure has run: the results are assigned from what the run left.
void AssignCallResults(Script& script, const BindPlan& plan);
// Its common case, inline for the register code: the return left as many numbers as the call takes, and
// they are assigned; false, with nothing done, for anything else.
inline bool AssignReturnedNumbers(Script& script, const BindPlan& plan) {
  const auto results = static_cast<std::size_t>(plan.groupMark);
  // No results, and none handed back (a procedure whose last line was no return and bound no arguments):
  // nothing to assign.
  if (results == 0 && script.FrameBindsNoArguments()) return !script.Log().ScriptsMustStop();
  if (!script.DeferredPlan() || script.DeferredObject() || script.DeferredCount() != results ||
      script.Log().ScriptsMustStop())
    return false;
  script.Table().AssignNumbers(plan.resultSlots.data(), script.DeferredNumbers(), results);
  return true;
}

// The lines of one number assigned to one variable or to an element, if, else if, else, while and a line
// that only evaluates a number.
bool DirectAssignNumber(Script& script, const CompiledLine& line);
bool DirectAssignElement(Script& script, const CompiledLine& line);
// "@. = #", and what it does once its number is evaluated and its frame left: the property word's
// property of the object in the slot is set, or the lookup reports.
bool DirectSetPropertyNumber(Script& script, const CompiledLine& line);
// "@ = @" of two plain variables: the frame its binding would make is left, and the value copied (a number, or
// the object shared).
bool DirectAssignVariable(Script& script, const CompiledLine& line);
void SetPropertyNumber(Script& script, std::int32_t slot, std::int32_t word, float value);
bool DirectIf(Script& script, const CompiledLine& line);
bool DirectElseIf(Script& script, const CompiledLine& line);
bool DirectElse(Script& script, const CompiledLine& line);
bool DirectWhile(Script& script, const CompiledLine& line);
bool DirectEvaluate(Script& script, const CompiledLine& line);

// Marks the plans of calls and returns that bind deferred (BindPlan::deferred), nested instructions
// included.
void DeferBindings(const LanguageTables& language, const Command& command, BindPlan& plan);

// Compiles the loops and procedure bodies of the program that register code can run (runtime/register_code.h).
void CompileRegisterCode(const LanguageTables& language, CompiledProgram& program);

// The direct code for a line of that command with that plan, or null when it runs the general way.
DirectCode DirectCodeFor(const Command& command, const BindPlan& plan);

}  // namespace vantora
