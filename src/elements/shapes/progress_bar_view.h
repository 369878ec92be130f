// ProgressBarView: the "Progress Bar" element, a bordered bar whose reached part (the bottom colour) grows
// with a level out of a maximum over the rest (the top colour): from the left for "mode" 0, from the bottom
// for "mode" 1. The "progress" command sets the level; the bar remembers nothing but what it drew.
#pragma once

#include <cstdint>

#include "elements/shapes/rectangle_view.h"

namespace vantora {

class ProgressBarView : public RectangleView {
 public:
  explicit ProgressBarView(Element& element) : RectangleView(element) {}

  // The border and an empty bar.
  std::int32_t Display() override;
  // Draws the bar for the level, held between 0 and the maximum; a maximum that is not positive reports
  // "Progress maximum <= 0" and leaves the bar as it was.
  void SetPosition(std::int32_t level, std::int32_t maximum);
};

}  // namespace vantora
