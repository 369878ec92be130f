// The checker and builder of the constructs inside a line: number and string expressions, object terms,
// variable references and argument lists. Each routine takes a token position and answers the position
// after the construct, or -1; with an output it also builds the construct's compiled form. The matcher
// uses the routines without output to test templates, the plan builder with output once a line matched,
// so the two always end a construct at the same token.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "script/compiler/compiler.h"
#include "script/runtime/expressions.h"

namespace vantora {

class ExpressionParser {
 public:
  ExpressionParser(const TokenList& tokens, CompileContext& context) : tokens_(tokens), context_(context) {}

  std::int32_t Number(std::int32_t at, NumberExpr* out);
  std::int32_t Text(std::int32_t at, StringExpr* out);
  std::int32_t Object(std::int32_t at, ObjectTerm* out);
  std::int32_t Variable(std::int32_t at, VariableReference* out);
  std::int32_t Arguments(std::int32_t at, std::vector<ArgumentItem>* out, bool typed);

 private:
  struct Record {
    enum class Kind : std::uint8_t { kNumber, kOperator, kOpen, kClose, kFunction } kind;
    std::int32_t value = 0;  // kNumber: register; kOperator: operator index
    double (*function)(double) = nullptr;
  };

  std::int32_t NumberTerm(std::int32_t at, NumberExpr::Load* out);
  std::int32_t StringCompare(std::int32_t at, NumberExpr::Load* out);
  std::int32_t ObjectCompare(std::int32_t at, NumberExpr::Load* out);
  std::int32_t FunctionOperand(std::int32_t at, NumberExpr::Load* out);
  std::int32_t StringVariable(std::int32_t at, StringVariableTerm* out);
  template <typename Term>
  std::int32_t Reference(std::int32_t at, Term* out);
  bool Reduce(std::vector<Record>& records, NumberExpr* out);
  void ReduceGroup(std::vector<Record>& records, std::size_t low, std::size_t& high, NumberExpr* out);
  std::int32_t Fail(const char* note, std::int32_t at);
  const Token& At(std::int32_t at) const { return tokens_[static_cast<std::size_t>(at)]; }

  const TokenList& tokens_;
  CompileContext& context_;
  std::int32_t depth_ = 0;
};

// Expressions given as text at run time (display conditions, action strings, "let"), read in the script's
// names with undefined variables taken as 0 or the empty text. Anything but exactly one expression reports
// "Number syntax: " or "String syntax: " with the text. False also when the evaluation failed; the text is
// appended to out.
bool ParseNumberExpression(std::string_view text, float& out, Script& script);
bool ParseStringExpression(std::string_view text, String& out, Script& script);

}  // namespace vantora
