/*
 * Cuts tokens out of script lines and converts between text and values. The Scan functions take
 * the position by reference, return the piece they read and leave the position behind it, so calls
 * can be chained along a line. They read through CharAt, which gives NUL past the end, so
 * look-ahead needs no bounds checks of its own. The remaining functions parse numbers and colours,
 * and format numbers, times and labels.
 */
#include "script/runtime/conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "core/status_log.h"
#include "core/text_utils.h"

namespace vantora {

namespace {

// The character at index, with the end of the view read as the NUL that ends a line.
char CharAt(std::string_view line, std::size_t index) { return index < line.size() ? line[index] : '\0'; }

// Copies the run of characters from position for which inSet holds, at most kMaxTermLength of them.
template <typename InSet>
std::string ScanRun(std::string_view line, std::size_t& position, InSet inSet, std::string_view overflowMessage) {
  // A position past the end would make substr throw.
  position = std::min(position, line.size());
  std::size_t end = position;
  while (CharAt(line, end) != '\0' && inSet(line[end])) {
    // Tested only when one more fitting character follows, so a run of exactly kMaxTermLength
    // passes without an error. On overflow the rest of the run stays in the line for the next
    // scan.
    if (end - position == kMaxTermLength) {
      ReportError(overflowMessage);
      break;
    }
    ++end;
  }
  std::string run(line.substr(position, end - position));
  position = end;
  return run;
}

// Returns index unchanged when no digit stands there; callers compare the two to learn whether
// there were digits.
std::size_t SkipDigits(std::string_view line, std::size_t index) {
  while (IsAsciiDigit(CharAt(line, index))) ++index;
  return index;
}

// Expects a hex digit, which HexByteValue checks first: 'F' becomes 'f', then 5 + 10 = 15.
int HexDigitValue(char c) {
  if (IsAsciiDigit(c)) return c - '0';
  return ToLowerAscii(c) - 'a' + 10;
}

constexpr bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string ScanIdentifier(std::string_view line, std::size_t& position) {
  return ScanRun(
      line, position, [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; }, "Term too long");
}

// Differs from ScanIdentifier by also accepting "-": from "a-b" this takes all three characters,
// ScanIdentifier only "a".
std::string ScanTerm(std::string_view line, std::size_t& position) {
  return ScanRun(
      line, position, [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_' || c == '-'; },
      "Term too long");
}

// Leaves the position on the semicolon, which the caller still has to step over.
std::string ScanToSemicolon(std::string_view line, std::size_t& position) {
  return ScanRun(
      line, position, [](char c) { return c != ';'; }, "Term overflow");
}

// Only the first character of the delimiter ends the run; after that, as many characters as match
// the delimiter in order are skipped. With "=>" as delimiter, "a=b" gives "a" and leaves the
// position on "b". An empty delimiter takes the line to its end.
std::string ScanUntilDelimiter(std::string_view line, std::size_t& position, std::string_view delimiter) {
  const char first = CharAt(delimiter, 0);
  std::string run = ScanRun(
      line, position, [first](char c) { return c != first; }, "Term too long");
  for (std::size_t k = 0; CharAt(line, position) != '\0' && CharAt(line, position) == CharAt(delimiter, k); ++k)
    ++position;
  return run;
}

// Expects the position behind the opening quote and leaves it on the closing one, not past it.
// Backslash-n becomes CR LF and so counts as two characters towards the limit. After an error the
// text read so far is still returned.
std::string ScanQuotedString(std::string_view line, std::size_t& position, bool report) {
  std::size_t index = std::min(position, line.size());
  std::string text;
  for (;;) {
    const char c = CharAt(line, index);
    if (c == '"') break;
    if (c == '\0') {
      if (report) ReportError("'\"' missing");
      break;
    }
    // A literal of exactly the longest length is whole; only a character that does not fit is an overflow.
    if (text.size() == kMaxLiteralLength) {
      if (report) ReportError("String overflow");
      break;
    }
    if (c != '\\') {
      text += c;
      ++index;
      continue;
    }
    const char next = CharAt(line, index + 1);
    if (next == '"' || next == '\\') {
      text += next;
    } else if (next == 't') {
      text += '\t';
    } else if (next == 'n') {
      text += '\r';
      if (text.size() == kMaxLiteralLength) {
        // The line feed does not fit: the literal keeps only the carriage return.
        index += 2;
        if (report) ReportError("String overflow");
        break;
      }
      text += '\n';
    } else {
      // Not an escape: the backslash stays and the next character is read as it is.
      text += '\\';
      ++index;
      continue;
    }
    index += 2;
  }
  position = index;
  return text;
}

// Returns the literal as text, without converting it. It takes an optional "-", digits, a fraction
// and an exponent. An empty last group, as in "1." or "1e", is reported but still consumed. When
// no number starts here, the result is empty and the position stays.
std::string ScanNumber(std::string_view line, std::size_t& position, bool report) {
  position = std::min(position, line.size());
  std::size_t index = position;
  if (CharAt(line, index) == '-') ++index;
  bool lastGroupHasDigits = false;
  if (IsAsciiDigit(CharAt(line, index))) {
    index = SkipDigits(line, index);
    lastGroupHasDigits = true;
    if (CharAt(line, index) == '.') {
      const std::size_t fraction = index + 1;
      index = SkipDigits(line, fraction);
      lastGroupHasDigits = index > fraction;
    }
    const char e = CharAt(line, index);
    // An exponent counts only after a group with digits: "1.e5" is taken as "1." and leaves "e5"
    // in the line.
    if ((e == 'e' || e == 'E') && lastGroupHasDigits) {
      ++index;
      if (CharAt(line, index) == '-') ++index;
      const std::size_t exponent = index;
      index = SkipDigits(line, exponent);
      lastGroupHasDigits = index > exponent;
    }
  }
  if (!lastGroupHasDigits && report) ReportError("Floating point");
  std::size_t taken = index - position;
  if (taken > kMaxTermLength) {
    taken = kMaxTermLength;
    if (report) ReportError("Term too long");
  }
  std::string literal(line.substr(position, taken));
  position += taken;
  return literal;
}

// Gives the index of the first character after "=" and its blanks: " = 5" gives 3. The index
// equals the length of the text when nothing follows.
std::optional<std::size_t> FindAssignment(std::string_view text) {
  std::size_t index = 0;
  while (CharAt(text, index) == ' ') ++index;
  if (CharAt(text, index) != '=') return std::nullopt;
  ++index;
  while (CharAt(text, index) == ' ') ++index;
  return index;
}

// Reads the longest number at the start of the text and ignores what comes after it; without
// digits the result is 0.
double ReadDecimalNumber(std::string_view text) {
  std::size_t index = 0;
  while (index < text.size() && IsWhiteSpace(text[index])) ++index;
  bool negative = false;
  // The sign is taken off here because std::from_chars does not accept a leading "+".
  if (CharAt(text, index) == '-' || CharAt(text, index) == '+') negative = text[index++] == '-';
  const std::size_t start = index;
  index = SkipDigits(text, index);
  const std::size_t wholeDigits = index - start;
  std::size_t fractionDigits = 0;
  if (CharAt(text, index) == '.') {
    const std::size_t end = SkipDigits(text, index + 1);
    fractionDigits = end - index - 1;
    index = end;
  }
  if (wholeDigits + fractionDigits == 0) return 0.0;
  long long exponent = 0;
  if (CharAt(text, index) == 'e' || CharAt(text, index) == 'E') {
    std::size_t digits = index + 1;
    const bool negativeExponent = CharAt(text, digits) == '-';
    if (CharAt(text, digits) == '-' || CharAt(text, digits) == '+') ++digits;
    const std::size_t end = SkipDigits(text, digits);
    // An "e" without digits after it is not part of the number: "2em" gives 2.
    if (end > digits) {
      // The limit keeps a long row of digits from overflowing. This exponent serves only the range
      // decision below; from_chars reads the original text.
      for (std::size_t k = digits; k < end && exponent < 100000; ++k) exponent = exponent * 10 + (text[k] - '0');
      if (negativeExponent) exponent = -exponent;
      index = end;
    }
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data() + start, text.data() + index, value);
  // from_chars reports the same error for too large and too small, and leaves value untouched.
  if (error == std::errc::result_out_of_range) {
    // Beyond the double range: decide between overflow and underflow by the place of the first significant digit.
    const std::string_view mantissa = text.substr(start, wholeDigits + (fractionDigits ? fractionDigits + 1 : 0));
    const std::size_t first = mantissa.find_first_of("123456789");
    // Ends up as the power of ten in 0.d1d2... x 10^order. For "123e400" it is 400 + 3 = 403, so
    // the value is infinite; for "0.001e-400" it is -400 - 2 = -402, which gives 0.
    long long order = exponent;
    if (first != std::string_view::npos)
      order += first < wholeDigits ? static_cast<long long>(wholeDigits - first)
                                   : -static_cast<long long>(first - wholeDigits - 1);
    value = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc() || end != text.data() + index) {
    value = 0.0;
  }
  return negative ? -value : value;
}

// Here digits counts significant digits, not decimals. With 7 of them, 1234.5 has the mantissa
// "12345" and place 4, giving "1234.5"; 0.00025 has place -3, outside the plain range, giving
// "2.5e-4".
std::string RealToText(float value, int digits) {
  digits = std::clamp(digits, 1, 9);
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // -0 is written as 0.
  if (value == 0.0f) return "0";

  // d.ddddddde[+-]x, correctly rounded and free of the locale.
  char buffer[48];
  // One digit before the point and digits - 1 after it make up the requested count.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(static_cast<double>(value)),
                                    std::chars_format::scientific, digits - 1);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t ePlace = scientific.find('e');
  std::string mantissa;
  for (char c : scientific.substr(0, ePlace))
    if (c != '.') mantissa += c;
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  int exponent = 0;
  std::string_view exponentText = scientific.substr(ePlace + 1);
  // std::from_chars would refuse the "+" and leave the exponent at 0.
  if (!exponentText.empty() && exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  // The place of the decimal point: the value is 0.d1d2... x 10^place.
  const int place = exponent + 1;

  std::string text = value < 0 ? "-" : "";
  if (place >= 1 && place <= digits) {
    const auto whole = static_cast<std::size_t>(place);
    if (mantissa.size() <= whole) {
      text += mantissa;
      // Restores the zeros stripped from the mantissa: 1500 has "15" and place 4, so two are
      // added.
      text.append(whole - mantissa.size(), '0');
    } else {
      ((text += mantissa.substr(0, whole)) += '.') += mantissa.substr(whole);
    }
  } else if (place <= 0 && place >= -2) {
    text += "0.";
    // 0.0025 has place -2, so two zeros go before "25".
    text.append(static_cast<std::size_t>(-place), '0');
    text += mantissa;
  } else {
    text += mantissa.front();
    if (mantissa.size() > 1) (text += '.') += mantissa.substr(1);
    (text += 'e') += IntToText(place - 1);
  }
  return text;
}

// Rounds down, not towards zero: 1.239 becomes 1.23, but -1.234 becomes -1.24. The work is done in
// double to add less rounding error of its own.
std::string NumberToTextHundredths(float value) {
  return NumberToText(static_cast<float>(std::floor(static_cast<double>(value) * 100.0) * 0.01));
}

// 3725430 gives "1:2:5.43": minutes and seconds are not padded, hundredths always have two digits,
// and the last millisecond digit is cut off.
String MillisecondsToText(std::uint32_t milliseconds) {
  const std::uint32_t hours = milliseconds / 3600000;
  const std::uint32_t minutes = (milliseconds / 60000) % 60;
  const std::uint32_t seconds = (milliseconds / 1000) % 60;
  const std::uint32_t hundredths = (milliseconds / 10) % 100;
  std::string text;
  if (hours != 0) (text += IntToText(hours)) += ':';
  // Once hours are written, minutes follow even when they are 0, so the places stay
  // distinguishable.
  if (hours != 0 || minutes != 0) (text += IntToText(minutes)) += ':';
  (text += IntToText(seconds)) += '.';
  text += static_cast<char>('0' + hundredths / 10);
  text += static_cast<char>('0' + hundredths % 10);
  return text;
}

String JoinWords(std::string_view a, std::string_view b) {
  String text(a);
  text.AppendWord(b);
  return text;
}

String FormatLabelNumber(std::string_view text, std::int32_t number) { return JoinWords(text, IntToText(number)); }

String FormatLabelPair(std::string_view text, std::int32_t a, std::int32_t b) {
  return FormatLabelTextPair(text, IntToText(a), IntToText(b));
}

// Only the first text is joined as a word; the second follows a bare comma, as in "3,4".
String FormatLabelTextPair(std::string_view text, std::string_view a, std::string_view b) {
  String label = JoinWords(text, a);
  (label += ',') += b;
  return label;
}

// Stops at the first character that is no hex digit: "7" gives 7, "fg" gives 15 and an empty text
// 0.
std::uint8_t HexByteValue(std::string_view text) {
  int value = 0;
  for (std::size_t i = 0; i < 2 && IsHexDigit(CharAt(text, i)); ++i) value = value * 16 + HexDigitValue(text[i]);
  return static_cast<std::uint8_t>(value);
}

// The first pair lands in the lowest byte: "ff8000" gives 255 + 128 * 256 + 0 = 33023. Pairs
// beyond the end of a short text count as 0.
std::uint32_t HexColorValue(std::string_view text) {
  const auto pair = [text](std::size_t place) -> std::uint32_t {
    return place < text.size() ? HexByteValue(text.substr(place)) : 0;
  };
  return pair(0) + pair(2) * 256 + pair(4) * 65536;
}

std::ptrdiff_t FindTextIgnoringCase(std::string_view text, std::string_view searched) {
  // The length is compared by subtracting i, which is below text.size(), so the unsigned
  // difference cannot wrap. An empty searched text matches at 0, except in an empty text, where
  // the loop does not run.
  for (std::size_t i = 0; i < text.size() && searched.size() <= text.size() - i; ++i) {
    const bool match = std::equal(searched.begin(), searched.end(), text.begin() + static_cast<std::ptrdiff_t>(i),
                                  [](char a, char b) { return ToUpperAscii(a) == ToUpperAscii(b); });
    if (match) return static_cast<std::ptrdiff_t>(i);
  }
  return String::kNotFound;
}

void ToLowerInPlace(String& text) {
  char* data = text.Data();
  for (std::size_t i = 0; i < text.Length(); ++i) data[i] = ToLowerAscii(data[i]);
}

}  // namespace vantora
