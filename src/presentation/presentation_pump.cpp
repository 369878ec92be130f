#include "presentation/presentation_pump.h"

#include <optional>
#include <utility>
#include <vector>

#include "core/memory.h"
#include "core/number.h"
#include "core/status_log.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/message_box.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "presentation/play_state.h"
#include "presentation/project.h"
#include "presentation/resource_cache.h"
#include "presentation/screen_saver_filter.h"
#include "presentation/timer_service.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

// The last presentation message as scripts and event routing see it. The fields keep their old widths:
// scripts compare them as signed 16-bit values, and the whole lParam as 32 bits.
struct LastMessage {
  host::Message message;  // the whole message, for the key policy
  std::int16_t number = 0;
  std::int16_t key = 0;
  std::int16_t mouseX = 0;
  std::int16_t mouseY = 0;
  std::int16_t wParam = 0;
  std::int32_t lParam = 0;
};

LastMessage& Last() {
  static LastMessage last;
  return last;
}

host::WindowId GraphicsWindowHandle() {
  const GraphicsWindow* window = GetCurrentGraphicsWindow();
  return window ? window->WindowHandle() : 0;
}

// True when the message was one of the play accelerators ("PLAYACCEL": Ctrl+P prints the window, Ctrl+Backspace is
// the edit command), which was then sent on to the current graphics window.
bool TranslatePlayAccelerator(const host::Message& message) {
  const host::WindowId window = GraphicsWindowHandle();
  if (window == 0) return false;
  const std::vector<Accelerator>* table = LoadCachedAccelerators("PLAYACCEL");
  const std::uint32_t command = table ? MatchAccelerator(*table, message) : 0;
  if (command == 0) return false;
  host::SendHostMessage(window, host::kWmCommand, command, 0);
  return true;
}

bool IsGraphicsWindowMessage(const host::Message& message) {
  const host::WindowId window = GraphicsWindowHandle();
  return window == 0 ? message.window == 0 : message.window == window;
}

void Dispatch(const host::Message& message) {
  host::TranslateHostMessage(message);
  host::DispatchHostMessage(message);
}

bool EndsWaitForInput(std::uint32_t message) {
  return message == host::kWmChar || message == host::kWmLButtonDown || message == host::kWmRButtonDown;
}

void DropInput() {
  host::RemoveMessages({.first = host::kWmMouseFirst, .last = host::kWmMouseLast});
  host::RemoveMessages({.first = host::kWmKeyFirst, .last = host::kWmKeyLast});
}

// The Escape question: yes ends play.
bool AskToExit() {
  if (!SaverMayEnd(false)) return false;
  const int answer = host::ShowMessageBox(GetCurrentGraphicsWindow() ? GraphicsWindowHandle() : 0,
                                          IsPlayerMode() ? "Do you wish to exit ?" : "Do you wish to stop ?",
                                          "Escape key", host::kMbYesNo | host::kMbIconHand | host::kMbTaskModal);
  return answer == host::kIdYes;
}

// A message taken while waiting for a key or a click: dispatched, and true when the wait ends on it (a key, a
// click, a key the presentation consumed, or an interrupting screen saver, which counts as an error). With
// windowOnly, messages for other windows are only dispatched.
bool DispatchWhileWaiting(const host::Message& taken, bool windowOnly) {
  if (TranslatePlayAccelerator(taken)) return false;
  SaverDispatch saver;
  Dispatch(taken);
  if (saver.Interrupts(taken.message)) {
    CountError();
    return true;
  }
  if (windowOnly && !IsGraphicsWindowMessage(taken)) return false;
  RecordLastMessage(taken);
  return HandlePresentationKey(taken) != 0 || EndsWaitForInput(taken.message);
}

// What one step of PumpOneMessage and PumpInputMessage did with its message.
enum class Step { kEmpty, kAccelerator, kInterrupt, kOtherWindow, kConsumed, kQuit, kPassed };

// One step. The step keeps its own message: what is dispatched may pump again and record other messages, and
// this step then records and judges the message it took, not the last one of the inner steps.
Step PumpStep(host::WindowId window, host::Message& taken) {
  RecordLastMessage(false);
  std::optional<host::Message> message = host::PeekHostMessage({.window = window});
  if (!message) return Step::kEmpty;
  taken = *message;
  if (TranslatePlayAccelerator(taken)) return Step::kAccelerator;
  SaverDispatch saver;
  Dispatch(taken);
  if (saver.Interrupts(taken.message)) {
    CountError();
    return Step::kInterrupt;
  }
  if (!IsGraphicsWindowMessage(taken)) return Step::kOtherWindow;
  RecordLastMessage(taken);
  if (HandlePresentationKey(taken) != 0) return Step::kConsumed;
  if (taken.message == host::kWmQuit) {
    RequestAbort();
    return Step::kQuit;
  }
  return Step::kPassed;
}

