/*
 * Turns script source into compiled lines in two passes over the tables in CompileContext.
 * SplitSourceLines joins continued lines and has TokenizeLine turn each into tokens, entering
 * symbols, property words and literals as it goes. MatchAllLines must come second: for each line
 * it looks for the first command template that fits, then builds the bind plan and sets the
 * handlers and direct code. The matcher may add default tokens to the line, and the plan is built
 * from that changed list. Errors go to the status log, whose count tells TokenizeLine whether its
 * line was good.
 */
#include "script/compiler/compiler.h"

#include <cstdlib>
#include <string>

#include "core/status_log.h"
#include "script/compiler/expression_parser.h"
#include "script/runtime/script.h"
#include "script/statements/direct_code.h"

namespace vantora {

namespace {

constexpr std::size_t kMaxTerm = 255;     // characters of a word or number
constexpr std::size_t kMaxLiteral = 254;  // characters of a string literal
constexpr int kMaxGroups = 16;
constexpr int kMaxNestedInstructions = 32;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

std::int32_t ErrorCount() { return GetStatusLog().ErrorCount(); }

// The token kind of a punctuation character written alone.
std::int32_t PunctuationKind(char c) {
  switch (c) {
    case ':':
    case ';':
    case ',':
    case '.':
    case '=':
      return token::kSeparator;
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
    case '<':
    case '>':
    case '&':
    case '|':
    case '%':
    case '~':
    case '_':
    case '!':
      return token::kOperator;
    case '[':
    case ']':
    case '(':
    case ')':
    case '{':
    case '}':
      return token::kBracket;
    default:
      return token::kPunctuation;
  }
}

std::int32_t TwoCharacterOperator(char a, char b) {
  const char pair[3] = {a, b, '\0'};
  static constexpr struct {
    const char* text;
    std::int32_t index;
  } kOperators[] = {{"==", token::kEqual},          {"!=", token::kNotEqual},   {"<=", token::kLessEqual},
                    {">=", token::kGreaterEqual},   {"&&", token::kAnd},        {"||", token::kOr},
                    {"<<", token::kShiftLeft},      {">>", token::kShiftRight}, {"~=", token::kEqualNoCase},
                    {"!~", token::kNotEqualNoCase}, {"++", token::kIncrement},  {"--", token::kDecrement}};
  for (const auto& op : kOperators)
    if (std::string_view(op.text) == pair) return op.index;
  return 0;
}

// A word: letters, digits and "_", at most 255 of them ("Term too long" beyond, the rest left behind).
std::size_t ScanWord(std::string_view text, std::size_t at, std::string& word) {
  std::size_t i = at;
  while (i < text.size() && IsWordChar(text[i])) {
    if (i - at == kMaxTerm) {
      ReportError("Term too long");
      break;
    }
    ++i;
  }
  word.assign(text.substr(at, i - at));
  return i;
}

// A number literal: digits, an optional fraction and exponent; "Floating point" when its last group has no digit.
std::size_t ScanNumberLiteral(std::string_view text, std::size_t at, float& value) {
  std::size_t i = at;
  bool digits = false;
  auto scanDigits = [&] {
    // Reset for each group, so only the last one counts: "1.5" is good, while "1." and "1e" end
    // without a digit and report. In "1.e5" the empty fraction also keeps the exponent from being
    // read.
    digits = false;
    while (i < text.size() && IsDigit(text[i])) {
      ++i;
      digits = true;
    }
  };
  scanDigits();
  if (i < text.size() && text[i] == '.' && digits) {
    ++i;
    scanDigits();
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E') && digits) {
    ++i;
    if (i < text.size() && text[i] == '-') ++i;
    scanDigits();
  }
  if (!digits) ReportError("Floating point");
  if (i - at > kMaxTerm) {
    ReportError("Term too long");
    i = at + kMaxTerm;
  }
  value = static_cast<float>(std::strtod(std::string(text.substr(at, i - at)).c_str(), nullptr));
  return i;
}

// A string literal after its opening quote; answers the position of the closing quote (or the end).
std::size_t ScanQuoted(std::string_view text, std::size_t at, std::string& out) {
  std::size_t i = at;
  out.clear();
  while (true) {
    if (i >= text.size() || text[i] == '\0') {
      ReportError("'\"' missing");
      return i;
    }
    if (text[i] == '"') return i;
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == '"' || next == 't' || next == 'n' || next == '\\') {
        if (next == '"') out += '"';
        if (next == 't') out += '\t';
        if (next == '\\') out += '\\';
        if (next == 'n') {
          // A line break is stored as carriage return and line feed, so it counts as two
          // characters towards the limit.
          out += '\r';
          if (out.size() < kMaxLiteral) out += '\n';
        }
        i += 2;
      } else {
        out += text[i++];
      }
    } else {
      out += text[i++];
    }
    // Runs after each addition, so reaching 254 characters already counts as overflow and the
    // longest literal that passes has 253. The rest is skipped up to a quote, where the caller
    // goes on.
    if (out.size() >= kMaxLiteral) {
      out.resize(kMaxLiteral);
      ReportError("String overflow");
      while (i < text.size() && text[i] != '"') ++i;
      return i;
    }
  }
}

}  // namespace

