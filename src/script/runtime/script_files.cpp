#include "script/runtime/script_files.h"

#include "core/file_access.h"
#include "core/settings_cache.h"

namespace vantora {

std::optional<std::string> ReadWholeFileText(std::string_view name) {
  const auto file = ReadWholeFile(name);
  if (!file) return std::nullopt;
  return file->Text();
}

bool AppendFileText(std::string_view name, std::string_view text) { return WriteWholeFile(name, text, false); }

bool ReplaceFileText(std::string_view name, std::string_view text) { return WriteWholeFile(name, text, true); }

bool DeleteNamedFile(std::string_view name) { return RemoveFile(name); }

String LanguageSetting(std::string_view key) { return String(GetSettingText("Language", key, "")); }

void SetLanguageSetting(std::string_view key, std::string_view value) { SetSettingText("Language", key, value); }

}  // namespace vantora
