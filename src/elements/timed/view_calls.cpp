/*
 * Runs an element's action text and, on request, then brings the display in line: elements whose
 * conditions now fail go first, pending ones follow.
 */
#include "elements/timed/view_calls.h"

#include <string>

#include "elements/element_reads.h"
#include "presentation/actions.h"
#include "presentation/display_state.h"
#include "presentation/element.h"

namespace vantora {

void RunViewAction(ElementView& view, std::string_view property, bool conditions) {
  Element& element = view.GetElement();
  const auto keep = view.KeepAlive();
  const Ref<Element> hold(&element);
  const std::string text(ReadText(element, property).View());
  if (!text.empty()) RunActions(&element, text, nullptr);
  if (!conditions) return;
  // Looked up after the action, so it is the state the action left.
  if (DisplayState* display = GetDisplayState()) {
    const auto keepDisplay = display->Keep();
    display->UndisplayFailedConditions();
    display->DisplayPendingElements();
  }
}

}  // namespace vantora
