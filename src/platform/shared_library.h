// Libraries loaded at run time: the timing library, and later the optional media, database and user libraries.
// A loaded library binds its exports by name, exactly or without regard to case (programs written for the old
// platform name exports in any case they please), and is unloaded when its last owner lets go of it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantora::host {

class SharedLibrary {
 public:
  // Loads the library at a host path; a name without '/' goes through the system's own library search. Nothing
  // on failure, with the loader's reason in error when it is given.
  static std::optional<SharedLibrary> Open(const std::string& path, std::string* error = nullptr);

  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  ~SharedLibrary();

  // The address of an export that this library itself defines (not one of the libraries it needs), or null.
  void* Symbol(std::string_view name) const;
  // The same, ignoring ASCII case. An exact match wins; among others, the first in byte order.
  void* SymbolIgnoringCase(std::string_view name) const;
  // An export as a function of the given type, bound without regard to case.
  template <typename Function>
  Function Bind(std::string_view name) const {
    return reinterpret_cast<Function>(SymbolIgnoringCase(name));
  }

  // Sets entry to this library's own export of exactly that name (a function or data); false when there is none.
  template <typename Entry>
  bool BindExactly(Entry& entry, std::string_view name) const {
    entry = reinterpret_cast<Entry>(Symbol(name));
    return entry != nullptr;
  }

  // The names of the functions and data that the library defines for others, sorted in byte order.
  std::vector<std::string> ExportedNames() const;
  const std::string& Path() const { return path_; }

 private:
  SharedLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}

  void* handle_ = nullptr;
  std::string path_;
};

// A system library loaded the first time one of its calls is needed and kept until the program ends (a device
// may still be running on it then). Calls holds `std::optional<SharedLibrary> library`, its entry points and
// `bool Bind()`, which binds them from library. Null when the library or an entry point is missing; tried once.
template <typename Calls>
const Calls* LoadOnFirstUse(const char* fileName) {
  static const Calls* const loaded = [fileName]() -> const Calls* {
    auto calls = std::make_unique<Calls>();
    calls->library = SharedLibrary::Open(fileName);
    return calls->library && calls->Bind() ? calls.release() : nullptr;
  }();
  return loaded;
}

// A file that ships with the program, found from the program's own location: beside the executable, in ../lib
// relative to it, or in the library directory of the installation. Nothing when it is in none of them.
std::optional<std::string> FindProgramLibrary(std::string_view fileName);
// The same search for a program at executablePath (a host path).
std::optional<std::string> FindLibraryNear(const std::string& executablePath, std::string_view fileName);
// The timing library, libvantsync.so, found as FindProgramLibrary finds it.
std::optional<std::string> FindTimingLibrary();

}  // namespace vantora::host
