/*
 * Keeps the program alive while a socket or a name lookup is awaited. WaitUntil tests the awaited
 * condition, lets Pump dispatch queued messages and check for a cancel or time-out, then sleeps
 * until a message, the socket or the next deadline. One static WaitState is shared by nested
 * waits: the NetWait objects on the stack form a chain through it, and the progress dialog shows
 * its text and counts. A NetWait should stand around the call to WaitForSocket or WaitForLookup,
 * since without one no dialog opens and the activity time is not set afresh.
 */
#include "net/net_wait.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "core/status_log.h"
#include "core/string.h"
#include "dialogs/dialog_engine.h"
#include "platform/clock.h"
#include "platform/dialog_window.h"
#include "platform/sockets.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "presentation/play_state.h"

namespace vantora {

namespace {

constexpr std::int64_t kDialogDelay = 5'000'000'000;  // nanoseconds before the progress dialog opens
constexpr std::int32_t kProgressText = 1379;
constexpr std::int32_t kProgressGauge = 1380;
constexpr std::int32_t kCancelButton = 2;

struct WaitState {
  std::int32_t timeout = 30000;
  NetWait* innermost = nullptr;
  NetWait* dialogOwner = nullptr;  // the wait that opened the dialog, which closes it
  std::int64_t lastActivity = 0;
  // A count, not a flag: a wait compares it with the value at its own start, so one cancel ends
  // the nested waits as well, and a later wait begins clean with nothing to reset.
  std::uint64_t cancels = 0;
  host::WindowId dialog = 0;
  String text;  // the dialog shows it, and the status texts that come while it is open
  std::int32_t done = 0;
  std::int32_t total = 0;
};

WaitState& State() {
  static WaitState state;
  return state;
}

void RefreshDialog() {
  WaitState& state = State();
  if (state.dialog == 0) return;
  if (DialogClass* dialog = FindDialogClass(state.dialog)) dialog->FillControls();
}

void OpenProgressDialog(NetWait* owner) {
  WaitState& state = State();
  if (state.dialog != 0) return;
  state.done = 0;
  state.total = 0;
  auto descriptor = std::make_unique<DialogClass>();
  descriptor->BindString(kProgressText, &state.text);
  descriptor->BindGauge(kProgressGauge, &state.done, &state.total, GaugeRect{5, 22, 117, 29});
  descriptor->BindButton(
      kCancelButton, nullptr,
      [](const ButtonCall&) {
        // Forgetting the dialog here keeps the owner's destructor from closing it a second time
        // and lets a later wait open its own.
        CancelBlockingCall();
        State().dialog = 0;
        State().dialogOwner = nullptr;
        return -1;
      },
      nullptr, -1);
  state.dialog = RunModelessDialog("PLEASE_WAIT_PROGRESS", 0, std::move(descriptor));
  if (state.dialog != 0) state.dialogOwner = owner;
}

void CloseProgressDialog() {
  WaitState& state = State();
  const host::WindowId dialog = state.dialog;
  // The state is cleared before the window is destroyed, so that code run by the destruction finds
  // no dialog to refresh.
  state.dialog = 0;
  state.dialogOwner = nullptr;
  if (dialog != 0 && host::IsHostWindow(dialog)) host::DestroyHostWindow(dialog);
  if (GetStatusLog().ErrorsIgnored()) ClearAbort();
}

// What the engine does between looks at the socket: the messages queued meanwhile, then the test whether the
// wait must end. Nothing when it may go on.
std::optional<WaitEnd> Pump(std::uint64_t cancelsAtStart) {
  WaitState& state = State();
  while (auto message = host::PeekHostMessage()) {
    if (message->message == host::kWmQuit) {
      // The loop outside must see it; the wait ends so that it can.
      host::PostHostMessage(0, host::kWmQuit, message->wParam, message->lParam);
      return WaitEnd::kCancelled;
    }
    host::TranslateHostMessage(*message);
    host::DispatchHostMessage(*message);
    // Dispatching a message can press Cancel or start another session operation, so the count is
    // tested after each one and the remaining messages stay queued.
    if (state.cancels != cancelsAtStart) return WaitEnd::kCancelled;
  }
  if (state.cancels != cancelsAtStart || IsAbortRequested()) return WaitEnd::kCancelled;
  const std::int64_t now = host::MonotonicNanoseconds();
  // The product is taken in 64 bits: 30000 milliseconds become 30,000,000,000 nanoseconds, more
  // than 32 bits hold.
  if (now - state.lastActivity >= std::int64_t{state.timeout} * 1'000'000) {
    ReportWarning("Socket timeout");
    return WaitEnd::kTimedOut;
  }
  return std::nullopt;
}

std::int64_t NextDeadline() {
  const WaitState& state = State();
  return state.lastActivity + std::int64_t{state.timeout} * 1'000'000;
}

template <typename Ready, typename Sleep>
WaitEnd WaitUntil(Ready ready, Sleep sleep) {
  WaitState& state = State();
  const std::uint64_t cancels = state.cancels;
  for (;;) {
    if (ready()) return WaitEnd::kReady;
    if (auto end = Pump(cancels)) return *end;
    // Pumping messages may take long, so the condition is tested again before going to sleep.
    if (ready()) return WaitEnd::kReady;
    std::int64_t deadline = NextDeadline();
    if (state.dialog == 0 && state.innermost) {
      // The dialog opens after 5 seconds of one wait; its appearance counts as activity.
      const std::int64_t opens = state.innermost->Start() + kDialogDelay;
      if (host::MonotonicNanoseconds() >= opens) {
        OpenProgressDialog(state.innermost);
        state.lastActivity = host::MonotonicNanoseconds();
        continue;
      }
      // With the last activity at 2 seconds and a 30 second time-out the deadline is 32, but the
      // sleep ends at 5 so that the dialog can open.
      deadline = std::min(deadline, opens);
    }
    sleep(deadline);
  }
}

}  // namespace

std::int32_t GetNetTimeout() { return State().timeout; }
void SetNetTimeout(std::int32_t milliseconds) { State().timeout = milliseconds; }

NetWait::NetWait(std::string_view text) : start_(host::MonotonicNanoseconds()), outer_(State().innermost) {
  WaitState& state = State();
  state.innermost = this;
  state.lastActivity = start_;
  state.text.Assign(text);
  RefreshDialog();
  ShowBusyStatus(text);
}

// A nested wait leaves the dialog of an outer one open. Waits must end in the reverse order of
// their start, because each puts back the one it found.
NetWait::~NetWait() {
  WaitState& state = State();
  if (state.dialogOwner == this) CloseProgressDialog();
  state.innermost = outer_;
  EndBusyStatus();
}

WaitEnd WaitForSocket(const host::TcpSocket& socket, bool writable) {
  const int descriptor = socket.Descriptor();
  return WaitUntil([&] { return writable ? socket.Writable() : socket.Readable(); },
                   [&](std::int64_t deadline) { host::WaitForMessageOrDescriptor(descriptor, writable, deadline); });
}

WaitEnd WaitForLookup(const host::NameLookup& lookup) {
  return WaitUntil([&] { return lookup.Done(); }, [](std::int64_t deadline) { host::WaitForMessage(deadline); });
}

void NoteNetActivity() { State().lastActivity = host::MonotonicNanoseconds(); }

std::string FormatReceivedText(std::int64_t done) { return "Recieved " + std::to_string(done / 1024) + "Kb"; }

void ShowNetProgress(std::int64_t done, std::int64_t total) {
  WaitState& state = State();
  if (state.dialog != 0) {
    if (total == 0) {
      state.text.Assign(FormatReceivedText(done));
    } else {
      state.done = static_cast<std::int32_t>(done);
      state.total = static_cast<std::int32_t>(total);
    }
    RefreshDialog();
  }
  if (total != 0) ReportProgress(done, total);
  NoteNetActivity();
}

// Only the count changes here; the wait notices at its next look in Pump. With no wait in progress
// this has no effect, as the next one starts from the new count.
bool CancelBlockingCall() {
  ++State().cancels;
  return true;
}

bool SetProgressDialogText(std::string_view text) {
  WaitState& state = State();
  if (state.dialog == 0) return false;
  state.text.Assign(text);
  RefreshDialog();
  return true;
}

}  // namespace vantora
