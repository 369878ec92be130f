// Libraries that scripts load and call: found the way old programs named them ("TOOLS.DLL" may be
// "tools.so" here), their functions bound as spelled or in upper case, and called with an argument list built
// at run time. The script is trusted to match the function's declaration; nothing here can check it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shared_library.h"

namespace vantora::host {

// Loads a library named as a script names it. A name with a drive or a separator is an absolute DOS name and is
// tried as it stands; a bare name is looked for in each of the DOS directories in order. Both are tried as
// named first, then with ".so" for a final ".dll" (or added to a name without an extension), and a bare name
// at last on the system loader's own path. Nothing when no candidate loads.
std::optional<SharedLibrary> LoadUserLibrary(std::string_view name, const std::vector<std::string>& dosDirectories);

// A function of the library, spelled exactly or else in upper case; null when it has neither.
void* FindUserFunction(const SharedLibrary& library, std::string_view name);

// One argument as it is passed: a 16-bit or 32-bit integer, a float, or a pointer.
struct UserArgument {
  enum class Type { kShort, kLong, kFloat, kPointer };
  Type type = Type::kLong;
  std::int16_t shortValue = 0;
  std::int32_t longValue = 0;
  float floatValue = 0;
  void* pointer = nullptr;

  static UserArgument Short(std::int16_t value) { return {.type = Type::kShort, .shortValue = value}; }
  static UserArgument Long(std::int32_t value) { return {.type = Type::kLong, .longValue = value}; }
  static UserArgument Float(float value) { return {.type = Type::kFloat, .floatValue = value}; }
  static UserArgument Pointer(void* value) { return {.type = Type::kPointer, .pointer = value}; }
};

// Calls the function with the arguments in order, as a function returning a 16-bit integer; 0 when the call
// cannot be prepared.
std::int16_t CallUserFunction(void* function, std::span<const UserArgument> arguments);

}  // namespace vantora::host
