#include "net/rtf_reader.h"

#include <algorithm>
#include <unordered_map>

namespace vantora {

namespace {

constexpr std::int64_t kParameterLimit = 1'000'000'000;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Windows-1252 letters compared without case.
unsigned char Fold(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<unsigned char>(c + 32);
  return c;
}

void AppendLimited(std::string& text, char c) {
  if (text.size() < kRtfMaxName) text.push_back(c);
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

RtfToken RtfScanner::Next() {
  while (at_ < text_.size()) {
    const char c = text_[at_];
    RtfToken token;
    token.start = at_;
    if (c == '\r' || c == '\n') {
      ++at_;
      continue;
    }
    if (c == '{' || c == '}') {
      ++at_;
      token.kind = c == '{' ? RtfToken::Kind::kOpen : RtfToken::Kind::kClose;
      return token;
    }
    if (c != '\\') {
      ++at_;
      token.kind = RtfToken::Kind::kChar;
      token.character = static_cast<unsigned char>(c);
      return token;
    }
    if (++at_ >= text_.size()) break;
    const char n = text_[at_];
    if (IsLetter(n)) {
      const std::size_t begin = at_;
      while (at_ < text_.size() && IsLetter(text_[at_])) ++at_;
      token.kind = RtfToken::Kind::kWord;
      token.word = text_.substr(begin, at_ - begin);
      const bool negative = at_ + 1 < text_.size() && text_[at_] == '-' && IsDigit(text_[at_ + 1]);
      if (negative) ++at_;
      if (at_ < text_.size() && IsDigit(text_[at_])) {
        std::int64_t value = 0;
        while (at_ < text_.size() && IsDigit(text_[at_])) {
          value = std::min<std::int64_t>(value * 10 + (text_[at_] - '0'), kParameterLimit);
          ++at_;
        }
        token.hasParameter = true;
        token.parameter = static_cast<std::int32_t>(negative ? -value : value);
      }
      if (at_ < text_.size() && text_[at_] == ' ') ++at_;
      return token;
    }
    if (n == '\\' || n == '{' || n == '}') {
      ++at_;
      token.kind = RtfToken::Kind::kChar;
      token.character = static_cast<unsigned char>(n);
      token.escaped = true;
      return token;
    }
    if (n == '\'') {
      ++at_;
      int value = 0;
      int digits = 0;
      while (digits < 2 && at_ < text_.size() && HexValue(text_[at_]) >= 0) {
        value = value * 16 + HexValue(text_[at_]);
        ++at_;
        ++digits;
      }
      if (digits == 0) continue;  // a bare escape stands for nothing
      token.kind = RtfToken::Kind::kChar;
      token.character = static_cast<unsigned char>(value);
      token.escaped = true;
      return token;
    }
    // Any other character after a backslash ("\*", "\~", "\-") is a control word nobody knows.
    token.kind = RtfToken::Kind::kWord;
    token.word = text_.substr(at_, 1);
    ++at_;
    return token;
  }
  at_ = text_.size();
  return {};
}

void RtfScanner::SkipGroup() {
  std::size_t depth = 1;
  for (;;) {
    const RtfToken token = Next();
    if (token.kind == RtfToken::Kind::kEnd) return;
    if (token.kind == RtfToken::Kind::kOpen) ++depth;
    if (token.kind == RtfToken::Kind::kClose && --depth == 0) return;
  }
}

bool IsFootnoteMark(unsigned char c) {
  return c == '*' || c == '#' || c == '$' || c == '+' || c == 'K' || c == '!' || c == '@';
}

std::optional<RtfFootnote> ReadFootnote(std::string_view text, std::size_t at) {
  while (at < text.size() && (text[at] == '\r' || text[at] == '\n')) ++at;
  if (at >= text.size() || text[at] != '{') return std::nullopt;

  // Only the words that open the group are looked at, so that telling a footnote from another group costs a
  // few tokens, however large the group.
  RtfScanner probe(text, at + 1);
  for (;;) {
    const RtfToken token = probe.Next();
    if (token.kind == RtfToken::Kind::kChar && token.character == ' ' && !token.escaped) continue;
    if (token.kind != RtfToken::Kind::kWord) return std::nullopt;
    if (token.word == "footnote") break;
  }

  RtfFootnote footnote;
  RtfScanner scanner(text, at + 1);
  std::size_t depth = 1;
  bool leading = true;
  for (;;) {
    const RtfToken token = scanner.Next();
    if (token.kind == RtfToken::Kind::kEnd) break;
    if (token.kind == RtfToken::Kind::kOpen) ++depth;
    if (token.kind == RtfToken::Kind::kClose && --depth == 0) break;
    if (token.kind == RtfToken::Kind::kWord) leading = false;
    if (token.kind != RtfToken::Kind::kChar) continue;
    if (token.character == '#' && !token.escaped) continue;
    if (leading && token.character == ' ') continue;
    AppendLimited(footnote.text, static_cast<char>(token.character));
  }
  footnote.end = scanner.Position();
  return footnote;
}

std::vector<std::string> SplitKeywords(std::string_view footnote) {
  while (!footnote.empty() && footnote.front() == ' ') footnote.remove_prefix(1);
  if (!footnote.empty() && footnote.front() == 'K') footnote.remove_prefix(1);
  std::vector<std::string> keywords;
  while (!footnote.empty()) {
    const std::size_t cut = std::min(footnote.find_first_of(",;"), footnote.size());
    const std::string_view keyword = TrimBlanks(footnote.substr(0, cut));
    if (!keyword.empty()) keywords.emplace_back(keyword.substr(0, kRtfMaxName));
    footnote.remove_prefix(std::min(cut + 1, footnote.size()));
  }
  return keywords;
}

std::string CleanTitle(std::string_view footnote) {
  while (!footnote.empty() && (footnote.front() == ' ' || footnote.front() == '$')) footnote.remove_prefix(1);
  return std::string(footnote.substr(0, kRtfMaxName));
}

std::int32_t RtfIndex::FontIndexOf(std::int32_t number) const {
  const auto found = std::find(fontNumbers.begin(), fontNumbers.end(), number);
  return found == fontNumbers.end() ? -1 : static_cast<std::int32_t>(found - fontNumbers.begin());
}

std::optional<std::int32_t> RtfIndex::PageOfLink(std::string_view name) const {
  for (std::size_t i = 0; i < linkNames.size(); ++i)
    if (linkNames[i] == name) return linkPages[i];
  return std::nullopt;
}

std::optional<std::int32_t> RtfIndex::PageOfTitle(std::string_view title) const {
  for (std::size_t i = 0; i < titles.size(); ++i)
    if (titles[i] == title) return titlePages[i];
  return std::nullopt;
}

const RtfKeyword* RtfIndex::FindKeyword(std::string_view word) const {
  for (const RtfKeyword& keyword : keywords)
    if (keyword.word == word) return &keyword;
  return nullptr;
}

RtfIndex ReadIndex(std::string_view text) {
  RtfIndex index;
  struct Flags {
    bool fontTable = false;
    bool colourTable = false;
  };
  Flags flags;
  std::vector<Flags> stack;
  std::int32_t page = 0;
  std::string title = "Page 0";
  bool inTable = false;
  std::int32_t red = 0, green = 0, blue = 0;
  std::unordered_map<std::string, std::size_t> keywordPlaces;

  RtfScanner scanner(text);
  for (;;) {
    const RtfToken token = scanner.Next();
    using Kind = RtfToken::Kind;
    if (token.kind == Kind::kEnd) break;
    if (token.kind == Kind::kOpen) {
      stack.push_back(flags);
    } else if (token.kind == Kind::kClose) {
      // A stray brace closes nothing.
      if (!stack.empty()) {
        flags = stack.back();
        stack.pop_back();
      }
    } else if (token.kind == Kind::kWord) {
      const std::string_view word = token.word;
      const auto component = [&] { return std::clamp(token.parameter, 0, 255); };
      if (word == "fonttbl") {
        flags.fontTable = true;
      } else if (word == "f" && flags.fontTable && token.hasParameter) {
        std::string face;
        for (;;) {
          const std::size_t before = scanner.Position();
          const RtfToken part = scanner.Next();
          if (part.kind == Kind::kEnd) break;
          if (part.kind == Kind::kClose) {
            scanner.Seek(before);  // the entry's brace closes its group as usual
            break;
          }
          if (part.kind == Kind::kOpen) {
            scanner.SkipGroup();
            continue;
          }
          if (part.kind != Kind::kChar) continue;
          if (part.character == ';' && !part.escaped) break;
          AppendLimited(face, static_cast<char>(part.character));
        }
        index.fontNumbers.push_back(token.parameter);
        index.fontNames.emplace_back(TrimBlanks(face));
      } else if (word == "deff" && token.hasParameter) {
        index.defaultFont = token.parameter;
      } else if (word == "colortbl") {
        flags.colourTable = true;
        red = green = blue = 0;
      } else if (word == "red" && flags.colourTable) {
        red = component();
      } else if (word == "green" && flags.colourTable) {
        green = component();
      } else if (word == "blue" && flags.colourTable) {
        blue = component();
      } else if (word == "intbl") {
        inTable = true;
      } else if (word == "row") {
        inTable = false;
      } else if (word == "page" && !inTable) {
        ++page;
        title = "Page " + std::to_string(page);
      }
    } else if (token.kind == Kind::kChar) {
      const unsigned char c = token.character;
      if (flags.colourTable && c == ';') {
        index.colours.push_back(
            {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue)});
        red = green = blue = 0;
        continue;
      }
      if (token.escaped || !IsFootnoteMark(c)) continue;
      const std::optional<RtfFootnote> footnote = ReadFootnote(text, scanner.Position());
      if (!footnote) continue;
      scanner.Seek(footnote->end);
      if (c == '$') {
        title = CleanTitle(footnote->text);
        index.titles.push_back(title);
        index.titlePages.push_back(page);
      } else if (c == '#') {
        index.linkNames.push_back(footnote->text);
        index.linkPages.push_back(page);
      } else if (c == 'K') {
        for (std::string& word : SplitKeywords(footnote->text)) {
          auto [place, added] = keywordPlaces.try_emplace(word, index.keywords.size());
          if (added) index.keywords.push_back({.word = std::move(word), .titles = {}, .pages = {}});
          RtfKeyword& keyword = index.keywords[place->second];
          if (!title.empty()) {
            keyword.titles.push_back(title);
            keyword.pages.push_back(page);
          }
        }
      }
    }
  }
  index.pageCount = page + 1;
  return index;
}

std::vector<std::string> SearchText(std::string_view text, std::string_view pattern) {
  std::vector<std::string> found;
  if (pattern.empty()) return found;
  const auto matchesAt = [&](std::size_t at) {
    if (at + pattern.size() > text.size()) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i)
      if (Fold(static_cast<unsigned char>(text[at + i])) != Fold(static_cast<unsigned char>(pattern[i]))) return false;
    return true;
  };

  std::int32_t page = 0;
  std::string title = "Page 0";
  bool inTable = false;
  bool matched = false;  // the rest of the page is passed over
  RtfScanner scanner(text);
  for (;;) {
    const std::size_t from = scanner.Position();
    const RtfToken token = scanner.Next();
    using Kind = RtfToken::Kind;
    if (token.kind == Kind::kEnd) break;
    if (token.kind == Kind::kChar && !token.escaped && IsFootnoteMark(token.character)) {
      if (const std::optional<RtfFootnote> footnote = ReadFootnote(text, scanner.Position())) {
        scanner.Seek(footnote->end);
        if (token.character == '$') title = CleanTitle(footnote->text);
        continue;
      }
    }
    for (std::size_t at = from; !matched && at < scanner.Position(); ++at) {
      if (matchesAt(at)) {
        found.push_back(title);
        matched = true;
      }
    }
    if (token.kind != Kind::kWord) continue;
    if (token.word == "intbl") {
      inTable = true;
    } else if (token.word == "row") {
      inTable = false;
    } else if (token.word == "page" && !inTable) {
      ++page;
      title = "Page " + std::to_string(page);
      matched = false;
    }
  }
  return found;
}

}  // namespace vantora
