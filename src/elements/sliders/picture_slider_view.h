// PictureSliderView: the "Picture Slider", a knob picture ("slider_bitmap") that the user drags along a track
// picture ("filename"), horizontally ("mode" 0, value 0 at the left) or vertically ("mode" 1, value 0 at the
// bottom); other modes behave as horizontal. The knob follows the mouse's movement, not its position, and
// stays at an end while the mouse is past it. When the knob is let go, "procedure" receives the element's name
// and the position as a fraction from 0 to 1. The view shares ownership of both pictures.
#pragma once

#include <cstdint>

#include "graphics/area_buffer.h"
#include "graphics/bitmap.h"
#include "presentation/element_view.h"

namespace vantora {

class PictureSliderView : public ElementView {
 public:
  // Opens both pictures; the element takes the track's size. Without a track the display fails; without a
  // knob none is drawn and the knob cannot travel.
  explicit PictureSliderView(Element& element);
  ~PictureSliderView() override;

  std::int32_t Display() override;
  std::int32_t OnMouseMove(std::int32_t x, std::int32_t y) override;
  std::int32_t OnLeftButton(bool down, std::int32_t x, std::int32_t y) override;
  void Undisplay(bool erase) override;

  // Draws the knob at value / maximum of the travel; "Slider maximum <= 0" and 0 when the maximum is not
  // positive (the old knob is gone by then).
  std::int32_t SetKnob(std::int32_t value, std::int32_t maximum);
  // The "slider" command: the position becomes travel x fraction, unlimited, and the knob is drawn at it or at
  // the nearer end.
  std::int32_t SetFraction(float fraction);

  std::int32_t Travel() const { return travel_; }
  std::int32_t Position() const { return position_; }
  const host::Rect& KnobRect() const { return knobRect_; }

 private:
  bool Vertical();

  Ref<Bitmap> track_;
  Ref<Bitmap> knob_;
  AreaBuffer knobSaved_;
  host::Rect knobRect_{};
  std::int32_t knobX_ = 0;
  std::int32_t knobY_ = 0;
  std::int32_t travel_ = 0;
  std::int32_t lastX_ = 0;
  std::int32_t lastY_ = 0;
  std::int32_t position_ = 0;
  bool dragging_ = false;
};

}  // namespace vantora
