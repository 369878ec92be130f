// Tokens of compiled lines and elements of command templates share one small record: a value, an index and
// a kind. The kinds are the script language's own codes; handlers and the vocabulary never see them, but
// the compiler, the matcher and the expression builders speak them.
#pragma once

#include <cstdint>
#include <vector>

namespace vantora {

struct Token {
  float value = 0.0f;
  std::int32_t index = 0;  // keyword, symbol, literal or word index, a character code or a group kind
  std::int32_t kind = 0;
};

using TokenList = std::vector<Token>;

// Token kinds made by the tokenizer.
namespace token {
inline constexpr std::int32_t kEnd = 0;
inline constexpr std::int32_t kKeyword = 100;
inline constexpr std::int32_t kString = 102;        // index: the string literal
inline constexpr std::int32_t kPropertyWord = 103;  // index: the property word
inline constexpr std::int32_t kSoftProperty = 104;  // ".{"
inline constexpr std::int32_t kSeparator = 105;     // ":" ";" "," "." "="
inline constexpr std::int32_t kPunctuation = 106;   // "$" "%" "@" "#" ...
inline constexpr std::int32_t kExtraWord = 107;
inline constexpr std::int32_t kSymbol = 200;
inline constexpr std::int32_t kNumber = 201;
inline constexpr std::int32_t kOperator = 202;
inline constexpr std::int32_t kBracket = 203;
// Functions and system values carry their type code as their kind (205 to 223).
inline constexpr std::int32_t kObjectFunction = 205;
inline constexpr std::int32_t kNumberFunction = 210;
inline constexpr std::int32_t kTwoNumberFunction = 211;
inline constexpr std::int32_t kTextFunction = 212;
inline constexpr std::int32_t kTwoTextFunction = 213;
inline constexpr std::int32_t kNumberValue = 214;
inline constexpr std::int32_t kTextOfText = 220;
inline constexpr std::int32_t kTextValue = 221;
inline constexpr std::int32_t kTextEdit = 222;
inline constexpr std::int32_t kTextOfNumber = 223;

// Operator indices of two-character operators; one-character operators carry their character.
inline constexpr std::int32_t kEqual = 500;
inline constexpr std::int32_t kNotEqual = 501;
inline constexpr std::int32_t kLessEqual = 502;
inline constexpr std::int32_t kGreaterEqual = 503;
inline constexpr std::int32_t kAnd = 504;
inline constexpr std::int32_t kOr = 505;
inline constexpr std::int32_t kShiftLeft = 506;
inline constexpr std::int32_t kShiftRight = 507;
inline constexpr std::int32_t kEqualNoCase = 510;
inline constexpr std::int32_t kNotEqualNoCase = 511;
inline constexpr std::int32_t kIncrement = 160;
inline constexpr std::int32_t kDecrement = 161;

inline bool Is(const Token& t, std::int32_t kind, std::int32_t index) { return t.kind == kind && t.index == index; }
inline bool IsFunction(std::int32_t kind) { return kind >= 205 && kind <= 229; }
// Kinds that start a number expression: symbols, numbers, operators, brackets, number functions.
inline bool StartsNumber(std::int32_t kind) { return kind >= 200 && kind <= 219; }
}  // namespace token

// Element codes of compiled templates.
namespace element {
inline constexpr std::int32_t kEnd = 0;
inline constexpr std::int32_t kKeyword = 100;       // index: the keyword
inline constexpr std::int32_t kObject = 101;        // "!"
inline constexpr std::int32_t kString = 102;        // "&"
inline constexpr std::int32_t kProperty = 103;      // "."
inline constexpr std::int32_t kSoftProperty = 104;  // ".."
inline constexpr std::int32_t kExtraWord = 107;
inline constexpr std::int32_t kAxis = 108;            // "~"
inline constexpr std::int32_t kIndex = 122;           // "[]"
inline constexpr std::int32_t kLiteral = 123;         // index: the character
inline constexpr std::int32_t kArguments = 124;       // "*"
inline constexpr std::int32_t kTypedArguments = 125;  // "**"
inline constexpr std::int32_t kNested = 126;          // "^"; value: the nested command once matched
inline constexpr std::int32_t kGroupMark = 127;       // "/"
inline constexpr std::int32_t kVariable = 200;        // "@"
inline constexpr std::int32_t kNumber = 201;          // "#"; value: the default
inline constexpr std::int32_t kOpen = 400;            // index: the group kind
inline constexpr std::int32_t kClose = 401;
inline constexpr std::int32_t kDefaultGroup = 402;   // "(" ")"
inline constexpr std::int32_t kOptionalGroup = 403;  // "{" "}"
inline constexpr std::int32_t kRepeatGroup = 404;    // "<" ">"
}  // namespace element

}  // namespace vantora
