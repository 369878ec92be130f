// String: the one text type of the program. Names, property values, paths, messages, script lines and
// comma-separated field lists are all Strings. Texts are bytes (Windows-1252), lengths are full size, and
// assigning or appending a text, or a part of it, to itself is safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/file_access.h"

namespace vantora {

class String {
 public:
  // Answered by the find operations when there is no match.
  static constexpr std::ptrdiff_t kNotFound = -1;

  String() = default;
  String(const char* text) : text_(text ? text : "") {}  // NOLINT: texts convert freely, as in the script engine
  String(std::string_view text) : text_(text) {}         // NOLINT
  String(std::string text) : text_(std::move(text)) {}   // NOLINT
  String(const String&) = default;
  String(String&&) noexcept = default;
  String& operator=(const String&) = default;
  String& operator=(String&&) noexcept = default;
  virtual ~String() = default;

  // Reading.
  const char* c_str() const { return text_.c_str(); }
  std::string_view View() const { return text_; }
  const std::string& Std() const { return text_; }
  std::size_t Length() const { return text_.size(); }
  bool Empty() const { return text_.empty(); }
  // The character at index; the terminating NUL at the length and beyond it, so that scanners may look ahead.
  char operator[](std::size_t index) const { return index < text_.size() ? text_[index] : '\0'; }
  // The last character, or 0 for an empty String.
  char LastChar() const { return text_.empty() ? '\0' : text_.back(); }
  operator std::string_view() const { return text_; }  // NOLINT

  // Writable access to the bytes, for readers that fill a String themselves.
  char* Data() { return text_.data(); }
  void Resize(std::size_t length) { text_.resize(length); }
  void Reserve(std::size_t capacity) { text_.reserve(capacity); }

  // Assignment. A null text clears.
  String& AssignChars(std::size_t count, const char* buffer);
  String& Assign(const char* text);
  String& Assign(std::string_view text);
  String& Set(const char* text) { return Assign(text); }
  String& SetNonNull(const char* text) { return Assign(std::string_view(text)); }
  String& AssignString(const String& other) { return Assign(other.View()); }
  String& AssignChar(char character);
  String& operator=(const char* text) { return Assign(text); }
  String& operator=(std::string_view text) { return Assign(text); }

  // Appending. A null text appends nothing.
  String& AppendChars(std::size_t count, const char* buffer);
  String& Append(const char* text);
  // The short appends are inline: texts are built a character at a time in loops.
  String& Append(std::string_view text) {
    text_.append(text.data(), text.size());
    return *this;
  }
  String& AppendString(const String& other) { return Append(other.View()); }
  String& AppendChar(char character) {
    text_.push_back(character);
    return *this;
  }
  void PushChar(char character) { text_.push_back(character); }
  String& operator+=(const char* text) { return Append(text); }
  String& operator+=(std::string_view text) { return Append(text); }
  String& operator+=(const String& other) { return Append(other.View()); }
  String& operator+=(char character) { return AppendChar(character); }
  // The characters of text before its NUL, at most count of them.
  String& AppendAtMost(std::size_t count, const char* text);
  // Puts text in front of the current text; a null text puts nothing.
  String& Prepend(std::string_view text);
  String& Prepend(const char* text) { return text ? Prepend(std::string_view(text)) : *this; }
  // Appends text with every CR LF pair written as backslash and n; a lone CR or LF stays.
  String& AppendEscapedLines(std::string_view text);
  // Appends text after one blank, unless this String is empty or the join already has a blank or underscore.
  String& AppendWord(std::string_view text);

  // Clearing. Release also gives back the memory.
  void Clear() { text_.clear(); }
  void Release();

  // Searching; kNotFound when absent. FindChar('\0') finds the end, answering the length.
  std::ptrdiff_t FindChar(char character) const;
  std::ptrdiff_t FindCharFrom(std::size_t position, char character) const;
  std::ptrdiff_t FindText(std::string_view text) const;

