/*
 * Draws the picture at its world position less the background scroll, and uses the view's saved
 * area to capture and restore the window.
 */
#include "elements/games/depth_view.h"

#include "graphics/sprite.h"

namespace vantora {

bool DepthView::GetNumberProperty(std::string_view name, float& out) {
  out = PlacementProperty(name, rect_, depth_).value_or(0.0f);
  return true;
}

std::int32_t DepthView::Show() {
  if (!picture_) return 1;
  // Both stay 0 without a sprite manager; with left 300 and scrollX 120 the picture lands at 180.
  std::int32_t scrollX = 0, scrollY = 0;
  if (SpriteManager* sprites = CurrentSpriteManager()) sprites->GetBackgroundOffset(scrollX, scrollY);
  picture_->DisplayDirect(rect_.left - scrollX, rect_.top - scrollY);
  return 1;
}

void DepthView::Invalidate() { SavedArea().CaptureRect(rect_); }

void DepthView::Hide() { SavedArea().Restore(false); }

}  // namespace vantora
