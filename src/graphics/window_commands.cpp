#include "graphics/window_commands.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/memory.h"
#include "core/number.h"
#include "core/status_log.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "script/runtime/script.h"
#include "script/runtime/symbol_table.h"

namespace vantora {

namespace {

std::int32_t NumberAt(const std::vector<float>& numbers, std::size_t i) {
  return i < numbers.size() ? TruncateToInt32(numbers[i]) : 0;
}

host::ShowCommand ShowCommandOf(std::int32_t mode) {
  switch (mode) {
    case 0:
      return host::ShowCommand::kHide;
    case 6:
      return host::ShowCommand::kMinimize;
    case 1:
      return host::ShowCommand::kShowNormal;
    default:
      return host::ShowCommand::kShow;
  }
}

// Reads the two variables of "bound" and "wrap", truncated; false when the command has not got them.
bool ReadPoint(Script& script, float& x, float& y) {
  const ArgumentFrame& frame = script.Frame();
  if (frame.variables.size() < 2) return false;
  x = std::trunc(script.Table().GetNumberOrZero(frame.variables[0]));
  y = std::trunc(script.Table().GetNumberOrZero(frame.variables[1]));
  return true;
}

void StoreIfChanged(Script& script, std::size_t which, float before, float after) {
  if (after != before) script.Table().AssignNumber(script.Frame().variables[which], after);
}

GraphicsWindow* OpenWindowOrReport() {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) ReportError("Graphics window not open");
  return window;
}

WindowPump*& CurrentPump() {
  static WindowPump* pump = nullptr;
  return pump;
}

}  // namespace

void SetWindowPump(WindowPump* pump) { CurrentPump() = pump; }

void PumpWindowMessages() {
  if (WindowPump* pump = CurrentPump()) {
    pump->PumpMessages();
    return;
  }
  // Bounded, so that a window that keeps posting to itself cannot hold the script for ever.
  for (int i = 0; i < 100000; ++i) {
    const auto message = host::PeekHostMessage();
    if (!message) return;
    // Every video window posts a quit when destroyed in play; only one that leaves no window open ends it.
    if (message->message == host::kWmQuit) {
      if (!GetCurrentGraphicsWindow()) RequestAbort();
      continue;
    }
    host::TranslateHostMessage(*message);
    host::DispatchHostMessage(*message);
  }
}

void CmdActivateVantora(Script& /*script*/) { host::ActivateHostWindow(GetPresentationWindowHandle()); }

void CmdClearWindow(Script& script) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return;
  const std::vector<float>& n = script.Frame().numbers;
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(i < n.size() ? TruncateToLow32(n[i]) : 0); };
  FillRectRgb(*window, 0, 0, 0, 0, {byte(0), byte(1), byte(2)});
  if (window->WindowHandle() != 0) host::InvalidateWindow(window->WindowHandle());
}

void CmdShowWindow(Script& script) {
  host::ShowHostWindow(GetPresentationWindowHandle(), ShowCommandOf(NumberAt(script.Frame().numbers, 0)));
}

void CmdBoundWindow(Script& script) {
  const GraphicsWindow* window = GetCurrentGraphicsWindow();
  float x = 0, y = 0;
  if (!window || !ReadPoint(script, x, y)) return;
  const auto width = static_cast<float>(window->Width()), height = static_cast<float>(window->Height());
  const float boundX = x < 0 ? 0 : x >= width ? width : x;
  const float boundY = y < 0 ? 0 : y >= height ? height : y;
  StoreIfChanged(script, 0, x, boundX);
  StoreIfChanged(script, 1, y, boundY);
}

void CmdWrapWindow(Script& script) {
  const GraphicsWindow* window = GetCurrentGraphicsWindow();
  float x = 0, y = 0;
  if (!window || !ReadPoint(script, x, y)) return;
  const auto width = static_cast<float>(window->Width()), height = static_cast<float>(window->Height());
  const float wrapX = x < 0 ? width - 1 : x >= width ? 0 : x;
  const float wrapY = y < 0 ? height - 1 : y >= height ? 0 : y;
  StoreIfChanged(script, 0, x, wrapX);
  StoreIfChanged(script, 1, y, wrapY);
}

