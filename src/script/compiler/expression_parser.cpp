/*
 * Recursive descent over the tokens of one line, with Number and Text calling each other for
 * indices, function arguments and soft names. Number first gathers a flat list of operands,
 * operators, functions and brackets, then Reduce and ReduceGroup fold that list by precedence and
 * emit register operations when there is an output. Text, Object, Variable and Arguments build
 * their parts directly while they advance. The parser holds little state between calls: the
 * nesting depth, restored on return, and references to the tokens and the compile context. The two
 * functions at the end tokenise a run-time text, parse it with the same routines and evaluate the
 * result.
 */
#include "script/compiler/expression_parser.h"

#include "core/status_log.h"
#include "script/runtime/script.h"
#include "script/runtime/terms.h"

namespace vantora {

namespace {

// Terms inside terms (indices, function arguments, soft names) nest by recursion; deeper lines are refused.
constexpr std::int32_t kMaxNesting = 100;

// Number and Text each hold one guard, so a number inside a text counts as two levels. The
// destructor lowers the count on early failure returns too, which keeps the parser usable for the
// next attempt.
struct DepthGuard {
  explicit DepthGuard(std::int32_t& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }
  std::int32_t& depth_;
};

// '-' is also the subtraction operator; ReduceGroup decides by position which of the two is meant.
bool IsPrefix(std::int32_t op) { return op == '-' || op == '!'; }

// The two-operand precedence levels, tightest first.
int BinaryLevel(std::int32_t op) {
  // Operators of one level fold left to right, so 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2 = 64. Equality binds
  // tighter than the ordering comparisons: a < b with an equality to c after it compares a with
  // the outcome of that equality. kAnd and kOr share a level, so neither takes precedence over the
  // other.
  switch (op) {
    case '^':
    case '~':
    case '_':
      return 0;
    case '*':
    case '/':
    case '%':
      return 1;
    case '+':
    case '-':
      return 2;
    case token::kShiftLeft:
    case token::kShiftRight:
      return 3;
    case '&':
    case '|':
      return 4;
    case token::kEqual:
    case token::kNotEqual:
      return 5;
    case '<':
    case '>':
    case token::kLessEqual:
    case token::kGreaterEqual:
      return 6;
    case token::kAnd:
    case token::kOr:
      return 7;
    // '!', the increments and the no-case comparisons land here. As -1 equals none of the levels
    // tried, such an operator between two operands stays unfolded and Reduce fails.
    default:
      return -1;
  }
}

// Called just for operators to which BinaryLevel gave a level, so the default stands for kOr
// alone. An operator added there needs a case here, or it would be emitted as kOr.
OpCode BinaryCode(std::int32_t op) {
  switch (op) {
    case '^':
      return OpCode::kPower;
    case '~':
      return OpCode::kRoundUp;
    case '_':
      return OpCode::kRoundDown;
    case '*':
      return OpCode::kMultiply;
    case '/':
      return OpCode::kDivide;
    case '%':
      return OpCode::kRemainder;
    case '+':
      return OpCode::kAdd;
    case '-':
      return OpCode::kSubtract;
    case token::kShiftLeft:
      return OpCode::kShiftLeft;
    case token::kShiftRight:
      return OpCode::kShiftRight;
    case '&':
      return OpCode::kBitAnd;
    case '|':
      return OpCode::kBitOr;
    case token::kEqual:
      return OpCode::kEqual;
    case token::kNotEqual:
      return OpCode::kNotEqual;
    case '<':
      return OpCode::kLess;
    case '>':
      return OpCode::kGreater;
    case token::kLessEqual:
      return OpCode::kLessEqual;
    case token::kGreaterEqual:
      return OpCode::kGreaterEqual;
    case token::kAnd:
      return OpCode::kAnd;
    default:
      return OpCode::kOr;
  }
}

// The operators allowed after a string operand. The no-case pair has meaning here alone, as
// BinaryLevel gives it no level.
bool IsCompareOperator(const Token& t) {
  return t.kind == token::kOperator && (t.index == token::kEqual || t.index == token::kNotEqual ||
                                        t.index == token::kEqualNoCase || t.index == token::kNotEqualNoCase);
}

}  // namespace

// Returns -1 so that a caller can note the failure and leave in one statement. Places that return
// a plain -1 add no note of their own.
std::int32_t ExpressionParser::Fail(const char* note, std::int32_t at) {
  context_.script.NoteSyntaxFailure(note, at);
  return -1;
}

std::int32_t ExpressionParser::Number(std::int32_t at, NumberExpr* out) {
  DepthGuard guard(depth_);
  if (depth_ > kMaxNesting) return Fail("Expression nested too deeply", at);
  std::vector<Record> records;
  std::int32_t nesting = 0;
  // The register of an operand is the index of its load, so it must be read before the push.
  // Without an output no operation is emitted and the number is a mere placeholder.
  auto addOperand = [&](NumberExpr::Load load) {
    const auto reg = static_cast<std::int32_t>(out ? out->loads.size() : records.size());
    if (out) out->loads.push_back(std::move(load));
    records.push_back({Record::Kind::kNumber, reg});
  };
  for (;;) {
    // At does no bounds check; the loop relies on the kEnd token, which falls to the default case
    // and stops it.
    const Token& t = At(at);
    NumberExpr::Load load;
    std::int32_t next = -2;  // -2: the token ends the expression
    switch (t.kind) {
      case token::kNumber:
        load.value = t.value;
        next = at + 1;
        break;
      case token::kSymbol:
        next = NumberTerm(at, out ? &load : nullptr);
        break;
      case token::kBracket:
        // A soft symbol: the text between the braces gives the name, so it becomes a term resolved
        // at evaluation and not a fixed slot.
        if (t.index == '{') {
          auto term = std::make_unique<SoftSymbolTerm>();
          next = Text(at + 1, out ? &term->name : nullptr);
          if (next < 0) return -1;
          if (!token::Is(At(next), token::kBracket, '}')) return Fail("Bad soft symbol", next);
          ++next;
          load.kind = NumberExpr::LoadKind::kTerm;
          load.term = std::move(term);
        } else if (t.index == '(') {
          ++nesting;
          records.push_back({Record::Kind::kOpen});
          ++at;
          continue;
        } else if (t.index == ')' && nesting > 0) {
          // A ')' is taken here only while a bracket of this expression is open. Otherwise it
          // belongs to the caller: for "a(b)" the inner Number stops at the ')' and NumberTerm
          // checks it.
          --nesting;
          records.push_back({Record::Kind::kClose});
          ++at;
          continue;
        }
        break;
      case token::kPunctuation:
        if (t.index == '$' || t.index == '%') next = StringCompare(at, out ? &load : nullptr);
        if (t.index == '@') next = ObjectCompare(at, out ? &load : nullptr);
        break;
      case token::kOperator:
        // Operators are recorded unchecked; a misplaced one shows up when Reduce can't bring the
        // list down to one operand.
        records.push_back({Record::Kind::kOperator, t.index});
        ++at;
        continue;
      case token::kNumberFunction: {
        const Function& function = context_.language.FunctionAt(t.index);
        // A function of one number takes no argument here. It waits in the list like a prefix
        // operator and is applied to the operand that follows it.
        records.push_back({Record::Kind::kFunction, t.index, function.handlers.ofNumber});
        ++at;
        continue;
      }
      case token::kObjectFunction:
      case token::kTwoNumberFunction:
      case token::kTextFunction:
      case token::kTwoTextFunction:
      case token::kNumberValue:
        next = FunctionOperand(at, out ? &load : nullptr);
        break;
      default:
        break;
    }
    // -1 is a failure inside the operand, while -2 leaves the token unread for the caller, for
    // instance a separator or a ']'.
    if (next == -1) return -1;
    if (next == -2) break;
    addOperand(std::move(load));
    at = next;
  }
  // Callers enter on the token kind alone, so a stray closing bracket can arrive here with nothing
  // recorded.
  if (records.empty() || nesting > 0) return -1;
  // Two operands side by side, as in "1 2", don't end the expression after the first: both are
  // recorded, no operator joins them and the reduction fails.
  if (!Reduce(records, out)) return Fail("Bad numerical expression", at);
  if (out) out->Finish();
  return at;
}

// Takes the last opening bracket first; as no other opens after it, the next closing one is its
// partner. For (1+2)*3 the list "( r0 + r1 ) * r2" becomes "( r0 )", the brackets go, and "r0 *
// r2" is left for the final pass. With two groups, as in (a+b)*(c+d), the operations of c+d are
// emitted before those of a+b.
bool ExpressionParser::Reduce(std::vector<Record>& records, NumberExpr* out) {
  while (records.size() > 1 || (records.size() == 1 && records[0].kind != Record::Kind::kNumber)) {
    std::size_t open = records.size();
    for (std::size_t i = records.size(); i-- > 0;)
      if (records[i].kind == Record::Kind::kOpen) {
        open = i;
        break;
      }
    if (open == records.size()) {
      std::size_t high = records.size();
      ReduceGroup(records, 0, high, out);
      return records.size() == 1 && records[0].kind == Record::Kind::kNumber;
    }
    std::size_t close = open + 1;
    while (close < records.size() && records[close].kind != Record::Kind::kClose) ++close;
    if (close == records.size()) return false;
    std::size_t high = close;
    ReduceGroup(records, open + 1, high, out);
    // The group must have shrunk to one operand: "()" leaves high at open + 1 and "(1 2)" leaves
    // it at open + 3, and both fail.
    if (high != open + 2 || records[open + 1].kind != Record::Kind::kNumber) return false;
    // The closing bracket goes first, since erasing the opening one would shift its index.
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(high));
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(open));
  }
  // Reached when the loop ends by itself, as for a lone operand or one outer pair of brackets.
  // Folding keeps the left operand's record, so the survivor is the leftmost load, register 0.
  if (out && !records.empty()) out->result = static_cast<std::uint16_t>(records[0].value);
  return records.size() == 1;
}

