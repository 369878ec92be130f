// Windows, the message queue, timers and the one way the engine sleeps.
//
// The engine pulls: nothing here runs engine code except a dispatch or a call the engine itself made. The
// toolkit only records what the user did, as messages, and is started the first time a window is made, so a
// program that opens none never starts it (without DISPLAY or WAYLAND_DISPLAY, windows open off-screen).
//
// Messages come out of the queue in this order: posted messages, input, paint, timer. Mouse moves coalesce, as do
// timer expiries; a paint message stands for a window whose update region is not empty and stays until the region
// is validated. Every window has a retained 32-bit screen surface (screen_surface.h): exposure is served from it,
// and what was drawn on it reaches the display in batches, before every wait and otherwise about once a tick.
//
// One thread calls all of this; only PostMessage, WakeUp, WakeToPresent, NotePresentTick and RequestService may be
// called from others (NotePresentTick and RequestService also from a signal handler).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_types.h"

namespace vantora::host {

struct Message {
  WindowId window = 0;  // 0 for a message of the program, such as WM_QUIT
  std::uint32_t message = 0;
  std::uint32_t wParam = 0;
  std::int64_t lParam = 0;  // packed as window_messages.h describes; WM_CREATE carries the creation parameter
  std::uint32_t time = 0;   // milliseconds of the monotonic clock when the message was queued
  Point point;              // the mouse, in screen coordinates, when the message was queued
  std::int32_t typed = -1;  // for a key press: the Windows-1252 character it types (TranslateMessage), else -1
};

// A window procedure: the engine's handling of one message. What it leaves alone it passes to DefaultWindowProc.
using WindowProc = std::function<std::int64_t(const Message&)>;
// Called by DispatchMessage for the WM_TIMER of a timer made with one, instead of the window procedure.
using TimerProc = std::function<void(WindowId window, std::uint32_t timerId)>;

enum class WindowKind {
  kFramed,  // a titled frame with an icon, its client area of a fixed size
  kCover,   // a borderless frame over the whole screen
  kFull,    // a borderless frame of the screen's size, for a picture that fills the screen
  kChild,   // a child of another window, clipped to it
  kPopup,   // a borderless window on the screen over every other, which takes no focus (hints)
};

struct WindowSpec {
  WindowKind kind = WindowKind::kChild;
  WindowId parent = 0;  // the parent of a child; the owner of a frame (may be 0)
  // The client area: for a child in its parent's client coordinates, for a framed window or a popup on the screen.
  // Cover and full frames take the screen whatever is given.
  Rect bounds;
  std::string title;  // Windows-1252
  bool visible = false;
  bool doubleClicks = false;  // a quick second press becomes a double-click message
  WindowProc procedure;       // none: DefaultWindowProc
  std::int64_t createParam = 0;
};

// Makes a window and sends it WM_CREATE (lParam = createParam); a procedure answering -1 refuses, and the
// window is gone again. 0 on failure.
WindowId CreateHostWindow(const WindowSpec& request);
// Destroys the window and its children; each gets WM_DESTROY, the parent before its children. False for a handle
// that names no window.
bool DestroyHostWindow(WindowId window);
bool IsHostWindow(WindowId window);
WindowId ParentWindow(WindowId window);
WindowKind KindOfWindow(WindowId window);
void SetWindowProc(WindowId window, WindowProc procedure);
// A value the engine keeps with the window (its extra bytes).
void SetWindowData(WindowId window, std::int64_t data);
std::int64_t WindowData(WindowId window);

enum class ShowCommand { kHide, kShow, kShowNormal, kShowNoActivate, kMinimize, kMaximize };
bool ShowHostWindow(WindowId window, ShowCommand command);
bool IsWindowVisible(WindowId window);
// Moves and sizes the client area (a framed window keeps its new size fixed). A new size keeps what the surface
// holds where it still fits.
bool MoveHostWindow(WindowId window, const Rect& bounds);
Rect ClientRect(WindowId window);    // (0, 0, width, height)
Rect WindowBounds(WindowId window);  // the client area as given to CreateHostWindow or MoveHostWindow
Point ClientToScreen(WindowId window, Point point);
Point ScreenToClient(WindowId window, Point point);
bool SetWindowTitle(WindowId window, std::string_view title);
std::string WindowTitle(WindowId window);

// An image for a window icon or a cursor: rows top-down, 0xAARRGGBB.
struct ArgbImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;
};
bool SetWindowIcon(WindowId window, const ArgbImage& icon);

