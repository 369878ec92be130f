// The whole-file operations and the "Language" settings through which scripts and their objects read and
// write files, in the script engine's terms, over the program's file access layer and settings cache.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/string.h"

namespace vantora {

// The bytes of a file named as scripts name files (relative names from the project directory); nothing
// when it cannot be read (the file layer has reported why).
std::optional<std::string> ReadWholeFileText(std::string_view name);
// The source of a script file: a file with the extension "sxm" is stored scrambled with the fixed byte and
// comes back plain.
std::optional<std::string> ReadScriptSource(std::string_view name);
// Appends, creating the file when missing; false when it cannot be written.
bool AppendFileText(std::string_view name, std::string_view text);
// Creates or empties the file and writes the text.
bool ReplaceFileText(std::string_view name, std::string_view text);
// Silent when the file is missing.
bool DeleteNamedFile(std::string_view name);

// The "Language" settings section, read by "%" names and written by "%@ = &".
String LanguageSetting(std::string_view key);
void SetLanguageSetting(std::string_view key, std::string_view value);

}  // namespace vantora