// Folds the records in [low, high), which must hold no brackets. high moves down by the number of
// records erased, so the caller still finds the end of the group after the list has shifted.
void ExpressionParser::ReduceGroup(std::vector<Record>& records, std::size_t low, std::size_t& high, NumberExpr* out) {
  using Kind = Record::Kind;
  auto isNumber = [&](std::size_t i) { return records[i].kind == Kind::kNumber; };
  auto isChainLink = [&](std::size_t i) {
    return records[i].kind == Kind::kFunction || (records[i].kind == Kind::kOperator && IsPrefix(records[i].value));
  };
  // Chains of functions and prefix operators first, each on the one operand that follows, innermost first;
  // chains are taken left to right, so of two "rnd" the left one draws first.
  for (std::size_t i = low; i < high; ++i) {
    // A '-' right after an operand is subtraction and starts no chain. In "a - - b" the second one
    // follows an operator, so b is negated first and then subtracted. Looking at i - 1 below low
    // is harmless, as the record there is an opening bracket.
    const bool start =
        records[i].kind == Kind::kFunction ||
        (records[i].kind == Kind::kOperator && IsPrefix(records[i].value) && (i == 0 || !isNumber(i - 1)));
    if (!start) continue;
    std::size_t end = i;
    while (end < high && isChainLink(end)) ++end;
    // A chain with no operand behind it stays in the list, which makes the reduction fail later.
    if (end >= high || !isNumber(end)) continue;
    const auto reg = static_cast<std::uint16_t>(records[end].value);
    // Walks back from the operand, so "- ! a" emits kNot and then kNegate on the same register.
    // Chains are folded before the binary levels, hence -2 ^ 2 is (-2) ^ 2 = 4.
    for (std::size_t k = end; k-- > i;) {
      if (out) {
        const Record& link = records[k];
        if (link.kind == Kind::kFunction) {
          out->ops.push_back({OpCode::kFunction, reg, reg, link.function});
        } else {
          out->ops.push_back({link.value == '-' ? OpCode::kNegate : OpCode::kNot, reg, reg});
        }
      }
    }
    // The operand slides to index i, and the loop's increment then steps past it.
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(i), records.begin() + static_cast<std::ptrdiff_t>(end));
    high -= end - i;
  }
  // The bounds must cover the levels BinaryLevel hands out; an operator beyond them would stay
  // unfolded.
  for (int level = 0; level <= 7; ++level) {
    for (std::size_t i = low; i + 2 < high;) {
      if (isNumber(i) && records[i + 1].kind == Kind::kOperator && BinaryLevel(records[i + 1].value) == level &&
          isNumber(i + 2)) {
        if (out) {
          out->ops.push_back({BinaryCode(records[i + 1].value), static_cast<std::uint16_t>(records[i].value),
                              static_cast<std::uint16_t>(records[i + 2].value)});
        }
        // The left record stays and now stands for the result, which the operation leaves in the
        // left register. i isn't advanced, so the same operand meets the next operator: 8 - 3 - 2
        // folds as r0 - r1, then r0 - r2, giving 3.
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      records.begin() + static_cast<std::ptrdiff_t>(i) + 3);
        high -= 2;
      } else {
        ++i;
      }
    }
  }
}

