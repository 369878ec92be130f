#include "core/settings_cache.h"

#include <cstdlib>

#include "core/text_utils.h"
#include "platform/ini_file.h"

namespace vantora {

namespace {

// Leading blanks and tabs, an optional sign, digits; 0 when there are none. Wraps like the 32-bit reader the
// stored values were written for.
std::int32_t ReadDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::string_view FirstLine(std::string_view text) { return text.substr(0, text.find_first_of("\r\n")); }

}  // namespace

SettingsCache::~SettingsCache() { WriteBack(); }

bool SettingsCache::LoadSettings(std::string_view iniName) {
  fileName_ = iniName;
  // "Network" and "Upgrade" hold this program's own settings: the FTP password and the download place.
  ReadSections({"Graphics", "Animation", "Language", "Editor", "Options", "History", "Setup", "Network", "Upgrade"});
  return true;
}

const SettingsEntry* SettingsCache::Find(std::string_view section, std::string_view key) const {
  for (const auto& entry : entries_)
    if (entry.Matches(section, key)) return &entry;
  return nullptr;
}

void SettingsCache::SetText(std::string_view section, std::string_view key, std::string_view text) {
  for (auto& entry : entries_) {
    if (entry.Matches(section, key)) {
      entry.value = text;
      return;
    }
  }
  entries_.push_back({std::string(section), std::string(key), std::string(text)});
}

std::string_view SettingsCache::GetText(std::string_view section, std::string_view key,
                                        std::string_view defaultText) const {
  const SettingsEntry* entry = Find(section, key);
  return entry ? std::string_view(entry->value) : defaultText;
}

std::int32_t SettingsCache::GetNumber(std::string_view section, std::string_view key, std::int32_t defaultValue) const {
  const SettingsEntry* entry = Find(section, key);
  return entry ? ReadDecimal(entry->value) : defaultValue;
}

void SettingsCache::ReadSection(std::string_view section) { ReadSections({section}); }

void SettingsCache::ReadSections(std::initializer_list<std::string_view> sections) {
  const auto file = host::IniFile::Named(fileName_);
  if (!file) return;
  const auto text = file->Load();
  if (!text) return;
  for (const auto section : sections) {
    for (const auto& [key, value] : text->Entries(section)) SetText(section, key, value);
  }
}

void SettingsCache::WriteAll() const { Write(Order::kFirstToLast); }

void SettingsCache::WriteBack() const { Write(Order::kLastToFirst); }

void SettingsCache::Write(Order order) const {
  // With nothing to write the file is not even created.
  if (fileName_.empty() || entries_.empty()) return;
  const auto file = host::IniFile::Named(fileName_);
  if (!file) return;
  auto text = file->Load();
  if (!text) return;  // never replace a file that could not be read
  const auto put = [&](const SettingsEntry& entry) { text->Set(entry.section, entry.key, FirstLine(entry.value)); };
  if (order == Order::kFirstToLast) {
    for (const auto& entry : entries_) put(entry);
  } else {
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) put(*entry);
  }
  if (text->Changed()) file->Replace(*text);
}

SettingsCache& GetSettingsCache() {
  // Never destroyed: the write-back at exit must run while the host layer still stands, so it is registered
  // with atexit after the first load, which is after the host layer has set itself up.
  static SettingsCache* cache = new SettingsCache;
  return *cache;
}

bool LoadSettings(std::string_view iniName) {
  static bool writeBackRegistered = false;
  const bool loaded = GetSettingsCache().LoadSettings(iniName);
  if (!writeBackRegistered) {
    writeBackRegistered = true;
    std::atexit([] { GetSettingsCache().WriteBack(); });
  }
  return loaded;
}

std::int32_t GetSettingNumber(std::string_view section, std::string_view key, std::int32_t defaultValue) {
  return GetSettingsCache().GetNumber(section, key, defaultValue);
}

std::string_view GetSettingText(std::string_view section, std::string_view key, std::string_view defaultText) {
  return GetSettingsCache().GetText(section, key, defaultText);
}

void SetSettingNumber(std::string_view section, std::string_view key, std::int32_t value) {
  GetSettingsCache().SetText(section, key, IntToText(value));
}

void SetSettingText(std::string_view section, std::string_view key, std::string_view text) {
  GetSettingsCache().SetText(section, key, text);
}

}  // namespace vantora
