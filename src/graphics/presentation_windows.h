// The presentation's windows: one frame holding the video window of the top-level graphics window, and the
// child graphics windows that scripts open over it. They form a chain, each window holding a reference to the
// next; the last one is the current graphics window, which every drawing command, element and mouse test uses.
// This file also holds the two window procedures and the mapping of mouse positions into the picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "graphics/graphics_window.h"
#include "platform/window_system.h"

namespace vantora {

// What the window procedures need of the running presentation; the presentation plugs it in. Without one,
// nothing runs and the answers are the quiet ones.
class PresentationListener {
 public:
  virtual ~PresentationListener() = default;
  virtual host::ShowCommand ShowCommand() { return host::ShowCommand::kShowNormal; }
  // A project or script is running.
  virtual bool IsRunning() { return false; }
  virtual bool ScreenSaverMode() { return false; }
  // Whether this input ends a screen saver's play.
  virtual bool SaverInterruptFilter(std::uint32_t /*message*/) { return false; }
  // Whether closing the frame may end play (a screen saver may first want its password).
  virtual bool MayClose() { return true; }
  virtual void SetLastMousePosition(std::int32_t /*x*/, std::int32_t /*y*/) {}
  // Shows one of the program's cursors by the name an element's "cursor" gives it ("circle").
  virtual void ShowCursor(std::string_view /*name*/) {}
  virtual void OnEditCommand() {}
  virtual void DeliverControlNotify(host::WindowId /*control*/, std::uint32_t /*code*/) {}
  // A number property of the current project ("cover_desktop", "always_on_top"), truncated; none without a
  // current project.
  virtual std::optional<std::int32_t> ProjectNumber(std::string_view /*name*/) { return std::nullopt; }
  // The answer to a control's WM_CTLCOLOR (platform/controls.h, PackControlColors); 0 leaves its colours.
  virtual std::int64_t ControlColors(host::WindowId /*control*/) { return 0; }
};
void SetPresentationListener(PresentationListener* listener);

// How the video window's print command (Ctrl+P) prints the window; the printing service plugs it in. Without one
// the command does nothing.
using WindowPrinter = void (*)(GraphicsWindow& window);
void SetWindowPrinter(WindowPrinter printer);

// The last window of the chain, null when none is open.
GraphicsWindow* GetCurrentGraphicsWindow();
GraphicsWindow* GetFirstGraphicsWindow();
// The frame window, 0 when none is open.
host::WindowId GetPresentationWindowHandle();

// Opens the frame and the top-level graphics window; a width or height of 0 means the screen's, a larger one is
// cut to it. The current project's "cover_desktop" and "always_on_top" decide the frame when there is a project;
// the two flags given stand in without one. Answers the frame, or 0 after "Not a valid graphics mode" (a mode outside 1
// to 4) or "Cannot open presentation window" (a negative size, or a window that could not be made), with nothing left
// open.
host::WindowId OpenPresentationWindow(std::string_view title, std::int32_t width, std::int32_t height,
                                      std::int32_t graphicsMode, bool coverDesktop, bool alwaysOnTop);
// Opening while a presentation is open keeps the earlier frame and chain, out of the chain, until play ends.
// Destroys the whole chain and the frame, and every frame and window kept until play ends; nothing when none is
// open.
void ClosePresentationWindow();
// Opens a child graphics window at (x, y) in the parent's picture, its size rounded up to multiples of 4, and
// makes it the current window. Answers its video window, or 0 ("Cannot open presentation window" for a
// negative size).
host::WindowId OpenChildGraphicsWindow(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                       GraphicsWindow& parent);
// Closes the window and every window after it in the chain. A closed window lives on, empty, while variables
// hold it; a closed top-level window and its frame are kept until ClosePresentationWindow, so that the calls
// running on it can return.
void DestroyWindowChain(GraphicsWindow& window);

// A client position as a picture position: clamped to the picture, which is shown at 1:1 from its corner.
void MapWindowPoint(std::int32_t& x, std::int32_t& y, const GraphicsWindow& window);

std::int64_t FrameWindowProc(const host::Message& message);
std::int64_t VideoWindowProc(const host::Message& message);

// Whether a video window holds the mouse capture after a press of the left button.
bool MouseCaptured();

}  // namespace vantora
