// Small services that many subsystems share: which kind of Windows projects are told they run on, the date and
// time as the short texts scripts see, calling a callback that may belong to an object, loading a library
// without any fuss, and sending an MCI command string with the usual error report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/string.h"
#include "platform/clock.h"
#include "platform/shared_library.h"

namespace vantora {

// The values scripts and projects see (the OPERATING_SYSTEM value is made from them).
enum class WindowsKind : std::int32_t {
  kOther = 0,
  kWindows3 = 1,
  kWindows95 = 3,
  kWindowsNt = 4,
};

// Always Windows 95: the NT kind would turn transitions off, and the unknown kind would leave OPERATING_SYSTEM
// empty.
constexpr WindowsKind GetWindowsKind() { return WindowsKind::kWindows95; }

// "dd/mm/y": two-digit day and month, then the years since 1900 ("05/01/101" on 5 January 2001). Scripts add
// 1900 to the last field themselves, so it stays that way.
String DateText(const host::LocalDateTime& moment);
// "hh:mm", no seconds.
String TimeText(const host::LocalDateTime& moment);
// The same for the local date and time now.
String GetDateText();
String GetTimeText();

// A callback is a function and an optional context, the object it belongs to, which the function receives as
// its last argument (null when there is none). Nothing is called for a null function, and the answer is 0.
template <typename Result, typename... Arguments>
using ContextFunction = Result (*)(Arguments..., void* context);

inline std::int16_t InvokeCallback(void* context, ContextFunction<std::int16_t> function) {
  return function ? function(context) : 0;
}
inline std::int32_t InvokeCallbackLong(void* context, ContextFunction<std::int32_t> function) {
  return function ? function(context) : 0;
}
inline std::int16_t InvokeCallback1(void* context, ContextFunction<std::int16_t, std::int32_t> function,
                                    std::int32_t argument) {
  return function ? function(argument, context) : 0;
}
inline std::int32_t InvokeCallback1Long(void* context, ContextFunction<std::int32_t, std::int32_t> function,
                                        std::int32_t argument) {
  return function ? function(argument, context) : 0;
}
inline std::int32_t InvokeCallback2Long(void* context,
                                        ContextFunction<std::int32_t, std::int32_t, std::int32_t> function,
                                        std::int32_t argument1, std::int32_t argument2) {
  return function ? function(argument1, argument2, context) : 0;
}

// Loads a library and reports nothing when it cannot: callers decide whether a missing library is an error. A
// bare name is looked for by the system's library search, as the old platform searched its own directories;
// any other name is a DOS-form path like every file name, a relative one taken from the working directory.
std::optional<host::SharedLibrary> LoadLibraryQuiet(std::string_view fileName);

// What MCI command strings need of the media layer, which installs it. Until then no device is known, and every
// command fails.
class MciHost {
 public:
  virtual ~MciHost() = default;
  // Runs one command string; 0 and its reply, or an error code.
  virtual std::uint32_t SendString(std::string_view command, std::string& reply) = 0;
  // The text that explains an error code.
  virtual std::string ErrorText(std::uint32_t error) = 0;
};

// Installs the MCI host (not owned; null removes it).
void SetMciHost(MciHost* host);

// Sends an MCI command string. With a result, it receives the reply or, after a failure, the error text, and the
// answer is true either way. Without one, a failure answers false and, when report is set, becomes the error
// "MCI: <error text>: <command>".
bool SendMciString(std::string_view command, String* result, bool report);
// Sends an MCI command string and reports nothing: 0 with the reply, or the error code with its text.
std::uint32_t SendMciCommand(std::string_view command, std::string& replyOrError);

}  // namespace vantora