// Answers whether this line added no error to the status log. Tokens are replaced, not added to,
// and the list ends with a default token, the end token on which the matcher stops.
bool TokenizeLine(std::string_view text, TokenList& tokens, std::int32_t& indentation, CompileContext& context) {
  const std::int32_t errorsBefore = ErrorCount();
  tokens.clear();
  indentation = 0;
  std::size_t i = 0;
  bool blankSeen = false;
  for (; i < text.size() && static_cast<unsigned char>(text[i]) <= ' '; ++i) {
    const char c = text[i];
    if (c == '\0') break;
    if (c == '\t') {
      // A tab is 4 and a blank 1, so two tabs and a blank give 9. A tab after a blank is an error;
      // the indent counted so far stays and the loop below passes over the rest.
      if (blankSeen) {
        ReportError("Hidden space in line indent");
        break;
      }
      indentation += 4;
    } else if (c == ' ') {
      blankSeen = true;
      indentation += 1;
    }
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ' && text[i] != '\0') ++i;
  const std::string_view rest = text.substr(i);
  if (rest.empty() || rest[0] == '\0' || rest.substr(0, 2) == "//") {
    indentation = -1;
    tokens.push_back({});
    return ErrorCount() == errorsBefore;
  }
  std::string word;
  while (i < text.size()) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '\0') break;
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (IsDigit(c)) {
      Token t{0.0f, 0, token::kNumber};
      i = ScanNumberLiteral(text, i, t.value);
      tokens.push_back(t);
    } else if (c == '.' && IsLetter(next)) {
      i = ScanWord(text, i + 1, word);
      tokens.push_back({0.0f, context.program.AddPropertyWord(word), token::kPropertyWord});
    } else if (c == '.' && next == '{') {
      tokens.push_back({0.0f, 0, token::kSoftProperty});
      i += 2;
    } else if (IsLetter(c)) {
      i = ScanWord(text, i, word);
      const LanguageTables& language = context.language;
      // The order decides the meaning: keyword, extra word, function, constant, and only then
      // symbol. So just the words that none of the language tables know go to the symbol table,
      // and a constant leaves nothing but its value as a number.
      if (const std::int32_t keyword = language.FindKeyword(word); keyword >= 0) {
        tokens.push_back({0.0f, keyword, token::kKeyword});
      } else if (const std::int32_t extra = language.FindExtraWord(word); extra >= 0) {
        tokens.push_back({0.0f, extra, token::kExtraWord});
      } else if (const std::int32_t function = language.FindFunction(word); function >= 0) {
        tokens.push_back({0.0f, function, language.FunctionAt(function).type});
      } else if (const std::int32_t constant = language.FindConstant(word); constant >= 0) {
        tokens.push_back({language.ConstantValue(constant), 0, token::kNumber});
      } else {
        tokens.push_back({0.0f, context.table.AddSymbol(word), token::kSymbol});
      }
    } else if (c == '"') {
      std::string literal;
      const std::size_t close = ScanQuoted(text, i + 1, literal);
      tokens.push_back({0.0f, context.program.AddLiteral(literal), token::kString});
      if (close >= text.size()) break;
      i = close + 1;
    } else if (c == '\'') {
      if (i + 1 >= text.size()) break;
      tokens.push_back({static_cast<float>(static_cast<unsigned char>(next)), 0, token::kNumber});
      i += 3;
    } else if (c == '/' && next == '/') {
      // Has to be asked before the operators, or the comment would be read as two divisions.
      break;
    } else if (static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) > 127) {
      ReportError("Character syntax error");
      break;
    } else if (c == '%' && (IsLetter(next) || next == '{')) {
      // Tested before the operators: in %x or %{ the sign is punctuation, while in 5 % 3 the blank
      // after it leaves it an operator.
      tokens.push_back({0.0f, '%', token::kPunctuation});
      ++i;
    } else if (const std::int32_t pair = TwoCharacterOperator(c, next); pair != 0) {
      tokens.push_back({0.0f, pair, token::kOperator});
      i += 2;
    } else {
      std::int32_t kind = PunctuationKind(c);
      if (c == '=') kind = token::kSeparator;
      tokens.push_back({0.0f, static_cast<unsigned char>(c), kind});
      ++i;
    }
  }
  tokens.push_back({});
  return ErrorCount() == errorsBefore;
}

