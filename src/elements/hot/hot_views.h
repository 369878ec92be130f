// Invisible click targets. HotAreaView: the "Hot Area", a rectangle that runs its "action" when the left button
// is released over it (a press there is taken too, so views below never see it). HotColorView: the "Hot
// Color", every pixel of the window's picture in the colour "hot_red/green/blue", which runs "action" when the
// left button is pressed over it. Both set their "cursor" and run "cursor_action" when the mouse comes in;
// the Hot Color tests the colour for that instead of a rectangle.
#pragma once

#include <cstdint>

#include "presentation/element_view.h"

namespace vantora {

class HotAreaView : public ElementView {
 public:
  explicit HotAreaView(Element& element) : ElementView(element) {}

  std::int32_t OnLeftButton(bool down, std::int32_t x, std::int32_t y) override;
};

class HotColorView : public ElementView {
 public:
  explicit HotColorView(Element& element) : ElementView(element) {}

  std::int32_t OnMouseMove(std::int32_t x, std::int32_t y) override;
  std::int32_t OnLeftButton(bool down, std::int32_t x, std::int32_t y) override;

  // The picture's pixel at (x, y) has the hot colour; a point outside the picture (the mouse is captured) never
  // has.
  bool Matches(std::int32_t x, std::int32_t y);

 private:
  bool mouseInside_ = false;
};

}  // namespace vantora
