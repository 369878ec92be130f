/*
 * Opens a self-drawn menu as a modal level of the display and reports the choice to a script.
 * Display pushes the level, lets a procedure add items, measures them and creates a child window
 * whose messages come back through HandleMenuMessage. PaintMenu records the line height and item
 * area, Hover turns a mouse position into highlight_ with them, and Click reads highlight_, takes
 * the menu down and calls the procedure. Outside a running presentation there is no window, and
 * Paint draws just the empty panel. A level once pushed must be ended by CloseLevel, on failure as
 * well as on undisplay.
 */
#include "elements/menus/menu_box_view.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/status_log.h"
#include "elements/element_reads.h"
#include "elements/text/screen_text.h"
#include "elements/view_drawing.h"
#include "graphics/gdi_utils.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/screen_surface.h"
#include "platform/window_messages.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "presentation/resource_cache.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

// Shared by PaintMenu and DrawItem, so that an item redrawn for the highlight falls exactly where
// it was first drawn.
constexpr std::uint32_t kItemLayout = host::kTextWordBreak | host::kTextExpandTabs;

host::Rect Shrunk(const host::Rect& r, std::int32_t by) {
  return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// The release of a press that closed the menu would reach whatever lies under it: it is taken here, once the
// button is up.
void DiscardRelease(host::WindowId window) {
  if (window == 0) return;
  if (host::IsKeyDown(host::kVkLButton)) host::RunModalLoop(window, [] { return !host::IsKeyDown(host::kVkLButton); });
  host::RemoveMessages({.window = window, .first = host::kWmLButtonUp, .last = host::kWmLButtonUp});
}

}  // namespace

MenuBoxView::MenuBoxView(Element& element) : ElementView(element) {
  // The loop ends at the first line that does not exist, not at an empty one: empty lines are kept
  // as separators and count in the indices.
  for (std::int32_t n = 0;; ++n) {
    std::optional<String> line = element.GetPropertyLine("choices", n);
    if (!line) break;
    items_.push_back(std::move(*line));
  }
}

MenuBoxView::~MenuBoxView() = default;

// With three lines in "choices" the first added item gets index 3. The window is not resized here,
// so items added before Display measures are the ones sure to be counted in its height.
std::int32_t MenuBoxView::AddItem(std::string_view text) {
  items_.emplace_back(text);
  return static_cast<std::int32_t>(items_.size()) - 1;
}

void MenuBoxView::CloseLevel() {
  if (!levelOpen_) return;
  // Cleared first, so that a second call, such as the undisplay after a failed Display or one made
  // while the level is being popped, does not pop another level.
  levelOpen_ = false;
  DisplayState* display = GetDisplayState();
  if (!display) return;
  const auto keepDisplay = display->Keep();
  display->EnableLowerLevels(true);
  display->PopLevel();
}

