/*
 * Edits one std::string in place and also treats it as a list of delimited fields, numbered from
 * 0. FindField is the base of the list half: it answers a range that takes in one neighbouring
 * delimiter, which DeleteField erases whole and the field readers and ReplaceField trim off.
 * InsertField and AppendField work on the commas directly. A text passed in may be part of the
 * String itself, so several methods copy it before characters move.
 */
#include "core/string.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/text_utils.h"

namespace vantora {

namespace {

std::string_view UpToNul(std::string_view text) {
  const auto nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

}  // namespace

String& String::AssignChars(std::size_t count, const char* buffer) {
  // The count must drop to 0 along with the buffer, or assign would read past the empty literal.
  if (buffer == nullptr) count = 0;
  text_.assign(buffer ? buffer : "", count);
  return *this;
}

String& String::Assign(const char* text) {
  if (text == nullptr) {
    text_.clear();
    return *this;
  }
  return Assign(std::string_view(text));
}

String& String::Assign(std::string_view text) {
  // std::string copies correctly from a range inside itself.
  text_.assign(text.data(), text.size());
  return *this;
}

String& String::AssignChar(char character) {
  text_.assign(1, character);
  return *this;
}

String& String::AppendChars(std::size_t count, const char* buffer) {
  if (buffer != nullptr) text_.append(buffer, count);
  return *this;
}

String& String::Append(const char* text) {
  if (text != nullptr) text_.append(text);
  return *this;
}

String& String::AppendAtMost(std::size_t count, const char* text) {
  if (text == nullptr) return *this;
  return Append(std::string_view(text, strnlen(text, count)));
}

String& String::Prepend(std::string_view text) {
  text_.insert(0, std::string(text));
  return *this;
}

// Turns each CR LF pair into a backslash and an n, which is just as long, so the reserved size
// suffices; a lone CR or LF is kept.
String& String::AppendEscapedLines(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      escaped += "\\n";
      ++i;
    } else {
      escaped += text[i];
    }
  }
  text_ += escaped;
  return *this;
}

// Puts a blank between the two parts unless either side already has a blank or underscore there:
// "one" and "two" give "one two", "one_" and "two" give "one_two".
String& String::AppendWord(std::string_view text) {
  const char last = LastChar();
  const char first = text.empty() ? '\0' : text.front();
  if (text_.empty() || last == ' ' || last == '_' || first == ' ' || first == '_') return Append(text);
  // The text may be part of this String, which the blank could move.
  std::string word;
  word.reserve(text.size() + 1);
  (word += ' ') += text;
  text_ += word;
  return *this;
}

void String::Release() { std::string().swap(text_); }

// A search for NUL answers the end of the text, as strchr would: 3 for "abc".
std::ptrdiff_t String::FindChar(char character) const {
  if (character == '\0') return static_cast<std::ptrdiff_t>(std::strlen(text_.c_str()));
  return FindCharFrom(0, character);
}

std::ptrdiff_t String::FindCharFrom(std::size_t position, char character) const {
  if (position > text_.size()) return kNotFound;
  if (character == '\0') return static_cast<std::ptrdiff_t>(position + std::strlen(text_.c_str() + position));
  const auto at = text_.find(character, position);
  return at == std::string::npos ? kNotFound : static_cast<std::ptrdiff_t>(at);
}

std::ptrdiff_t String::FindText(std::string_view text) const {
  const auto at = text_.find(text);
  return at == std::string::npos ? kNotFound : static_cast<std::ptrdiff_t>(at);
}

// The limit is the capacity, not the length: a larger count within it extends the text with NULs,
// and the buffer need not grow.
bool String::Truncate(std::size_t count) {
  if (count > text_.capacity()) return false;
  text_.resize(count);
  return true;
}

bool String::DeleteFirst(std::size_t count) {
  if (count > text_.size()) return false;
  text_.erase(0, count);
  return true;
}

void String::ToUpper() {
  for (char& c : text_)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void String::BlanksToUnderscores() {
  for (char& c : text_)
    if (c == ' ') c = '_';
}

void String::TrimTrailingBlanks() {
  const auto keep = text_.find_last_not_of(' ');
  text_.resize(keep == std::string::npos ? 0 : keep + 1);
}

void String::DecodeQuotEntities() {
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] != '&' || i + 5 > text_.size() || !TextsEqualNoCase(std::string_view(text_).substr(i + 1, 4), "quot"))
      continue;
    text_[i] = '"';
    // The semicolon is optional: a&quot;b loses 5 characters after the new quote, a&quotb loses 4,
    // and both become a"b.
    const std::size_t removed = (i + 5 < text_.size() && text_[i + 5] == ';') ? 5 : 4;
    text_.erase(i + 1, removed);
  }
}

// Field 0 takes its trailing delimiter, a later field its leading one. In "a,b,c" field 0 runs
// from 0 to 2, field 1 from 1 to 3 and field 2 from 3 to 5, end excluded, so erasing a range
// leaves the others properly separated. Field 0 exists even in an empty text; past the last field
// the answer is false and both ends are 0.
bool String::FindField(std::size_t& start, std::size_t& end, std::size_t n, char delimiter) const {
  // The text ends at its first NUL, as the stored lists do.
  const std::string_view text = UpToNul(text_);
  if (n == 0) {
    start = 0;
    end = text.find(delimiter);
    end = end == std::string_view::npos ? text.size() : end + 1;
    return true;
  }
  std::size_t found = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == delimiter && ++found == n) {
      start = i;
      const auto next = text.find(delimiter, i + 1);
      end = next == std::string_view::npos ? text.size() : next;
      return true;
    }
  }
  start = end = 0;
  return false;
}

