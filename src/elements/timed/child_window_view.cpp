#include "elements/timed/child_window_view.h"

#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "presentation/display_state.h"
#include "presentation/presentation_pump.h"

namespace vantora {

std::int32_t ChildWindowView::Display() {
  GraphicsWindow* parent = GetCurrentGraphicsWindow();
  if (!parent) return 1;
  const Ref<GraphicsWindow> hold(parent);
  if (OpenChildGraphicsWindow(Left(), Top(), Width(), Height(), *parent) == 0) return 1;
  // The new window marked a level of its own; the views after it stay on the element's level.
  if (DisplayState* display = GetDisplayState()) display->MergeLevel();
  return 1;
}

void ChildWindowView::Undisplay(bool /*erase*/) {
  GraphicsWindow* current = GetCurrentGraphicsWindow();
  if (!current || !current->Parent()) return;
  const Ref<GraphicsWindow> hold(current);
  DestroyWindowChain(*current);
  PumpMessages(0);
}

}  // namespace vantora
