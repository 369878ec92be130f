/*
 * Writes a float as text with at most 7 significant digits and reads a number back from the start
 * of a text. Both work on plain strings and share no state; the writer picks between plain and
 * exponent form by the size of the value.
 */
#include "script/runtime/conversions_stand_in.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vantora {

String NumberToText(float value) {
  double v = value;
  if (v == 0.0 || std::isnan(v)) return String("0");
  // 1e39 lies beyond the float range, so it becomes infinite again when it is narrowed to float.
  if (std::isinf(v)) return String(v < 0 ? "-1e39" : "1e39");
  char digits[32];
  std::snprintf(digits, sizeof digits, "%.6e", v);  // d.dddddde+XX
  std::string text(digits);
  const bool negative = text[0] == '-';
  if (negative) text.erase(0, 1);
  // 12.5 prints as "1.250000e+01", so exponent is 2 and the mantissa, once its zeros are cut, is
  // "125": two digits before the point give "12.5".
  const int exponent = std::atoi(text.c_str() + text.find('e') + 1) + 1;  // value = 0.d1..d7 x 10^exponent
  std::string mantissa;
  mantissa += text[0];
  mantissa.append(text, 2, 6);
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  std::string out;
  if (negative) out += '-';
  const auto count = static_cast<int>(mantissa.size());
  if (exponent >= 1 && exponent <= 7) {
    if (count <= exponent) {
      out += mantissa;
      out.append(static_cast<std::size_t>(exponent - count), '0');
    } else {
      out.append(mantissa, 0, static_cast<std::size_t>(exponent));
      out += '.';
      out.append(mantissa, static_cast<std::size_t>(exponent), std::string::npos);
    }
  } else if (exponent <= 0 && exponent >= -2) {
    // 0.005 has exponent -2, so two zeros go between the point and the 5.
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent), '0');
    out += mantissa;
  } else {
    out += mantissa[0];
    if (count > 1) {
      out += '.';
      out.append(mantissa, 1, std::string::npos);
    }
    out += 'e';
    out += std::to_string(exponent - 1);
  }
  return String(out);
}

double TextToNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
  const std::size_t digitsStart = number.size();
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') number += text[i++];
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') number += text[i++];
  }
  if (number.size() == digitsStart) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::string exponent = "e";
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent += text[j++];
    // The exponent is joined only when a digit follows, so "2e" reads as 2.
    if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
      while (j < text.size() && text[j] >= '0' && text[j] <= '9') exponent += text[j++];
      number += exponent;
    }
  }
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace vantora
