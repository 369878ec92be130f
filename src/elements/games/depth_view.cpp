#include "elements/games/depth_view.h"

#include "graphics/sprite.h"

namespace vantora {

bool DepthView::GetNumberProperty(std::string_view name, float& out) {
  const struct {
    std::string_view name;
    std::int64_t value;
  } properties[] = {
      {"xpos", rect_.left},
      {"ypos", rect_.top},
      {"xlen", std::int64_t{rect_.right} - rect_.left},
      {"ylen", std::int64_t{rect_.bottom} - rect_.top},
      {"depth", depth_},
  };
  out = 0.0f;
  for (const auto& property : properties)
    if (property.name == name) out = static_cast<float>(property.value);
  return true;
}

std::int32_t DepthView::Show() {
  if (!picture_) return 1;
  std::int32_t scrollX = 0, scrollY = 0;
  if (SpriteManager* sprites = CurrentSpriteManager()) sprites->GetBackgroundOffset(scrollX, scrollY);
  picture_->DisplayDirect(rect_.left - scrollX, rect_.top - scrollY);
  return 1;
}

void DepthView::Invalidate() { SavedArea().CaptureRect(rect_); }

void DepthView::Hide() { SavedArea().Restore(false); }

}  // namespace vantora
