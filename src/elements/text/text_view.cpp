/*
 * Draws a text and its optional shadow straight on the screen. Display fixes the rectangle the
 * view covers and reserves the colours, then hands over to Paint. Paint reads the element's
 * properties anew, so it can be called again without Display to redraw the text.
 */
#include "elements/text/text_view.h"

#include <algorithm>

#include "elements/element_reads.h"
#include "elements/text/screen_text.h"
#include "elements/view_drawing.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/screen_surface.h"
#include "presentation/element.h"

namespace vantora {

std::int32_t TextView::Display() {
  Element& element = GetElement();
  host::Rect fixed = GetRect();
  // The shadow lies beside the text, and leaves with it.
  if (ReadFlag(element, "drop_shadow")) {
    const std::int32_t offset = ReadInteger(element, "drop_offset");
    // The minimum and maximum allow for a negative offset: a text from 10 to 110 covers 10 to 113
    // with an offset of 3, and 7 to 110 with -3.
    fixed = {std::min(fixed.left, fixed.left + offset), std::min(fixed.top, fixed.top + offset),
             std::max(fixed.right, fixed.right + offset), std::max(fixed.bottom, fixed.bottom + offset)};
  }
  FixRect(fixed);
  if (GraphicsWindow* window = GetCurrentGraphicsWindow()) {
    ReserveColor(*window, PaletteClient(), ReadColor(element, "text"));
    ReserveColor(*window, PaletteClient(), ReadColor(element, "shadow"));
    window->RealizeWindowPalette(true);
  }
  return Paint(nullptr);
}

std::int32_t TextView::Paint(const host::Rect* /*area*/) {
  Element& element = GetElement();
  const std::optional<ObjectRect> rect = element.GetRect();
  if (!rect) return 0;
  const host::WindowId window = CurrentGraphicsWindowHandle();
  if (window == 0 || Undisplayed()) return 1;
  host::SetTextBackground(window, {}, false);
  SelectElementFont(window, element);
  std::uint32_t layout = host::kTextWordBreak | host::kTextExpandTabs;
  // 1 centres and 2 aligns to the right; other values add neither flag.
  const std::int32_t centre = ReadInteger(element, "centre");
  if (centre == 1) layout |= host::kTextCentre;
  if (centre == 2) layout |= host::kTextRight;
  // One line is never broken at words.
  if (ReadFlag(element, "single_line")) layout = (layout & ~host::kTextWordBreak) | host::kTextSingleLine;
  const String text = ReadText(element, "text");
  const host::Rect box{rect->left, rect->top, rect->right, rect->bottom};
  if (ReadFlag(element, "drop_shadow")) {
    // The shadow is drawn first so that the text lies over it. Its box is moved but not resized
    // and uses the same layout, so its lines break at the same words as the text's.
    const std::int32_t offset = ReadInteger(element, "drop_offset");
    host::SetTextColour(window, ScreenColor(ReadColor(element, "shadow")));
    host::DrawSurfaceTextInRect(window, {box.left + offset, box.top + offset, box.right + offset, box.bottom + offset},
                                text.View(), layout);
  }
  // Set after the shadow is drawn, since the window would otherwise still hold the shadow's
  // colour.
  host::SetTextColour(window, ScreenColor(ReadColor(element, "text")));
  host::DrawSurfaceTextInRect(window, box, text.View(), layout);
  return 1;
}

}  // namespace vantora