std::int32_t MenuBoxView::Display() {
  Element& element = GetElement();
  const auto keep = KeepAlive();
  if (DisplayState* display = GetDisplayState()) {
    // The menu is the first view of a level of its own, above every view it disables.
    const auto keepDisplay = display->Keep();
    display->PushLevel();
    display->MergeLevel();
    levelOpen_ = true;
    display->EnableLowerLevels(false);
  }
  const std::string displayProcedure(ReadText(element, "display_procedure").View());
  if (Script* script = GetActiveScript(); script && !displayProcedure.empty()) {
    // The procedure may take down the menu or end the script; the references keep both objects
    // valid for the lines after the call.
    const Ref<Script> hold(script);
    const Ref<Element> holdElement(&element);
    script->ClearArguments();
    script->PushStringArgument(element.GetName().View());
    script->CallProcedure(displayProcedure);
    script->ClearArguments();
    // The procedure took the menu down itself; its undisplay closed the level.
    if (Undisplayed()) return 1;
  }
  if (ScriptsMustStop()) {
    CloseLevel();
    return 0;
  }

  fixed_ = GetRect();
  FixRect(fixed_);
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (window) {
    // The four colours are reserved before the palette is realized, so that the realized palette
    // already holds them.
    for (const char* prefix : {"text", "back", "hitext", "hiback"})
      ReserveColor(*window, PaletteClient(), ReadColor(element, prefix));
    window->RealizeWindowPalette(true);
  }
  const host::Brush back{.hollow = false, .colour = ScreenColor(ReadColor(element, "back"))};
  if (!IsRunning()) {
    FillViewBackground(fixed_, back, ReadFlag(element, "border"));
    element.WriteNumberProperty("repaint", 1.0f);
    return 1;
  }
  const host::WindowId parent = CurrentGraphicsWindowHandle();
  if (parent == 0) {
    CloseLevel();
    return 0;
  }
  // The menu's window does not exist yet, so the font is measured on the parent; PaintMenu
  // measures again on the menu's own window.
  SelectElementFont(parent, element);
  lineHeight_ = LineHeight(parent);
  // The 8 pixels are the most PaintMenu takes off for the edges: 1 for the frame, 1 for the bevel
  // and 2 for the margin, at top and bottom. Five items of 16 pixels give 5 * 16 + 8 = 88.
  menuHeight_ = lineHeight_ * static_cast<std::int32_t>(items_.size()) + 8;

  host::Rect menu{};
  if (const std::optional<ObjectRect> rect = element.GetRect())
    menu = {rect->left, rect->top, rect->right, rect->bottom};
  // The element's own height is ignored. For an element from 100 to 140 and a menu 88 high, the
  // menu covers 52 to 140 with "bottom_up" and 100 to 188 without.
  if (ReadFlag(element, "bottom_up"))
    menu.top = menu.bottom - menuHeight_;
  else
    menu.bottom = menu.top + menuHeight_;
  fixed_ = menu;
  FixRect(fixed_);
  menuTop_ = menu.top;
  menuLeft_ = menu.left;

  // The window procedure reaches the view only while the display state still holds it.
  const std::weak_ptr<ElementView> self = weak_from_this();
  // A view not owned by a shared pointer has an empty weak pointer from the start. Remembering
  // this keeps the procedure from mistaking such a view for a deleted one and ignoring its
  // messages.
  const bool shared = !self.expired();
  const host::WindowId menuWindow =
      host::CreateHostWindow({.kind = host::WindowKind::kChild,
                              .parent = parent,
                              .bounds = menu,
                              .visible = true,
                              .procedure = [this, self, shared](const host::Message& message) -> std::int64_t {
                                // Held for the whole message, because a click undisplays the menu
                                // and could otherwise delete the view while its method is still
                                // running.
                                const std::shared_ptr<ElementView> hold = self.lock();
                                if ((shared && !hold) || Undisplayed() || !IsRunning())
                                  return host::DefaultWindowProc(message);
                                return HandleMenuMessage(message);
                              }});
  if (menuWindow == 0) {
    CloseLevel();
    return 0;
  }
  // PaintMenu draws nothing while ControlWindow() is 0, as it is for a paint during creation, so
  // the window is invalidated after this.
  SetControlWindow(menuWindow);
  // The first paint lays out the items.
  host::InvalidateWindow(menuWindow);
  return 1;
}

std::int64_t MenuBoxView::HandleMenuMessage(const host::Message& message) {
  switch (message.message) {
    case host::kWmPaint:
      host::BeginPaint(message.window);
      PaintMenu();
      host::EndPaint(message.window);
      return 0;
    case host::kWmMouseMove:
      // The words are read as signed, since a position left of or above the client area is
      // negative.
      Hover(host::SignedLowWord(message.lParam), host::SignedHighWord(message.lParam));
      return 0;
    case host::kWmLButtonDown:
      // Inside the menu's window the press does nothing and the release chooses, so no release is
      // left over for the views beneath.
      Click(false);
      return 0;
    case host::kWmLButtonUp:
      Click(true);
      return 0;
    default:
      return host::DefaultWindowProc(message);
  }
}