String String::GetFieldDelimited(std::size_t n, char delimiter) const {
  std::size_t start = 0;
  std::size_t end = 0;
  if (!FindField(start, end, n, delimiter)) return {};
  if (n > 0) ++start;  // the leading delimiter
  // Only field 0 still has a delimiter at its end. The first test matters for an empty field: in
  // "a,,c" field 1 has start and end at 2, and the character before is its own leading comma.
  if (end > start && text_[end - 1] == delimiter) --end;
  return String(std::string_view(text_).substr(start, end - start));
}

// Reading stops at the first character that is no digit, so the comma in field 0's range does no
// harm. A missing field and one without digits both give 0.
std::int32_t String::GetFieldNumber(std::size_t n) const {
  std::size_t start = 0;
  std::size_t end = 0;
  if (!FindField(start, end, n, ',')) return 0;
  if (n > 0) ++start;
  std::size_t i = start;
  while (i < end && (text_[i] == ' ' || text_[i] == '\t')) ++i;
  bool negative = false;
  if (i < end && (text_[i] == '+' || text_[i] == '-')) negative = text_[i++] == '-';
  std::uint32_t value = 0;  // wraps like the 32-bit reader it stands for
  for (; i < end && text_[i] >= '0' && text_[i] <= '9'; ++i)
    value = value * 10 + static_cast<std::uint32_t>(text_[i] - '0');
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// With force the comma comes even into an empty text: "a" gives ",a", which makes it field 1 after
// an empty field 0.
void String::AppendField(std::string_view text, bool force) {
  if (!force && text_.empty()) {
    text_ += text;
    return;
  }
  // The text may be part of this String, which the comma could move.
  std::string field;
  field.reserve(text.size() + 1);
  (field += ',') += text;
  text_ += field;
}

void String::DeleteField(std::size_t n) {
  std::size_t start = 0;
  std::size_t end = 0;
  if (FindField(start, end, n, ',')) text_.erase(start, end - start);
}

void String::ReplaceField(std::size_t n, std::string_view text) {
  std::size_t start = 0;
  std::size_t end = 0;
  if (!FindField(start, end, n, ',')) return;
  // Only the field's own characters change; the commas around it stay where they are.
  std::size_t first = start;
  if (n > 0) ++first;
  std::size_t last = end;
  if (last > first && text_[last - 1] == ',') --last;
  text_.replace(first, last - first, std::string(text));
}

// The text becomes field n and later fields move up: "x" at 1 in "a,b" gives "a,x,b". When there
// are too few commas, empty fields fill the gap: at 3 it gives "a,b,,x".
void String::InsertField(std::size_t n, std::string_view text) {
  const std::string field(text);
  if (n == 0) {
    text_.insert(0, field + ",");
    return;
  }
  std::size_t commas = 0;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == ',' && ++commas == n) {
      text_.insert(i, "," + field);
      return;
    }
  }
  text_.append(n - commas, ',');
  text_ += field;
}

std::int32_t String::ParseTime() const {
  // Pieces separated by ':' and '.', combined from the right: hundredths (when a '.' was met) count 1, seconds
  // 100, minutes 6000 and hours 360000, each further piece 60 times the one before. The arithmetic is 32-bit.
  std::vector<std::string> pieces;
  bool hasHundredths = false;
  std::string_view rest = text_;
  for (;;) {
    std::string digits;
    rest.remove_prefix(ScanDigits(digits, rest));
    pieces.push_back(std::move(digits));
    if (rest.empty() || (rest.front() != ':' && rest.front() != '.')) break;
    if (rest.front() == '.') hasHundredths = true;
    rest.remove_prefix(1);
  }
  if (!rest.empty()) return -1;
  // "1:02.5" gives 5 + 2 * 100 + 1 * 6000 = 6205: the piece after the '.' is a plain count of
  // hundredths, not a decimal fraction. An empty piece counts 0.
  std::uint32_t total = 0;
  std::uint32_t multiplier = hasHundredths ? 1 : 100;
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
    std::uint32_t value = 0;
    for (const char c : *piece) value = value * 10 + static_cast<std::uint32_t>(c - '0');
    total += multiplier * value;
    multiplier = (hasHundredths && piece == pieces.rbegin()) ? 100 : multiplier * 60;
  }
  return static_cast<std::int32_t>(total);
}

char FoldAscii(char character) {
  return (character >= 'A' && character <= 'Z') ? static_cast<char>(character - 'A' + 'a') : character;
}

bool TextsEqual(std::string_view a, std::string_view b) { return UpToNul(a) == UpToNul(b); }

bool TextsEqualNoCase(std::string_view a, std::string_view b) {
  a = UpToNul(a);
  b = UpToNul(b);
  // Lengths are compared after the cut at the first NUL, so characters behind it never matter.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

}  // namespace vantora