// Placement, stacking and activation are hints to the desktop, which may ignore them; false when the window does
// not exist.
enum class ZOrder { kTop, kBottom, kTopmost, kNotTopmost };
bool SetWindowOrder(WindowId window, ZOrder order);
bool ActivateHostWindow(WindowId window);
// A disabled window gets no mouse or key input.
bool EnableHostWindow(WindowId window, bool enable);
bool IsWindowEnabled(WindowId window);

// Keys go to the focus window, whichever window the desktop gave them to. Setting it sends WM_KILLFOCUS to the
// old and WM_SETFOCUS to the new one; it answers the old one.
WindowId SetFocusWindow(WindowId window);
WindowId FocusWindow();
// While a window holds the capture, every mouse message goes to it, positions relative to it and signed.
WindowId SetCaptureWindow(WindowId window);
void ReleaseCaptureWindow();
WindowId CaptureWindow();

// Messages.
bool PostHostMessage(WindowId window, std::uint32_t message, std::uint32_t wParam, std::int64_t lParam);
// Posts WM_QUIT (wParam = code) to no window: an ordinary posted message.
void PostQuitMessage(int exitCode);
// Calls the window's procedure at once; 0 for a window that does not exist.
std::int64_t SendHostMessage(WindowId window, std::uint32_t message, std::uint32_t wParam, std::int64_t lParam);

struct MessageFilter {
  WindowId window = 0;  // 0: any message; else only those of this window and its descendants
  std::uint32_t first = 0;
  std::uint32_t last = 0;  // first = last = 0: every message number
};
enum class PeekMode { kKeep, kRemove };
// The next message the filter lets through, removed or left in place. Paint messages are never removed (they go
// when the region is validated). Looks at the toolkit first for input that is waiting, without blocking.
std::optional<Message> PeekHostMessage(const MessageFilter& filter = {}, PeekMode mode = PeekMode::kRemove);
// For a key press that types a character, posts WM_CHAR (WM_SYSCHAR with Alt held); true when it posted.
bool TranslateHostMessage(const Message& message);
std::int64_t DispatchHostMessage(const Message& message);
// What a window does with a message its procedure leaves alone: WM_PAINT validates, WM_CLOSE destroys the window,
// WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE; everything else answers 0.
std::int64_t DefaultWindowProc(const Message& message);
// Drops every queued input and posted message in the range of the filter.
void RemoveMessages(const MessageFilter& filter);
// Whether a key or mouse button (a virtual key) is down now, as far as the input seen so far tells.
bool IsKeyDown(std::uint32_t virtualKey);
Point CursorPosition();

// Input as the toolkit records it, for plays and tests: positions in the window's client coordinates, routed
// through capture, double-click detection and coalescing like the user's own.
enum class MouseButton { kLeft, kRight, kMiddle };
void InjectMouseMove(WindowId window, Point position);
void InjectMouseButton(WindowId window, MouseButton button, bool pressed, Point position);
// A key goes to the focus window (else to the given one). typed is the Windows-1252 character or -1.
void InjectKey(WindowId window, std::uint32_t virtualKey, bool pressed, std::int32_t typed = -1);

// Timers. A due timer gives one WM_TIMER (wParam = its id) however many periods have passed; the next period
// starts when that message is taken. For window 0 the id is chosen here. Answers the id, 0 on failure.
std::uint32_t SetHostTimer(WindowId window, std::uint32_t timerId, std::uint32_t milliseconds, TimerProc proc = {});
bool KillHostTimer(WindowId window, std::uint32_t timerId);

