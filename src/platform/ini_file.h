// Ini (profile) files: "[section]" headers followed by "key=value" lines, the way projects, the settings and
// "control.ini" keep their values. Section and key names are compared without regard to ASCII case; values are
// read whole. Comments (';'), lines before the first section and lines that are no entry are kept as they stand
// whenever the file is rewritten, and so are the line ends. A change reaches the disk as a new file written
// beside the old one and renamed over it: a program killed at any moment leaves the old file or the new one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantora::host {

// The text of an ini file, parsed into lines and edited in memory. Text() gives back the bytes it was made
// from until something is changed.
class IniText {
 public:
  IniText() = default;
  explicit IniText(std::string_view text);

  // The value of the first entry of the key in the first section of that name.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // The keys of the first section of that name, in file order, each once.
  std::vector<std::string> Keys(std::string_view section) const;
  // The same keys with their values, as Value answers them.
  std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;
  // Every section name, in file order, each once.
  std::vector<std::string> Sections() const;
  bool HasSection(std::string_view section) const;

  // Sets the key's value, adding the key at the end of its section and the section at the end of the text when
  // they are missing. A value keeps only its text before the first CR or LF, which is all that a reader gets
  // back. False, changing nothing, for a name that cannot be written: an empty key, a line break in either name,
  // a ']' in the section, or a key with '=' or beginning with ';' or '['.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes every entry of the key from the first section of that name; false when there was none.
  bool RemoveKey(std::string_view section, std::string_view key);
  // Removes the first section of that name with all of its lines; false when there was none.
  bool RemoveSection(std::string_view section);

  std::string Text() const;
  bool Changed() const { return changed_; }
  bool Empty() const { return lines_.empty(); }

 private:
  enum class Kind { kOther, kSection, kEntry };
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", "\r", or "" for a last line without one
    Kind kind = Kind::kOther;
    std::string name;    // the section or key name, trimmed
    std::string folded;  // the name in lower case, for comparing
    std::string value;   // an entry's value, trimmed
  };
  // The section's header line and the index past its last line, or nothing.
  struct Range {
    std::size_t header;
    std::size_t end;
  };

  static Line ParseLine(std::string text, std::string end);
  std::optional<Range> FindSection(std::string_view section) const;
  std::string NewLineEnd() const;
  void Insert(std::size_t at, std::string text);

  std::string bom_;  // a UTF-8 mark in front of the first line, kept as it was
  std::vector<Line> lines_;
  bool changed_ = false;
};

// The absolute DOS name of an ini file: a name without a directory lies in "C:\WINDOWS", a relative one in the
// working directory.
std::string IniDosPath(std::string_view iniName);

// An ini file on the host, named by its Linux path.
class IniFile {
 public:
  explicit IniFile(std::string hostPath) : path_(std::move(hostPath)) {}
  // The file for a DOS-form ini name (see IniDosPath), or nothing when the name reaches no host file.
  static std::optional<IniFile> Named(std::string_view iniName);

  // The file's text; an empty text when the file does not exist, nothing when it cannot be read.
  std::optional<IniText> Load() const;
  // Writes the text to a new file in the same directory and renames it over the old one, keeping the old
  // file's permissions. False, with the old file untouched, when any step fails.
  bool Replace(const IniText& text) const;

  std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
  std::vector<std::string> ReadKeys(std::string_view section) const;
  std::vector<std::string> ReadSections() const;
  // A write creates the file when it is missing; removals never do. Answers true when the file holds the
  // change (also when there was nothing to change).
  bool WriteString(std::string_view section, std::string_view key, std::string_view value) const;
  bool DeleteKey(std::string_view section, std::string_view key) const;
  bool DeleteSection(std::string_view section) const;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The profile calls on DOS-form ini names. Reads of a missing file, section or key answer nothing.
std::optional<std::string> ReadProfileString(std::string_view section, std::string_view key, std::string_view iniName);
std::vector<std::string> ReadProfileKeys(std::string_view section, std::string_view iniName);
std::vector<std::string> ReadProfileSections(std::string_view iniName);
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                        std::string_view iniName);
bool DeleteProfileKey(std::string_view section, std::string_view key, std::string_view iniName);
bool DeleteProfileSection(std::string_view section, std::string_view iniName);

}  // namespace vantora::host
