/*
 * Creates and tears down the frame, the top-level video window and its child windows, and answers
 * their messages. One function-local state owns the first window and each window owns the next, so
 * the current one is found by walking to the end; whoever changes a link must then point the
 * picture layer at the new end. Creation hands the graphics window's address to the video
 * procedure, which binds the two before later messages use it. Closing runs from the last window
 * back, and a closed top-level window is set aside until play ends.
 */
#include "graphics/presentation_windows.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/memory.h"
#include "core/status_log.h"
#include "platform/window_messages.h"

namespace vantora {

namespace {

struct PresentationWindows {
  Ref<GraphicsWindow> first;
  host::WindowId frame = 0;
  // Windows and frames that left the chain while a script may still be using them (a top-level window closed
  // from a procedure, or one replaced by opening another): they are destroyed when play ends.
  std::vector<Ref<GraphicsWindow>> retired;
  std::vector<host::WindowId> retiredFrames;
  bool captured = false;
  PresentationListener* listener = nullptr;
  WindowPrinter printer = nullptr;
};

PresentationWindows& State() {
  static PresentationWindows state;
  return state;
}

// Falls back to a listener with the base class's quiet answers, so callers never test for null.
PresentationListener& Listener() {
  static PresentationListener quiet;
  return State().listener ? *State().listener : quiet;
}

// Pictures reach the current window through the graphics layer's own pointer; keep it on the chain's end.
void FollowChain() { SetCurrentPictureWindow(GetCurrentGraphicsWindow()); }

// The height of a menu bar: a framed window is raised by half of it and 4 pixels, as projects were laid out.
constexpr std::int32_t kMenuBarHeight = 19;

// Adds in 64 bits, since v + 3 could overflow 32. 637 gives 640, and 640 gives 643 & ~3 = 640.
std::int32_t RoundUpTo4(std::int32_t v) { return static_cast<std::int32_t>((std::int64_t{v} + 3) & ~std::int64_t{3}); }

GraphicsWindow* BoundWindow(host::WindowId window) {
  return reinterpret_cast<GraphicsWindow*>(host::WindowData(window));  // NOLINT: the window's extra bytes
}

bool InChain(host::WindowId window) {
  for (GraphicsWindow* w = GetFirstGraphicsWindow(); w; w = w->Child())
    if (w->WindowHandle() == window) return true;
  return false;
}

// The window's address travels as the creation parameter and comes back as lParam of the creation
// message, where VideoWindowProc binds it; the graphics window must therefore exist first.
host::WindowId CreateVideoWindow(GraphicsWindow& window, host::WindowId parent, host::Point at, bool visible) {
  host::WindowSpec request{.kind = host::WindowKind::kChild,
                           .parent = parent,
                           .bounds = host::Rect::FromSize(at.x, at.y, window.Width(), window.Height()),
                           .visible = visible,
                           .doubleClicks = true,
                           .procedure = VideoWindowProc,
                           .createParam = reinterpret_cast<std::int64_t>(&window)};  // NOLINT
  return host::CreateHostWindow(request);
}

}  // namespace

void SetPresentationListener(PresentationListener* listener) { State().listener = listener; }
void SetWindowPrinter(WindowPrinter printer) { State().printer = printer; }

GraphicsWindow* GetFirstGraphicsWindow() { return State().first.Get(); }

// Walks the links at each call instead of caching the end, so the answer is right directly after a
// link changes.
GraphicsWindow* GetCurrentGraphicsWindow() {
  GraphicsWindow* window = State().first.Get();
  while (window && window->Child()) window = window->Child();
  return window;
}

host::WindowId GetPresentationWindowHandle() { return State().frame; }

host::WindowId CurrentGraphicsWindowHandle() {
  const GraphicsWindow* window = GetCurrentGraphicsWindow();
  return window ? window->WindowHandle() : 0;
}

bool MouseCaptured() { return State().captured; }

host::WindowId OpenPresentationWindow(std::string_view title, std::int32_t width, std::int32_t height,
                                      std::int32_t graphicsMode, bool coverDesktop, bool alwaysOnTop) {
  ResetStatusLog(0);
  // Refused before anything opens: a mode without pixels or a negative size would leave a window that cannot
  // hold its picture.
  if (graphicsMode < 1 || graphicsMode > 4) {
    ReportError("Not a valid graphics mode");
    return 0;
  }
  if (width < 0 || height < 0) {
    ReportError("Cannot open presentation window");
    return 0;
  }
  // The callers pass the project's own properties; read here as well, so that every opening follows them.
  if (const auto cover = Listener().ProjectNumber("cover_desktop")) coverDesktop = *cover != 0;
  if (const auto topmost = Listener().ProjectNumber("always_on_top")) alwaysOnTop = *topmost != 0;
  auto& state = State();
  // A presentation already open stays alive, out of the chain, until play ends.
  if (state.first) state.retired.push_back(std::exchange(state.first, {}));
  if (state.frame != 0) state.retiredFrames.push_back(std::exchange(state.frame, 0));
  FollowChain();
  const std::int32_t screenWidth = host::ScreenWidth(), screenHeight = host::ScreenHeight();
  if (width == 0 || width > screenWidth) width = screenWidth;
  if (height == 0 || height > screenHeight) height = screenHeight;

  host::WindowSpec frame{.title = std::string(title), .procedure = FrameWindowProc};
  host::Point videoAt{0, 0};
  if (coverDesktop) {
    frame.kind = host::WindowKind::kCover;
    videoAt = {(screenWidth - width) / 2, (screenHeight - height) / 2};
  } else if (width < screenWidth && height < screenHeight) {
    frame.kind = host::WindowKind::kFramed;
    const std::int32_t left = (screenWidth - width) / 2;
    // With a height of 600 on a screen of 1080 the centred top 240 is raised by 19 / 2 + 4 = 13 to
    // 227; a picture almost as high as the screen stops at 0.
    const std::int32_t top = std::max((screenHeight - height) / 2 - (kMenuBarHeight / 2 + 4), 0);
    frame.bounds = host::Rect::FromSize(left, top, RoundUpTo4(width), height);
  } else {
    frame.kind = host::WindowKind::kFull;
  }
  state.frame = host::CreateHostWindow(frame);
  if (state.frame == 0) {
    ReportError("Cannot open presentation window");
    return 0;
  }
  state.first = Ref<GraphicsWindow>(new GraphicsWindow(width, height, graphicsMode));
  FollowChain();
  const host::WindowId video = CreateVideoWindow(*state.first, state.frame, videoAt, false);
  if (video == 0) {
    // The window leaves the chain and the picture layer before it is closed, while the local
    // reference keeps it alive; the frame is zeroed in the state before it is destroyed.
    const Ref<GraphicsWindow> failed = std::exchange(state.first, {});
    FollowChain();
    failed->Close();
    host::DestroyHostWindow(std::exchange(state.frame, 0));
    ReportError("Cannot open presentation window");
    return 0;
  }
  state.first->RealizeWindowPalette(true);
  host::ShowHostWindow(state.frame, Listener().ShowCommand());
  host::ShowHostWindow(video, host::ShowCommand::kShow);
  if (alwaysOnTop) host::SetWindowOrder(state.frame, host::ZOrder::kTopmost);
  // Read from the state again, because showing the windows delivers messages whose handlers may
  // have emptied the chain.
  if (GraphicsWindow* first = state.first.Get()) first->RealizeWindowPalette(true);
  host::UpdateHostWindow(video);
  return state.frame;
}

void ClosePresentationWindow() {
  auto& state = State();
  // Destroying the first window also moves it and its frame to the retired lists, so state.frame
  // is 0 below and that frame is destroyed in the last loop.
  if (state.first) DestroyWindowChain(*state.first);
  state.first.Reset();
  FollowChain();
  if (state.frame != 0) host::DestroyHostWindow(std::exchange(state.frame, 0));
  for (const Ref<GraphicsWindow>& window : std::exchange(state.retired, {}))
    if (window->IsOpen()) DestroyWindowChain(*window);
  for (const host::WindowId frame : std::exchange(state.retiredFrames, {}))
    if (host::IsHostWindow(frame)) host::DestroyHostWindow(frame);
  state.captured = false;
}

host::WindowId OpenChildGraphicsWindow(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                       GraphicsWindow& parent) {
  if (width < 0 || height < 0) {
    ReportError("Cannot open presentation window");
    return 0;
  }
  const Ref<GraphicsWindow> child(new GraphicsWindow(parent, RoundUpTo4(width), RoundUpTo4(height)));
  // Linked before the video window is made, so the child is already current during its creation;
  // on failure the link is taken back and the parent is current again.
  parent.SetChild(child);
  FollowChain();
  const host::WindowId video = CreateVideoWindow(*child, parent.WindowHandle(), {x, y}, true);
  if (video == 0) {
    parent.SetChild({});
    FollowChain();
    child->Close();
    return 0;
  }
  host::SetWindowOrder(video, host::ZOrder::kTop);
  // The child's colour table is filled now, so that what is first drawn in it shows in its colours.
  child->RealizeWindowPalette(true);
  return video;
}

// Recurses to the end first, so windows close from the last back to this one, and the picture
// layer follows after each. A window that is neither a child nor the first, such as a retired one,
// is only closed.
void DestroyWindowChain(GraphicsWindow& window) {
  // Unlinking below can drop the last other reference; this one keeps the window valid until the
  // return.
  const Ref<GraphicsWindow> keep(&window);
  if (GraphicsWindow* child = window.Child()) DestroyWindowChain(*child);
  GraphicsWindow* parent = window.Parent();
  window.Close();
  if (parent) {
    parent->SetChild({});
    if (parent->WindowHandle() != 0) host::InvalidateWindow(parent->WindowHandle());
  } else if (State().first.Get() == &window) {
    // Callers further up may still hold the window: it is kept, empty, until play ends.
    auto& state = State();
    state.retired.push_back(std::exchange(state.first, {}));
    if (state.frame != 0) state.retiredFrames.push_back(std::exchange(state.frame, 0));
  }
  FollowChain();
}

// At width 640, x = -5 gives 0 and 700 gives 639. For an empty picture the upper bound is held at
// 0, since std::clamp needs one that is not below the lower.
void MapWindowPoint(std::int32_t& x, std::int32_t& y, const GraphicsWindow& window) {
  x = std::clamp(x, 0, std::max(window.Width() - 1, 0));
  y = std::clamp(y, 0, std::max(window.Height() - 1, 0));
}

std::int64_t FrameWindowProc(const host::Message& message) {
  GraphicsWindow* current = GetCurrentGraphicsWindow();
  switch (message.message) {
    case host::kWmMove:
      return 0;
    case host::kWmSetFocus:
      if (current && current->WindowHandle() != 0) host::SetFocusWindow(current->WindowHandle());
      return 0;
    case host::kWmClose:
      // Asks play to stop and skips the default handling, which would destroy the frame while play
      // still runs on it.
      if (Listener().MayClose()) RequestAbort();
      return 0;
    case host::kWmQueryNewPalette:
      if (current) {
        current->RealizeWindowPalette(true);
        host::InvalidateWindow(current->WindowHandle());
      }
      return 0;
    case host::kWmPaletteChanged:
      // Realising a palette can itself send this message; reacting to one caused by a window of
      // the chain could repeat without end.
      if (current && !InChain(static_cast<host::WindowId>(message.wParam))) {
        current->RealizeWindowPalette(false);
        host::InvalidateWindow(current->WindowHandle());
      }
      return 0;
    default:
      // The frame's size is the platform's to keep: a framed window keeps its picture's size, cover and full
      // frames the screen's.
      return host::DefaultWindowProc(message);
  }
}

std::int64_t VideoWindowProc(const host::Message& message) {
  const host::WindowId hwnd = message.window;
  if (message.message == host::kWmCreate) {
    GraphicsWindow* window = reinterpret_cast<GraphicsWindow*>(message.lParam);  // NOLINT: the creation parameter
    host::SetWindowData(hwnd, message.lParam);
    // Answering -1 makes the creation fail, which the opening functions see as a window of 0.
    return window && window->AttachToWindow(hwnd) ? 0 : -1;
  }
  GraphicsWindow* window = BoundWindow(hwnd);
  if (message.message == host::kWmPaint) {  // first: in REFRESH mode it comes for every pixel drawn
    if (!window) return host::DefaultWindowProc(message);
    // Repainting the companion's views may run code that lets go of the window; this reference
    // lasts until painting has ended.
    const Ref<GraphicsWindow> keep(window);
    const host::Region& region = host::BeginPaint(hwnd);
    window->BlitRectsToScreen(region.Rects());
    if (!region.Empty())
      if (WindowCompanion* companion = window->Companion()) companion->RepaintViews(region.Bounds());
    host::EndPaint(hwnd);
    return 0;
  }
  const bool isCurrent = window && window == GetCurrentGraphicsWindow();
  // Signed halves, because a captured mouse reports positions left of or above the window as
  // negative: 0xFFFB is -5, clamped to 0. Only the mouse move uses them.
  std::int32_t x = host::SignedLowWord(message.lParam), y = host::SignedHighWord(message.lParam);
  if (window) MapWindowPoint(x, y, *window);
  PresentationListener& listener = Listener();
  auto& state = State();
  switch (message.message) {
    case host::kWmDestroy:
      if (IsPlayerMode()) host::PostQuitMessage(static_cast<int>(message.wParam));
      return host::DefaultWindowProc(message);
    case host::kWmCtlColor:
      return host::ScreenBitsPerPixel() >= 8 ? listener.ControlColors(static_cast<host::WindowId>(message.lParam)) : 0;
    case host::kWmChar:
      if (listener.IsRunning() && listener.ScreenSaverMode() && listener.SaverInterruptFilter(host::kWmChar))
        RequestAbort();
      return 0;
    case host::kWmCommand:
      // Printing works whether or not anything runs. In player mode 40610 is no edit command and
      // falls through to the control branch.
      if (message.wParam == 40014) {
        if (window && state.printer) state.printer(*window);
      } else if (!IsPlayerMode() && message.wParam == 40610) {
        listener.OnEditCommand();
      } else if (listener.IsRunning()) {
        listener.DeliverControlNotify(static_cast<host::WindowId>(host::LowWord(message.lParam)),
                                      host::HighWord(message.lParam));
      }
      return 0;
    case host::kWmSysCommand:
      // Answered here because the default handling would let the system's screen saver start.
      if (message.wParam == host::kScScreenSave) return 1;
      return host::DefaultWindowProc(message);
    case host::kWmMouseMove:
      // Windows earlier in the chain show the circle and leave the last mouse position and the
      // capture as they were.
      if (!isCurrent) {
        listener.ShowCursor("circle");
        return 0;
      }
      listener.SetLastMousePosition(x, y);
      if (listener.IsRunning() && listener.ScreenSaverMode() && listener.SaverInterruptFilter(host::kWmMouseMove))
        RequestAbort();
      // The button state carried by each move makes up for a missed press or release: a move with
      // the button down takes the capture, one with it up gives it back.
      if ((message.wParam & host::kMkLButton) != 0 && !state.captured) {
        state.captured = true;
        host::SetCaptureWindow(hwnd);
      } else if ((message.wParam & host::kMkLButton) == 0 && state.captured) {
        host::ReleaseCaptureWindow();
        state.captured = false;
      }
      return 0;
    case host::kWmLButtonDown:
      if (isCurrent) {
        state.captured = true;
        host::SetCaptureWindow(hwnd);
      }
      return 0;
    case host::kWmLButtonUp:
      if (isCurrent) {
        host::ReleaseCaptureWindow();
        state.captured = false;
      }
      return 0;
    default:
      return host::DefaultWindowProc(message);
  }
}

}  // namespace vantora
