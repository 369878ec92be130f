/*
 * Builds one small language of number assignments, return and two constants on the first call.
 */
#include "presentation_fixture.h"

#include "script/statements/statements.h"

namespace vantora::testing {

std::shared_ptr<const LanguageTables> ConditionLanguage() {
  // The static is initialised once, so all callers share the same tables, which are const because
  // tests must not alter them.
  static const std::shared_ptr<const LanguageTables> tables = [] {
    auto t = std::make_shared<LanguageTables>();
    t->RegisterCommand("", nullptr, nullptr, nullptr, nullptr);
    t->RegisterCommand("@<,@> = #<,#>", nullptr, EvaluateArgumentsStep, CmdAssignNumbers, nullptr);
    t->RegisterCommand("return {*}", nullptr, EvaluateArgumentsStep, CmdReturn, nullptr);
    t->RegisterConstant("TRUE", 1.0f);
    t->RegisterConstant("FALSE", 0.0f);
    return t;
  }();
  return tables;
}

}  // namespace vantora::testing
