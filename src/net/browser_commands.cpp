#include "net/browser_commands.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/file_access.h"
#include "core/string.h"
#include "dialogs/web_action_question.h"
#include "platform/dbus_dde.h"
#include "platform/processes.h"
#include "presentation/element.h"
#include "presentation/element_view.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

constexpr std::int32_t kTimeout = 5000;

enum class Transaction { kExecute, kRequest };

// One conversation with the browser: whether it took the transaction, nothing when nobody owns its service.
std::optional<bool> Transact(std::string_view topic, std::string_view item, Transaction type, std::string_view data) {
  const auto conversation = host::DdeConversation::Connect("NETSCAPE", topic);
  if (!conversation) return std::nullopt;
  if (type == Transaction::kExecute) return conversation->Execute(data, kTimeout) == host::DdeStatus::kDone;
  std::string answer;
  return conversation->Request(item, answer, kTimeout) == host::DdeStatus::kDone;
}

}  // namespace

bool IsBrowserAddress(std::string_view address) {
  for (const std::string_view scheme : {"http:", "https:", "ftp:", "mailto:"}) {
    if (address.size() >= scheme.size() && TextsEqualNoCase(address.substr(0, scheme.size()), scheme)) return true;
  }
  return false;
}

bool OpenInBrowser(std::string_view address) {
  if (const auto taken = Transact("WWW_OpenURL", {}, Transaction::kExecute, address)) return *taken;
  if (!IsBrowserAddress(address)) return false;
  if (!ConfirmWebAction("execute", address)) return false;
  return host::OpenWithDesktop(address, GetFileDirectories().WorkingDirectory());
}

void CmdNetscapeUrl(Script& script) { OpenInBrowser(script.Frame().strings[0].View()); }

void CmdNetscapeActivate(Script& /*script*/) { Transact("WWW_Activate", "0xFFFFFFFF,0", Transaction::kRequest, {}); }

void CmdNetscapeExit(Script& /*script*/) { Transact("WWW_Exit", {}, Transaction::kExecute, {}); }

Ref<Element> CreateHotAreaObject(ElementView* owner, const ObjectRect& rectangle, std::string_view action) {
  Ref<Element> area(new Element("Hot Area"));
  // Messages of its display then name the element whose links it carries.
  if (owner) area->SetName(owner->GetElement().GetName().View());
  area->SetRect(rectangle);
  area->DisplayOwned(owner);
  area->WriteStringProperty("action", action);
  return area;
}

}  // namespace vantora
