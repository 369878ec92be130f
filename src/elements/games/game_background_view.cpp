/*
 * Keeps a stack of layer pictures and draws them, clipped to the element's area, at positions
 * derived from one shared scroll offset. Display loads the layers and makes the view the
 * background of the current window's sprite manager; ScrollBy and ScrollIntoView change scroll_
 * and ask the current window's manager to update. DrawLayersChecked draws the layers and
 * PresentArea paints the area to the window, as two separate steps. Unlink and ReleaseLayers undo
 * the two halves of Display, and in the destructor and Undisplay the link goes first.
 */
#include "elements/games/game_background_view.h"

#include <algorithm>

#include "core/number.h"
#include "core/status_log.h"
#include "elements/element_reads.h"
#include "graphics/image_files.h"
#include "graphics/presentation_windows.h"
#include "graphics/update_modes.h"
#include "presentation/element.h"
#include "presentation/play_state.h"

namespace vantora {

namespace {

// Division in C++ rounds toward zero, while tile columns need rounding down: -5 / 64 gives 0 with
// a remainder and unlike signs, so the answer is -1; -128 / 64 is exact and stays -2. The divisor
// must not be 0.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Half the 32-bit range leaves room to add or subtract two such coordinates later without
// overflow.
std::int32_t ToCoordinate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN / 2, INT32_MAX / 2));
}

}  // namespace

GameBackgroundView::GameBackgroundView(Element& element) : GameViewBase(element) {}

GameBackgroundView::~GameBackgroundView() {
  Unlink();
  ReleaseLayers();
}

float GameBackgroundView::AreaWidth() const { return GetElement().ReadNumberProperty("xlen"); }
float GameBackgroundView::AreaHeight() const { return GetElement().ReadNumberProperty("ylen"); }

bool GameBackgroundView::Linked() const {
  if (!linkedWindow_ || !linkedWindow_->IsOpen()) return false;
  const SpriteManager* sprites = linkedWindow_->Sprites();
  return sprites && sprites->Background() == this;
}

void GameBackgroundView::Unlink() {
  if (linkedWindow_)
    if (SpriteManager* sprites = linkedWindow_->Sprites()) sprites->ClearBackground(this);
  // With the link empty a second call does nothing, so both Undisplay and the destructor can call
  // this.
  linkedWindow_.Reset();
}

void GameBackgroundView::ReleaseLayers() {
  for (Ref<Bitmap>& layer : layers_) ReleaseImage(layer);
  layers_.clear();
}

std::int32_t GameBackgroundView::Display() {
  ReleaseLayers();
  const std::int32_t count = ReadInteger(GetElement(), "layer_count");
  // Stops at the first layer that fails, since a layer's place in layers_ is also its index in the
  // element's lists; skipping one would give later layers the wrong mode and offsets.
  for (std::int32_t i = 0; i < count; ++i)
    if (!LoadLayer(i)) break;
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window || !window->Sprites()) return 1;
  Unlink();
  linkedWindow_ = Ref<GraphicsWindow>(window);
  window->Sprites()->SetBackground(this);
  if (!IsRunning()) window->Sprites()->Update();
  return 1;
}

bool GameBackgroundView::LoadLayer(std::int32_t index) {
  Element& element = GetElement();
  Ref<Bitmap> layer = OpenImageFile(element.GetTextItem("layers", index).View(), 0);
  if (!layer) return false;
  if (ScriptsMustStop()) {
    // Not in layers_ yet, so ReleaseLayers would miss it.
    ReleaseImage(layer);
    return false;
  }
  layer->PreparePaletteMapping(PaletteClient());
  layer->RemapToDisplayPalette();
  // A list the element lacks reads -1 for every item: such a layer is transparent, in white.
  if (element.GetNumberItem("layer_trans", index) != 0.0f) {
    const auto channel = [&](std::string_view name) {
      // Keeps the low byte: -1 becomes 255, which is how missing lists give white, and 300 becomes
      // 44.
      return static_cast<std::uint8_t>(TruncateToInt32(element.GetNumberItem(name, index)));
    };
    layer->SetTransparentColor({channel("layer_trans_red"), channel("layer_trans_green"), channel("layer_trans_blue")});
  }
  layers_.push_back(std::move(layer));
  return true;
}

bool GameBackgroundView::DrawLayersChecked() {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return false;
  const Ref<GraphicsWindow> hold(window);
  // Covers the whole loop, not each layer; layer 0 is drawn first and lies lowest.
  UpdateModeGuard quiet(window, UpdateMode::kNone, false);
  for (std::size_t i = 0; i < layers_.size(); ++i)
    if (!DrawLayer(static_cast<std::int32_t>(i))) return false;
  return true;
}

