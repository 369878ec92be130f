#include "dialogs/dialog_host.h"

#include "platform/window_system.h"

namespace vantora {

namespace {

DialogHost*& CurrentHost() {
  static DialogHost* host = nullptr;
  return host;
}

}  // namespace

void DialogHost::PumpMessages() {
  // Bounded, so that a window that keeps posting to itself cannot hold a box's caller for ever.
  for (int i = 0; i < 100000; ++i) {
    auto message = host::PeekHostMessage();
    if (!message) return;
    host::TranslateHostMessage(*message);
    host::DispatchHostMessage(*message);
  }
}

void SetDialogHost(DialogHost* host) { CurrentHost() = host; }

DialogHost& GetDialogHost() {
  static DialogHost plain;
  return CurrentHost() ? *CurrentHost() : plain;
}

}  // namespace vantora
