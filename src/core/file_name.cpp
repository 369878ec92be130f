/*
 * Splits and rebuilds file names and web addresses by scanning their text for separators, dots and
 * stop characters. The getters work on a view of the text and hand back new Strings. The
 * rebuilding methods first copy the parts they still need, because Assign replaces the text that a
 * view would point into. Most getters find the last component with the same helpers, so a change
 * to one helper shifts several results at once. Other operations look for the last dot of the
 * whole text instead, and the two ways can disagree on the same name.
 */
#include "core/file_name.h"

#include <algorithm>
#include <array>

namespace vantora {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Where the last component begins.
std::size_t NameStart(std::string_view t) {
  // A text ending in a separator gives its own size, which means an empty last component.
  std::size_t s = t.size();
  while (s > 0 && !IsSeparator(t[s - 1])) --s;
  return s;
}

// The component after "//" names a host.
bool IsHostComponent(std::string_view t, std::size_t s) { return s > 1 && t[s - 1] == '/' && t[s - 2] == '/'; }

// Without a stop character the end is the end of the text, so callers can always subtract s from
// the result.
std::size_t NameEnd(std::string_view t, std::size_t s, std::string_view stops) {
  std::size_t e = s;
  while (e < t.size() && stops.find(t[e]) == std::string_view::npos) ++e;
  return e;
}

constexpr std::string_view kNameStops{" #?", 3};
constexpr std::string_view kExtensionStops{" #?)", 4};

// The last '.' at an index of 1 or more, anywhere in the text.
std::size_t LastDot(std::string_view t) {
  // A dot at index 0 counts as none, so ".cfg" is a name without an extension here, although
  // GetExtension answers "cfg" for it.
  const auto dot = t.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? std::string_view::npos : dot;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && TextsEqualNoCase(text.substr(0, prefix.size()), prefix);
}

// Keeps the characters that are not in the drop set, then cuts to the limit.
std::string Shorten(std::string_view text, std::size_t limit) {
  // Only small vowels are listed, so capital ones survive: "Pictures01" becomes "Pctrs1".
  constexpr std::string_view kDropped = "aeiou_-0~";
  std::string shortText;
  for (char c : text)
    if (kDropped.find(c) == std::string_view::npos) shortText += c;
  if (shortText.size() > limit) shortText.resize(limit);
  return shortText;
}

// The index of an entry is the number that GetFileTypeNumber answers, so moving or inserting
// entries changes the numbers callers get.
constexpr std::array<std::string_view, 23> kFileTypes = {
    "",    "avi", "bmp", "flc", "gif", "jpg", "tga", "vdx", "sxt", "vdo", "wdo", "dxf",
    "3ds", "rtf", "htm", "txt", "pal", "pic", "fif", "xdo", "cur", "ico", "psd",
};

}  // namespace

// The separator itself is left out: "C:\A\b.txt" gives "C:\A" and "C:\b.txt" gives "C:".
// AppendComponent puts the backslash back when a name is rebuilt.
String FileName::GetDirectory() const {
  const std::string_view t = View();
  if (t.empty()) return {};
  // Index 0 is never tested: a name whose only separator is its first character has no directory.
  std::size_t d = t.size() - 1;
  while (d > 0 && !IsSeparator(t[d])) --d;
  // A bare "http://host" is its own directory.
  if (d > 1 && t[d] == '/' && t[d - 1] == '/') return String(t);
  return String(t.substr(0, d));
}

String FileName::GetFileName() const {
  const std::string_view t = View();
  const std::size_t s = NameStart(t);
  if (IsHostComponent(t, s)) return {};
  return String(t.substr(s, NameEnd(t, s, kNameStops) - s));
}

String FileName::GetBaseName() const {
  const std::string_view t = View();
  const std::size_t s = NameStart(t);
  if (IsHostComponent(t, s)) return {};
  return String(t.substr(s, NameEnd(t, s, ".") - s));
}

String FileName::GetPathWithoutQuery() const {
  const std::string_view t = View();
  const std::size_t s = NameStart(t);
  if (IsHostComponent(t, s)) return {};
  return String(t.substr(0, NameEnd(t, s, kNameStops)));
}

