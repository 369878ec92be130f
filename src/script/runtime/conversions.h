// The character-level scanners that cut one term (a name, a number literal, a quoted text) out of a script line,
// and the conversions between script numbers (32-bit floats) and text. Every number that a script turns into
// text goes through NumberToText, so a value keeps its 7 significant digits when it is stored and read back.
//
// A scanner takes the line and a position in it, reads from there, moves the position past what it consumed
// and answers the text it copied. The end of the view and a NUL byte both end the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/string.h"

namespace vantora {

// The longest term or parsed token, and the longest quoted literal, that scripts can write.
inline constexpr std::size_t kMaxTermLength = 255;
inline constexpr std::size_t kMaxLiteralLength = 254;
// The significant digits of a number written as text.
inline constexpr int kNumberDigits = 7;

// ASCII classes; characters above 127 belong to none.
constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsHexDigit(char c) { return IsAsciiDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
constexpr char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
constexpr char ToUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Scanners. Each copies at most kMaxTermLength characters; a longer run is cut there with "Term too long" (or
// "Term overflow"), and the rest of it stays in the line for the caller's next step. The report counts as an
// error, so the compilation that called the scanner fails at its end.

// Letters, digits and '_'.
std::string ScanIdentifier(std::string_view line, std::size_t& position);
// Letters, digits, '_' and '-'.
std::string ScanTerm(std::string_view line, std::size_t& position);
// Everything up to the first ';' or the end; the ';' stays in the line.
std::string ScanToSemicolon(std::string_view line, std::size_t& position);
// Everything up to the first occurrence of the delimiter's first character; then as much of the delimiter as
// matches is consumed too, so a two-character delimiter of which only the first matches consumes one.
std::string ScanUntilDelimiter(std::string_view line, std::size_t& position, std::string_view delimiter);
// A quoted literal, with position just after its opening quote. Decodes \" \t \n (CR LF) and \\; any other
// backslash stays as it is. Stops at the closing quote, which stays in the line for the caller to step over.
// Keeps at most kMaxLiteralLength characters. With report set, "String overflow" and the missing-quote message
// are reported.
std::string ScanQuotedString(std::string_view line, std::size_t& position, bool report);
// A number literal: optional '-', digits, optionally '.' and digits, optionally 'e' or 'E', an optional '-' and
// digits. A last group without digits (a bare '-', "12.", "1e", ".5") is reported as "Floating point" when report
// is set; what was taken, the unfinished '.' or 'e' included, is still consumed.
std::string ScanNumber(std::string_view line, std::size_t& position, bool report);
// The index just after optional blanks, one '=' and optional blanks; nothing when the first non-blank is not '='.
std::optional<std::size_t> FindAssignment(std::string_view text);

// Text to number: leading white space, an optional sign, digits, an optional fraction and exponent; reading stops
// at the first other character. 0 when no number begins the text; a value beyond the double range is infinite.
double ReadDecimalNumber(std::string_view text);

// Number to text, rounded to the given significant digits: plain from 0.001 up to below 10^digits, in
// exponent form ("1.234568e8", "9.99e-4") outside it, with no trailing zeros. -0 is written 0; infinities and
// NaN are written "inf", "-inf" and "nan".
std::string RealToText(float value, int digits);
inline std::string NumberToText(float value) { return RealToText(value, kNumberDigits); }
// The value cut down (not rounded) to hundredths first.
std::string NumberToTextHundredths(float value);
// A duration as [h:][m:]s.hh, as the renderer's status text shows it: 65432 ms gives 1:5.43.
String MillisecondsToText(std::uint32_t milliseconds);

// Status texts: the pieces are joined as words (one blank between, unless one side already has a blank or '_').
String JoinWords(std::string_view a, std::string_view b);
String FormatLabelNumber(std::string_view text, std::int32_t number);
// text, a as a word, then "," and b with no blank: "Pos 10,20".
String FormatLabelPair(std::string_view text, std::int32_t a, std::int32_t b);
String FormatLabelTextPair(std::string_view text, std::string_view a, std::string_view b);

// At most two hexadecimal digits from the start of the text; no digit gives 0.
std::uint8_t HexByteValue(std::string_view text);
// Six hexadecimal digits RRGGBB as R + G x 256 + B x 65536; each pair is read at its fixed place.
std::uint32_t HexColorValue(std::string_view text);
// The index of the first place where searched occurs in text, ASCII letters compared without case, or
// String::kNotFound. An empty text gives kNotFound, also for an empty searched text.
std::ptrdiff_t FindTextIgnoringCase(std::string_view text, std::string_view searched);

// The keystroke filter of the number edit control: a digit, '-', '.' or a lower-case 'e'.
constexpr bool IsNumberChar(char c) { return IsAsciiDigit(c) || c == '-' || c == '.' || c == 'e'; }
// b lies between a and c inclusive, whichever of a and c is larger.
constexpr bool IsBetween(std::int16_t a, std::int16_t b, std::int16_t c) {
  return a <= c ? (b >= a && b <= c) : (b >= c && b <= a);
}
constexpr bool IsBetweenReal(float a, float b, float c) { return a <= c ? (b >= a && b <= c) : (b >= c && b <= a); }
// Stepping from `from` by `step` approaches or reaches `to`: the for loop's test of a non-empty range. Always
// false for a step of 0.
constexpr bool IsStepTowards(float from, float to, float step) {
  return (to >= from && step > 0) || (to <= from && step < 0);
}
void ToLowerInPlace(String& text);
// The two bytes exchanged: the big-endian words of module music files.
constexpr std::uint16_t SwapBytes(std::uint16_t value) {
  return static_cast<std::uint16_t>((value << 8) | (value >> 8));
}

}  // namespace vantora
