/*
 * Loads a shared library under a name written for DOS, finds a function in it and calls it with
 * arguments whose types are known only at run time. LoadUserLibrary turns the name into candidate
 * spellings and tries them directory by directory through OpenDos, which maps each to a host path.
 * A pointer from FindUserFunction then goes to CallUserFunction, which describes the arguments to
 * libffi. The libffi entry points sit in one FfiCalls table, itself bound at run time. Failures
 * come back as an empty optional, null or 0.
 */
#include "platform/user_library.h"

#include <ffi.h>

#include "platform/host_files.h"
#include "platform/shared_library.h"

namespace vantora::host {

namespace {

// The calling library is loaded the first time a user library's function is called.
struct FfiCalls {
  std::optional<SharedLibrary> library;
  ffi_status (*prepCif)(ffi_cif* cif, ffi_abi abi, unsigned count, ffi_type* result, ffi_type** arguments) = nullptr;
  void (*call)(ffi_cif* cif, void (*function)(), void* result, void** values) = nullptr;
  ffi_type* sint16 = nullptr;
  ffi_type* sint32 = nullptr;
  ffi_type* float32 = nullptr;
  ffi_type* pointer = nullptr;

  // Uses library without a check, so it must hold a value by then. The chain stops at the first
  // symbol that fails to bind.
  bool Bind() {
    return library->BindExactly(prepCif, "ffi_prep_cif") && library->BindExactly(call, "ffi_call") &&
           library->BindExactly(sint16, "ffi_type_sint16") && library->BindExactly(sint32, "ffi_type_sint32") &&
           library->BindExactly(float32, "ffi_type_float") && library->BindExactly(pointer, "ffi_type_pointer");
  }
  static const FfiCalls* Get() { return LoadOnFirstUse<FfiCalls>("libffi.so.8"); }
};

// Only text is folded, and only for A to Z, so tail must be given in lower case.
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
  // A dot before the last separator belongs to a directory: in "C:\LIB.OLD\TOOLS" the dot at 6
  // precedes the separator at 10, so ".so" is still added. "TOOLS.DRV" has an extension of its own
  // and gets no second spelling.
  if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator))
    return std::string(name) + ".so";
  return std::nullopt;
}

std::optional<SharedLibrary> OpenDos(const std::string& dosName) {
  const std::optional<std::string> path = ToHostPath(dosName);
  if (!path) return std::nullopt;
  // Stat takes the DOS name, while the loader below needs the host path. Missing files and
  // directories are turned away before the loader sees them.
  const std::optional<FileStatus> status = Stat(dosName);
  if (!status || status->isDirectory) return std::nullopt;
  return SharedLibrary::Open(*path);
}

std::string JoinDos(const std::string& directory, std::string_view name) {
  // An empty directory leaves the name as it is. "C:\LIB" and "C:\LIB\" both give
  // "C:\LIB\TOOLS.DLL".
  if (directory.empty() || directory.back() == '\\' || directory.back() == '/') return directory + std::string(name);
  return directory + "\\" + std::string(name);
}

}  // namespace

std::optional<SharedLibrary> LoadUserLibrary(std::string_view name, const std::vector<std::string>& dosDirectories) {
  if (name.empty()) return std::nullopt;
  std::vector<std::string> spellings = {std::string(name)};
  if (std::optional<std::string> other = HostSpelling(name)) spellings.push_back(std::move(*other));
  const bool bare = name.find_first_of("\\/:") == std::string_view::npos;
  // Spelling is the outer loop, so "TOOLS.DLL" is tried in every directory before "TOOLS.so" is
  // tried in the first.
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
  // A name without lower-case letters was already looked up above, so a second search is skipped.
  return upper == name ? nullptr : library.Symbol(upper);
}

std::int16_t CallUserFunction(void* function, std::span<const UserArgument> arguments) {
  const FfiCalls* ffi = FfiCalls::Get();
  // This 0 looks the same to the caller as a function that returned 0.
  if (!function || !ffi) return 0;
  // The two lists run in parallel: entry i of types tells libffi how to read what entry i of
  // values points to.
  std::vector<ffi_type*> types;
  std::vector<void*> values;
  types.reserve(arguments.size());
  values.reserve(arguments.size());
  for (const UserArgument& argument : arguments) {
    // libffi reads each value through the pointer; the span outlives the call.
    auto* at = const_cast<UserArgument*>(&argument);
    switch (argument.type) {
      case UserArgument::Type::kShort:
        types.push_back(ffi->sint16);
        values.push_back(&at->shortValue);
        break;
      case UserArgument::Type::kLong:
        types.push_back(ffi->sint32);
        values.push_back(&at->longValue);
        break;
      case UserArgument::Type::kFloat:
        types.push_back(ffi->float32);
        values.push_back(&at->floatValue);
        break;
      case UserArgument::Type::kPointer:
        types.push_back(ffi->pointer);
        values.push_back(&at->pointer);
        break;
    }
  }
  ffi_cif cif;
  // The cif keeps the pointer to the type list instead of copying it, so types must stay alive and
  // unchanged until the call is done.
  if (ffi->prepCif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(types.size()), ffi->sint16, types.data()) != FFI_OK)
    return 0;
  // libffi widens integer results narrower than a register to ffi_arg, so a 16-bit variable here
  // would be overrun. The cast below takes the low 16 bits back.
  ffi_arg result = 0;
  ffi->call(&cif, reinterpret_cast<void (*)()>(function), &result, values.data());
  return static_cast<std::int16_t>(result);
}

}  // namespace vantora::host