// The common loop of PumpAndCheckKeys and PumpAndCheckBreak: 1 when the key policy consumed a key, 0 when
// the queue is empty or scripts must stop.
std::int32_t PumpUntilKey() {
  while (std::optional<host::Message> message = host::PeekHostMessage()) {
    if (ScriptsMustStop()) return 0;
    const host::Message taken = *message;
    Dispatch(taken);
    RecordLastMessage(taken);
    if (HandlePresentationKey(taken) != 0) return 1;
  }
  return 0;
}

// The presentation pump as the timing service waits through it, and its 50 ms script timer.
class PumpTimerHost : public TimerHost {
 public:
  bool StartScriptTimer() override {
    if (timerId_ == 0)
      timerId_ = host::SetHostTimer(0, 0, TimerService::kScriptTimerMilliseconds,
                                    [](host::WindowId, std::uint32_t) { ScriptTimerProc(); });
    return timerId_ != 0;
  }
  void StopScriptTimer() override {
    if (timerId_ != 0) host::KillHostTimer(0, timerId_);
    timerId_ = 0;
  }
  bool PumpAndCheckBreak(std::int64_t deadlineNanoseconds) override {
    if (vantora::PumpAndCheckBreak() != 0) return true;
    host::WaitForMessage(deadlineNanoseconds);
    return false;
  }

 private:
  std::uint32_t timerId_ = 0;
};

}  // namespace

void InstallPresentationPump() {
  static PumpTimerHost pump;
  SetTimerHost(&pump);
}

void PumpMessages(host::WindowId window) {
  if (IsRunning()) {
    while (PumpOneMessage(window) != 0) {
    }
    return;
  }
  while (std::optional<host::Message> message = host::PeekHostMessage({.window = window})) Dispatch(*message);
}

std::int32_t PumpOneMessage(host::WindowId window) {
  host::Message taken;
  return PumpStep(window, taken) == Step::kEmpty ? 0 : 1;
}

std::int32_t PumpInputMessage() {
  host::Message taken;
  switch (PumpStep(0, taken)) {
    case Step::kEmpty:
    case Step::kAccelerator:
    case Step::kOtherWindow:
      return 0;
    case Step::kInterrupt:
    case Step::kConsumed:
    case Step::kQuit:
      return 1;
    case Step::kPassed:
      break;
  }
  switch (taken.message) {
    case host::kWmChar:
    case host::kWmLButtonDown:
    case host::kWmLButtonUp:
    case host::kWmLButtonDblClk:
    case host::kWmRButtonDown:
    case host::kWmRButtonUp:
      return 1;
    default:
      return 0;
  }
}

std::int32_t PumpAndCheckKeys() { return PumpUntilKey(); }

std::int32_t PumpAndCheckBreak() { return PumpUntilKey() != 0 || ScriptsMustStop() ? 1 : 0; }

void FlushInputMessages() {
  RecordLastMessage(false);
  DropInput();
}

bool WaitForKeyOrClick() {
  RecordLastMessage(false);
  while (!ScriptsMustStop()) {
    std::optional<host::Message> message = host::PeekHostMessage();
    if (!message) {
      host::WaitForMessage();
      continue;
    }
    if (DispatchWhileWaiting(*message, true)) break;
  }
  return ScriptsMustStop();
}

void WaitTicksOrInput(std::int32_t ticks, TimerService& timers) {
  if (!timers.HasCounters()) return;
  // Measured from this wait's own start, so a wait inside a timer callback leaves the outer one alone.
  const std::uint32_t count = static_cast<std::uint16_t>(ticks);
  const std::uint32_t start = timers.Ticks();
  const std::int64_t deadline = timers.DeadlineOfTick(start + count);
  RecordLastMessage(false);
  while (timers.TicksSince(start) < count && !ScriptsMustStop()) {
    std::optional<host::Message> message = host::PeekHostMessage();
    if (!message) {
      host::WaitForMessage(deadline);
      continue;
    }
    if (DispatchWhileWaiting(*message, false)) return;
  }
}

