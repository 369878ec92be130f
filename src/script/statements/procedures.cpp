// Procedures, calls, return and exit, script objects and include. Parameters travel in the caller's frame
// as a list of typed arguments; a call runs the procedure in its owner on that frame, and what the run
// leaves in the frame (a return list, or whatever its last line bound) comes back as the results.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "core/status_log.h"
#include "script/runtime/script.h"
#include "script/statements/direct_code.h"
#include "script/statements/statements.h"

namespace vantora {

namespace {

void ReportCount(std::size_t given, const char* text, std::size_t wanted) {
  BeginError(std::to_string(given));
  AppendToMessage(text);
  AppendToMessage(std::to_string(wanted));
  AppendAndShow(" procedure symbols");
}

void AssignArgument(SymbolTable& table, std::int32_t slot, const ArgumentFrame& frame, std::size_t i) {
  const auto at = static_cast<std::size_t>(frame.indices[i]);
  switch (frame.argumentKinds[i]) {
    case ArgumentKind::kNumber:
      table.AssignNumber(slot, frame.numbers[at]);
      break;
    case ArgumentKind::kString:
      table.AssignString(slot, frame.strings[at]);
      break;
    case ArgumentKind::kObject:
      table.AssignObject(slot, frame.objects[at].Get());
      break;
    case ArgumentKind::kEmpty:
      break;
  }
}

void EnterProcedure(Script& script) {
  std::shared_ptr<ArgumentFrame> call = script.TakeFrame();
  if (script.EvaluateArguments()) {
    const ArgumentFrame& frame = script.Frame();
    const std::size_t parameters = frame.variables.size() - 1;
    if (call->argumentKinds.size() != parameters) {
      ReportCount(call->argumentKinds.size(), " call parameters passed to ", parameters);
    } else {
      for (std::size_t i = 0; i < parameters; ++i) AssignArgument(script.Table(), frame.variables[i + 1], *call, i);
    }
  }
  script.SpareFrame(std::move(call));
}

// The entry of a definition line whose parameters are all written in it: the parameters are assigned from
// the call frame without binding the line, and the frame is left as the binding would have made it.
void EnterWithFixedParameters(Script& script, const CompiledLine& line) {
  const auto& steps = line.plan.steps;
  const std::size_t parameters = steps.size() - 1;
  if (script.DeferredPlan()) {
    // A call whose arguments are all numbers: they are assigned from where the call left them. Taken first,
    // since an assignment may release an object whose death runs code.
    float values[BindPlan::kDeferredNumbers];
    script.CopyDeferredNumbers(values);
    const std::size_t given = script.DeferredCount();
    const Ref<Object> object = script.DeferredObject();
    const std::size_t objectAt = script.DeferredObjectAt();
    if (given != parameters) {
      ReportCount(given, " call parameters passed to ", parameters);
    } else {
      SymbolTable& table = script.Table();
      for (std::size_t i = 0; i < parameters; ++i) {
        if (object && i == objectAt) {
          table.AssignObject(steps[i + 1].variable.slot, object.Get());
        } else {
          table.AssignNumber(steps[i + 1].variable.slot, values[i]);
        }
      }
    }
    script.LeaveVariables(line.plan);
    return;
  }
  const ArgumentFrame& call = script.Frame();
  if (call.argumentKinds.size() != parameters) {
    ReportCount(call.argumentKinds.size(), " call parameters passed to ", parameters);
  } else {
    SymbolTable& table = script.Table();
    for (std::size_t i = 0; i < parameters; ++i) AssignArgument(table, steps[i + 1].variable.slot, call, i);
  }
  script.LeaveVariables(line.plan);
}

void AssignReturnValues(Script& script, std::span<const std::int32_t> results) {
  if (script.Log().ScriptsMustStop()) return;
  // No results, and none handed back (a procedure whose last line was no return): nothing to assign.
  if (results.empty() && script.FrameArgumentCount() == 0) return;
  if (script.DeferredPlan() && !script.DeferredObject()) {
    // A return of numbers only; the frame stays as the return left it.
    const std::size_t given = script.DeferredCount();
    if (given != results.size()) {
      ReportCount(given, " return parameters passed back to ", results.size());
      return;
    }
    script.Table().AssignNumbers(results.data(), script.DeferredNumbers(), given);
    return;
  }
  const ArgumentFrame& frame = script.Frame();
  if (frame.argumentKinds.size() != results.size()) {
    ReportCount(frame.argumentKinds.size(), " return parameters passed back to ", results.size());
    return;
  }
  for (std::size_t i = 0; i < results.size(); ++i) AssignArgument(script.Table(), results[i], frame, i);
}

enum class CallKind { kOwn, kInclude };

// Runs the procedure the slot names in its owner, on this script's frame; false when it was not found.
bool RunCalled(Script& script, std::int32_t procedure, CallKind kind) {
  Script* owner = nullptr;
  const std::int32_t line = kind == CallKind::kOwn ? script.Table().ResolveProcedure(procedure, owner)
                                                   : script.Table().ResolveBaseProcedure(procedure, owner);
  if (line < 0 || !owner) return false;
  const bool debug = script.Log().IsDebugMode();
  if (debug) [[unlikely]]
    ReportTrace("Calling procedure", script.Table().GetName(procedure));
  if (owner == &script) {
    // The running script is held by its run.
    script.RunHeldProcedure(line, !debug);
  } else {
    Ref<Script> keep(owner);
    SwapArgumentFrames(script, *owner);
    owner->RunHeldProcedure(line, !debug);
    SwapArgumentFrames(script, *owner);
  }
  return true;
}

// A call bound deferred: its result variables are the ones written before the group mark, the procedure
// the one after it, so they are read from the plan, which outlives the run.
void CallDeferred(Script& script, const BindPlan& plan, CallKind kind) {
  if (RunCalled(script, plan.steps[static_cast<std::size_t>(plan.groupMark) + 1].variable.slot, kind))
    AssignCallResults(script, plan);
}

void Call(Script& script, CallKind kind) {
  if (const BindPlan* plan = script.DeferredPlan()) {
    CallDeferred(script, *plan, kind);
    return;
  }
  // The result variables, kept before the call replaces the frame; a few need no allocation.
  std::array<std::int32_t, 8> few{};
  std::vector<std::int32_t> many;
  std::span<const std::int32_t> results;
  const ArgumentFrame& frame = script.Frame();
  const auto resultCount = static_cast<std::size_t>(frame.groupVariables[0]);
  if (resultCount <= few.size()) {
    std::copy_n(frame.variables.begin(), resultCount, few.begin());
    results = std::span<const std::int32_t>(few.data(), resultCount);
  } else {
    many.assign(frame.variables.begin(), frame.variables.begin() + static_cast<std::ptrdiff_t>(resultCount));
    results = many;
  }
  if (RunCalled(script, frame.variables[resultCount], kind)) AssignReturnValues(script, results);
}

}  // namespace

namespace {

// The name of a procedure is written out; one computed at run time ("{...}") names nothing at compile time.
void DefineProcedureNamedBy(Script& script, std::size_t token) {
  const Token& name = script.Current().tokens[token];
  if (name.kind != token::kSymbol) {
    script.NoteSyntaxFailure({}, -1);
    script.ReportSyntaxError({});
    return;
  }
  script.Table().DefineProcedure(name.index, script.CurrentLine());
}

}  // namespace

void CmdProcedure(Script& script) { DefineProcedureNamedBy(script, 0); }

void CmdLocalProcedure(Script& script) { DefineProcedureNamedBy(script, 1); }

void CmdProcedureEntry(Script& script) { EnterProcedure(script); }

void CmdLocalProcedureEntry(Script& script) {
  script.InstallLocalTable();
  EnterProcedure(script);
}

void CmdCall(Script& script) { Call(script, CallKind::kOwn); }
void CmdCallInclude(Script& script) { Call(script, CallKind::kInclude); }

void CmdScriptCall(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const auto marked = static_cast<std::size_t>(frame.groupVariables[0]);
  if (marked == 0) return;
  const std::vector<std::int32_t> results(frame.variables.begin(),
                                          frame.variables.begin() + static_cast<std::ptrdiff_t>(marked - 1));
  const std::int32_t handle = frame.variables[marked - 1];
  const String name = script.Table().GetName(frame.variables[marked]);
  Ref<Script> target = script.Table().GetObjectOf<Script>(handle, "Script");
  if (!target) return;
  SwapArgumentFrames(script, *target);
  const bool found = target->CallProcedure(name);
  SwapArgumentFrames(script, *target);
  if (found) AssignReturnValues(script, results);
}

void CmdReturn(Script& script) { script.SetCurrentLine(-1); }

void CmdExit(Script&) { GetStatusLog().RequestAbort(); }

bool DirectProcedureEntry(Script& script, const CompiledLine& line) {
  EnterWithFixedParameters(script, line);
  return true;
}

bool DirectLocalProcedureEntry(Script& script, const CompiledLine& line) {
  script.InstallLocalTable();
  EnterWithFixedParameters(script, line);
  return true;
}

void RunDeferredCall(Script& script, const BindPlan& plan) { CallDeferred(script, plan, CallKind::kOwn); }

void AssignCallResults(Script& script, const BindPlan& plan) {
  if (AssignReturnedNumbers(script, plan) || script.Log().ScriptsMustStop()) return;
  const auto results = static_cast<std::size_t>(plan.groupMark);
  if (results == 0) {
    AssignReturnValues(script, {});
    return;
  }
  std::array<std::int32_t, 8> few{};
  std::vector<std::int32_t> many;
  if (results > few.size()) many.resize(results);
  const std::span<std::int32_t> slots = results <= few.size() ? std::span<std::int32_t>(few.data(), results) : many;
  for (std::size_t i = 0; i < results; ++i) slots[i] = plan.steps[i].variable.slot;
  AssignReturnValues(script, slots);
}

bool DirectCall(Script& script, const CompiledLine& line) {
  if (!line.plan.Bind(script)) return false;
  // As between the binding and the handler of any line.
  script.RestoreInterruptedFrames();
  if (script.Log().ScriptsMustStop()) return true;
  if (line.plan.deferred) {
    CallDeferred(script, line.plan, CallKind::kOwn);
  } else {
    Call(script, CallKind::kOwn);
  }
  return true;
}

bool DirectReturn(Script& script, const CompiledLine& line) {
  if (!line.plan.Bind(script)) return false;
  script.SetCurrentLine(-1);
  return true;
}

void CmdNewScript(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const std::int32_t slot = frame.variables[0];
  Ref<Script> instance = script.LoadSubScript(frame.strings[0]);
  if (instance) script.Table().AssignObject(slot, instance.Get());
}

void CmdGetScript(Script& script) { script.Table().AssignObject(script.Frame().variables[0], script.RootScript()); }

void CmdProjectScript(Script& script) {
  if (Script* global = GetCurrentScript()) script.Table().AssignObject(script.Frame().variables[0], global);
}

void CmdInclude(Script& script) {
  const TokenList& tokens = script.Current().tokens;
  if (tokens.size() < 3 || tokens[1].kind != token::kString || tokens[2].kind != token::kEnd) {
    ReportError("String was required but not given");
    return;
  }
  const String name = script.Program().literals[static_cast<std::size_t>(tokens[1].index)];
  if (name.Length() == script.GetName().Length() && TextsEqualNoCase(name, script.GetName())) {
    ReportError("Object cannot inherit itself");
    return;
  }
  script.IncludeFile(name);
}

}  // namespace vantora
