/*
 * Compiles statement templates into element patterns and keeps the numbered tables of keywords,
 * commands, functions, constants and extra words. Registering a command scans its template and
 * adds new words to the shared keyword table, so patterns refer to keywords by number. The name
 * tables pair a vector with a hash index from name to position; entries are only appended, so a
 * number stays valid. References into the vectors may not survive growth, so registration has to
 * finish before anything holds one.
 */
#include "script/runtime/language.h"

#include <cctype>
#include <cstdlib>

#include "core/status_log.h"

namespace vantora {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
// Space, control characters and bytes outside ASCII fail here whether char is signed or not.
bool IsPunctuation(char c) { return c > ' ' && c < 127 && !IsWordChar(c); }

// The length of a number literal: an optional '-', digits, an optional fraction and exponent.
std::size_t NumberLength(std::string_view text, std::size_t at) {
  std::size_t i = at;
  // A number element starts at a digit, so the sign matters only for a default such as "#x=-2.5",
  // where the length is 4.
  if (i < text.size() && text[i] == '-') ++i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
  }
  // An 'e' straight after the digits is taken even without an exponent: "2em" gives length 2, and
  // strtod reads 2 from it.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && text[i] == '-') ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
  }
  return i - at;
}

}  // namespace

LanguageTables::LanguageTables() = default;

std::int32_t LanguageTables::Find(const Index& index, std::string_view name) {
  const auto it = index.find(std::string(name));
  return it == index.end() ? -1 : it->second;
}

std::int32_t LanguageTables::Add(std::vector<String>& names, Index& index, std::string_view name) {
  // A known word keeps its first number, so templates that use the same keyword share it.
  const std::int32_t found = Find(index, name);
  if (found >= 0) return found;
  names.emplace_back(name);
  const auto added = static_cast<std::int32_t>(names.size() - 1);
  index.emplace(std::string(name), added);
  return added;
}

TokenList LanguageTables::CompileTemplate(std::string_view text) {
  TokenList pattern;
  // A '-' emits no element; it is held here until the next number takes it or a '#' drops it, so
  // "-(5" gives an open group and then -5.
  float sign = 1.0f;
  auto add = [&](std::int32_t code, std::int32_t aux = 0, float value = 0.0f) {
    pattern.push_back({value, aux, code});
  };
  std::size_t i = 0;
  auto scanName = [&] {
    while (i < text.size() && IsWordChar(text[i])) ++i;
  };
  while (i < text.size()) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (IsDigit(c)) {
      const std::size_t length = NumberLength(text, i);
      add(element::kNumber, 0,
          static_cast<float>(std::strtod(std::string(text.substr(i, length)).c_str(), nullptr)) * sign);
      sign = 1.0f;
      i += length;
    } else if (c == '#') {
      // The name after '#' is skipped and not stored; a number after '=' becomes the element's
      // value, so "#x=3" gives 3 and "#x" gives 0.
      ++i;
      float value = 0.0f;
      if (i < text.size() && IsLetter(text[i])) {
        scanName();
        if (i < text.size() && text[i] == '=') {
          ++i;
          const std::size_t length = NumberLength(text, i);
          value = static_cast<float>(std::strtod(std::string(text.substr(i, length)).c_str(), nullptr));
          i += length;
        }
      }
      add(element::kNumber, 0, value);
      sign = 1.0f;
    } else if (IsLetter(c) && IsWordChar(next)) {
      // A keyword has at least two characters; a lone letter fits no branch and ends in the error
      // below.
      const std::size_t start = i;
      scanName();
      add(element::kKeyword, Add(keywords_, keywordIndex_, text.substr(start, i - start)));
    } else if (c == '@' && (next == '@' || next == '!')) {
      // Only the first character is consumed: "@@x" gives a literal '@', and the next pass reads
      // "@x" as a variable.
      add(element::kLiteral, '@');
      ++i;
    } else if (c == '@' || c == '!' || c == '~') {
      ++i;
      if (i < text.size() && IsLetter(text[i])) scanName();
      add(c == '@' ? element::kVariable : c == '!' ? element::kObject : element::kAxis);
    } else if (c == '-') {
      sign = -1.0f;
      ++i;
    } else if (c == '(' || c == '{' || c == '<') {
      add(element::kOpen, c == '('   ? element::kDefaultGroup
                          : c == '{' ? element::kOptionalGroup
                                     : element::kRepeatGroup);
      ++i;
    } else if (c == ')' || c == '}' || c == '>') {
      add(element::kClose, c == ')'   ? element::kDefaultGroup
                           : c == '}' ? element::kOptionalGroup
                                      : element::kRepeatGroup);
      ++i;
    } else if (c == '[' && next == ']') {
      add(element::kIndex);
      i += 2;
    } else if (c == '&') {
      ++i;
      if (i < text.size() && IsLetter(text[i])) scanName();
      add(element::kString);
    } else if (c == '*') {
      add(next == '*' ? element::kTypedArguments : element::kArguments);
      i += next == '*' ? 2 : 1;
    } else if (c == '.') {
      add(next == '.' ? element::kSoftProperty : element::kProperty);
      i += next == '.' ? 2 : 1;
    } else if (c == '^') {
      add(element::kNested);
      ++i;
    } else if (c == '/') {
      add(element::kGroupMark);
      ++i;
    } else if (IsPunctuation(c)) {
      add(element::kLiteral, static_cast<unsigned char>(c));
      ++i;
    } else if (c == ' ') {
      ++i;
    } else {
      ReportError("Internal command error");
      break;
    }
  }
  // Appended after an error too, so a pattern cut short still ends with this element.
  add(element::kEnd);
  return pattern;
}

void LanguageTables::RegisterCommand(std::string_view templateText, Handler compileStep, ArgumentStep argumentStep,
                                     Handler handler, Precondition precondition) {
  Command command;
  command.templateText = templateText;
  command.pattern = CompileTemplate(templateText);
  command.compileStep = compileStep;
  command.argumentStep = argumentStep;
  command.handler = handler;
  command.precondition = precondition;
  // The position is also the rank in matching, so a repeated template becomes a separate, later
  // entry.
  commands_.push_back(std::move(command));
}

void LanguageTables::RegisterConstant(std::string_view name, float value) {
  constantNames_.emplace_back(name);
  constantValues_.push_back(value);
  // emplace leaves an existing entry alone: after a second registration of a name both lists have
  // grown, but look-ups still find the first value.
  constantIndex_.emplace(std::string(name), static_cast<std::int32_t>(constantNames_.size() - 1));
}

void LanguageTables::RegisterNumericFunction(std::string_view name, double (*handler)(double)) {
  FunctionHandlers handlers;
  // The type passed below has to name this handler, since the other pointers stay null.
  handlers.ofNumber = handler;
  RegisterTypedFunction(name, token::kNumberFunction, handlers);
}

void LanguageTables::RegisterTypedFunction(std::string_view name, std::int32_t type, FunctionHandlers handlers,
                                           std::string_view argumentWord) {
  functions_.push_back({String(name), type, handlers, String(argumentWord)});
  functionIndex_.emplace(std::string(name), static_cast<std::int32_t>(functions_.size() - 1));
}

void LanguageTables::RegisterExtraWord(std::string_view word) { Add(extraWords_, extraWordIndex_, word); }

}  // namespace vantora
