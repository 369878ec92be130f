// File names, web addresses and mail addresses: Strings with the path operations that the whole program uses.
// The same rules run through all of them: '\' and '/' both separate; a component that directly follows "//" is a
// host, not a file name; a file name ends at its first blank, '#' or '?' (an extension also at ')'), so that one
// text can carry a query, a fragment or trailing arguments. Every result is a text of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/string.h"

namespace vantora {

class FileName : public String {
 public:
  FileName() = default;
  FileName(const char* text) : String(text) {}             // NOLINT: names convert freely from texts
  FileName(std::string_view text) : String(text) {}        // NOLINT
  FileName(std::string text) : String(std::move(text)) {}  // NOLINT
  FileName(const String& text) : String(text) {}           // NOLINT

  // Taking the name apart. A name whose last component is a host ("http://host") has no file name, base name
  // or extension.
  String GetDirectory() const;
  String GetFileName() const;
  // Up to the first '.' of the file name; a blank, '#' or '?' does not end it.
  String GetBaseName() const;
  String GetPathWithoutQuery() const;
  String GetExtension() const;
  bool HasExtension(std::string_view extension) const;

  // Rebuilding it.
  // Cuts at the last '.' anywhere in the text (also inside a directory), then adds the extension.
  void SetExtension(std::string_view extension);
  // Puts the directory in front unless the name holds a drive or scheme, then normalises the separators.
  void MakeAbsolute(std::string_view directory);
  virtual void NormalizeSeparators();
  // Counts up the digits before the extension, or starts numbering ("pic.bmp" -> "pic00000.bmp").
  void NextNumberedName();
  void MakeNumberedName();
  // Leaves out vowels, '_', '-', '0' and '~' from a base above 8 or an extension above 3 characters, then cuts.
  void ShortenTo83();
  void CutAtBlank();
  // Adds a backslash unless the name is empty, ends with one or the text begins with one; then the text.
  FileName& AppendComponent(std::string_view text);
};

// A FileName that may hold an "http:" address. Surrounding quotes are dropped when it is built from a text.
class UrlName : public FileName {
 public:
  UrlName() = default;
  explicit UrlName(std::string_view text) { AssignUnquoted(text); }

  // Drops one leading and one trailing quote, each of either kind, each on its own.
  void AssignUnquoted(std::string_view text);
  // An "http:" address gets '/' throughout; a drive name gets '\'; any other text stays.
  void NormalizeSeparators() override;
  // The text after the first "://" (the whole text without one), up to its first '/'.
  String GetHost() const;
  // The path part of an address; a path without a file name is taken as a directory and ends in '/'.
  String GetUrlPath() const;
  // The text after the last '#' (a '#' at the very start does not count).
  String GetFragment() const;
  // Adds a path: one beginning with '/' replaces the path of an address with a scheme.
  void Join(std::string_view path);
};

class MailAddress : public String {
 public:
  MailAddress() = default;
  explicit MailAddress(std::string_view text) : String(text) {}
  // The text after the last '@', or the whole text.
  String GetDomain() const;
};

// A ':' after the first character: a drive letter or a URL scheme.
bool HasDriveOrScheme(std::string_view text);
bool IsHttpUrl(std::string_view text);
bool IsFtpUrl(std::string_view text);
// The text after the last '\' or '/' (the whole text when that is its first character, or there is none), and
// nothing when it is the second '/' of "//".
std::string GetFileNamePart(std::string_view text);
// The text cut at its last '.' after the first character, wherever that lies.
std::string StripExtension(std::string_view text);
String GetPathExtension(std::string_view text);
String GetPathDirectory(std::string_view text);
String GetUrlFragment(std::string_view text);
// The number of an extension in the program's list of file types: 0 for none, -1 for one not in the list. Only
// the first three letters count ("html" is "htm"; "jpeg" is unknown).
std::int32_t GetFileTypeNumber(std::string_view text);

}  // namespace vantora
