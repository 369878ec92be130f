// DepthView: a picture at a rectangle and a depth in the game world, drawn straight into the window less the
// background's scroll offset, with what lay under its rectangle kept to be put back. No element type makes one.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/bitmap.h"
#include "presentation/element_view.h"
#include "script/objects/ref.h"

namespace vantora {

class DepthView : public ElementView {
 public:
  DepthView(Element& element, Ref<Bitmap> picture, const host::Rect& rect, std::int16_t depth)
      : ElementView(element), picture_(std::move(picture)), rect_(rect), depth_(depth) {}

  // "xpos", "ypos", "xlen", "ylen" and "depth"; any other name answers 0.
  bool GetNumberProperty(std::string_view name, float& out) override;
  std::int32_t Show() override;
  void Invalidate() override;
  void Hide() override;

 private:
  Ref<Bitmap> picture_;
  host::Rect rect_;
  std::int16_t depth_ = 0;
};

}  // namespace vantora