// Appends to the lines already in the program. A line with an error is reported and left out, and
// the reading goes on with the next, so one pass reports errors from several lines.
bool SplitSourceLines(std::string_view source, CompileContext& context) {
  auto& lines = context.program.lines;
  std::size_t at = 0;
  std::int32_t physical = 0;
  auto nextPhysical = [&](std::string& line) {
    const std::size_t start = at;
    while (at < source.size() && source[at] != '\r' && source[at] != '\n') ++at;
    line.assign(source.substr(start, at - start));
    if (at < source.size() && source[at] == '\r') ++at;
    if (at < source.size() && source[at] == '\n') ++at;
  };
  std::string logical, piece;
  while (at < source.size()) {
    GetStatusLog().SetLine(physical);
    nextPhysical(logical);
    std::int32_t joined = 0;
    // A trailing backslash joins the next line, again and again. One at the very end of the source
    // has nothing to join and stays in the text.
    while (!logical.empty() && logical.back() == '\\' && at < source.size()) {
      logical.pop_back();
      nextPhysical(piece);
      logical += piece;
      ++joined;
    }
    CompiledLine line;
    if (TokenizeLine(logical, line.tokens, line.indentation, context)) lines.push_back(std::move(line));
    for (std::int32_t k = 0; k < joined; ++k) {
      CompiledLine blank;
      blank.indentation = -1;
      blank.tokens.push_back({});
      lines.push_back(std::move(blank));
    }
    physical += 1 + joined;
  }
  // The source is followed by a return line of its own, so even an empty source gives one line.
  CompiledLine last;
  TokenizeLine("return", last.tokens, last.indentation, context);
  lines.push_back(std::move(last));
  GetStatusLog().SetLine(-1);
  return !ScriptsMustStop();
}

namespace {

// Fits a line's tokens to the command templates by trial. Each attempt works on the caller's lists
// directly, and a failed one is undone from a saved copy, since it may have put default tokens
// into the line.
class Matcher {
 public:
  explicit Matcher(CompileContext& context) : context_(context) {}

  std::int32_t MatchTemplates(TokenList& elements, TokenList& tokens, std::size_t& cursor) {
    if (++depth_ > kMaxNestedInstructions) {
      --depth_;
      return -1;
    }
    const std::size_t elementsBefore = elements.size();
    const std::size_t cursorBefore = cursor;
    const TokenList tokensBefore = tokens;
    const auto& commands = context_.language.Commands();
    // Commands are tried in table order and the first fit wins, so a more special template has to
    // stand before a general one that also fits.
    for (std::size_t t = 0; t < commands.size(); ++t) {
      elements.resize(elementsBefore);
      cursor = cursorBefore;
      tokens = tokensBefore;
      if (MatchTemplate(commands[t].pattern, elements, tokens, cursor)) {
        --depth_;
        return static_cast<std::int32_t>(t);
      }
    }
    elements.resize(elementsBefore);
    cursor = cursorBefore;
    tokens = tokensBefore;
    --depth_;
    return -1;
  }