std::int32_t ExpressionParser::NumberTerm(std::int32_t at, NumberExpr::Load* out) {
  if (At(at).kind != token::kSymbol) return Fail("Not a symbol", at);
  const std::int32_t slot = At(at).index;
  const Token& next = At(at + 1);
  if (out) out->slot = slot;
  // The increment is consumed together with the symbol, before Number could record it as a binary
  // operator.
  if (next.kind == token::kOperator && (next.index == token::kIncrement || next.index == token::kDecrement)) {
    if (out)
      out->kind = next.index == token::kIncrement ? NumberExpr::LoadKind::kIncrement : NumberExpr::LoadKind::kDecrement;
    return at + 2;
  }
  auto term = std::make_unique<VariableTerm>();
  term->slot = slot;
  std::int32_t end = -2;
  if (next.kind == token::kPropertyWord) {
    term->suffix = VariableTerm::Suffix::kProperty;
    term->propertyWord = next.index;
    end = at + 2;
  } else if (next.kind == token::kSoftProperty) {
    term->suffix = VariableTerm::Suffix::kSoftProperty;
    // ".{" is a single token, so the name's text begins two tokens after the symbol.
    end = Text(at + 2, out ? &term->softName : nullptr);
    if (end < 0) return -1;
    if (At(end).kind == token::kEnd) return Fail("Bad soft symbol", end);
    ++end;
  } else if (token::Is(next, token::kBracket, '(')) {
    term->suffix = VariableTerm::Suffix::kCall;
    // A call takes exactly one argument; a ',' after it is not the expected ')' and fails.
    term->arguments.emplace_back();
    end = Number(at + 2, out ? &term->arguments.back() : nullptr);
    if (end < 0) return -1;
    if (!token::Is(At(end), token::kBracket, ')')) return -1;
    ++end;
  } else if (token::Is(next, token::kBracket, '[')) {
    term->suffix = VariableTerm::Suffix::kElement;
    end = at + 1;
    // One entry per index: "a[1][2]" yields two arguments, and end moves past the last ']'.
    while (token::Is(At(end), token::kBracket, '[')) {
      term->arguments.emplace_back();
      end = Number(end + 1, out ? &term->arguments.back() : nullptr);
      if (end < 0) return -1;
      if (!token::Is(At(end), token::kBracket, ']')) return -1;
      ++end;
    }
  }
  // No suffix was found, so the slot alone is enough and the term made above is dropped.
  if (end == -2) {
    if (out) out->kind = NumberExpr::LoadKind::kVariable;
    return at + 1;
  }
  if (out) {
    out->kind = NumberExpr::LoadKind::kTerm;
    out->term = std::move(term);
  }
  return end;
}