  // Cuts the text to count characters, or pads it with NULs up to the capacity; false when count is beyond it.
  bool Truncate(std::size_t count);
  // Removes the first count characters; false when count is beyond the length.
  bool DeleteFirst(std::size_t count);

  // In-place edits.
  void ToUpper();  // ASCII a-z only
  void BlanksToUnderscores();
  void TrimTrailingBlanks();  // blanks only, not tabs
  void DecodeQuotEntities();  // "&quot;" (any case, ';' optional) becomes a double quote

  // Fields separated by a delimiter, numbered from 0; the empty text has one empty field.
  // FindField locates field n with one adjoining delimiter: [start, end) is field 0 with its trailing delimiter,
  // or the delimiter before field n followed by the field. False (start = end = 0) when field n does not exist.
  bool FindField(std::size_t& start, std::size_t& end, std::size_t n, char delimiter) const;
  // The characters of field n; empty when it does not exist.
  String GetField(std::size_t n) const { return GetFieldDelimited(n, ','); }
  String GetFieldDelimited(std::size_t n, char delimiter) const;
  void GetField(std::size_t n, String& out) const { out = GetField(n); }
  // The decimal integer at the start of field n, after blanks, tabs and a sign; 0 when there is none.
  std::int32_t GetFieldNumber(std::size_t n) const;
  // Appends a comma when force is set or the String is not empty, then the text (a null text adds only the
  // comma).
  void AppendField(std::string_view text, bool force);
  void AppendField(const char* text, bool force) { AppendField(std::string_view(text ? text : ""), force); }
  void DeleteField(std::size_t n);
  // Replaces the characters of field n, keeping the commas around it; nothing when it does not exist.
  void ReplaceField(std::size_t n, std::string_view text);
  void InsertField(std::size_t n, std::string_view text);

  // Time texts "{{hours:}minutes:}seconds{.hundredths}" in hundredths of a second: "1:30" is 9000, ".5" is 5
  // (the hundredths count as written) and an empty piece counts 0. -1 when the text is not a time.
  std::int32_t ParseTime() const;

  // Reads a stored text: a 32-bit little-endian length, then that many bytes. A negative length, or one that
  // needs more bytes than the stream has left, is "Cannot read file": the String is left empty and the answer
  // is false.
  bool Read(FileHandle file);

  friend bool operator==(const String& a, const String& b) { return a.text_ == b.text_; }
  friend bool operator==(const String& a, std::string_view b) { return a.text_ == b; }
  friend bool operator==(const String& a, const std::string& b) { return a.text_ == b; }
  friend bool operator==(const String& a, const char* b) { return a.text_ == std::string_view(b ? b : ""); }
  friend auto operator<=>(const String& a, const String& b) { return a.text_ <=> b.text_; }

 private:
  std::string text_;
};

// Byte comparisons that stop at the first difference or NUL, as the stored texts expect.
bool TextsEqual(std::string_view a, std::string_view b);
// The same with the ASCII letters A to Z folded to a to z; other bytes compare as they are.
bool TextsEqualNoCase(std::string_view a, std::string_view b);
char FoldAscii(char character);

inline bool StringEquals(const String& a, const String& b) { return TextsEqual(a, b); }
inline bool StringDiffers(const String& a, const String& b) { return !TextsEqual(a, b); }
inline bool StringEqualsText(const String& a, std::string_view b) { return TextsEqual(a, b); }
inline bool StringDiffersText(const String& a, std::string_view b) { return !TextsEqual(a, b); }
inline bool StringEqualsNoCase(const String& a, const String& b) { return TextsEqualNoCase(a, b); }
inline bool StringDiffersNoCase(const String& a, const String& b) { return !TextsEqualNoCase(a, b); }
inline bool StringEqualsTextNoCase(const String& a, std::string_view b) { return TextsEqualNoCase(a, b); }
inline bool StringDiffersTextNoCase(const String& a, std::string_view b) { return !TextsEqualNoCase(a, b); }

}  // namespace vantora
