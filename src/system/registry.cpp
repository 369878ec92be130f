#include "system/registry.h"

#include "core/status_log.h"
#include "dialogs/web_action_question.h"
#include "platform/host_files.h"
#include "platform/registry_file.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

constexpr std::string_view kBaseKey = "HKEY_CLASSES_ROOT";
// Values were read into a 256-byte buffer.
constexpr std::size_t kValueLimit = 255;

// The sub key of a path under the one base key; nothing after reporting any other base key.
std::optional<std::string_view> SubKey(std::string_view keyPath) {
  const std::size_t backslash = keyPath.find('\\');
  const std::string_view base = keyPath.substr(0, backslash);
  // Compared byte for byte, as it always was.
  if (base != kBaseKey) {
    BeginError("Base registry key not valid: ");
    AppendAndShow(base);
    return std::nullopt;
  }
  return backslash == std::string_view::npos ? std::string_view() : keyPath.substr(backslash + 1);
}

}  // namespace

std::optional<std::string> RegistryRead(std::string_view keyPath) {
  const std::optional<std::string_view> subKey = SubKey(keyPath);
  if (!subKey) return std::nullopt;
  std::optional<std::string> value = host::RegistryFile::ForUser().Read(*subKey);
  if (!value) {
    BeginError("Cannot read registry: ");
    AppendAndShow(keyPath);
    return std::nullopt;
  }
  if (value->size() > kValueLimit) value->resize(kValueLimit);
  return value;
}

void RegistryWrite(std::string_view keyPath, std::string_view value) {
  if (const std::optional<std::string_view> subKey = SubKey(keyPath))
    host::RegistryFile::ForUser().Write(*subKey, value);
}

void RegisterFileType(std::string_view typeName, std::string_view extension, std::string_view openCommand) {
  const host::RegistryFile registry = host::RegistryFile::ForUser();
  registry.Write(extension, typeName);
  registry.Create(typeName);
  registry.Write(std::string(typeName) + "\\shell\\open\\command", std::string(openCommand) + " %1");
}

std::optional<std::string> RegisteredOpenCommand(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos || fileName.find_first_of("\\/:", dot) != std::string_view::npos)
    return std::nullopt;
  const host::RegistryFile registry = host::RegistryFile::ForUser();
  const std::optional<std::string> typeName = registry.Read(fileName.substr(dot));
  if (!typeName || typeName->empty()) return std::nullopt;
  std::optional<std::string> command = registry.Read(*typeName + "\\shell\\open\\command");
  if (!command || command->empty()) return std::nullopt;
  return command;
}

void CmdRegistryGet(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const std::int32_t variable = frame.variables[0];
  const std::optional<std::string> value = RegistryRead(frame.strings[0].View());
  script.Table().AssignString(variable, value.value_or(std::string()));
}

void CmdRegistrySet(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const std::string key = frame.strings[0].Std();
  const std::string value = frame.strings[1].Std();
  if (ConfirmWebAction("change", key)) RegistryWrite(key, value);
}

void CmdRegisterMimeType(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const std::string typeName = frame.strings[0].Std();
  const std::string extension = frame.strings[1].Std();
  const std::string command = frame.strings[2].Std();
  if (ConfirmWebAction("change", "HKEY_CLASSES_ROOT\\" + extension)) RegisterFileType(typeName, extension, command);
}

void CmdRegisterVantora(Script&) {
  std::string key(kBaseKey);
  key += '\\';
  key += kProjectExtension;
  if (!ConfirmWebAction("change", key)) return;
  // Scripts see the program in drive form; the desktop needs its own path.
  const std::string program = host::ExecutablePath();
  RegisterFileType(kProjectTypeName, kProjectExtension, program);
  const std::optional<std::string> hostProgram = host::ToHostPath(program);
  if (!hostProgram) return;
  std::string glob("*");
  glob += kProjectExtension;
  host::RegisterDesktopFileType({.mimeType = std::string(kProjectMimeType),
                                 .comment = std::string(kProjectTypeName),
                                 .glob = glob,
                                 .entryName = "vantora.desktop",
                                 .programName = "Vantora",
                                 .program = *hostProgram});
}

}  // namespace vantora
