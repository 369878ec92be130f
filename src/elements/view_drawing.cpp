/*
 * Covers the steps of a view's drawing in their order: read a colour, hold it in the window's
 * palette, make it the drawing colour, fill runs of the picture, and show the area. The fills take
 * no colour of their own, so UseColor must come before them. RevealArea comes last, when the
 * picture is complete.
 */
#include "elements/view_drawing.h"

#include <algorithm>
#include <string>

#include "core/status_log.h"
#include "elements/element_reads.h"
#include "graphics/image_files.h"
#include "presentation/element.h"
#include "presentation/timer_service.h"
#include "presentation/transitions/transitions.h"
#include "presentation/transitions/window_transition_canvas.h"

namespace vantora {

Rgb ReadColor(Element& element, std::string_view prefix) {
  const auto channel = [&](std::string_view name) {
    std::string property(prefix);
    property += name;
    // Only the low eight bits are kept: 300 becomes 44.
    return static_cast<std::uint8_t>(ReadInteger(element, property));
  };
  return {channel("_red"), channel("_green"), channel("_blue")};
}

Ref<Bitmap> OpenElementImage(Element& element) {
  Ref<Bitmap> image = OpenImageFile(element.GetFileName(), 0);
  if (image && ScriptsMustStop()) ReleaseImage(image);
  return image;
}

ReservedColor ReserveColor(GraphicsWindow& window, std::uint16_t client, Rgb rgb) {
  WindowPalette* palettes = window.Palettes();
  // Without a palette client or palettes no slot is taken, and held stays false so that UseColor
  // ignores the 0 in slot.
  if (client == 0 || !palettes) return {rgb, 0, false};
  return {rgb, palettes->AllocSharedColor(client, rgb), true};
}

void UseColor(GraphicsWindow& window, const ReservedColor& color) {
  window.SetDrawColor(color.rgb);
  // Set after the colour, so that the reserved slot is the index drawn with.
  if (color.held && window.Format() == PixelFormat::kIndex8) window.SetDrawIndex(color.slot);
}

void FillRun(GraphicsWindow& window, std::int64_t x, std::int64_t y, std::int64_t count, bool stipple) {
  if (y < 0 || y >= window.Height()) return;
  if (x < 0) {
    // The part left of the picture is taken off the count: 10 pixels from x = -3 become 7 from 0.
    count += x;
    x = 0;
  }
  count = std::min<std::int64_t>(count, std::int64_t{window.Width()} - x);
  // Also catches runs wholly to the left or right; what passes fits the picture, so the casts
  // below lose nothing.
  if (count < 1) return;
  window.FillSpanClipped(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(count),
                         stipple);
}

void FillRows(GraphicsWindow& window, std::int64_t x, std::int64_t top, std::int64_t rows, std::int64_t count,
              bool stipple) {
  // Rows are cut before the loop, so a huge count costs no steps: top -2 with 5 rows fills rows 0
  // to 2.
  const std::int64_t first = std::max<std::int64_t>(top, 0);
  const std::int64_t end = std::min<std::int64_t>(top + rows, window.Height());
  for (std::int64_t y = first; y < end; ++y) FillRun(window, x, y, count, stipple);
}

void RevealArea(GraphicsWindow& window, const PixelRect& area, std::string_view transition) {
  if (GetTimerService()) {
    WindowTransitionCanvas canvas(window);
    RunTransitionOn(area, transition, canvas);
  } else {
    window.InvalidateArea(area);
  }
}

}  // namespace vantora
