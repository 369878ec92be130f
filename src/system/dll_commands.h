// Libraries that scripts load ("new dll") and whose functions they call: without arguments, with the current
// graphics window's picture header and window, or with a list of arguments each preceded by its type code. A
// "DLL" object keeps its library loaded for as long as it lives. Functions return a 16-bit integer.
#pragma once

#include <optional>
#include <string_view>

#include "platform/shared_library.h"
#include "script/objects/object.h"

namespace vantora {

class Script;

// The type codes of a typed argument list, as scripts write them.
inline constexpr std::int32_t kTypeFloat = 1;
inline constexpr std::int32_t kTypeShort = 2;
inline constexpr std::int32_t kTypeLong = 3;
inline constexpr std::int32_t kTypePointer = 4;

class DllModule : public Object {
 public:
  DllModule();
  // Loads the library, looked for in the working, project and program directories and on the system's
  // path; "DLL not found: " and false when it cannot be.
  bool LoadFromFile(std::string_view fileName) override;
  bool Loaded() const { return library_.has_value(); }
  // The function, or null after "Cannot find DLL function: ".
  void* Function(std::string_view name) const;

 private:
  std::optional<host::SharedLibrary> library_;
};

void CmdNewDll(Script& script);
void CmdDllCall(Script& script);
void CmdDllCallWindow(Script& script);
void CmdDllCallTyped(Script& script);

}  // namespace vantora
