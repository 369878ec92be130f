// Temporary file access for the script engine until the program's file access layer is in place: whole
// files read and written by name, relative names taken from the project directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/string.h"

namespace vantora {

void SetStandInProjectDirectory(std::string_view directory);
std::optional<std::string> ReadWholeFileText(std::string_view name);
// Appends, creating the file when missing; false when it cannot be written.
bool AppendFileText(std::string_view name, std::string_view text);
bool WriteFileText(std::string_view name, std::string_view text);
// True when the file is gone afterwards.
bool DeleteNamedFile(std::string_view name);

}  // namespace vantora

namespace vantora {
// The "Language" settings section, read by "%" names and written by "%@ = &".
String LanguageSetting(std::string_view key);
void SetLanguageSetting(std::string_view key, std::string_view value);
}  // namespace vantora
