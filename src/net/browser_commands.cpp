#include "net/browser_commands.h"

#include "core/file_access.h"
#include "core/string.h"
#include "dialogs/web_action_question.h"
#include "platform/processes.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

BrowserChannel*& Channel() {
  static BrowserChannel* channel = nullptr;
  return channel;
}

std::optional<std::uint32_t> Transact(std::string_view topic, std::string_view item, BrowserChannel::Transaction type,
                                      std::optional<std::string_view> data) {
  BrowserChannel* channel = Channel();
  if (!channel) return std::nullopt;
  return channel->Transact(topic, item, type, data);
}

}  // namespace

void InstallBrowserChannel(BrowserChannel* channel) { Channel() = channel; }

bool IsBrowserAddress(std::string_view address) {
  for (const std::string_view scheme : {"http:", "https:", "ftp:", "mailto:"}) {
    if (address.size() >= scheme.size() && TextsEqualNoCase(address.substr(0, scheme.size()), scheme)) return true;
  }
  return false;
}

bool OpenInBrowser(std::string_view address) {
  // The service takes the address with its terminating NUL.
  std::string data(address);
  data += '\0';
  if (Transact("WWW_OpenURL", {}, BrowserChannel::Transaction::kExecute, data)) return true;
  if (!IsBrowserAddress(address)) return false;
  if (!ConfirmWebAction("execute", address)) return false;
  return host::OpenWithDesktop(address, GetFileDirectories().WorkingDirectory());
}

void CmdNetscapeUrl(Script& script) { OpenInBrowser(script.Frame().strings[0].View()); }

void CmdNetscapeActivate(Script& /*script*/) {
  Transact("WWW_Activate", "0xFFFFFFFF,0", BrowserChannel::Transaction::kRequest, std::nullopt);
}

void CmdNetscapeExit(Script& /*script*/) {
  Transact("WWW_Exit", {}, BrowserChannel::Transaction::kExecute, std::nullopt);
}

}  // namespace vantora
