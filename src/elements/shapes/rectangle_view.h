// RectangleView: the "Rectangle" element, a rectangle filled in one colour or in a vertical gradient from
// its top colour to its bottom colour, optionally as a 50% stipple ("transparent"), with an optional bevelled
// border, drawn into the window's picture and revealed with its "transition". The progress bar shares its
// border.
#pragma once

#include <cstdint>

#include "presentation/element_view.h"

namespace vantora {

class RectangleView : public ElementView {
 public:
  explicit RectangleView(Element& element) : ElementView(element) {}

  std::int32_t Display() override;

 protected:
  // The bevelled border inside the element's rectangle, "border_width" pixels wide, when "border" is set:
  // light on the top and left and dark on the bottom and right for "border_bevel" 0, the other way round for
  // 1. The top and bottom bands come last and narrow by a pixel a side on each row, mitring the corners.
  void DrawBorder();
  // Saves what lies under the element and 2 pixels around it, for the undisplay to put back.
  void SaveSurroundings();
};

}  // namespace vantora