// First finds where the name ends, then walks back to a dot or separator. In "pic.bmp?x" the end
// is 7 and k stops at 4, giving "bmp". A blank before the dot hides the extension, so "a b.txt"
// has none.
String FileName::GetExtension() const {
  const std::string_view t = View();
  const std::size_t s = NameStart(t);
  const std::size_t e = NameEnd(t, s, kExtensionStops);
  std::size_t k = e;
  while (k > 1 && t[k - 1] != '.' && !IsSeparator(t[k - 1])) --k;
  if (k > 0 && t[k - 1] == '.' && !IsHostComponent(t, s)) return String(t.substr(k, e - k));
  return {};
}

bool FileName::HasExtension(std::string_view extension) const {
  return TextsEqualNoCase(GetExtension().View(), extension);
}

// The new text is finished in a separate string before Assign, so the extension may be a view of
// this very name. An empty extension leaves the name ending in '.'.
void FileName::SetExtension(std::string_view extension) {
  std::string text(View());
  if (const auto dot = LastDot(text); dot != std::string::npos) text.resize(dot);
  if (extension.empty() || extension.front() != '.') text += '.';
  text += extension;
  Assign(std::string_view(text));
}

void FileName::MakeAbsolute(std::string_view directory) {
  if (HasDriveOrScheme(View())) return;
  // Copied because the next line overwrites the text, which AppendComponent still needs.
  const std::string old(View());
  Assign(directory);
  AppendComponent(old);
  // This call is virtual, so a UrlName applies its own rule and keeps '/' in an "http:" address.
  NormalizeSeparators();
}

void FileName::NormalizeSeparators() { std::replace(Data(), Data() + Length(), '/', '\\'); }

// A base name of up to 7 characters has room for digits and starts a new numbering; a longer one
// is counted up in place, so its length never changes.
void FileName::NextNumberedName() {
  if (GetBaseName().Length() <= 7) {
    MakeNumberedName();
    return;
  }
  const auto dot = LastDot(View());
  if (dot == std::string_view::npos) return;
  // Index 0 is never changed.
  char* t = Data();
  // Works like adding by hand, from the right: "pic00009.bmp" turns its 9 into 0, carries, and
  // becomes "pic00010.bmp". LastDot never answers 0, so dot - 1 can't wrap.
  for (std::size_t i = dot - 1; i >= 1; --i) {
    if (t[i] >= '0' && t[i] <= '8') {
      ++t[i];
      return;
    }
    const bool carry = t[i] == '9';
    // A character that is no digit also becomes '0' but ends the carry: "pic99999.bmp" becomes
    // "pi000000.bmp".
    t[i] = '0';
    if (!carry) return;
  }
}

// Zeros are added and the base is cut to 8, so "pic" passes through "pic0000000" to "pic00000". A
// query or fragment after the extension is not carried over.
void FileName::MakeNumberedName() {
  const String directory = GetDirectory();
  std::string base(GetBaseName().View());
  base += "0000000";
  if (base.size() > 8) base.resize(8);
  const String extension = GetExtension();
  Assign(directory.View());
  AppendComponent(base);
  AppendChar('.');
  Append(extension.View());
}

void FileName::ShortenTo83() {
  const String directory = GetDirectory();
  const String base = GetBaseName();
  const String extension = GetExtension();
  // A name that already fits keeps its whole text. Otherwise it is rebuilt from its three parts,
  // and anything outside them, such as a middle ".b" in "a.b.c", is lost.
  if (base.Length() <= 8 && extension.Length() <= 3) return;
  // "picture_01.jpeg" becomes "pctr1.jpg": the dropped characters alone bring both parts under
  // their limits, so nothing is cut.
  const std::string shortBase = base.Length() > 8 ? Shorten(base.View(), 8) : std::string(base.View());
  const std::string shortExtension =
      extension.Length() > 3 ? Shorten(extension.View(), 3) : std::string(extension.View());
  Assign(directory.View());
  AppendComponent(shortBase);
  // Shortening can use up an extension made only of dropped characters; then no dot is added
  // either.
  if (!shortExtension.empty()) {
    AppendChar('.');
    Append(std::string_view(shortExtension));
  }
}

void FileName::CutAtBlank() {
  if (const auto blank = FindChar(' '); blank != kNotFound) Resize(static_cast<std::size_t>(blank));
}

// An empty text still adds the backslash, so "C:\A" becomes "C:\A\".
FileName& FileName::AppendComponent(std::string_view text) {
  // Only the backslash counts here: a name ending in '/' still gets one.
  if (!Empty() && (text.empty() || text.front() != '\\') && LastChar() != '\\') AppendChar('\\');
  Append(text);
  return *this;
}