// A named object with its optional suffix: a property word, a soft property or element indices. Object terms
// and string variables are written the same way.
template <typename Term>
std::int32_t ExpressionParser::Reference(std::int32_t at, Term* out) {
  // Both term types must offer the same members and accept ObjectTerm::Suffix values. Unlike
  // NumberTerm there is no call form: a '(' after the name ends the reference.
  if (At(at).kind != token::kSymbol) return Fail("Not a symbol", at);
  if (out) out->slot = At(at).index;
  const Token& next = At(at + 1);
  if (next.kind == token::kPropertyWord) {
    if (out) {
      out->suffix = ObjectTerm::Suffix::kProperty;
      out->propertyWord = next.index;
    }
    return at + 2;
  }
  if (next.kind == token::kSoftProperty) {
    if (out) {
      out->suffix = ObjectTerm::Suffix::kSoftProperty;
      out->softName = std::make_unique<StringExpr>();
    }
    std::int32_t end = Text(at + 2, out ? out->softName.get() : nullptr);
    if (end < 0) return -1;
    if (At(end).kind == token::kEnd) return Fail("Bad soft symbol", end);
    return end + 1;
  }
  // Without a '[' the loop doesn't run, the suffix keeps its initial value and the reference ends
  // after the name.
  std::int32_t end = at + 1;
  while (token::Is(At(end), token::kBracket, '[')) {
    if (out) {
      out->suffix = ObjectTerm::Suffix::kElement;
      out->indices.emplace_back();
    }
    end = Number(end + 1, out ? &out->indices.back() : nullptr);
    if (end < 0) return -1;
    if (!token::Is(At(end), token::kBracket, ']')) return -1;
    ++end;
  }
  return end;
}

