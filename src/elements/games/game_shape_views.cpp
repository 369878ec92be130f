/*
 * Gives the line and rectangle views what they share: it reserves the tool colours, keeps a copy
 * of the world's scroll offset for the tools, and has the window repainted when a shape goes.
 */
#include "elements/games/game_shape_views.h"

#include "elements/element_reads.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "graphics/sprite.h"
#include "platform/window_system.h"

namespace vantora {

GameShapeView::GameShapeView(Element& element) : GameViewBase(element) {
  RefreshScrollOffset();
  if (GraphicsWindow* window = GetCurrentGraphicsWindow()) {
    const Rgb colors[] = {{0, 0, 0}, {60, 60, 60}, {230, 230, 230}, {255, 255, 255}};
    for (std::size_t i = 0; i < toolColors_.size(); ++i)
      toolColors_[i] = ReserveColor(*window, PaletteClient(), colors[i]);
  }
}

void GameShapeView::RefreshScrollOffset() {
  // Without a sprite manager the offset stays zero, and world and window points are then the same.
  std::int32_t x = 0, y = 0;
  if (SpriteManager* sprites = CurrentSpriteManager()) sprites->GetBackgroundOffset(x, y);
  scroll_ = {x, y};
}

host::Rgb GameShapeView::ToolColor() const {
  return ReadFlag(GetElement(), "color") ? host::Rgb{255, 255, 255} : host::Rgb{0, 0, 0};
}

void GameShapeView::Undisplay(bool erase) {
  OnToolClick();
  if (const host::WindowId window = CurrentGraphicsWindowHandle()) host::InvalidateWindow(window);
  ElementView::Undisplay(erase);
}

}  // namespace vantora
