// The language tables: every statement form, constant, function and system value of the script language,
// registered in a fixed order by the vocabulary (app/) before any line is compiled. A statement form is a
// command template with up to four callbacks; the first template that matches a whole line wins, so the
// order of registration is part of the language. The tables never change once built and are shared by
// every script made from the same global script.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/string.h"
#include "script/compiler/token.h"

namespace vantora {

class Script;
class Object;

// A handler, argument step or compile-time step: takes the running script, reads its argument frame and
// writes results through its symbol table. A precondition answers false, after reporting, to refuse a line.
using Handler = void (*)(Script&);
// An argument step binds the line's arguments; false when an evaluation failed, so the handler is not run.
using ArgumentStep = bool (*)(Script&);
using Precondition = bool (*)();

struct Command {
  String templateText;
  TokenList pattern;  // compiled elements, ending with element::kEnd
  Handler compileStep = nullptr;
  ArgumentStep argumentStep = nullptr;
  Handler handler = nullptr;
  Precondition precondition = nullptr;
};

// The handler shapes of functions and system values, by type code; one is set.
struct FunctionHandlers {
  double (*ofObject)(Object*) = nullptr;                               // 205
  double (*ofNumber)(double) = nullptr;                                // 210
  double (*ofTwoNumbers)(double, double) = nullptr;                    // 211
  double (*ofText)(std::string_view) = nullptr;                        // 212
  double (*ofTwoTexts)(std::string_view, std::string_view) = nullptr;  // 213
  double (*value)() = nullptr;                                         // 214
  void (*textOfText)(String&, std::string_view) = nullptr;             // 220
  void (*textValue)(String&) = nullptr;                                // 221
  void (*editText)(String&, std::int32_t) = nullptr;                   // 222
  void (*textOfNumber)(String&, float) = nullptr;                      // 223
};

struct Function {
  String name;
  std::int32_t type = token::kNumberFunction;
  FunctionHandlers handlers;
  String argumentWord;
};

class LanguageTables {
 public:
  LanguageTables();

  // Compiles the template; a character that fits no rule reports "Internal command error" and the
  // command is registered with the elements read so far.
  void RegisterCommand(std::string_view templateText, Handler compileStep, ArgumentStep argumentStep, Handler handler,
                       Precondition precondition);
  void RegisterConstant(std::string_view name, float value);
  void RegisterNumericFunction(std::string_view name, double (*handler)(double));
  void RegisterTypedFunction(std::string_view name, std::int32_t type, FunctionHandlers handlers,
                             std::string_view argumentWord = {});
  // Extra words (kind 107) match the template element of that kind; no built-in registration adds one.
  void RegisterExtraWord(std::string_view word);

  const std::vector<Command>& Commands() const { return commands_; }
  const Command& CommandAt(std::int32_t index) const { return commands_[static_cast<std::size_t>(index)]; }
  const std::vector<String>& Keywords() const { return keywords_; }
  const std::vector<Function>& Functions() const { return functions_; }
  const Function& FunctionAt(std::int32_t index) const { return functions_[static_cast<std::size_t>(index)]; }
  const std::vector<String>& ConstantNames() const { return constantNames_; }
  float ConstantValue(std::int32_t index) const { return constantValues_[static_cast<std::size_t>(index)]; }
  const std::vector<String>& ExtraWords() const { return extraWords_; }

  // Case-sensitive look-ups; -1 when absent.
  std::int32_t FindKeyword(std::string_view word) const { return Find(keywordIndex_, word); }
  std::int32_t FindFunction(std::string_view name) const { return Find(functionIndex_, name); }
  std::int32_t FindConstant(std::string_view name) const { return Find(constantIndex_, name); }
  std::int32_t FindExtraWord(std::string_view word) const { return Find(extraWordIndex_, word); }

 private:
  using Index = std::unordered_map<std::string, std::int32_t>;
  static std::int32_t Find(const Index& index, std::string_view name);
  static std::int32_t Add(std::vector<String>& names, Index& index, std::string_view name);
  TokenList CompileTemplate(std::string_view text);

  std::vector<Command> commands_;
  std::vector<String> keywords_;
  Index keywordIndex_;
  std::vector<Function> functions_;
  Index functionIndex_;
  std::vector<String> constantNames_;
  std::vector<float> constantValues_;
  Index constantIndex_;
  std::vector<String> extraWords_;
  Index extraWordIndex_;
};

// The preconditions of the presentation are supplied by it; the engine itself has none.

}  // namespace vantora