 private:
  // The state at the opening of a group, to go back to when the group fails. It holds a whole copy
  // of the tokens because a default group inside may insert some.
  struct Group {
    std::size_t elements;
    std::size_t position;  // of the group's open element
    std::size_t cursor;
    TokenList tokens;
  };

  // Success comes only from matching an end element; a pattern that runs out first does not fit. A
  // group that has closed is not reopened, so a token it took is not given back if a later element
  // needs it.
  bool MatchTemplate(const TokenList& pattern, TokenList& elements, TokenList& tokens, std::size_t& cursor) {
    std::vector<Group> groups;
    std::size_t p = 0;
    while (p < pattern.size()) {
      const Token& e = pattern[p];
      bool ok = true;
      if (e.kind == element::kOpen && e.index == element::kDefaultGroup) {
        const std::size_t saved = cursor;
        // The first element alone decides whether a default group was written. If it fits, the
        // rest must follow as ordinary elements; if not, the whole group is supplied.
        if (p + 1 < pattern.size() && MatchElement(pattern[p + 1], tokens, cursor)) {
          elements.push_back(pattern[p + 1]);
          p += 2;
        } else {
          cursor = saved;
          ++p;
          while (p < pattern.size() &&
                 !(pattern[p].kind == element::kClose && pattern[p].index == element::kDefaultGroup)) {
            // Inserted at the cursor and stepped over, the defaults look like typed tokens to
            // BuildPlan. For a group of ',' and number 5, a line without the comma gains the
            // tokens ',' and 5 at this place.
            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(cursor), DefaultToken(pattern[p]));
            elements.push_back(pattern[p]);
            ++cursor;
            ++p;
          }
          ++p;
        }
        continue;
      }
      if (e.kind == element::kOpen) {
        if (groups.size() >= kMaxGroups) return false;
        groups.push_back({elements.size(), p, cursor, tokens});
        ++p;
        continue;
      }
      if (e.kind == element::kClose) {
        if (e.index == element::kOptionalGroup && !groups.empty()) {
          groups.pop_back();
          ++p;
        } else if (e.index == element::kRepeatGroup && !groups.empty()) {
          // Going back to the open takes a new snapshot, so the pass that finally fails undoes
          // only itself and the matching goes on behind the close. The group may thus match zero,
          // one or more times.
          const Group group = groups.back();
          groups.pop_back();
          // A pass that took no token would repeat for ever: the group ends there.
          p = cursor == group.cursor ? p + 1 : group.position;
        } else {
          ++p;
        }
        continue;
      }
      if (e.kind == element::kNested) {
        // Kept as an index, because the nested match appends to elements and may move them. The
        // command number is only known afterwards and then goes into the element's value.
        const std::size_t at = elements.size();
        elements.push_back(e);
        const std::int32_t nested = MatchTemplates(elements, tokens, cursor);
        if (nested < 0) {
          ok = false;
        } else {
          // The nested instruction matched the end token, which stays for this template's end.
          elements[at].value = static_cast<float>(nested);
          ++p;
        }
      } else if (e.kind == element::kGroupMark) {
        elements.push_back(e);
        ++p;
      } else if (MatchElement(e, tokens, cursor)) {
        elements.push_back(e);
        if (e.kind == element::kEnd) return true;
        ++p;
      } else {
        ok = false;
      }
      if (ok) continue;
      if (groups.empty()) return false;
      Group group = std::move(groups.back());
      groups.pop_back();
      elements.resize(group.elements);
      cursor = group.cursor;
      tokens = std::move(group.tokens);
      // Skip to the close that balances the failed group.
      int balance = 1;
      // Opens inside the group raise the balance, so p ends behind the group's own close and not
      // behind an inner one.
      p = group.position + 1;
      while (p < pattern.size() && balance > 0) {
        if (pattern[p].kind == element::kOpen) ++balance;
        if (pattern[p].kind == element::kClose) --balance;
        ++p;
      }
    }
    return false;
  }

