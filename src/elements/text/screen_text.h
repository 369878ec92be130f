// Text that element views draw straight onto the presentation window's screen surface, never into its picture:
// the element's font and colours, and the centred lines of a button caption. A repaint of the window from its
// picture takes such text away again, unless the element asks to be repainted.
#pragma once

#include <cstdint>

#include "graphics/pixel_format.h"
#include "platform/display_types.h"

namespace vantora {

class Element;

constexpr host::Rgb ScreenColor(Rgb color) { return {color.red, color.green, color.blue}; }

// Selects "font_face", "font_height", "font_weight" and "font_italic" on the window.
void SelectElementFont(host::WindowId window, Element& element);

// The caption of a button in its state (0 up, 1 pressed, 2 on): "on_text" when on and not empty, else "text",
// split at CR LF into lines centred as one block in the element's rectangle, moved a pixel right and down
// unless the button is up. 0 when the element has no rectangle.
std::int32_t DrawCaption(host::WindowId window, Element& element, std::int32_t state);

}  // namespace vantora
