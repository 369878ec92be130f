// The browser commands: open an address in the user's web browser, bring it to the front, make it quit. Each is
// one conversation with the browser's remote-control service; when nothing owns that service, opening an
// address hands it to the desktop's default browser instead (after asking a web project), and the other two do
// nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantora {

class Script;

// How the commands reach the browser's service; the system layer's DDE client stands behind it.
class BrowserChannel {
 public:
  enum class Transaction { kExecute, kRequest };
  virtual ~BrowserChannel() = default;
  // One transaction with the service "NETSCAPE" on the topic, with a 5-second time-out; nothing when no
  // program owns the service or the topic is refused.
  virtual std::optional<std::uint32_t> Transact(std::string_view topic, std::string_view item, Transaction type,
                                                std::optional<std::string_view> data) = 0;
};

// Not owned; null: no browser service is reachable.
void InstallBrowserChannel(BrowserChannel* channel);

// The schemes handed to the desktop's browser.
bool IsBrowserAddress(std::string_view address);
// Opens the address in the browser; false when nothing took it.
bool OpenInBrowser(std::string_view address);

void CmdNetscapeUrl(Script& script);
void CmdNetscapeActivate(Script& script);
void CmdNetscapeExit(Script& script);

}  // namespace vantora
