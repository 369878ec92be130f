// BackgroundView: the "Background" element, an image over the whole presentation window, at its natural size
// from the top-left corner, stretched to the window ("stretch") or repeated over it ("tile"), and revealed with
// its "transition". The image is drawn into the window's picture and given back at once: the view keeps
// nothing of it.
#pragma once

#include <cstdint>

#include "presentation/element_view.h"

namespace vantora {

class BackgroundView : public ElementView {
 public:
  explicit BackgroundView(Element& element) : ElementView(element) {}

  // 0 when the image cannot be opened.
  std::int32_t Display() override;
};

}  // namespace vantora
