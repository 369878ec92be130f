// GameBackgroundView: the "2D Game Background", a world of "xmax" by "ymax" pixels seen through the element's
// area, drawn from picture layers: scaled parallax (a layer moves in proportion to how much wider than the area
// it is), tiles over the whole world, or a picture at a fixed world position. While displayed it is the
// background of the window's sprite manager, which calls it to draw, to show the area and to scroll.
#pragma once

#include <cstdint>
#include <vector>

#include "elements/games/game_view_base.h"
#include "graphics/bitmap.h"
#include "graphics/graphics_window.h"
#include "graphics/sprite.h"
#include "script/objects/ref.h"

namespace vantora {

class GameBackgroundView : public GameViewBase, public SpriteBackground {
 public:
  enum LayerMode : std::int32_t { kParallax = 0, kTiled = 1, kFixed = 2 };

  explicit GameBackgroundView(Element& element);
  ~GameBackgroundView() override;

  // Loads the layers (up to the first that does not open) and links the view to the sprite manager.
  std::int32_t Display() override;
  std::int32_t Paint(const host::Rect* /*area*/) override { return 1; }
  void Undisplay(bool erase) override;

  // False when the file does not open or scripts must stop.
  bool LoadLayer(std::int32_t index);
  // Every layer into the window's picture, quietly; false at the first layer that fails.
  bool DrawLayersChecked();
  // False only for an index out of range.
  bool DrawLayer(std::int32_t index);
  // Scrolls by the mouse's movement, within the world, and redraws.
  void ScrollBy(std::int32_t dx, std::int32_t dy) override;
  // Without limits and without redrawing.
  void SetScrollPosition(std::int32_t x, std::int32_t y) { scroll_ = {x, y}; }
  // Scrolls just enough to bring the world point into the window.
  void ScrollIntoView(std::int32_t x, std::int32_t y);

  // SpriteBackground.
  host::Point ScrollOffset() const override { return scroll_; }
  float AreaWidth() const override;
  float AreaHeight() const override;
  void DrawLayers() override { DrawLayersChecked(); }
  void PresentArea() override;

  std::size_t LayerCount() const { return layers_.size(); }
  // Linked to a sprite manager that is still there.
  bool Linked() const;

  // The "move screen" tool (game_edit_tools.cpp).
  void StartEditTool(std::string_view tool) override;
  bool OnToolMove(std::int32_t x, std::int32_t y) override;

 private:
  void ReleaseLayers();
  void Unlink();

  host::Point scroll_;
  std::vector<Ref<Bitmap>> layers_;
  // The window whose sprite manager holds the link.
  Ref<GraphicsWindow> linkedWindow_;
};

}  // namespace vantora
