// The registry commands: reading and writing values under the one base key, HKEY_CLASSES_ROOT, and registering
// file types with their "open" command. The values live in the user's registry file (platform/
// registry_file.h); "register vantora" also tells the desktop, so that a double click on a project plays it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantora {

class Script;

inline constexpr std::string_view kProjectTypeName = "Vantora Graphics project";
inline constexpr std::string_view kProjectExtension = ".vtx";
inline constexpr std::string_view kProjectMimeType = "application/x-vantora-project";

// The value of a key path ("HKEY_CLASSES_ROOT\.txt"); nothing after "Base registry key not valid: " or
// "Cannot read registry: ".
std::optional<std::string> RegistryRead(std::string_view keyPath);
// Sets the value; only an unknown base key is reported.
void RegistryWrite(std::string_view keyPath, std::string_view value);
// The extension's value becomes the type name, and the type's "shell\open\command" the command + " %1".
void RegisterFileType(std::string_view typeName, std::string_view extension, std::string_view openCommand);

// The open command registered for the file's extension (the extension's type, then the type's
// "shell\open\command"); nothing when the file has no extension or either value is missing or empty.
std::optional<std::string> RegisteredOpenCommand(std::string_view fileName);

void CmdRegistryGet(Script& script);
void CmdRegistrySet(Script& script);
void CmdRegisterMimeType(Script& script);
void CmdRegisterVantora(Script& script);

}  // namespace vantora
