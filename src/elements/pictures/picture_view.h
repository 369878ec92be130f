// PictureView: the "Picture" element, an image at the element's position, at its natural size or stretched to
// the element's rectangle, optionally with a transparent colour. It is shown with "transition" and, when
// removed with erase, taken away with "transition_off" after what lay under it is put back. The image is
// opened when the view is made and lives as long as the view.
#pragma once

#include <cstdint>

#include "graphics/bitmap.h"
#include "presentation/element_view.h"

namespace vantora {

class PictureView : public ElementView {
 public:
  // Opens the image; an element without "xlen" or "ylen" takes the image's width or height.
  explicit PictureView(Element& element);
  ~PictureView() override;

  // 0 when the image could not be opened.
  std::int32_t Display() override;
  void Undisplay(bool erase) override;

  const Bitmap* Image() const { return image_.Get(); }
  bool Stretched() const { return stretch_; }

 private:
  void DrawStretched();

  Ref<Bitmap> image_;
  // The element's size differs from the image's, so the image is drawn through a texture.
  bool stretch_ = false;
};

}  // namespace vantora