  static Token DefaultToken(const Token& e) {
    switch (e.kind) {
      case element::kKeyword:
        return {0.0f, e.index, token::kKeyword};
      case element::kNumber:
        return {e.value, 0, token::kNumber};
      default:
        return {0.0f, e.index, PunctuationKind(static_cast<char>(e.index))};
    }
  }

  // Answers whether e fits at the cursor and moves the cursor only if it does. The parser calls
  // pass no output and serve only for the position behind what they read; BuildPlan repeats them
  // to fill in the results.
  bool MatchElement(const Token& e, TokenList& tokens, std::size_t& cursor) {
    const Token& t = tokens[cursor];
    ExpressionParser parser(tokens, context_);
    const auto at = static_cast<std::int32_t>(cursor);
    std::int32_t end = -1;
    switch (e.kind) {
      case element::kKeyword:
        if (t.kind == token::kKeyword && t.index == e.index) end = at + 1;
        break;
      case element::kLiteral:
        if ((t.kind == token::kSeparator || t.kind == token::kOperator || t.kind == token::kPunctuation ||
             t.kind == token::kBracket) &&
            t.index == e.index)
          end = at + 1;
        break;
      case element::kNumber:
        end = parser.Number(at, nullptr);
        break;
      case element::kVariable:
        end = parser.Variable(at, nullptr);
        break;
      case element::kString:
        end = parser.Text(at, nullptr);
        break;
      case element::kObject:
        end = parser.Object(at, nullptr);
        break;
      case element::kIndex:
        if (token::Is(t, token::kBracket, '[')) {
          end = parser.Number(at + 1, nullptr);
          if (end >= 0 && token::Is(tokens[static_cast<std::size_t>(end)], token::kBracket, ']')) {
            ++end;
          } else {
            end = -1;
          }
        }
        break;
      case element::kArguments:
      case element::kTypedArguments:
        end = parser.Arguments(at, nullptr, e.kind == element::kTypedArguments);
        break;
      case element::kProperty:
        if (t.kind == token::kPropertyWord) end = at + 1;
        break;
      case element::kExtraWord:
        if (t.kind == token::kExtraWord) end = at + 1;
        break;
      case element::kSoftProperty:
        if (t.kind == token::kSoftProperty) {
          end = parser.Text(at + 1, nullptr);
          if (end >= 0 && token::Is(tokens[static_cast<std::size_t>(end)], token::kBracket, '}')) {
            ++end;
          } else if (end >= 0) {
            // Only noted here, not reported, since other templates may still be tried for the
            // line.
            context_.script.NoteSyntaxFailure("Bad soft symbol", end);
            end = -1;
          }
        }
        break;
      case element::kAxis:
        if (t.kind == token::kSymbol && t.index >= kSlotX && t.index <= kSlotZ) end = at + 1;
        break;
      case element::kEnd:
        if (t.kind == token::kEnd) end = at + 1;
        break;
      default:
        ReportError("Internal syntax error");
        break;
    }
    if (end < 0) return false;
    // The end token is matched but never passed.
    cursor = std::min(static_cast<std::size_t>(end), tokens.size() - 1);
    return true;
  }

  CompileContext& context_;
  int depth_ = 0;
};

