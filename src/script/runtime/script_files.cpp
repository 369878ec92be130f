/*
 * Thin adapters between the script engine and the file and settings layers. Reads hand back an
 * optional string, both writes go through one call whose last argument chooses between appending
 * and replacing, and the settings calls are tied to one section.
 */
#include "script/runtime/script_files.h"

#include "core/file_access.h"
#include "core/file_name.h"
#include "core/scrambler.h"
#include "core/settings_cache.h"

namespace vantora {

std::optional<std::string> ReadWholeFileText(std::string_view name) {
  const auto file = ReadWholeFile(name);
  if (!file) return std::nullopt;
  return file->Text();
}

std::optional<std::string> ReadScriptSource(std::string_view name) {
  auto source = ReadWholeFileText(name);
  if (!source) return std::nullopt;
  const String extension = GetPathExtension(name);
  // Letter case is ignored, so "A.SXM" is unscrambled too. The bytes change in place, in the very
  // string that is returned.
  if (extension.Length() == 3 && TextsEqualNoCase(extension, "sxm")) {
    std::string& text = *source;
    ApplyFixedScramble({reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
  }
  return source;
}

bool AppendFileText(std::string_view name, std::string_view text) { return WriteWholeFile(name, text, false); }

bool ReplaceFileText(std::string_view name, std::string_view text) { return WriteWholeFile(name, text, true); }

bool DeleteNamedFile(std::string_view name) { return RemoveFile(name); }

String LanguageSetting(std::string_view key) { return String(GetSettingText("Language", key, "")); }

void SetLanguageSetting(std::string_view key, std::string_view value) { SetSettingText("Language", key, value); }

}  // namespace vantora