std::int32_t ExpressionParser::StringVariable(std::int32_t at, StringVariableTerm* out) { return Reference(at, out); }

// Reads "$name operator text", or "%name" with the operator and text optional. The '%' form takes
// a plain symbol, though Variable, used by Text, also accepts a name in braces.
std::int32_t ExpressionParser::StringCompare(std::int32_t at, NumberExpr::Load* out) {
  auto term = std::make_unique<StringCompareTerm>();
  std::int32_t end;
  if (At(at).index == '$') {
    end = StringVariable(at + 1, out ? &term->left : nullptr);
    if (end < 0) return -1;
  } else {
    const Token& name = At(at + 1);
    if (token::Is(name, token::kBracket, '{')) return Fail("Bad global", at + 1);
    if (name.kind != token::kSymbol) return Fail("Bad string compare", at + 1);
    term->language = true;
    term->languageSlot = name.index;
    end = at + 2;
  }
  if (IsCompareOperator(At(end))) {
    term->op = At(end).index;
    // Text takes the comma-separated items that follow as one right side. A right side starting
    // with a number runs as far as Number does: in "$a" compared with 5 + 1, the whole 5 + 1
    // belongs to it.
    end = Text(end + 1, out ? &term->right : nullptr);
    if (end < 0) return -1;
  } else if (!term->language) {
    return Fail("Bad string compare operator", end);
  }
  if (out) {
    out->kind = NumberExpr::LoadKind::kTerm;
    out->term = std::move(term);
  }
  return end;
}

std::int32_t ExpressionParser::ObjectCompare(std::int32_t at, NumberExpr::Load* out) {
  auto term = std::make_unique<ObjectCompareTerm>();
  std::int32_t end = Object(at + 1, out ? &term->left : nullptr);
  if (end < 0) return -1;
  // Expects '@' on both sides and plain equality or inequality between them; the no-case forms are
  // refused. The operator sits at end, so the second '@' is at end + 1 and its name at end + 2.
  const Token& op = At(end);
  if (op.kind != token::kOperator || (op.index != token::kEqual && op.index != token::kNotEqual))
    return Fail("Bad object compare operator", end);
  term->equal = op.index == token::kEqual;
  if (!token::Is(At(end + 1), token::kPunctuation, '@')) return Fail("Not an object", end + 1);
  end = Object(end + 2, out ? &term->right : nullptr);
  if (end < 0) return -1;
  if (out) {
    out->kind = NumberExpr::LoadKind::kTerm;
    out->term = std::move(term);
  }
  return end;
}

