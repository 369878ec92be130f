#include "platform/user_library.h"

#include <ffi.h>

#include "platform/host_files.h"

namespace vantora::host {

namespace {

bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = text[text.size() - tail.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

// The name as the host spells libraries: ".so" for ".dll", or added to a name without an extension.
std::optional<std::string> HostSpelling(std::string_view name) {
  if (EndsWithIgnoringCase(name, ".dll")) return std::string(name.substr(0, name.size() - 4)) + ".so";
  const std::size_t separator = name.find_last_of("\\/:");
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator))
    return std::string(name) + ".so";
  return std::nullopt;
}

std::optional<SharedLibrary> OpenDos(const std::string& dosName) {
  const std::optional<std::string> path = ToHostPath(dosName);
  if (!path) return std::nullopt;
  const std::optional<FileStatus> status = Stat(dosName);
  if (!status || status->isDirectory) return std::nullopt;
  return SharedLibrary::Open(*path);
}

std::string JoinDos(const std::string& directory, std::string_view name) {
  if (directory.empty() || directory.back() == '\\' || directory.back() == '/') return directory + std::string(name);
  return directory + "\\" + std::string(name);
}

}  // namespace

std::optional<SharedLibrary> LoadUserLibrary(std::string_view name, const std::vector<std::string>& dosDirectories) {
  if (name.empty()) return std::nullopt;
  std::vector<std::string> spellings = {std::string(name)};
  if (std::optional<std::string> other = HostSpelling(name)) spellings.push_back(std::move(*other));
  const bool bare = name.find_first_of("\\/:") == std::string_view::npos;
  for (const std::string& spelling : spellings) {
    if (!bare) {
      if (auto library = OpenDos(spelling)) return library;
      continue;
    }
    for (const std::string& directory : dosDirectories) {
      if (auto library = OpenDos(JoinDos(directory, spelling))) return library;
    }
  }
  if (bare) {
    for (const std::string& spelling : spellings) {
      if (auto library = SharedLibrary::Open(spelling)) return library;
    }
  }
  return std::nullopt;
}

void* FindUserFunction(const SharedLibrary& library, std::string_view name) {
  if (void* exact = library.Symbol(name)) return exact;
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper == name ? nullptr : library.Symbol(upper);
}

std::int16_t CallUserFunction(void* function, std::span<const UserArgument> arguments) {
  if (!function) return 0;
  std::vector<ffi_type*> types;
  std::vector<void*> values;
  types.reserve(arguments.size());
  values.reserve(arguments.size());
  for (const UserArgument& argument : arguments) {
    // libffi reads each value through the pointer; the span outlives the call.
    auto* at = const_cast<UserArgument*>(&argument);
    switch (argument.type) {
      case UserArgument::Type::kShort:
        types.push_back(&ffi_type_sint16);
        values.push_back(&at->shortValue);
        break;
      case UserArgument::Type::kLong:
        types.push_back(&ffi_type_sint32);
        values.push_back(&at->longValue);
        break;
      case UserArgument::Type::kFloat:
        types.push_back(&ffi_type_float);
        values.push_back(&at->floatValue);
        break;
      case UserArgument::Type::kPointer:
        types.push_back(&ffi_type_pointer);
        values.push_back(&at->pointer);
        break;
    }
  }
  ffi_cif cif;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(types.size()), &ffi_type_sint16, types.data()) !=
      FFI_OK)
    return 0;
  ffi_arg result = 0;
  ffi_call(&cif, reinterpret_cast<void (*)()>(function), &result, values.data());
  return static_cast<std::int16_t>(result);
}

}  // namespace vantora::host
