/*
 * Converts names between DOS form, Linux paths and the two encodings, and matches DOS wildcards,
 * working on strings alone. ParseDosName and DosFormOfHostPath both cut their text up with
 * FoldComponents; FormatDosName and HostPathOf join such components again with a backslash or a
 * slash. The encoding functions go through single code points: CodePointOf and AppendUtf8 on the
 * way out, DecodeUtf8 and ByteOf on the way back. No state is kept between calls, so they may be
 * called in any order.
 */
#include "platform/dos_path.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vantora::host {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Only a to z change; bytes from 0x80 up, accented letters among them, compare exactly wherever
// this is used.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Splits at either separator and folds "." and ".." (never above the root). Empty components vanish.
std::vector<std::string> FoldComponents(std::string_view text, bool trimTrailing) {
  std::vector<std::string> components;
  std::size_t start = 0;
  // With <=, text that ends in a separator gives one last empty part, which is skipped; start then
  // passes size() and the loop ends.
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    std::string_view part = text.substr(start, end - start);
    start = end + 1;
    // Both dot names are tested before trimming. A part such as "..." is therefore trimmed to
    // nothing and vanishes instead of stepping up a folder.
    if (part == "." || part.empty()) continue;
    if (part == "..") {
      if (!components.empty()) components.pop_back();
      continue;
    }
    // DOS drops them, so "READ.ME." and "Pics " name what "READ.ME" and "Pics" name.
    if (trimTrailing) {
      while (!part.empty() && (part.back() == ' ' || part.back() == '.')) part.remove_suffix(1);
      if (part.empty()) continue;
    }
    components.emplace_back(part);
  }
  return components;
}

// Windows-1252 0x80 to 0x9F; 0 marks the five bytes it leaves undefined.
constexpr std::array<char16_t, 32> kHighControls = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t CodePointOf(unsigned char byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  const char16_t mapped = kHighControls[byte - 0x80];
  return mapped ? mapped : byte;
}

// The inverse of CodePointOf: U+20AC gives 0x80 and U+0081 gives 0x81, but U+0080 gives nothing,
// since byte 0x80 already stands for U+20AC.
std::optional<unsigned char> ByteOf(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<unsigned char>(codePoint);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    const char32_t mapped = kHighControls[i] ? kHighControls[i] : static_cast<char32_t>(0x80 + i);
    if (mapped == codePoint) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

// Three bytes are the most needed, as CodePointOf yields nothing above U+FFFF. For example, 0x20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// One code point from strict UTF-8 (no overlong forms, no surrogates), or nothing.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at) {
  // The caller must pass at below text.size(). It moves on only when a code point is returned.
  const auto lead = static_cast<unsigned char>(text[at]);
  int extra = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  // A sequence cut off by the end of the text is refused before its bytes are read: with extra 2,
  // at least three bytes must remain.
  if (text.size() - at <= static_cast<std::size_t>(extra)) return std::nullopt;
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  // least catches overlong forms: C0 80 decodes to 0, which is below 0x80.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += extra + 1;
  return c;
}

}  // namespace

std::optional<DosName> ParseDosName(std::string_view dosPath) {
  // No separator is required after the colon, so "C:A" parses to the same name as "C:\A".
  if (dosPath.size() < 2 || dosPath[1] != ':') return std::nullopt;
  const char letter = AsciiUpper(dosPath[0]);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  const std::string_view rest = dosPath.substr(2);
  if (rest.find(':') != std::string_view::npos || rest.find('\0') != std::string_view::npos) return std::nullopt;
  return DosName{.drive = letter, .components = FoldComponents(rest, true)};
}

std::string FormatDosName(const DosName& name) {
  std::string text{name.drive, ':'};
  if (name.components.empty()) return text + '\\';
  for (const std::string& component : name.components) (text += '\\') += component;
  return text;
}

std::string HostPathOf(std::string_view driveFolder, const std::vector<std::string>& components) {
  std::string path(driveFolder);
  for (const std::string& component : components) {
    // A drive folder of "/" already ends in a slash and gets no second one; an empty one yields a
    // path from the root.
    if (path.empty() || path.back() != '/') path += '/';
    path += component;
  }
  return path.empty() ? "/" : path;
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::string> Utf8ToWindows1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::optional<char32_t> c = DecodeUtf8(text, at);
    if (!c) return std::nullopt;
    const std::optional<unsigned char> byte = ByteOf(*c);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

namespace {

// Table matching: row i says which name positions pattern[i..] can match from, so no pattern costs more
// than its length times the name's.
bool MatchesWildcards(std::string_view pattern, std::string_view name) {
  const std::size_t n = name.size();
  std::vector<char> next(n + 2, 0);
  std::vector<char> row(n + 2, 0);
  next[n] = 1;  // the empty pattern matches only the empty rest
  for (std::size_t i = pattern.size(); i-- > 0;) {
    const char p = pattern[i];
    // j runs downwards because '*' reads row[j + 1] from this same pass: it either stands for
    // nothing (next[j]) or takes one more character and stays.
    for (std::size_t j = n + 1; j-- > 0;) {
      bool match = false;
      if (p == '*') {
        match = next[j] || (j < n && row[j + 1]);
      } else if (p == '?') {
        // At the end of the base or of the extension '?' may stand for nothing.
        match = (j < n && next[j + 1]) || ((j == n || name[j] == '.') && next[j]);
      } else {
        match = j < n && AsciiUpper(p) == AsciiUpper(name[j]) && next[j + 1];
      }
      row[j] = match;
    }
    // After the swap next describes pattern[i..]; every entry of row up to n is overwritten in the
    // next pass, so its old values do no harm.
    std::swap(row, next);
  }
  return next[0];
}

}  // namespace

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  // "*.*" fails on "README" here, then matches "README." below.
  if (MatchesWildcards(pattern, name)) return true;
  // A name without a dot has an empty extension, which "*.*", "name.*" and "*." accept.
  return name.find('.') == std::string_view::npos && pattern.find('.') != std::string_view::npos &&
         MatchesWildcards(pattern, std::string(name) + '.');
}

std::string DosFormOfHostPath(std::string_view absoluteHostPath, std::string_view cDriveFolder) {
  // Trailing dots and blanks stay, since they are part of a Linux name.
  std::vector<std::string> components = FoldComponents(absoluteHostPath, false);
  char drive = 'Z';
  if (!cDriveFolder.empty()) {
    const std::vector<std::string> cFolder = FoldComponents(cDriveFolder, false);
    // Whole components are compared, with case, so "/home/cx" is not taken to lie below "/home/c".
    // A C: folder of "/" has no components and takes in every path.
    if (components.size() >= cFolder.size() && std::equal(cFolder.begin(), cFolder.end(), components.begin())) {
      components.erase(components.begin(), components.begin() + static_cast<std::ptrdiff_t>(cFolder.size()));
      drive = 'C';
    }
  }
  // Conversion comes after the comparison, which needs both paths in their host bytes. A component
  // that cannot be converted keeps its original bytes.
  for (std::string& component : components)
    if (std::optional<std::string> converted = Utf8ToWindows1252(component)) component = std::move(*converted);
  return FormatDosName(DosName{.drive = drive, .components = std::move(components)});
}

}  // namespace vantora::host