// The arguments follow without brackets and are whole expressions. For a two-number function, "1,
// 2 + 3" gives 1 and 5, whereas a function of one number before 2 + 3 would take the 2 alone.
std::int32_t ExpressionParser::FunctionOperand(std::int32_t at, NumberExpr::Load* out) {
  const Token& t = At(at);
  auto term = std::make_unique<FunctionTerm>();
  term->type = t.kind;
  term->handlers = context_.language.FunctionAt(t.index).handlers;
  std::int32_t end = at + 1;
  switch (t.kind) {
    case token::kObjectFunction:
      if (At(end).kind != token::kSymbol) return Fail("Bad symbol", end);
      term->slot = At(end).index;
      ++end;
      break;
    case token::kTwoNumberFunction:
      // Sized before parsing, so the element addresses passed on stay valid.
      term->numbers.resize(2);
      end = Number(end, out ? &term->numbers[0] : nullptr);
      if (end < 0 || !token::Is(At(end), token::kSeparator, ',')) return -1;
      end = Number(end + 1, out ? &term->numbers[1] : nullptr);
      break;
    case token::kTextFunction:
      term->texts.resize(1);
      end = Text(end, out ? &term->texts[0] : nullptr);
      break;
    case token::kTwoTextFunction:
      term->texts.resize(2);
      end = Text(end, out ? &term->texts[0] : nullptr);
      // The separator is ';' because a ',' continues the first text: "a","b";"c" gives two items
      // for the first argument and one for the second.
      if (end < 0 || !token::Is(At(end), token::kSeparator, ';')) return -1;
      end = Text(end + 1, out ? &term->texts[1] : nullptr);
      break;
    default:
      break;
  }
  // Catches the failure of the last argument parsed in the switch; the earlier ones return on the
  // spot.
  if (end < 0) return -1;
  if (out) {
    out->kind = NumberExpr::LoadKind::kTerm;
    out->term = std::move(term);
  }
  return end;
}

// Reads one or more items joined by ','. An empty text and a trailing ',' both fail, since an item
// is required at the start of each round. Other separators, such as ';', are left to the caller.
std::int32_t ExpressionParser::Text(std::int32_t at, StringExpr* out) {
  DepthGuard guard(depth_);
  if (depth_ > kMaxNesting) return Fail("Expression nested too deeply", at);
  for (;;) {
    const Token& t = At(at);
    StringItem item;
    if (t.kind == token::kString) {
      item.kind = StringItem::Kind::kLiteral;
      item.literal = t.index;
      ++at;
    } else if (token::Is(t, token::kPunctuation, '$')) {
      item.kind = StringItem::Kind::kVariable;
      item.variable = std::make_unique<StringVariableTerm>();
      at = StringVariable(at + 1, out ? item.variable.get() : nullptr);
    } else if (token::Is(t, token::kPunctuation, '%')) {
      item.kind = StringItem::Kind::kLanguage;
      at = Variable(at + 1, out ? &item.language : nullptr);
    } else if (t.kind == token::kTextOfText) {
      item.kind = StringItem::Kind::kFunction;
      item.textOfText = context_.language.FunctionAt(t.index).handlers.textOfText;
      item.argument = std::make_unique<StringExpr>();
      // The argument is itself a full text, so it takes the later comma-separated items and the
      // edits after them; none are left for this item.
      at = Text(at + 1, out ? item.argument.get() : nullptr);
    } else if (t.kind == token::kTextValue) {
      item.kind = StringItem::Kind::kValue;
      item.textValue = context_.language.FunctionAt(t.index).handlers.textValue;
      ++at;
    } else if (t.kind == token::kTextOfNumber) {
      item.kind = StringItem::Kind::kOfNumber;
      item.textOfNumber = context_.language.FunctionAt(t.index).handlers.textOfNumber;
      item.number = std::make_unique<NumberExpr>();
      at = Number(at + 1, out ? item.number.get() : nullptr);
    } else if (token::StartsNumber(t.kind) || token::Is(t, token::kPunctuation, '@')) {
      item.kind = StringItem::Kind::kNumber;
      item.number = std::make_unique<NumberExpr>();
      at = Number(at, out ? item.number.get() : nullptr);
    } else {
      return Fail("String was required but not given", at);
    }
    if (at < 0) return -1;
    // Edits attach to the item just read and are kept in written order, each with its own count
    // expression. Number stops at a kTextEdit token, so an edit after a numeric item is found
    // here.
    while (At(at).kind == token::kTextEdit) {
      StringItem::Edit edit{context_.language.FunctionAt(At(at).index).handlers.editText, {}};
      at = Number(at + 1, out ? &edit.count : nullptr);
      if (at < 0) return -1;
      if (out) item.edits.push_back(std::move(edit));
    }
    if (out) out->items.push_back(std::move(item));
    if (!token::Is(At(at), token::kSeparator, ',')) return at;
    ++at;
  }
}

std::int32_t ExpressionParser::Object(std::int32_t at, ObjectTerm* out) { return Reference(at, out); }

