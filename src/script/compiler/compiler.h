// The script compiler: a source text becomes lines of tokens, each line is matched against the command
// templates in registration order (the first that matches the whole line wins, backtracking inside
// optional, default and repeat groups), and the matched line's arguments are compiled into its bind plan.
// Syntax errors are reported with the furthest failure noted; every line is tried, and one error anywhere
// fails the whole compilation.
#pragma once

#include <cstdint>
#include <string_view>

#include "script/compiler/token.h"

namespace vantora {

class Script;
struct CompiledProgram;
class LanguageTables;
class SymbolTable;

struct CompileContext {
  const LanguageTables& language;
  CompiledProgram& program;
  SymbolTable& table;
  Script& script;  // receives the syntax-failure notes
};

// Tokenises one line; false when it reported an error. Blank and comment lines get indentation -1.
bool TokenizeLine(std::string_view text, TokenList& tokens, std::int32_t& indentation, CompileContext& context);
// Splits the source into lines ("\" at the end joins the next line, which stays as a blank line so the
// numbering keeps the file's) and appends the final "return" line.
bool SplitSourceLines(std::string_view source, CompileContext& context);
// Matches every line and compiles its bind plan; reports each line that matches no template.
bool MatchAllLines(CompileContext& context);
// The index of the first template that matches the tokens from the cursor to the end of the line, or -1;
// the matched elements are appended and the defaults of missing default groups inserted into the tokens.
std::int32_t MatchTemplates(TokenList& elements, TokenList& tokens, std::size_t& cursor, CompileContext& context);

}  // namespace vantora
