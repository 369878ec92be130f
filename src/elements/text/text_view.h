// TextView: the "Text" element, a text in the element's rectangle in its font and colour, left-aligned,
// centred ("centre" 1) or right-aligned ("centre" 2), wrapped or on one line ("single_line"), optionally over a
// shadow moved "drop_offset" pixels right and down. It is drawn on the screen only: hiding it repaints its
// rectangle, shadow included, from the window's picture, and a repaint of the window loses it unless the
// element has "repaint" or "redraw".
#pragma once

#include <cstdint>

#include "presentation/element_view.h"

namespace vantora {

class TextView : public ElementView {
 public:
  explicit TextView(Element& element) : ElementView(element) {}

  // 0 without "xpos" or "xlen".
  std::int32_t Display() override;
  std::int32_t Paint(const host::Rect* area) override;
};

}  // namespace vantora