std::int32_t MenuBoxView::Paint(const host::Rect* /*area*/) {
  if (!IsRunning() && !Undisplayed()) {
    Element& element = GetElement();
    FillViewBackground(fixed_, {.hollow = false, .colour = ScreenColor(ReadColor(element, "back"))},
                       ReadFlag(element, "border"));
  }
  return 1;
}

void MenuBoxView::PaintMenu() {
  const host::WindowId window = ControlWindow();
  if (window == 0) return;
  Element& element = GetElement();
  SelectElementFont(window, element);
  // Measured afresh at each paint, because AddItem may have lengthened the list since the menu
  // opened.
  lineHeight_ = LineHeight(window);
  menuHeight_ = lineHeight_ * static_cast<std::int32_t>(items_.size()) + 8;
  // Two pixels more than the window is tall: the bottom of the frame is cut off, as projects always showed it.
  fixed_.bottom = fixed_.top + menuHeight_ + 2;
  FixRect(fixed_);

  host::Rect r{0, 0, fixed_.Width(), fixed_.Height()};
  host::FillSurfaceRect(window, r, ScreenColor(ReadColor(element, "back")));
  if (ReadFlag(element, "border")) {
    host::SetPen(window, {.style = host::PenStyle::kSolid, .width = 1, .colour = {}});
    host::SetBrush(window, {.hollow = true, .colour = {}});
    host::DrawRectangle(window, r);
    r = Shrunk(r, 1);
  }
  if (ReadFlag(element, "bevel_border")) {
    DrawBevelFrame(window, r, true);
    r = Shrunk(r, 1);
  }
  r = Shrunk(r, 2);
  // Hover tests positions against this rectangle. It is empty until the first paint, so nothing
  // can be highlighted before then.
  itemArea_ = r;

  host::Rect line{r.left, r.top, r.right, r.top + lineHeight_};
  host::SetTextBackground(window, {}, false);
  host::SetTextColour(window, ScreenColor(ReadColor(element, "text")));
  for (const String& item : items_) {
    if (item.Empty()) {
      // The separator is a bar 3 pixels high from the middle of its line: for a line from 20 to 36
      // it covers 28 to 31.
      const std::int32_t m = line.top + (line.bottom - line.top) / 2;
      DrawBevelPanel(window, {line.left + 2, m, line.right - 2, m + 3}, false);
    } else {
      host::DrawSurfaceTextInRect(window, line, item.View(), kItemLayout);
    }
    line.top += lineHeight_;
    line.bottom += lineHeight_;
  }
}

// The index must be that of an existing item, which is not checked here, and the caller must have
// selected the element's font on the window. The fill wipes out the earlier look before the text
// goes over it.
void MenuBoxView::DrawItem(host::WindowId window, const host::Rect& line, std::int32_t index, bool highlighted) {
  Element& element = GetElement();
  host::FillSurfaceRect(window, line, ScreenColor(ReadColor(element, highlighted ? "hiback" : "back")));
  host::SetTextBackground(window, {}, false);
  host::SetTextColour(window, ScreenColor(ReadColor(element, highlighted ? "hitext" : "text")));
  host::DrawSurfaceTextInRect(window, line, items_[static_cast<std::size_t>(index)].View(), kItemLayout);
}

