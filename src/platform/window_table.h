// Inside the window layer: the record kept for each window, shared by the queue, the surface drawing and the
// toolkit glue. Not for use outside src/platform/.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display_types.h"
#include "platform/screen_surface.h"
#include "platform/window_system.h"

namespace vantora::host::windows {

// The retained image: rows top-down, 0xFFRRGGBB (the form the toolkit shows without conversion).
struct SurfaceBuffer {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;

  Rect Bounds() const { return {0, 0, width, height}; }
  std::uint32_t* Row(std::int32_t y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
  const std::uint32_t* Row(std::int32_t y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
  void Resize(std::int32_t newWidth, std::int32_t newHeight);
};

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t ToPixel(Rgb c) {
  return kOpaque | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}
constexpr Rgb FromPixel(std::uint32_t p) {
  return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
}

struct DrawingState {
  Pen pen;
  Brush brush;
  FontSpec font;
  Rgb textColour{0, 0, 0};
  Rgb backColour{255, 255, 255};
  bool opaqueText = true;
  Point position;
};

class HostWidget;  // the toolkit's side, defined in window_system.cpp

// Text drawn on a printed page (printer.h): the printer sets it again as text over the page's picture, so that
// the document can be searched.
struct PageText {
  FontSpec font;
  Point at;                 // DrawSurfaceText: the top-left of the cell
  std::optional<Rect> box;  // DrawSurfaceTextInRect: the box and its layout
  std::uint32_t layout = 0;
  std::string text;
};

struct WindowRecord {
  WindowId id = 0;
  WindowKind kind = WindowKind::kChild;
  WindowId parent = 0;
  std::vector<WindowId> children;
  Rect bounds;  // client area, in the parent's client coordinates or on the screen
  std::string title;
  bool visible = false;
  bool enabled = true;
  bool doubleClicks = false;
  bool destroying = false;
  WindowProc procedure;
  // Calls of the procedure still running, and procedures replaced meanwhile: a procedure that destroys or
  // replaces itself must live until its call returns, and copying it for every call would cost each pixel a
  // script draws in REFRESH mode.
  std::uint32_t calls = 0;
  std::vector<WindowProc> replacedProcedures;
  std::int64_t data = 0;
  SurfaceBuffer surface;
  Region update;    // waiting for WM_PAINT
  DrawnArea dirty;  // drawn, not yet presented
  // One per BeginPaint still open; the innermost clips. A deque, so that the region BeginPaint handed out stays
  // where it is while paints nest.
  std::deque<Region> clips;
  std::uint64_t paintsBegun = 0;
  DrawingState drawing;
  HostWidget* widget = nullptr;
  bool control = false;  // an edit, list or combo box (controls.h): its toolkit widget takes the mouse itself
  std::vector<PageText>* pageText = nullptr;  // a printed page's text, kept by its printer
};

// The window looked up last, which drawing asks for many times over (several times for every pixel a script draws
// in REFRESH mode): found again without a call. Cleared when that window is destroyed.
struct LastFound {
  WindowId window = 0;
  WindowRecord* record = nullptr;
  const std::shared_ptr<WindowRecord>* held = nullptr;  // the table's entry, which stays put
};
extern constinit LastFound lastFound;
WindowRecord* FindUnheldSlow(WindowId window);
std::shared_ptr<WindowRecord> FindSlow(WindowId window);
// A window by handle, held for the length of a call so that a procedure may destroy it meanwhile. Null for none.
inline std::shared_ptr<WindowRecord> Find(WindowId window) {
  if (window != 0 && window == lastFound.window) return *lastFound.held;
  return FindSlow(window);
}
// The same without holding it, for calls that run no window procedure and so cannot lose the record meanwhile
// (the pixel work that runs for every pixel a script draws in REFRESH mode).
inline WindowRecord* FindUnheld(WindowId window) {
  if (window != 0 && window == lastFound.window) return lastFound.record;
  return FindUnheldSlow(window);
}
// Marks an area of the surface as drawn: it is presented with the next batch. An area inside what is already
// waiting (each pixel drawn in REFRESH mode, mostly) costs no call.
void MarkDrawnSlow(WindowRecord& record, const Rect& area);
inline void MarkDrawn(WindowRecord& record, const Rect& area) {
  if (!record.dirty.CoversLast(area)) MarkDrawnSlow(record, area);
}
// The rectangles that drawing on the window may touch: the surface, cut to the innermost paint clip.
Region DrawableRects(const WindowRecord& record);
// The same rectangles one by one, without making a list; visit must not begin or end a paint.
template <typename Visit>
void ForEachDrawableRect(const WindowRecord& record, Visit&& visit) {
  const Rect bounds = record.surface.Bounds();
  if (record.clips.empty()) {
    if (!bounds.Empty()) visit(bounds);
    return;
  }
  for (const Rect& r : record.clips.back()) {
    const Rect cut = r.Intersect(bounds);
    if (!cut.Empty()) visit(cut);
  }
}
// Starts the toolkit if it is not running; false when it cannot start.
bool StartToolkit();
// The toolkit's top-level window (a QWidget) holding the window, for a box to stay above; null for none.
void* ToolkitFrameOf(WindowId window);
// The toolkit's widget (a QWidget) of the window itself; null for none.
void* ToolkitWidgetOf(WindowId window);
// The desktop gave a window the keyboard focus (a click into a control): it becomes the focus window, and
// WM_KILLFOCUS and WM_SETFOCUS are posted, since a toolkit callback runs no engine code.
void NoteToolkitFocus(WindowId window);

}  // namespace vantora::host::windows
