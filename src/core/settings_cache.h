// The user settings: an in-memory copy of the program's ini file. At start-up the sections the program uses are
// read into a list of (section, key, value) entries; every later read and write goes to that list, and the
// entries are written back to the file after play and at exit.
//
// Section and key names are compared exactly here, byte for byte, although the file itself ignores case: an
// entry is found under the spelling the file or the first writer gave it. Stored settings rely on that.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vantora {

struct SettingsEntry {
  std::string section;
  std::string key;
  std::string value;

  bool Matches(std::string_view otherSection, std::string_view otherKey) const {
    return section == otherSection && key == otherKey;
  }
};

class SettingsCache {
 public:
  SettingsCache() = default;
  // Writes every entry back, last to first.
  ~SettingsCache();
  SettingsCache(const SettingsCache&) = delete;
  SettingsCache& operator=(const SettingsCache&) = delete;

  // Takes the ini file name (passed to the profile calls unchanged, so a bare name lies in C:\WINDOWS) and reads
  // the sections the program uses into the cache. Entries already cached stay and go to the new file too.
  bool LoadSettings(std::string_view iniName);

  const SettingsEntry* Find(std::string_view section, std::string_view key) const;
  // Replaces the entry's value, or appends a new entry.
  void SetText(std::string_view section, std::string_view key, std::string_view text);
  // The entry's value (valid until it changes), or the very default given.
  std::string_view GetText(std::string_view section, std::string_view key, std::string_view defaultText) const;
  // The entry's value read as a decimal number, or the default when there is no entry.
  std::int32_t GetNumber(std::string_view section, std::string_view key, std::int32_t defaultValue) const;

  // Reads every key of the section, each value whole, into the cache.
  void ReadSection(std::string_view section);
  // Writes every entry to the file, first to last. Only a value's text before its first CR or LF reaches the
  // file, which is all a later start could read for that key; the value in memory stays whole.
  void WriteAll() const;
  // What the destructor does: every entry written, last to first.
  void WriteBack() const;

  const std::string& FileName() const { return fileName_; }
  const std::deque<SettingsEntry>& Entries() const { return entries_; }

 private:
  enum class Order { kFirstToLast, kLastToFirst };
  void Write(Order order) const;
  void ReadSections(std::initializer_list<std::string_view> sections);

  std::string fileName_;
  // A deque, so that adding an entry moves no other: a value handed out by GetText stays where it is until that
  // value itself changes.
  std::deque<SettingsEntry> entries_;
};

// The program's cache. It lives until the program ends; its entries are written back at exit once the first
// LoadSettings has named the file.
SettingsCache& GetSettingsCache();

bool LoadSettings(std::string_view iniName);
std::int32_t GetSettingNumber(std::string_view section, std::string_view key, std::int32_t defaultValue);
std::string_view GetSettingText(std::string_view section, std::string_view key, std::string_view defaultText);
void SetSettingNumber(std::string_view section, std::string_view key, std::int32_t value);
void SetSettingText(std::string_view section, std::string_view key, std::string_view text);

}  // namespace vantora
