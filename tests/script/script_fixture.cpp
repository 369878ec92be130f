/*
 * Builds one table of statements and compiles and runs test scripts against it. Compile makes a
 * new script on that table for each source, Run goes on to execute it and judges it by the status
 * log's error count, and Number and Text then read variables from the script that is left. The log
 * is reached through a global accessor, so the fixture puts its own host there for its lifetime.
 * Compile or Run has to come before any read, as no script is created until then.
 */
#include "script_fixture.h"

#include "core/memory.h"
#include "script/objects/arrays.h"
#include "script/runtime/functions.h"
#include "script/runtime/string_functions.h"
#include "script/statements/statements.h"

namespace vantora::testing {

// Built on the first call and shared by later ones. Initialisation of a local static runs once
// even with concurrent callers, and the pointer to const keeps scripts from adding statements that
// others would see.
std::shared_ptr<const LanguageTables> GeneralStatements() {
  static const std::shared_ptr<const LanguageTables> tables = [] {
    auto t = std::make_shared<LanguageTables>();
    // Covers the common shape, with the evaluation step and then the handler; commands that fill
    // other slots call RegisterCommand directly.
    auto cmd = [&](const char* text, Handler handler) {
      t->RegisterCommand(text, nullptr, EvaluateArgumentsStep, handler, nullptr);
    };
    t->RegisterNumericFunction("abs", FuncAbs);
    t->RegisterNumericFunction("floor", FuncFloor);
    t->RegisterNumericFunction("rnd", FuncRnd);
    t->RegisterNumericFunction("sin", FuncSin);
    t->RegisterNumericFunction("deg", FuncDeg);
    // Designated initialisers set just the handler member a function uses; the rest keep their
    // defaults, and "valid" sets none.
    t->RegisterTypedFunction("strlen", 212, {.ofText = FuncStrlen});
    t->RegisterTypedFunction("strval", 212, {.ofText = FuncStrval});
    t->RegisterTypedFunction("valid", 205, {});
    t->RegisterTypedFunction("stroff", 222, {.editText = FuncStroff});
    t->RegisterTypedFunction("strcnt", 222, {.editText = FuncStrcnt});
    t->RegisterTypedFunction("strchr", 223, {.textOfNumber = FuncStrchr});
    t->RegisterTypedFunction("WARNING", 214, {.value = ValueWarning});
    t->RegisterCommand("", nullptr, nullptr, nullptr, nullptr);
    t->RegisterCommand("#value", nullptr, EvaluateArgumentsStep, nullptr, nullptr);
    cmd("message &", CmdMessage);
    cmd("error &", CmdError);
    cmd("@ = @", CmdAssignVariable);
    cmd("@<,@> = #<,#>", CmdAssignNumbers);
    cmd("@ = @!", CmdAssignObject);
    cmd("$@ = &", CmdAssignString);
    cmd("@object_handle = new struct", CmdNewStructure);
    cmd("@array_handle = new byte[]<[]>", CmdNewByteArray);
    cmd("@array_handle = new float[]<[]>", CmdNewFloatArray);
    cmd("@array_handle[]<[]> = #<,#>", CmdAssignArrayNumbers);
    cmd("@. = #", CmdSetPropertyNumber);
    cmd("$@. = &", CmdSetPropertyString);
    cmd("@object_handle = copy !", CmdCopyObject);
    cmd("free @object_handle<,@object_handle>", CmdFree);
    cmd("free all", CmdFreeAll);
    cmd("if #condition {then ^}", CmdIf);
    cmd("else if #condition {then ^}", CmdElseIf);
    cmd("else {^}", CmdElse);
    cmd("while #condition", CmdWhile);
    cmd("for @<,@> = #start<,#start>/ to #finish<,#finish>/ {step #step<,#step>/}", CmdFor);
    cmd("continue", CmdContinue);
    cmd("break", CmdBreak);
    // Procedure headings have no evaluation step: one function takes the slot right after the
    // text, the entry function the handler's slot.
    t->RegisterCommand("@procedure: {@<,@>}", CmdProcedure, nullptr, CmdProcedureEntry, nullptr);
    t->RegisterCommand("local @procedure: {@<,@>}", CmdLocalProcedure, nullptr, CmdLocalProcedureEntry, nullptr);
    cmd("{@<,@>=} call /@procedure {:*}", CmdCall);
    cmd("return {*}", CmdReturn);
    cmd("switch #<,#>", CmdSwitchNumber);
    cmd("switch &<;&>", CmdSwitchString);
    t->RegisterCommand("case #<,#>", CmdCase, EvaluateArgumentsStep, nullptr, nullptr);
    t->RegisterCommand("case &<;&>", CmdCase, EvaluateArgumentsStep, nullptr, nullptr);
    t->RegisterCommand("default", CmdDefault, EvaluateArgumentsStep, nullptr, nullptr);
    cmd("at (pos #x=7,#y=8) done", CmdAssignNumbers);
    cmd("break mode #mode", CmdBreakMode);
    cmd("debug &", CmdDebug);
    return t;
  }();
  return tables;
}

ScriptTest::ScriptTest() {
  SetPlayerMode(true);  // as every run of the program plays
  // The log outlives each fixture, so errors counted in an earlier test would otherwise make Run
  // return false here.
  GetStatusLog().Reset();
  GetStatusLog().SetHost(&host_);
}

ScriptTest::~ScriptTest() {
  // The script goes first, while the host is still attached. The host is detached before host_
  // itself is destroyed, so the log keeps no dangling pointer.
  script_.Reset();
  GetStatusLog().SetHost(nullptr);
  GetStatusLog().Reset();
}

bool ScriptTest::Compile(std::string_view source) {
  script_ = Ref<Script>(new Script(GeneralStatements()));
  return script_->CompileText("test.sxt", source);
}

bool ScriptTest::Run(std::string_view source) {
  if (!Compile(source)) return false;
  script_->Run();
  // Errors while running are seen through the log's count, not through the call to Run above.
  return GetStatusLog().ErrorCount() == 0;
}

float Number(Script& script, std::string_view name) {
  const std::int32_t slot = script.Table().Names()->Find(name);
  // An unknown name gives -12345 and not 0, so a test that expects 0 cannot pass on a misspelled
  // variable.
  return slot < 0 ? -12345.0f : script.Table().GetNumberOrZero(slot);
}

// Qualified because the member's name hides the free function inside the class.
float ScriptTest::Number(std::string_view name) { return vantora::testing::Number(*script_, name); }

std::string ScriptTest::Text(std::string_view name) {
  const std::int32_t slot = script_->Table().Names()->Find(name);
  String text;
  if (slot < 0 || !script_->Table().GetStringText(slot, text)) return "<none>";
  return text.Std();
}

}  // namespace vantora::testing
