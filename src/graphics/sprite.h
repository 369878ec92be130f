// Sprites: pictures shown at a rectangle and a depth over the current graphics window's picture, redrawn by the
// window's SpriteManager. Without a game background the manager redraws only what changed: it puts back the
// background under every changed sprite and under every drawn sprite overlapping one, saves the background
// again, and draws them in depth order. With a background linked, every update redraws the background's layers
// and every sprite.
//
// A sprite joins the manager of the window current when it is made; the manager holds a reference to it. Once
// that reference is the last one (and the sprite is not permanent), the sprite is dead: the next update erases
// it and lets it go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/value_arrays.h"
#include "graphics/area_buffer.h"
#include "graphics/bitmap.h"
#include "platform/display_types.h"
#include "script/objects/object.h"

namespace vantora {

class SpriteManager;

// "xpos", "ypos", "xlen", "ylen" and "depth" of a picture placed at rect and depth; nothing for other names.
std::optional<float> PlacementProperty(std::string_view name, const host::Rect& rect, std::int32_t depth);

// How the collision loop compares rectangles: SPRITE_INTERNAL, one lies strictly inside the other;
// SPRITE_EXTERNAL, they overlap.
inline constexpr std::int32_t kSpriteInternal = 3;
inline constexpr std::int32_t kSpriteExternal = 4;

class Sprite : public Object {
 public:
  enum class State : std::int16_t { kNew = 0, kDrawn = 1, kChanged = 2 };

  // Joins the current window's sprite manager, when a window is open.
  Sprite();
  ~Sprite() override;

  // The picture shown; the sprite holds it.
  void SetBitmap(Ref<Bitmap> bitmap);
  // The rectangle becomes (x, y) and the bitmap's size.
  void Place(std::int32_t x, std::int32_t y, std::int32_t depth);
  // The rectangle is centred on (x, y) by the bitmap's integer half sizes: with an odd side it is one pixel
  // smaller than the bitmap, which is drawn from its top-left corner all the same.
  void SetCenter(std::int32_t x, std::int32_t y);
  void SetRect(const host::Rect& rect);
  void SetDepth(std::int32_t depth) { depth_ = depth; }

  // Draws the bitmap unchanged at the rectangle's top-left corner, less the background's scroll offset.
  bool Display() override;
  // "xpos", "ypos", "xlen", "ylen", "depth".
  bool GetNumberProperty(std::string_view name, float& out) override;

  State GetState() const { return state_; }
  void SetState(State state) { state_ = state; }
  std::int32_t Depth() const { return depth_; }
  const host::Rect& Rect() const { return rect_; }
  Bitmap* GetBitmap() const { return bitmap_.Get(); }
  // The area the bitmap covers when drawn (the rectangle without a bitmap).
  host::Rect DrawnArea() const;
  // What the last update drew: its area, depth and whether there was one.
  bool HasOldArea() const { return hasOld_; }
  const host::Rect& OldArea() const { return oldArea_; }
  std::int32_t OldDepth() const { return oldDepth_; }
  AreaBuffer& SavedArea() { return saved_; }
  // Only the manager's reference is left, and the sprite is not permanent.
  bool IsDead() const { return !IsPermanent() && ReferenceCount() <= 1; }
  SpriteManager* Manager() const { return manager_; }

 private:
  friend class SpriteManager;
  void MarkDrawn();

  State state_ = State::kNew;
  std::int32_t depth_ = 0;
  host::Rect rect_;
  bool hasOld_ = false;
  std::int32_t oldDepth_ = 0;
  host::Rect oldArea_;
  Ref<Bitmap> bitmap_;
  AreaBuffer saved_;
  SpriteManager* manager_ = nullptr;
};

// The 2D game background as the sprite manager sees it: the views above this layer implement it and link
// themselves while they are shown.
class SpriteBackground {
 public:
  virtual ~SpriteBackground() = default;
  // The offset of the visible part of the game world.
  virtual host::Point ScrollOffset() const = 0;
  // The element's "xlen" and "ylen".
  virtual float AreaWidth() const = 0;
  virtual float AreaHeight() const = 0;
  // Every layer drawn into the window's picture.
  virtual void DrawLayers() = 0;
  // The element's area copied from the picture to the screen.
  virtual void PresentArea() = 0;
  virtual void ScrollBy(std::int32_t dx, std::int32_t dy) = 0;
};

class SpriteManager {
 public:
  SpriteManager() = default;
  // Lets go of every sprite still listed.
  ~SpriteManager();
  SpriteManager(const SpriteManager&) = delete;
  SpriteManager& operator=(const SpriteManager&) = delete;

  // Lists the sprite (once) and holds a reference to it.
  void AddSprite(Sprite& sprite);
  // Drops the sprite from the list without erasing it; a sprite on its way out calls this.
  void RemoveSprite(Sprite& sprite);
  std::size_t Count() const { return sprites_.size(); }
  Sprite* At(std::size_t index) const { return index < sprites_.size() ? sprites_[index].Get() : nullptr; }

  void SetBackground(SpriteBackground* background) { background_ = background; }
  // Unlinks only the background given, when it is the linked one.
  void ClearBackground(const SpriteBackground* background);
  SpriteBackground* Background() const { return background_; }
  // The background's scroll offset; false and (0, 0) without one.
  bool GetBackgroundOffset(std::int32_t& x, std::int32_t& y) const;
  // The middle of the background's area in the world; false and the window's centre without one.
  bool GetViewCenter(std::int32_t& x, std::int32_t& y) const;
  void ScrollBackground(std::int32_t dx, std::int32_t dy);

  // Redraws: everything with a background linked, else only what changed.
  void Update();
  void UpdateDirty();
  void RedrawAll();

  // The next sprite, searching down from cursor (which moves on), that collides with the subject by mode;
  // null once the cursor runs out. A cursor at or past the count starts at the last sprite.
  Sprite* FindCollision(const Sprite& subject, std::int32_t mode, std::ptrdiff_t& cursor) const;

  // Takes every sprite off the list and lets it go.
  void ReleaseAll();

 private:
  void AddToRedrawSet(std::size_t index);
  void AddOverlapping(std::size_t index);
  void DropDeadSprites();

  std::vector<Ref<Sprite>> sprites_;
  // The sprites to redraw, as list indices in depth order, and their depths, ascending.
  LongArray redrawSet_;
  LongArray redrawDepths_;
  SpriteBackground* background_ = nullptr;
};

// The current graphics window's manager; null when no window is open.
SpriteManager* CurrentSpriteManager();

}  // namespace vantora
