// Reading hypertext documents: RTF as help source files write it, with pages split by page breaks, footnotes
// that give a page its link name ("#"), title ("$") and keywords ("K"), and hot spots made of struck-out text
// followed by hidden text that names the target. This file holds the scanner every reader of the text shares
// (the index pass, the page layout and the search), the footnote reader, and the index pass itself.
//
// The text is bytes in Windows-1252 and ends at its first NUL. Any bytes scan in one pass: a damaged group,
// escape or number is read as far as it goes and never makes a reader look outside the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_types.h"

namespace vantora {

// The longest footnote, title, keyword, face name or link target kept; the rest is read and dropped.
inline constexpr std::size_t kRtfMaxName = 255;

struct RtfToken {
  enum class Kind { kEnd, kOpen, kClose, kWord, kChar };
  Kind kind = Kind::kEnd;
  std::string_view word;  // a control word without its backslash; one character for "\*", "\~" and the like
  bool hasParameter = false;
  std::int32_t parameter = 0;
  unsigned char character = 0;  // kChar: the text character, escapes decoded
  bool escaped = false;         // kChar written as an escape, so never a footnote mark
  std::size_t start = 0;        // where the token begins in the text
};

// Tokens of the text from a position on. CR and LF are passed over; a control word takes one blank after it;
// a parameter is kept within +-1,000,000,000.
class RtfScanner {
 public:
  explicit RtfScanner(std::string_view text, std::size_t at = 0)
      : text_(text), at_(at < text.size() ? at : text.size()) {}

  RtfToken Next();
  std::size_t Position() const { return at_; }
  void Seek(std::size_t at) { at_ = at < text_.size() ? at : text_.size(); }
  std::string_view Text() const { return text_; }
  // Moves past the rest of the group just opened, its closing brace included (or to the end of the text).
  void SkipGroup();

 private:
  std::string_view text_;
  std::size_t at_;
};

// A mark character that may stand before a footnote group.
bool IsFootnoteMark(unsigned char c);

// The footnote group that begins at the position (CR and LF, then "{"), when it is one: its text (at most
// kRtfMaxName characters, without nested braces, "#" characters, CR, LF and control words) and the position
// after it. A group is a footnote when "footnote" is among the control words that open it.
struct RtfFootnote {
  std::string text;
  std::size_t end = 0;
};
std::optional<RtfFootnote> ReadFootnote(std::string_view text, std::size_t at);

// What a keyword footnote's text holds: its leading blanks, the repeated mark "K" and the blanks after it are
// removed, and the rest is split at "," and ";" (blanks after a separator removed, empty keywords dropped).
std::vector<std::string> SplitKeywords(std::string_view footnote);
// A title footnote's text without its leading blanks and "$" characters.
std::string CleanTitle(std::string_view footnote);

// The document's own index, built once when it is opened.
struct RtfKeyword {
  std::string word;
  std::vector<std::string> titles;
  std::vector<std::int32_t> pages;
};
struct RtfIndex {
  std::vector<std::int32_t> fontNumbers;
  std::vector<std::string> fontNames;  // in the same order
  std::int32_t defaultFont = 0;
  std::vector<host::Rgb> colours;
  std::vector<std::string> linkNames;
  std::vector<std::int32_t> linkPages;
  std::vector<std::string> titles;
  std::vector<std::int32_t> titlePages;
  std::vector<RtfKeyword> keywords;
  std::int32_t pageCount = 0;

  // The place of the font number in the font index, -1 when it is not there.
  std::int32_t FontIndexOf(std::int32_t number) const;
  // The page of the link name (compared exactly), or nothing.
  std::optional<std::int32_t> PageOfLink(std::string_view name) const;
  std::optional<std::int32_t> PageOfTitle(std::string_view title) const;
  const RtfKeyword* FindKeyword(std::string_view word) const;
};

// One scan of the whole text: the font and colour tables, the default font, the pages, and the link, title and
// keyword footnotes. Page breaks inside tables do not count.
RtfIndex ReadIndex(std::string_view text);

// The titles of the pages whose text contains the pattern, ignoring case, control words included and
// footnotes left out; a page's title is its "$" footnote, or "Page " and its number. Pages are counted as the
// index counts them.
std::vector<std::string> SearchText(std::string_view text, std::string_view pattern);

}  // namespace vantora
