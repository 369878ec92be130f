/*
 * Reads and writes numbered flags through signed references and comma-separated lists. Apply walks
 * a list item by item, takes its numbers with ReadNumber and hands them to Set, which drops what
 * is out of range. ListSetFlags runs Apply on a temporary FlagSet, so a list that filters follows
 * the same syntax as a list that sets.
 */
#include "presentation/project_flags.h"

#include <algorithm>
#include <limits>

#include "core/status_log.h"

namespace vantora {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as the lists read it: blanks, an optional sign, digits up to the first other character.
// Values beyond 64 bits saturate; nothing readable gives 0. The position ends after the digits.
std::int64_t ReadNumber(std::string_view text, std::size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  std::int64_t value = 0;
  // The cap leaves room for one more digit: 922337203685477571 * 10 + 9 is still below the 64-bit
  // maximum, so the product cannot overflow.
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10 - 9;
  for (; at < text.size() && IsDigit(text[at]); ++at) value = std::min(kLimit, value * 10 + (text[at] - '0'));
  return negative ? -value : value;
}

}  // namespace

bool FlagSet::Test(std::int64_t reference) const {
  if (reference == 0) return true;
  // The range is checked before the casts, which could otherwise cut a huge reference down to a
  // valid flag number.
  if (reference < -kFlagCount || reference > kFlagCount) return false;
  return reference > 0 ? IsSet(static_cast<std::int32_t>(reference)) : !IsSet(static_cast<std::int32_t>(-reference));
}

void FlagSet::Set(std::int64_t reference) {
  if (reference == 0 || reference < -kFlagCount || reference > kFlagCount) return;
  if (reference > 0)
    bits_.set(static_cast<std::size_t>(reference - 1));
  else
    bits_.reset(static_cast<std::size_t>(-reference - 1));
}

std::int32_t FlagSet::Apply(std::string_view list) {
  if (list.empty()) return 0;
  std::size_t at = 0;
  for (;;) {
    while (at < list.size() && list[at] == ' ') ++at;
    const std::int64_t first = ReadNumber(list, at);
    // An item without digits also reads as 0, so "0" and "x" fail alike.
    if (first == 0) return -1;
    while (at < list.size() && (list[at] == '-' || IsDigit(list[at]))) ++at;
    // Digits and minus signs right behind the number have been passed over by now: "12-4" counts
    // as flag 12 alone.
    if (at < list.size() && list[at] == '/') {
      ++at;
      if (at >= list.size() || !IsDigit(list[at])) return -1;
      const std::int64_t last = ReadNumber(list, at);
      if (last == 0) return -1;
      // The range stops at the last flag however far its end lies.
      const std::int64_t low = first < 0 ? -first : first;
      // The first number's sign holds for the whole range: "-3/6" clears 3, 4, 5 and 6. "6/3"
      // touches nothing.
      for (std::int64_t n = low; n <= std::min<std::int64_t>(last, kFlagCount); ++n) Set(first < 0 ? -n : n);
    } else {
      Set(first);
    }
    // A comma may be the list's last character. A blank before a comma ends the list: "3 ,4"
    // applies 3 and returns 1.
    if (at < list.size() && list[at] == ',') {
      ++at;
      if (at < list.size()) continue;
    }
    return static_cast<std::int32_t>(at);
  }
}

String ListSetFlags(const FlagSet& flags, std::string_view list) {
  FlagSet selection;
  if (list.empty()) {
    for (std::int32_t n = 1; n <= kFlagCount; ++n) selection.Set(n);
  } else {
    // A negative item takes flags out of the selection again: "1/10,-5" selects 1 to 10 without 5.
    const std::int32_t end = selection.Apply(list);
    const bool onlyBlanksAfter =
        end >= 0 && std::all_of(list.begin() + end, list.end(), [](char c) { return c == ' '; });
    if (!onlyBlanksAfter) {
      CountError();
      return "Debug syntax";
    }
  }
  std::string text;
  for (std::int32_t n = 1; n <= kFlagCount; ++n) {
    if (!flags.IsSet(n) || !selection.IsSet(n)) continue;
    if (!text.empty()) text += ',';
    text += std::to_string(n);
  }
  // The cut counts characters, not numbers: with all 999 flags set and selected, the text ends in
  // "42,43,".
  if (text.size() > kFlagListLimit) text.resize(kFlagListLimit);
  return String(std::move(text));
}

}  // namespace vantora