void UrlName::AssignUnquoted(std::string_view text) {
  const auto isQuote = [](char c) { return c == '"' || c == '\''; };
  if (!text.empty() && isQuote(text.front())) text.remove_prefix(1);
  // Emptiness is tested again because the text may have been a single quote, already removed by
  // the line before.
  if (!text.empty() && isQuote(text.back())) text.remove_suffix(1);
  Assign(text);
}

void UrlName::NormalizeSeparators() {
  const std::string_view t = View();
  if (StartsWithNoCase(t, "http:"))
    std::replace(Data(), Data() + Length(), '\\', '/');
  else if (t.size() > 1 && t[1] == ':')
    std::replace(Data(), Data() + Length(), '/', '\\');
}

String UrlName::GetHost() const {
  std::string_view t = View();
  if (const auto scheme = t.find("://"); scheme != std::string_view::npos) t.remove_prefix(scheme + 3);
  return String(t.substr(0, t.find('/')));
}

String UrlName::GetUrlPath() const {
  const std::string_view t = View();
  std::string path;
  if (const auto slashes = t.find("//"); slashes == std::string_view::npos) {
    path = t;
  } else if (const auto slash = t.find('/', slashes + 2); slash == std::string_view::npos) {
    path = "/";
  } else {
    path = t.substr(slash);
  }
  // A '.', '?' or '#' anywhere in the path marks it as complete: "/a" becomes "/a/", while
  // "/a.htm" stays.
  if (!path.ends_with('/') && path.find_first_of(".?#") == std::string::npos) path += '/';
  return String(std::move(path));
}

String UrlName::GetFragment() const {
  const std::string_view t = View();
  const auto hash = t.rfind('#');
  if (hash == std::string_view::npos || hash == 0) return {};
  return String(t.substr(hash + 1));
}

void UrlName::Join(std::string_view path) {
  if (HasDriveOrScheme(View()) && !path.empty() && path.front() == '/') {
    std::string joined = "http://";
    joined += GetHost().View();
    joined += path;
    Assign(std::string_view(joined));
    return;
  }
  if (!Empty() && LastChar() != '/') AppendChar('/');
  Append(path);
}

String MailAddress::GetDomain() const {
  const std::string_view t = View();
  const auto at = t.rfind('@');
  return String(at == std::string_view::npos ? t : t.substr(at + 1));
}

bool HasDriveOrScheme(std::string_view text) { return text.size() > 1 && text.find(':', 1) != std::string_view::npos; }

// The colon belongs to the prefix, so "https:" does not match.
bool IsHttpUrl(std::string_view text) { return StartsWithNoCase(text, "http:"); }
bool IsFtpUrl(std::string_view text) { return StartsWithNoCase(text, "ftp:"); }

// Unlike FileName::GetFileName, this keeps blanks, queries and fragments in the result.
std::string GetFileNamePart(std::string_view text) {
  const auto separator = text.find_last_of("\\/");
  if (separator == std::string_view::npos || separator == 0) return std::string(text);
  if (text[separator] == '/' && text[separator - 1] == '/') return {};
  return std::string(text.substr(separator + 1));
}

std::string StripExtension(std::string_view text) {
  const auto dot = LastDot(text);
  return std::string(dot == std::string_view::npos ? text : text.substr(0, dot));
}

String GetPathExtension(std::string_view text) { return FileName(text).GetExtension(); }
String GetPathDirectory(std::string_view text) { return FileName(text).GetDirectory(); }
String GetUrlFragment(std::string_view text) { return UrlName(text).GetFragment(); }

std::int32_t GetFileTypeNumber(std::string_view text) {
  const auto dot = LastDot(text);
  if (dot == std::string_view::npos) return 0;
  // substr stops at the end of the text, so "a." yields an empty extension, which matches entry 0;
  // "x.html" yields "htm" and the number 14.
  const std::string_view extension = text.substr(dot + 1, 3);
  for (auto i = static_cast<std::int32_t>(kFileTypes.size()) - 1; i >= 0; --i)
    if (TextsEqualNoCase(extension, kFileTypes[static_cast<std::size_t>(i)])) return i;
  return -1;
}

}  // namespace vantora