void CmdUpdateMode(Script& script) {
  if (GraphicsWindow* window = GetCurrentGraphicsWindow())
    window->SetUpdateMode(UpdateModeFromNumber(NumberAt(script.Frame().numbers, 0)));
}

void CmdUpdateArea(Script& script) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  const std::vector<float>& n = script.Frame().numbers;
  if (!window || n.size() < 4) return;
  window->InvalidateArea(NumberAt(n, 0), NumberAt(n, 1), NumberAt(n, 2), NumberAt(n, 3));
}

void CmdUpdateWindow(Script& /*script*/) {
  const host::WindowId frame = GetPresentationWindowHandle();
  host::SetWindowOrder(frame, host::ZOrder::kTop);
  host::UpdateHostWindow(frame);
  if (const GraphicsWindow* window = GetCurrentGraphicsWindow()) host::UpdateHostWindow(window->WindowHandle());
  // Nothing else brings the picture to the display while a script runs on.
  host::ServiceDisplay();
}

void CmdOpenWindow(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const std::int32_t mode = NumberAt(frame.numbers, 2);
  if (mode < 1 || mode > 3) {
    ReportError("Not a valid graphics mode");
    return;
  }
  if (!IsPlayerMode()) return;
  const std::string_view title = frame.strings.empty() ? std::string_view{} : frame.strings[0].View();
  // The opening reads the current project's "cover_desktop" and "always_on_top"; without a project the window
  // neither covers the desktop nor stays on top.
  OpenPresentationWindow(title, NumberAt(frame.numbers, 0), NumberAt(frame.numbers, 1), mode, false, false);
}

void CmdOpenWindowAt(Script& script) {
  GraphicsWindow* parent = GetCurrentGraphicsWindow();
  const std::vector<float>& n = script.Frame().numbers;
  if (!parent || n.size() < 4) return;
  OpenChildGraphicsWindow(NumberAt(n, 0), NumberAt(n, 1), NumberAt(n, 2), NumberAt(n, 3), *parent);
}

void CmdCloseWindow(Script& /*script*/) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return;
  // The chain lets go of the window (and, for the top-level one, of its head) before anything is pumped, so
  // that nothing dispatched meanwhile finds it current; the window itself lives on until play ends.
  DestroyWindowChain(*window);
  PumpWindowMessages();
}

void CmdCaptureWindow(Script& /*script*/) {
  if (const GraphicsWindow* window = GetCurrentGraphicsWindow()) host::SetCaptureWindow(window->WindowHandle());
}

void CmdReleaseWindow(Script& /*script*/) { host::ReleaseCaptureWindow(); }

double FuncInWindow(double x, double y) {
  const GraphicsWindow* window = OpenWindowOrReport();
  if (!window) return 0;
  return x >= 0 && x < window->Width() && y >= 0 && y < window->Height() ? 1 : 0;
}

double FuncGraphicsWindow() {
  const GraphicsWindow* window = OpenWindowOrReport();
  return window ? static_cast<double>(window->WindowHandle()) : 0;
}

double FuncGraphicsDevice() { return FuncGraphicsWindow(); }

double FuncApplicationWindow() { return OpenWindowOrReport() ? static_cast<double>(GetPresentationWindowHandle()) : 0; }

double FuncGraphicsWindowXmax() {
  const GraphicsWindow* window = OpenWindowOrReport();
  return window ? window->Width() : 0;
}

double FuncGraphicsWindowYmax() {
  const GraphicsWindow* window = OpenWindowOrReport();
  return window ? window->Height() : 0;
}

double FuncGraphicsWindowBits() {
  const GraphicsWindow* window = OpenWindowOrReport();
  return window ? window->BytesPerPixel() * 8 : 0;
}

double FuncGraphicsDeviceXmax() { return host::ScreenWidth(); }
double FuncGraphicsDeviceYmax() { return host::ScreenHeight(); }
double FuncGraphicsDeviceBits() { return host::ScreenBitsPerPixel(); }
// The video path of the pictures ends in the same copy to the screen as the plain one, so the video library
// that scripts test for is always there.
double FuncVideoForWindows() { return 1; }

}  // namespace vantora
