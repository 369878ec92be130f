/*
 * Turns mouse events over a hot spot into runs of the element's action strings. The button
 * handlers answer 1 to take the event and 0 to let it pass. The Hot Area tests the element's own
 * bounds, while the Hot Color reads the pixel under the mouse from the current graphics window for
 * each event, and remembers in mouseInside_ whether the last tested move matched.
 */
#include "elements/hot/hot_views.h"

#include <optional>
#include <string>

#include "elements/element_reads.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "presentation/actions.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/resource_cache.h"

namespace vantora {

namespace {

void RunElementAction(ElementView& view, std::string_view property, ElementView* runningView) {
  Element& element = view.GetElement();
  // The text is copied out first and an empty property ends here. The view and its element are
  // then both held, because the action may take the element off the screen while RunActions is
  // still using them.
  const std::string text(ReadText(element, property).View());
  if (text.empty()) return;
  const auto keep = view.KeepAlive();
  const Ref<Element> hold(&element);
  RunActions(&element, text, runningView);
}

}  // namespace

std::int32_t HotAreaView::OnLeftButton(bool down, std::int32_t x, std::int32_t y) {
  if (!GetElement().ContainsPoint(x, y)) return 0;
  // An action word the action strings do not know goes to the view this hot area was displayed for.
  if (!down) RunElementAction(*this, "action", this);
  return 1;
}

bool HotColorView::Matches(std::int32_t x, std::int32_t y) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return false;
  const std::optional<Rgb> pixel = window->GetPixelRgb(x, y);
  if (!pixel) return false;
  Element& element = GetElement();
  // Whole numbers, so that a channel above 255 matches nothing.
  return pixel->red == ReadInteger(element, "hot_red") && pixel->green == ReadInteger(element, "hot_green") &&
         pixel->blue == ReadInteger(element, "hot_blue");
}

std::int32_t HotColorView::OnLeftButton(bool down, std::int32_t x, std::int32_t y) {
  if (!Matches(x, y)) return 0;
  if (down) RunElementAction(*this, "action", nullptr);
  return 1;
}

std::int32_t HotColorView::OnMouseMove(std::int32_t x, std::int32_t y) {
  Element& element = GetElement();
  if (!element.HasProperty("hot_red") || !element.HasProperty("cursor")) return 0;
  if (!Matches(x, y)) {
    mouseInside_ = false;
    return 0;
  }
  if (mouseInside_) return SetCursorByName(ReadText(element, "cursor").View());
  // Set before the action runs, so a move handled during the action does not count as a second
  // entry.
  mouseInside_ = true;
  if (!ReadText(element, "cursor_action").Empty()) {
    const auto keep = KeepAlive();
    RunElementAction(*this, "cursor_action", nullptr);
    // Fetched only after the action, which may have changed what is displayed, and held while
    // elements go and come.
    if (DisplayState* display = GetDisplayState()) {
      const auto keepDisplay = display->Keep();
      display->UndisplayFailedConditions();
      display->DisplayPendingElements();
    }
  }
  return 0;
}

}  // namespace vantora
