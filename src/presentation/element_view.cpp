/*
 * Holds the behaviour that all views share: hover actions, the child control window, palette
 * slots, geometry, and putting back the picture when a view goes. A view reads its element's
 * properties when it needs them, while its own state is limited to things such as the saved area,
 * the fixed rectangle and the control window. Calls that may run scripts or display other elements
 * can undisplay the view itself, so those paths first take holds on the view and the display
 * state.
 */
#include "presentation/element_view.h"

#include <string>

#include "core/number.h"
#include "core/status_log.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "graphics/update_modes.h"
#include "platform/window_system.h"
#include "presentation/actions.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/presentation_pump.h"
#include "presentation/resource_cache.h"

namespace vantora {

namespace {

// The cast keeps only the low eight bits, so values belong in 0 to 255; 300 would come out as 44.
std::uint8_t ColourPart(Element& element, std::string_view name) {
  return static_cast<std::uint8_t>(TruncateToInt32(element.ReadNumberProperty(name)));
}

host::Rgb ColourOf(Element& element, std::string_view red, std::string_view green, std::string_view blue) {
  return {ColourPart(element, red), ColourPart(element, green), ColourPart(element, blue)};
}

}  // namespace

ElementView::ElementView(Element& element) : element_(&element) {
  if (GraphicsWindow* window = GetCurrentGraphicsWindow(); window && window->Palettes()) {
    // The window is remembered because another one may be current when the client is closed, and
    // the client number belongs to this window's palette. With no window or no palettes,
    // paletteClient_ stays 0, which later code takes as having none.
    paletteWindow_ = window;
    paletteClient_ = window->Palettes()->OpenPaletteClient(0);
  }
}

ElementView::~ElementView() {
  // The host may have destroyed the control already, for example along with its parent, so the
  // handle is checked first.
  if (controlWindow_ != 0 && host::IsHostWindow(controlWindow_)) host::DestroyHostWindow(controlWindow_);
  controlWindow_ = 0;
  // A closed window has forgotten its clients already.
  if (paletteClient_ != 0 && paletteWindow_ && paletteWindow_->IsOpen() && paletteWindow_->Palettes())
    paletteWindow_->Palettes()->ClosePaletteClient(paletteClient_);
  paletteClient_ = 0;
}

ControlColors ElementView::SetControlColors() {
  Element& element = *element_;
  return {ColourOf(element, "text_red", "text_green", "text_blue"),
          host::Brush{.hollow = false, .colour = ColourOf(element, "back_red", "back_green", "back_blue")}};
}

bool ElementView::GetObjectProperty(std::string_view, Object*&) {
  BeginError("Object properties not supported by ");
  AppendAndShow(element_->TypeName().View());
  return false;
}

std::int32_t ElementView::OnMouseMove(std::int32_t x, std::int32_t y) {
  Element& element = *element_;
  // Hover needs a position and a cursor; an element lacking one of the three properties lets the
  // move pass on.
  if (!element.HasProperty("xpos") || !element.HasProperty("ypos") || !element.HasProperty("cursor")) return 0;
  if (!element.ContainsPoint(x, y)) {
    mouseInside_ = false;
    return 0;
  }
  if (mouseInside_) {
    const String* cursor = element.ReadStringProperty("cursor");
    return SetCursorByName(cursor ? cursor->View() : std::string_view());
  }
  // Set before the action runs, so that a further move arriving meanwhile counts as already inside
  // and does not start the action again. The entering move runs "cursor_action" and returns 0; the
  // cursor is set from the next move on.
  mouseInside_ = true;
  const String* action = element.ReadStringProperty("cursor_action");
  if (action && !action->Empty()) {
    // The action may undisplay this view; the element stays ours for the copy of the text.
    const auto keep = KeepAlive();
    const Ref<Element> hold(&element);
    const std::string text(action->View());
    RunActions(&element, text, nullptr);
    // The action may have changed what conditions depend on, so views whose conditions now fail go
    // first and pending elements are shown after them.
    if (DisplayState* display = GetDisplayState()) {
      const auto keepDisplay = display->Keep();
      display->UndisplayFailedConditions();
      display->DisplayPendingElements();
    }
  }
  return 0;
}

std::int32_t ElementView::DoAction(std::string_view action) {
  BeginError("Action syntax: ");
  AppendAndShow(action);
  return 0;
}

void ElementView::Undisplay(bool erase) {
  if (controlWindow_ != 0) {
    // The member is zeroed before the window is destroyed, so code reached during destruction or
    // pumping finds no control. Hide below then skips its control branch and deals only with the
    // picture.
    const host::WindowId control = std::exchange(controlWindow_, 0);
    if (host::IsHostWindow(control)) host::DestroyHostWindow(control);
    PumpMessages();
  }
  if (erase) Hide();
  // Only the slots are given back here; the client itself stays open until the destructor closes
  // it.
  if (paletteClient_ != 0 && paletteWindow_ && paletteWindow_->IsOpen())
    paletteWindow_->ReleasePaletteClientSlots(paletteClient_);
}

void ElementView::Enable(bool enable) {
  enabled_ = enable;
  if (controlWindow_ != 0) host::EnableHostWindow(controlWindow_, enable);
}

std::int32_t ElementView::CheckStopFrame(std::int32_t frame) {
  const std::int32_t stop = TruncateToInt32(element_->GetNumberItem("stop_frames", stopFrameIndex_));
  if (stop == -1) return 1;
  // With stops 10 and 20, frame 10 just goes on, frame 11 moves the index to the second stop and
  // displays the next element, and nothing more happens until frame 21. One call passes at most
  // one stop.
  if (frame > stop) {
    ++stopFrameIndex_;
    DisplayState* display = GetDisplayState();
    if (!display) return 1;
    const auto keep = KeepAlive();
    const auto keepDisplay = display->Keep();
    return display->DisplayNextElement();
  }
  return 1;
}

// Has to run before the view draws, or Hide would put back the view's own picture.
void ElementView::Invalidate() { savedArea_.CaptureRect(GetRect()); }

std::int32_t ElementView::Show() {
  if (controlWindow_ != 0) {
    host::ShowHostWindow(controlWindow_, host::ShowCommand::kShow);
    PumpMessages();
  }
  return 1;
}

void ElementView::Hide() {
  if (controlWindow_ != 0) {
    host::ShowHostWindow(controlWindow_, host::ShowCommand::kHide);
    PumpMessages();
  }
  if (fixed_) {
    if (GraphicsWindow* window = GetCurrentGraphicsWindow()) window->InvalidateRectangle(fixedRect_);
    return;
  }
  savedArea_.Restore(true);
}

const host::Rect& ElementView::GetRect() {
  workRect_ = {Left(), Top(), Right(), Bottom()};
  return workRect_;
}

// Overwrites the rectangle that GetRect returned, so copy one before asking for the other. A view
// at 10, 10, 50, 30 gives 8, 8, 52, 32.
const host::Rect& ElementView::GetBorderRect() {
  workRect_ = {Left() - 2, Top() - 2, Right() + 2, Bottom() + 2};
  return workRect_;
}

std::int32_t ElementView::Left() { return element_->PixelLeft(); }
std::int32_t ElementView::Top() { return element_->PixelTop(); }
std::int32_t ElementView::Right() { return element_->PixelRight(); }
std::int32_t ElementView::Bottom() { return element_->PixelBottom(); }
std::int32_t ElementView::Width() { return element_->PixelWidth(); }
std::int32_t ElementView::Height() { return element_->PixelHeight(); }

void ElementView::FixRect() { FixRect(GetRect()); }

void ElementView::FixRect(const host::Rect& rect) {
  fixed_ = true;
  // A copy, so the area to repaint stays the same even if the element moves or the work rectangle
  // is reused.
  fixedRect_ = rect;
}

std::int32_t ElementView::ShowFace(Bitmap& bitmap, std::int32_t x, std::int32_t y, std::string_view transition) {
  if (element_->ReadNumberProperty("transparency") != 0.0f) {
    if (GraphicsWindow* window = GetCurrentGraphicsWindow()) {
      const Ref<GraphicsWindow> hold(window);
      window->PushUpdateMode(UpdateMode::kInvalidate);
      Ref<Bitmap> mask = bitmap.CreateTransparencyMask();
      // The area under the previous face is put back before the new one is captured; otherwise the
      // old face would be saved as background.
      savedArea_.Restore(false);
      if (mask) savedArea_.CaptureUnder(x, y, mask);
      if (hold->IsOpen()) hold->PopUpdateMode(false);
    }
  }
  return bitmap.ShowWithTransition(x, y, transition) ? 1 : 0;
}

void FillViewBackground(const host::Rect& rect, const host::Brush& brush, bool frame) {
  GraphicsWindow* current = GetCurrentGraphicsWindow();
  if (!current) return;
  const Ref<GraphicsWindow> window(current);
  const host::WindowId handle = window->WindowHandle();
  if (handle == 0) return;
  const host::Rgb fill = window->ScreenBitsPerPixel() < 8 ? host::Rgb{255, 255, 255} : brush.colour;
  // A hollow brush leaves the surface as it is, except below 8 bits per pixel, where the rectangle
  // is filled white regardless.
  if (!brush.hollow || window->ScreenBitsPerPixel() < 8) host::FillSurfaceRect(handle, rect, fill);
  if (frame) {
    host::SetPen(handle, host::Pen{.style = host::PenStyle::kSolid, .width = 1, .colour = {}});
    // The hollow brush makes DrawRectangle draw only the outline, keeping the fill just made.
    host::SetBrush(handle, host::Brush{.hollow = true, .colour = {}});
    host::DrawRectangle(handle, rect);
  }
}

}  // namespace vantora