// Builds the bind plan of the matched elements from position e, tokens from cursor t, walking both as the
// binding of the line does at run time.
void BuildPlan(const TokenList& elements, std::size_t e, const TokenList& tokens, std::int32_t t, BindPlan& plan,
               CompileContext& context) {
  // Expects elements and tokens as a successful match left them, defaults included; otherwise the
  // two walks drift apart. A negative position from the parser ends the walk early.
  ExpressionParser parser(tokens, context);
  for (; e < elements.size() && t >= 0; ++e) {
    const Token& element = elements[e];
    BindPlan::Step step;
    step.code = element.kind;
    const Token& at = tokens[static_cast<std::size_t>(t)];
    switch (element.kind) {
      case element::kObject:
        t = parser.Object(t, &step.object);
        break;
      case element::kString:
        t = parser.Text(t, &step.text);
        break;
      case element::kProperty:
      case element::kExtraWord:
        step.value = at.index;
        ++t;
        break;
      case element::kAxis:
        step.value = at.index - 1;
        ++t;
        break;
      case element::kSoftProperty:
        t = parser.Text(t + 1, &step.text);
        if (t >= 0) ++t;
        break;
      case element::kIndex:
        t = parser.Number(t + 1, &step.number);
        if (t >= 0) ++t;
        break;
      case element::kArguments:
      case element::kTypedArguments:
        t = parser.Arguments(t, &step.arguments, element.kind == element::kTypedArguments);
        // Set on the plan that holds the step; for a nested instruction that is the nested plan,
        // not the outer one.
        plan.arguments = true;
        break;
      case element::kNested:
        // A nested instruction is the last step of its plan: everything after it goes into a plan
        // of its own. With the elements keyword, nested 12, keyword, number, end, end, the outer
        // plan gets one step of value 12, and the nested plan gets one step for the number.
        step.value = static_cast<std::int32_t>(element.value);
        step.nested = std::make_unique<BindPlan>();
        BuildPlan(elements, e + 1, tokens, t, *step.nested, context);
        plan.steps.push_back(std::move(step));
        return;
      case element::kGroupMark:
        break;
      case element::kVariable:
        t = parser.Variable(t, &step.variable);
        break;
      case element::kNumber:
        t = parser.Number(t, &step.number);
        break;
      default:
        // Keywords, literals and end elements make no step and just move on by a token, but never
        // past the end token, which two end elements share after nesting.
        if (at.kind != token::kEnd) ++t;
        continue;
    }
    plan.steps.push_back(std::move(step));
  }
}

}  // namespace

std::int32_t MatchTemplates(TokenList& elements, TokenList& tokens, std::size_t& cursor, CompileContext& context) {
  Matcher matcher(context);
  return matcher.MatchTemplates(elements, tokens, cursor);
}

// A line that fails is reported and the loop goes on, so each line is tried. Blank lines must
// match too, so the command table needs a template that fits an end token alone.
bool MatchAllLines(CompileContext& context) {
  bool allMatched = true;
  auto& lines = context.program.lines;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    CompiledLine& line = lines[n];
    GetStatusLog().SetLine(static_cast<std::int32_t>(n));
    // Clears the note of the line before, which a failed template may have left even if that line
    // matched in the end.
    context.script.NoteSyntaxFailure({}, -1);
    std::size_t cursor = 0;
    TokenList elements;
    const std::int32_t command = MatchTemplates(elements, line.tokens, cursor, context);
    if (command < 0) {
      allMatched = false;
      std::string words;
      // Only keywords and function names go into the report, joined by commas. The failed match
      // has put the tokens back, so no default words are among them.
      for (const Token& t : line.tokens) {
        std::string_view word;
        if (t.kind == token::kKeyword) word = context.language.Keywords()[static_cast<std::size_t>(t.index)];
        if (t.kind >= 210 && t.kind <= 229) word = context.language.FunctionAt(t.index).name;
        if (word.empty()) continue;
        if (!words.empty()) words += ',';
        words += word;
      }
      context.script.ReportSyntaxError(words);
      continue;
    }
    line.command = command;
    line.elements = std::move(elements);
    BuildPlan(line.elements, 0, line.tokens, 0, line.plan, context);
    // A pointer into the language tables, which must therefore outlive the compiled line and stay
    // in place.
    line.handlers = &context.language.CommandAt(command);
    DeferBindings(context.language, *line.handlers, line.plan);
    line.direct = DirectCodeFor(*line.handlers, line.plan);
  }
  GetStatusLog().SetLine(-1);
  return allMatched && !ScriptsMustStop();
}

}  // namespace vantora