bool GameBackgroundView::DrawLayer(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= layers_.size()) return false;
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return true;
  const Ref<Bitmap> layer = layers_[static_cast<std::size_t>(index)];
  Element& element = GetElement();
  // Worked in 64 bits, so that sums such as xpos + xlen cannot overflow before ToCoordinate clamps
  // them.
  const std::int64_t x0 = ReadInteger(element, "xpos"), y0 = ReadInteger(element, "ypos");
  const std::int64_t w = ReadInteger(element, "xlen"), h = ReadInteger(element, "ylen");
  const std::int32_t left = ToCoordinate(x0), top = ToCoordinate(y0);
  const std::int32_t right = ToCoordinate(x0 + w), bottom = ToCoordinate(y0 + h);
  const std::int64_t sx = scroll_.x, sy = scroll_.y;
  const std::int64_t lw = layer->Width(), lh = layer->Height();
  layer->PrepareDirectDisplay();
  const auto draw = [&](std::int64_t x, std::int64_t y) {
    window->DrawBitmapInRect(*layer, ToCoordinate(x), ToCoordinate(y), left, top, right, bottom);
  };

  // Without "layer_mode" every item reads -1, which draws nothing.
  switch (TruncateToInt32(element.GetNumberItem("layer_mode", index))) {
    case kParallax: {
      const std::int64_t spanX = TruncateToInt32(element.ReadNumberProperty("xmax") - static_cast<float>(w));
      const std::int64_t spanY = TruncateToInt32(element.ReadNumberProperty("ymax") - static_cast<float>(h));
      // The layer moves through its spare width while the world moves through its own: with an
      // area of 640, xmax 1600 and a layer of 800, scroll 480 gives 160 * 480 / 960 = 80.
      // Multiplying first keeps the precision, and a world no wider than the area gets 0 instead
      // of a division by zero.
      const std::int64_t ox = spanX > 0 ? (lw - w) * sx / spanX : 0;
      const std::int64_t oy = spanY > 0 ? (lh - h) * sy / spanY : 0;
      draw(x0 - ox, y0 - oy);
      break;
    }
    case kTiled: {
      // A tile without area would never cover the world.
      if (lw <= 0 || lh <= 0) break;
      const std::int64_t worldWidth = TruncateToInt32(element.ReadNumberProperty("xmax"));
      const std::int64_t worldHeight = TruncateToInt32(element.ReadNumberProperty("ymax"));
      // Every tile of the world is placed; those wholly outside the area and the picture would draw nothing,
      // so the walk covers only the tiles that meet them.
      const std::int64_t clipLeft = std::max<std::int64_t>(left, 0), clipTop = std::max<std::int64_t>(top, 0);
      const std::int64_t clipRight = std::min<std::int64_t>(right, window->Width());
      const std::int64_t clipBottom = std::min<std::int64_t>(bottom, window->Height());
      const std::int64_t baseX = x0 - sx, baseY = y0 - sy;
      // With xpos 0, scroll 150 and tiles 64 wide, baseX is -150 and 150 / 64 gives column 2,
      // whose tile starts at -22 and covers the left edge. The world has no columns below 0.
      const std::int64_t firstColumn = std::max<std::int64_t>(0, FloorDivide(clipLeft - baseX, lw));
      const std::int64_t firstRow = std::max<std::int64_t>(0, FloorDivide(clipTop - baseY, lh));
      for (std::int64_t tx = firstColumn * lw; tx < worldWidth && baseX + tx < clipRight; tx += lw)
        for (std::int64_t ty = firstRow * lh; ty < worldHeight && baseY + ty < clipBottom; ty += lh)
          draw(baseX + tx, baseY + ty);
      break;
    }
    case kFixed:
      draw(x0 - sx + TruncateToInt32(element.GetNumberItem("layer_xpos", index)),
           y0 - sy + TruncateToInt32(element.GetNumberItem("layer_ypos", index)));
      break;
    default:
      break;
  }
  return true;
}

void GameBackgroundView::PresentArea() {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return;
  Element& element = GetElement();
  // Cut to the picture: an area larger than the window shows only what the picture holds.
  window->PaintArea(ReadInteger(element, "xpos"), ReadInteger(element, "ypos"), ReadInteger(element, "xlen"),
                    ReadInteger(element, "ylen"), true);
}

void GameBackgroundView::ScrollBy(std::int32_t dx, std::int32_t dy) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  Element& element = GetElement();
  const float windowWidth = window ? static_cast<float>(window->Width()) : 0.0f;
  const float windowHeight = window ? static_cast<float>(window->Height()) : 0.0f;
  // The limits use the window's size, not the area's: a world smaller than the window scrolls to below 0.
  const std::int64_t limitX = TruncateToInt32(element.ReadNumberProperty("xmax") - windowWidth);
  const std::int64_t limitY = TruncateToInt32(element.ReadNumberProperty("ymax") - windowHeight);
  // The step is subtracted: offset 100 with dx 30 becomes 70.
  std::int64_t x = std::int64_t{scroll_.x} - dx, y = std::int64_t{scroll_.y} - dy;
  // The limit is tested after 0, so a negative limit wins: xmax 500 in a window of 640 gives -140.
  if (x < 0) x = 0;
  if (x > limitX) x = limitX;
  if (y < 0) y = 0;
  if (y > limitY) y = limitY;
  scroll_ = {ToCoordinate(x), ToCoordinate(y)};
  if (window && window->Sprites()) window->Sprites()->Update();
}

void GameBackgroundView::ScrollIntoView(std::int32_t x, std::int32_t y) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  const std::int32_t windowWidth = window ? window->Width() : 0, windowHeight = window ? window->Height() : 0;
  const host::Point before = scroll_;
  // Moves only as far as needed: in a window of 640 at scroll 0, x 700 gives 60, while x 640
  // leaves it at 0.
  if (scroll_.x > x) scroll_.x = x;
  if (scroll_.y > y) scroll_.y = y;
  if (x > scroll_.x + windowWidth) scroll_.x = x - windowWidth;
  if (y > scroll_.y + windowHeight) scroll_.y = y - windowHeight;
  if (scroll_ != before && window && window->Sprites()) window->Sprites()->Update();
}

void GameBackgroundView::Undisplay(bool erase) {
  OnToolClick();
  Unlink();
  ElementView::Undisplay(erase);
  // Comes last, after the view has left the manager and the base class has finished.
  ReleaseLayers();
}

}  // namespace vantora