// The one sleep: presents what was drawn, then waits until a message is queued (any, as PeekHostMessage without a
// filter would find), a timer is due, or the monotonic clock (clock.h, MonotonicNanoseconds) reaches the deadline.
// Returns at once when something is queued already.
inline constexpr std::int64_t kNoDeadline = std::numeric_limits<std::int64_t>::max();
void WaitForMessage(std::int64_t deadlineNanoseconds = kNoDeadline);
// The same wait, which also ends when the descriptor (a socket of sockets.h) becomes readable, or writable.
void WaitForMessageOrDescriptor(int descriptor, bool writable, std::int64_t deadlineNanoseconds = kNoDeadline);
// The moment of tick number tick on the 10 ms grid that starts at origin (TickThread::Origin).
constexpr std::int64_t TickDeadline(std::int64_t origin, std::int64_t tick) { return origin + tick * 10'000'000; }
// Ends a WaitForMessage early, from any thread.
void WakeUp();
// Has a WaitForMessage present what another thread posted for a surface (video_surface.h), and wait on.
void WakeToPresent();
// A modal loop, as message boxes and dialogs run it: until done() answers true, messages are translated and
// dispatched and the loop waits when there is nothing to do; input to windows other than modal and its
// descendants is dropped (modal 0: to every window of the program). A WM_QUIT ends the loop, answering false,
// and is posted again for the loop outside. done() is asked after every message. Input to alsoLive and its
// descendants passes too while alsoLive is enabled.
bool RunModalLoop(WindowId modal, const std::function<bool()>& done, WindowId alsoLive = 0);

// Update regions and painting. Invalidating adds to the window's update region (the whole client area when no
// rectangle is given); its WM_PAINT then waits in the queue, or UpdateHostWindow sends it at once.
void InvalidateWindow(WindowId window, std::optional<Rect> rect = std::nullopt);
void ValidateWindow(WindowId window, std::optional<Rect> rect = std::nullopt);
Region UpdateRegion(WindowId window);
// Sends WM_PAINT now when the update region is not empty. May be called again from inside that paint.
bool UpdateHostWindow(WindowId window);
// Inside WM_PAINT: takes over the update region (which becomes empty) and clips all drawing on the window's
// surface to its rectangles until EndPaint. Pairs nest. The region stays valid until the matching EndPaint, unless
// the window is destroyed meanwhile; an empty region for a window that does not exist.
const Region& BeginPaint(WindowId window);
void EndPaint(WindowId window);

// Presenting. Drawing marks surfaces dirty; PresentDue becomes true about once a tick while something is dirty
// (or at once after RequestService), and a running script that sees it calls ServiceDisplay, which presents and
// takes in what the toolkit has recorded meanwhile, without running any engine code.
namespace detail {
inline std::atomic<bool> presentDueFlag{false};
}
inline bool PresentDue() { return detail::presentDueFlag.load(std::memory_order_relaxed); }
void ServiceDisplay();
// Brings every dirty surface area to the display now.
void PresentNow();
// The tick thread's call, once a tick.
void NotePresentTick();
// The ticks since the toolkit was last heard (PeekHostMessage, a wait, ServiceDisplay): how long a running script
// has kept the program from the desktop.
std::uint32_t TicksSinceToolkitHeard();
// Makes PresentDue true at once: for a signal handler that wants the engine to look up.
void RequestService();

// The screen. The depth is 24 bits unless a test substitutes another (0 restores it).
std::int32_t ScreenWidth();
std::int32_t ScreenHeight();
std::int32_t ScreenBitsPerPixel();
void SubstituteScreenBitsPerPixel(std::int32_t bits);
// True when windows reach a real display; false when they open off-screen.
bool DisplayAvailable();
bool ToolkitStarted();
// Destroys every window and stops the toolkit (at exit; a later window starts it again).
void ShutdownWindowSystem();

// Cursors, by name: "arrow", "wait", "cross", "ibeam", "hand", "no", "sizeall", "uparrow", "help" and "none":
// the desktop's own shapes.
bool SetCursorByName(std::string_view name);
bool SetCursorImage(const ArgbImage& image, Point hotSpot);
// Cursors as handles, for the program's own shapes. 0 is the null cursor: the pointer vanishes over the
// program's windows. Handles live to the end of the process; without a display the cursor is only recorded.
using CursorId = std::uint32_t;
// The handle of one of the names above; 0 for another name.
CursorId StandardCursor(std::string_view name);
// A cursor drawn from the image (at most 256 pixels each way), its hot spot inside it; 0 when unusable.
CursorId CreateHostCursor(const ArgbImage& image, Point hotSpot);
// Sets the cursor and answers the one set before.
CursorId SetHostCursor(CursorId cursor);
CursorId CurrentHostCursor();
// Shows or hides the cursor over the program's windows; answers the new display count (shown while >= 0).
std::int32_t ShowHostCursor(bool show);
// Hints; false when the desktop refuses.
bool SetCursorPosition(Point screen);
bool ClipCursorTo(std::optional<Rect> screen);

}  // namespace vantora::host