// Takes the name alone: for "a[1]" the answer is the position of the '['. A name in braces is kept
// as a text to be evaluated, with no slot set here.
std::int32_t ExpressionParser::Variable(std::int32_t at, VariableReference* out) {
  const Token& t = At(at);
  if (t.kind == token::kSymbol) {
    if (out) out->slot = t.index;
    return at + 1;
  }
  if (!token::Is(t, token::kBracket, '{')) return -1;
  if (out) out->name = std::make_unique<StringExpr>();
  std::int32_t end = Text(at + 1, out ? out->name.get() : nullptr);
  if (end < 0 || !token::Is(At(end), token::kBracket, '}')) return -1;
  return end + 1;
}

// At least one argument is required, and a separator must be followed by another one.
std::int32_t ExpressionParser::Arguments(std::int32_t at, std::vector<ArgumentItem>* out, bool typed) {
  for (;;) {
    ArgumentItem item;
    if (typed) {
      // The type is a single number token before the argument, its fraction cut off by the cast. A
      // sign would be an operator token and is refused.
      if (At(at).kind != token::kNumber) return Fail("Parameter type not specified", at);
      item.declaredType = static_cast<std::int32_t>(At(at).value);
      ++at;
    }
    const Token& t = At(at);
    if (token::StartsNumber(t.kind)) {
      // The null symbol marks an argument left empty; Number still runs, without output, to find
      // where it ends.
      const bool empty = t.kind == token::kSymbol && t.index == kNullSlot;
      item.kind = empty ? ArgumentItem::Kind::kEmpty : ArgumentItem::Kind::kNumber;
      at = Number(at, out && !empty ? &item.number : nullptr);
    } else if (token::Is(t, token::kPunctuation, '@')) {
      if (At(at + 1).kind != token::kSymbol) return -1;
      item.kind = ArgumentItem::Kind::kObject;
      at = Object(at + 1, out ? &item.object : nullptr);
    } else if (t.kind == token::kString || token::Is(t, token::kPunctuation, '$')) {
      item.kind = ArgumentItem::Kind::kString;
      // Text takes ',' for itself, so "a", 5 is one string argument of two items, and a ';' is
      // needed to begin the next argument. After a number, ',' and ';' both do.
      at = Text(at, out ? &item.text : nullptr);
    } else {
      return Fail("Bad parameter", at);
    }
    if (at < 0) return -1;
    if (out) out->push_back(std::move(item));
    const Token& separator = At(at);
    if (!(token::Is(separator, token::kSeparator, ',') || token::Is(separator, token::kSeparator, ';'))) return at;
    ++at;
  }
}

namespace {

// Tokenises the text and checks it as one construct; the end of the check, or -1 after the syntax message.
template <typename Check>
bool ParseRunTimeText(std::string_view text, Script& script, std::string_view message, Check check) {
  CompileContext context{script.Language(), script.Program(), script.Table(), script};
  TokenList tokens;
  std::int32_t indentation = 0;
  if (!TokenizeLine(text, tokens, indentation, context)) return false;
  ExpressionParser parser(tokens, context);
  const std::int32_t end = check(parser);
  // Stopping early is an error as well: for "1 )" Number answers the position of the ')', which is
  // not kEnd.
  if (end < 0 || tokens[static_cast<std::size_t>(end)].kind != token::kEnd) {
    BeginError(message);
    AppendAndShow(text);
    return false;
  }
  return true;
}

}  // namespace

bool ParseNumberExpression(std::string_view text, float& out, Script& script) {
  // Cleared first, so that after a syntax error the caller finds 0 and not an old value.
  out = 0.0f;
  NumberExpr expression;
  const bool parsed = ParseRunTimeText(
      text, script, "Number syntax: ", [&](ExpressionParser& parser) { return parser.Number(0, &expression); });
  // The tokens and the parser are gone by now, so a built expression must hold no pointer into
  // them; the parser copies slots, indices and handlers instead.
  return parsed && expression.Evaluate(script, out, true);
}

bool ParseStringExpression(std::string_view text, String& out, Script& script) {
  StringExpr expression;
  const bool parsed = ParseRunTimeText(
      text, script, "String syntax: ", [&](ExpressionParser& parser) { return parser.Text(0, &expression); });
  // After a syntax error the evaluation is skipped and out keeps what it held before.
  return parsed && expression.Evaluate(script, out, true);
}

}  // namespace vantora
