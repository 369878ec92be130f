// "message", "debug", "error", the break mode, "randomize" and the status log's script values.
#include "core/memory.h"
#include "core/number.h"
#include "core/status_log.h"
#include "script/runtime/functions.h"
#include "script/runtime/script.h"
#include "script/runtime/string_functions.h"
#include "script/statements/statements.h"

namespace vantora {

void CmdMessage(Script& script) { AppendAndShow(script.Frame().strings[0]); }

void CmdDebug(Script& script) {
  if (!IsPlayerMode()) AppendAndShow(script.Frame().strings[0]);
}

void CmdError(Script& script) { ReportError(script.Frame().strings[0]); }

void CmdBreakMode(Script& script) { SetBreakMode(TruncateToInt16(script.Frame().numbers[0])); }

void CmdRandomize(Script& script) { GetRandomSequence().Seed(script.Frame().numbers[0]); }

double ValueWarning() { return GetStatusLog().TakeWarningSeen() ? 1.0 : 0.0; }

void ValueWarningString(String& out) { out.Assign(std::string_view(GetStatusLog().LastMessage())); }

}  // namespace vantora