void WaitForClickOrEscape() {
  RecordLastMessage(false);
  DropInput();
  // A stop ends it too: closing the window must not leave the user clicking.
  while (!ScriptsMustStop()) {
    std::optional<host::Message> message = host::PeekHostMessage();
    if (!message) {
      host::WaitForMessage();
      continue;
    }
    const host::Message taken = *message;
    RecordLastMessage(taken);
    if (HandlePresentationKey(taken) != 0) return;
    if (taken.message == host::kWmLButtonDown || taken.message == host::kWmRButtonDown) return;
    Dispatch(taken);
  }
}

std::int32_t HandlePresentationKey() { return HandlePresentationKey(Last().message); }

std::int32_t HandlePresentationKey(const host::Message& message) {
  const bool running = IsRunning();
  Project* project = GetCurrentProject();
  auto projectNumber = [&](std::string_view name) { return project ? project->ReadNumberProperty(name) : 0.0f; };
  if (message.message == host::kWmKeyDown) {
    if (!running || !project) return 0;
    const std::uint32_t key = message.wParam;
    if ((key == host::kVkRight || key == host::kVkLeft) && projectNumber("key_advance") != 0) {
      if (key == host::kVkRight)
        project->EndCurrentScreen();
      else
        project->GoBack();
      return 1;
    }
    if (key >= host::kVkF1 && key <= host::kVkF12) {
      project->HandleFunctionKey(static_cast<std::int32_t>(key - host::kVkF1) + 1);
      return 1;
    }
    return 0;
  }
  if (message.message != host::kWmChar) return 0;
  if (message.wParam == host::kVkEscape) {
    if (!running) {
      RequestAbort();
      return 0;
    }
    if (projectNumber("escape_exit") == 0 || !AskToExit()) return 0;
    RequestAbort();
    return 1;
  }
  if ((message.wParam == host::kVkReturn || message.wParam == ' ') && running && projectNumber("space_break") != 0)
    return 1;
  return 0;
}

void RecordLastMessage(bool record) {
  if (record)
    RecordLastMessage(host::Message(Last().message));
  else
    Last() = {};
}

void RecordLastMessage(const host::Message& message) {
  LastMessage& last = Last();
  last.message = message;
  last.number = static_cast<std::int16_t>(message.message);
  last.wParam = static_cast<std::int16_t>(message.wParam);
  last.lParam = static_cast<std::int32_t>(message.lParam);
  switch (message.message) {
    case host::kWmKeyDown:
    case host::kWmKeyUp:
    case host::kWmChar:
      last.key = static_cast<std::int16_t>(message.wParam);
      break;
    default:
      break;
  }
  if (message.message >= host::kWmMouseMove && message.message <= host::kWmRButtonUp) {
    last.mouseX = static_cast<std::int16_t>(host::LowWord(message.lParam));
    last.mouseY = static_cast<std::int16_t>(host::HighWord(message.lParam));
  }
}

std::int32_t GetLastMessage() { return Last().number; }
std::int32_t GetLastMouseX() { return Last().mouseX; }
std::int32_t GetLastMouseY() { return Last().mouseY; }
std::int32_t GetLastWParam() { return Last().wParam; }
std::int32_t GetLastLParam() { return Last().lParam; }
std::int32_t GetLastKey() { return Last().key; }

void SetLastMousePosition(std::int32_t x, std::int32_t y) {
  Last().mouseX = static_cast<std::int16_t>(x);
  Last().mouseY = static_cast<std::int16_t>(y);
}

std::int32_t TakeLastMessage() { return std::exchange(Last().number, 0); }
std::int32_t TakeLastWParam() { return std::exchange(Last().wParam, 0); }
std::int32_t TakeLastLParamLow() { return static_cast<std::int16_t>(host::LowWord(std::exchange(Last().lParam, 0))); }
std::int32_t TakeLastKey() { return std::exchange(Last().key, 0); }

double ValueLastKeypress() { return TakeLastKey(); }
double ValueLastMessage() { return TakeLastMessage(); }
double ValueLastWParam() { return TakeLastWParam(); }
double ValueLastLParam() { return TakeLastLParamLow(); }
double ValueLastMouseX() { return GetLastMouseX(); }
double ValueLastMouseY() { return GetLastMouseY(); }

void CmdDelay(Script& script) {
  TimerService* timers = GetTimerService();
  const std::vector<float>& numbers = script.Frame().numbers;
  if (!timers || numbers.empty()) return;
  timers->WaitTicks(static_cast<std::uint16_t>(TruncateToLow32(numbers[0])), true);
}

}  // namespace vantora
