/*
 * Paints a bar as two spans, the reached part and the rest, from a level and a maximum. Display
 * saves the surroundings, draws the border and ends in SetPosition with level 0, and later levels
 * call SetPosition alone. A call with a valid maximum paints both spans afresh, so the bar can
 * shrink as well as grow.
 */
#include "elements/shapes/progress_bar_view.h"

#include <algorithm>

#include "core/status_log.h"
#include "elements/element_reads.h"
#include "elements/view_drawing.h"
#include "graphics/presentation_windows.h"

namespace vantora {

namespace {

struct Span {
  std::int64_t left, top, right, bottom;
};

// length x level / maximum, truncated, for 0 <= level <= maximum: split so that no product can overflow.
std::int64_t Scale(std::int64_t length, std::int64_t level, std::int64_t maximum) {
  // The second term brings back what the first division drops: length 200 at level 2 of 3 gives 66
  // x 2 = 132 plus 2 x 2 / 3 = 1, so 133. At level 3 it gives 198 + 2 = 200, the full length.
  return length / maximum * level + length % maximum * level / maximum;
}

void FillSpan(GraphicsWindow& window, const Span& span, bool stipple) {
  FillRows(window, span.left, span.top, span.bottom - span.top, span.right - span.left, stipple);
}

}  // namespace

std::int32_t ProgressBarView::Display() {
  Element& element = GetElement();
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return 0;
  const Ref<GraphicsWindow> hold(window);
  if (!ReadFlag(element, "no_undisplay")) SaveSurroundings();
  ReserveColor(*window, PaletteClient(), ReadColor(element, "top"));
  ReserveColor(*window, PaletteClient(), ReadColor(element, "bottom"));
  window->RealizeWindowPalette(true);
  DrawBorder();
  SetPosition(0, 1);
  return 1;
}

void ProgressBarView::SetPosition(std::int32_t level, std::int32_t maximum) {
  if (maximum <= 0) {
    ReportError("Progress maximum <= 0");
    return;
  }
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return;
  const Ref<GraphicsWindow> hold(window);
  Element& element = GetElement();
  // Scale relies on this range, and std::clamp needs a maximum that is not below 0, so the check
  // above has to come first.
  level = std::clamp(level, 0, maximum);

  Span inner{Left(), Top(), Right(), Bottom()};
  if (ReadFlag(element, "border")) {
    const std::int64_t b = ReadInteger(element, "border_width");
    inner = {inner.left + b, inner.top + b, inner.right - b, inner.bottom - b};
  }
  // Byte counts of many megabytes are common levels: the product of length and level needs more than 32 bits.
  Span reached = inner, rest = inner;
  switch (ReadInteger(element, "mode")) {
    case 0:
      // With inner from 10 to 210 and level 1 of 4, reached ends at 60 and the rest starts there,
      // so the spans meet without a gap or an overlap.
      reached.right = reached.left + Scale(inner.right - inner.left, level, maximum);
      rest.left = reached.right;
      break;
    case 1:
      // Grows upwards from the bottom edge: with inner from 20 to 120 and level 3 of 4, reached
      // starts at 120 - 75 = 45.
      reached.top = reached.bottom - Scale(inner.bottom - inner.top, level, maximum);
      rest.bottom = reached.top;
      break;
    default:  // the rest covers the whole bar
      break;
  }
  const bool stipple = ReadFlag(element, "transparent");
  UseColor(*window, ReserveColor(*window, PaletteClient(), ReadColor(element, "bottom")));
  FillSpan(*window, reached, stipple);
  UseColor(*window, ReserveColor(*window, PaletteClient(), ReadColor(element, "top")));
  // The order counts for the default case, where both spans are equal and this fill lands on the
  // one before.
  FillSpan(*window, rest, stipple);
  window->InvalidateArea(Left(), Top(), Width(), Height());
}

}  // namespace vantora