void MenuBoxView::Hover(std::int32_t x, std::int32_t y) {
  const host::WindowId window = ControlWindow();
  if (window == 0 || Undisplayed()) return;
  Element& element = GetElement();
  const auto count = static_cast<std::int32_t>(items_.size());
  const auto highlightedText = [&] {
    return highlight_ >= 0 && highlight_ < count && !items_[static_cast<std::size_t>(highlight_)].Empty();
  };
  const bool inside = count > 0 && lineHeight_ > 0 && x >= itemArea_.left && x < itemArea_.right &&
                      y >= itemArea_.top && y < itemArea_.bottom;
  if (inside) {
    // The item area can be taller than the items, through the 2 extra pixels and the room left
    // when there is no frame or bevel. With five lines of 16 pixels, an offset of 81 gives 81 / 16
    // = 5, which is clamped to the last index, 4.
    const std::int32_t index = std::min((y - itemArea_.top) / lineHeight_, count - 1);
    if (index == highlight_) return;
    SelectElementFont(window, element);
    // The old item is restored before highlight_ changes, since both the test and the drawing
    // still need the old index.
    if (highlightedText()) DrawItem(window, highlightRect_, highlight_, false);
    highlight_ = index;
    // A separator is highlighted without a look of its own.
    if (highlightedText()) {
      highlightRect_ = {itemArea_.left, itemArea_.top + index * lineHeight_, itemArea_.right,
                        itemArea_.top + (index + 1) * lineHeight_};
      DrawItem(window, highlightRect_, highlight_, true);
    }
    SetCursorByName(ReadText(element, "cursor").View());
    return;
  }
  // Leaving from a separator keeps its index in highlight_; Click treats that as no choice.
  if (highlightedText()) {
    SelectElementFont(window, element);
    DrawItem(window, highlightRect_, highlight_, false);
    highlight_ = -1;
  }
}

void MenuBoxView::Click(bool act) {
  if (!act || Undisplayed()) return;
  const auto keep = KeepAlive();
  Element& element = GetElement();
  const Ref<Element> hold(&element);
  // The name, procedure and item text are copied before the undisplay, so the call below does not
  // depend on what the view or element still holds.
  const std::string name(element.GetName().View());
  const std::string procedure(ReadText(element, "select_procedure").View());
  std::string text;
  std::int32_t index = -1;
  // A separator chooses nothing.
  if (highlight_ >= 0 && highlight_ < static_cast<std::int32_t>(items_.size()) &&
      !items_[static_cast<std::size_t>(highlight_)].Empty()) {
    text = items_[static_cast<std::size_t>(highlight_)].View();
    index = highlight_;
  }
  // The menu comes down before the procedure runs, so the procedure finds the views below enabled
  // again and may open another menu.
  if (DisplayState* display = GetDisplayState()) {
    const auto keepDisplay = display->Keep();
    display->UndisplayElement(element, true);
  }
  if (procedure.empty()) return;
  if (Script* script = GetActiveScript()) {
    const Ref<Script> holdScript(script);
    script->ClearArguments();
    script->PushStringArgument(name);
    script->PushStringArgument(text);
    // Separators count: with the choices "Open", an empty line and "Quit", choosing the last
    // passes "Quit" and 2.
    script->PushNumberArgument(static_cast<float>(index));
    script->CallProcedure(procedure);
    script->ClearArguments();
  }
}

std::int32_t MenuBoxView::OnMouseMove(std::int32_t x, std::int32_t y) {
  // Turns presentation window coordinates into the menu's: with the menu at 200, 100, the point
  // 210, 130 becomes 10, 30. A point outside the menu falls outside the item area and clears the
  // highlight.
  Hover(x - menuLeft_, y - menuTop_);
  return 1;
}

std::int32_t MenuBoxView::OnLeftButton(bool down, std::int32_t /*x*/, std::int32_t /*y*/) {
  if (!down || Undisplayed()) return 1;
  // Read before Click, whose procedure may change the current window. After Click the view may be
  // gone, so the release is discarded using this local alone.
  const host::WindowId window = CurrentGraphicsWindowHandle();
  Click(true);
  DiscardRelease(window);
  return 1;
}

void MenuBoxView::Undisplay(bool /*erase*/) {
  // The level ends first, so the views above are down and those below enabled before the base
  // class repaints the area.
  CloseLevel();
  // The menu's area is repainted from the picture whatever the erase flag.
  ElementView::Undisplay(true);
}

}  // namespace vantora
