// Any text compiled and run as a script with the general statements (no file, program or network
// statement is registered): it must end in a result or in the language's own messages, never a crash, a
// hang of the compiler or an overflow of the stack. Scripts that loop for ever are stopped after a fixed
// number of steps. The first byte chooses whether errors are ignored.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/memory.h"
#include "core/status_log.h"
#include "script/runtime/functions.h"
#include "script/runtime/script.h"
#include "script/runtime/string_functions.h"
#include "script/statements/statements.h"

namespace {

using namespace vantora;

// Swallows boxes and beeps, and answers the question about ignored errors from a plain field. The
// entry point sets that field anew for each input, because the one static host lives through the
// whole run and would otherwise carry the last input's choice into the next.
class QuietHost : public StatusHost {
 public:
  void ShowStatusBox(std::string_view) override {}
  void Beep() override {}
  bool ProjectIgnoresErrors() const override { return ignore; }
  bool ignore = false;
};

// Builds the language table from scratch: functions first, then statements as pattern texts with
// their handlers. The caller receives it as const, so one table can serve every script of the run.
std::shared_ptr<const LanguageTables> Statements() {
  auto t = std::make_shared<LanguageTables>();
  for (const auto& function : BuiltinFunctions()) {
    FunctionHandlers handlers;
    // The function is a variant, so at most one of these three tests succeeds and fills its slot;
    // the other slots keep their defaults.
    if (auto* f = std::get_if<NumberFunction>(&function.function)) handlers.ofNumber = *f;
    if (auto* f = std::get_if<TextFunction>(&function.function)) handlers.ofText = *f;
    if (auto* f = std::get_if<TwoTextFunction>(&function.function)) handlers.ofTwoTexts = *f;
    t->RegisterTypedFunction(function.name, function.type, handlers);
  }
  // An empty handler set: this entry gives the table just a name and a type number, unlike the
  // ones below, which each fill the one slot that suits their function.
  t->RegisterTypedFunction("valid", 205, {});
  t->RegisterTypedFunction("stroff", 222, {.editText = FuncStroff});
  t->RegisterTypedFunction("strcnt", 222, {.editText = FuncStrcnt});
  t->RegisterTypedFunction("strchr", 223, {.textOfNumber = FuncStrchr});
  t->RegisterTypedFunction("CRLF", 221, {.textValue = FuncCrlf});
  t->RegisterTypedFunction("WARNING", 214, {.value = ValueWarning});
  t->RegisterCommand("", nullptr, nullptr, nullptr, nullptr);
  t->RegisterCommand("#value", nullptr, EvaluateArgumentsStep, nullptr, nullptr);
  const struct {
    const char* text;
    Handler handler;
  } commands[] = {
      {"message &", CmdMessage},
      {"error &", CmdError},
      {"@ = @", CmdAssignVariable},
      {"@<,@> = #<,#>", CmdAssignNumbers},
      {"@ = @!", CmdAssignObject},
      {"@@ = !", CmdAssignObject},
      {"$@ = &", CmdAssignString},
      {"@object_handle = new struct", CmdNewStructure},
      {"@array_handle = new byte[]<[]>", CmdNewByteArray},
      {"@array_handle = new word[]<[]>", CmdNewWordArray},
      {"@array_handle = new float[]<[]>", CmdNewFloatArray},
      {"@array_handle[]<[]> = #<,#>", CmdAssignArrayNumbers},
      {"$@array_handle<[]> = &<;&>", CmdAssignArrayStrings},
      {"@. = #", CmdSetPropertyNumber},
      {"@@. = !", CmdSetPropertyObject},
      {"$@. = &", CmdSetPropertyString},
      {"@.. = #", CmdSetSoftPropertyNumber},
      {"$@.. = &", CmdSetSoftPropertyString},
      {"@object_handle = copy !", CmdCopyObject},
      {"free @object_handle<,@object_handle>", CmdFree},
      {"free all", CmdFreeAll},
      {"if #condition {then ^}", CmdIf},
      {"else if #condition {then ^}", CmdElseIf},
      {"else {^}", CmdElse},
      {"while #condition", CmdWhile},
      {"for @<,@> = #start<,#start>/ to #finish<,#finish>/ {step #step<,#step>/}", CmdFor},
      {"continue", CmdContinue},
      {"break", CmdBreak},
      {"{@<,@>=} call /@procedure {:*}", CmdCall},
      {"@script_handle = get script", CmdGetScript},
      {"{@<,@>=} @script_handle call /@procedure {:*}", CmdScriptCall},
      {"return {*}", CmdReturn},
      {"switch #<,#>", CmdSwitchNumber},
      {"switch &<;&>", CmdSwitchString},
  };
  // The rows above differ only in text and handler; they all share the step that evaluates
  // arguments. The procedure headers below go without that step and bring two functions of their
  // own, while the case and default labels have a function in the first slot and none in the
  // handler's.
  for (const auto& command : commands)
    t->RegisterCommand(command.text, nullptr, EvaluateArgumentsStep, command.handler, nullptr);
  t->RegisterCommand("@procedure: {@<,@>}", CmdProcedure, nullptr, CmdProcedureEntry, nullptr);
  t->RegisterCommand("local @procedure: {@<,@>}", CmdLocalProcedure, nullptr, CmdLocalProcedureEntry, nullptr);
  t->RegisterCommand("case #<,#>", CmdCase, EvaluateArgumentsStep, nullptr, nullptr);
  t->RegisterCommand("case &<;&>", CmdCase, EvaluateArgumentsStep, nullptr, nullptr);
  t->RegisterCommand("default", CmdDefault, EvaluateArgumentsStep, nullptr, nullptr);
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto language = Statements();
  static QuietHost host;
  // An empty input has no option byte: data[0] would read past its end, and size - 1 further down
  // would wrap round to a huge length.
  if (size == 0) return 0;
  SetPlayerMode(true);
  // Only the lowest bit counts: 0x41 turns ignoring on, 0x40 turns it off. The whole byte is spent
  // on this and never reaches the script.
  host.ignore = (data[0] & 1) != 0;
  GetStatusLog().SetHost(&host);
  GetStatusLog().Reset();
  // Set before the script is compiled and run, and put back to 0 afterwards, so the limit does not
  // outlast this input.
  SetStepLimit(20000);
  {
    // The inner block drops this reference before the limit and the log are reset, so a message
    // logged during the release is cleared with the rest.
    Ref<Script> script(new Script(language));
    // A one-byte input gives an empty source, which is still compiled. The view points into the
    // fuzzer's buffer without a terminating zero, so its length is the only mark of its end.
    const std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);
    if (script->CompileText("fuzz.sxt", source)) script->Run();
  }
  SetStepLimit(0);
  GetStatusLog().Reset();
  return 0;
}
