/*
 * Builds the short date and time texts, opens libraries and passes MCI command strings to the
 * installed host. Both senders get their host from CurrentMciHost, which falls back to a built-in
 * one that fails every command, so neither has to test for null. The host that answered a command
 * also explains its error code. SetMciHost keeps only the pointer, so a host must be replaced or
 * removed there before it is destroyed.
 */
#include "core/system_utils.h"

#include "core/file_access.h"
#include "core/status_log.h"
#include "platform/host_files.h"

namespace vantora {

namespace {

// Day, month, hour and minute are shown with two digits.
void AppendTwoDigits(String& text, int value) {
  if (value < 10) text += '0';
  text.Append(std::to_string(value));
}

// Answers every command while no media layer is installed.
class NoMciHost : public MciHost {
 public:
  // Not 0, so both senders take their failure path and ask for ErrorText.
  static constexpr std::uint32_t kNoDevice = 1;
  std::uint32_t SendString(std::string_view, std::string& reply) override {
    reply.clear();
    return kNoDevice;
  }
  std::string ErrorText(std::uint32_t) override { return "The MCI device is not available."; }
};

MciHost* installedMciHost = nullptr;

MciHost& CurrentMciHost() {
  static NoMciHost none;
  return installedMciHost ? *installedMciHost : none;
}

}  // namespace

String DateText(const host::LocalDateTime& moment) {
  String text;
  AppendTwoDigits(text, moment.day);
  text += '/';
  AppendTwoDigits(text, moment.month);
  text += '/';
  text.Append(std::to_string(moment.year - 1900));
  return text;
}

String TimeText(const host::LocalDateTime& moment) {
  String text;
  AppendTwoDigits(text, moment.hour);
  text += ':';
  AppendTwoDigits(text, moment.minute);
  return text;
}

String GetDateText() { return DateText(host::LocalNow()); }

String GetTimeText() { return TimeText(host::LocalNow()); }

std::optional<host::SharedLibrary> LoadLibraryQuiet(std::string_view fileName) {
  // A colon alone makes the name a path: "C:X.DLL" skips the system's library search.
  if (fileName.find_first_of(":\\/") == std::string_view::npos) return host::SharedLibrary::Open(std::string(fileName));
  const auto hostPath = host::ToHostPath(GetFileDirectories().MakeHostName(fileName));
  if (!hostPath) return std::nullopt;
  return host::SharedLibrary::Open(*hostPath);
}

void SetMciHost(MciHost* host) { installedMciHost = host; }

std::uint32_t SendMciCommand(std::string_view command, std::string& replyOrError) {
  MciHost& mci = CurrentMciHost();
  // Cleared before the send, so command must not be a view of replyOrError.
  replyOrError.clear();
  const std::uint32_t error = mci.SendString(command, replyOrError);
  if (error != 0) replyOrError = mci.ErrorText(error);
  return error;
}

bool SendMciString(std::string_view command, String* result, bool report) {
  MciHost& mci = CurrentMciHost();
  // Collected apart from result, which is written only once the host is done, so command may be a
  // view of *result.
  std::string reply;
  const std::uint32_t error = mci.SendString(command, reply);
  if (error != 0) reply = mci.ErrorText(error);
  if (result) {
    *result = String(std::move(reply));
    return true;
  }
  if (error == 0) return true;
  if (report) {
    BeginError("MCI: ");
    AppendToMessage(reply);
    AppendToMessage(": ");
    AppendAndShow(command);
  }
  return false;
}

}  // namespace vantora
