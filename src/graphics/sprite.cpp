/*
 * Keeps sprites on the picture of the current graphics window, erasing, redrawing and releasing
 * them as they change. SetBitmap, Place, SetCenter and SetRect only mark a sprite changed; pixels
 * move when the manager's Update runs. UpdateDirty collects the affected list indices in
 * redrawSet_, then restores, captures, draws and paints them in that order, and MarkDrawn records
 * the result for the next update. RedrawAll needs none of this bookkeeping, because the
 * background's layers repaint the whole view. The sprite list and each sprite's manager_ pointer
 * refer to each other, so code that takes a sprite off the list also clears the pointer.
 */
#include "graphics/sprite.h"

#include <algorithm>
#include <utility>

#include "core/number.h"
#include "core/rect.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "graphics/update_modes.h"

namespace vantora {

namespace {

bool Intersects(const host::Rect& a, const host::Rect& b) { return !a.Intersect(b).Empty(); }

// An empty rectangle adds nothing to a union.
host::Rect Union(const host::Rect& a, const host::Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

vantora::Rect CoreRect(const host::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// Far beyond any picture, and small enough that a position plus a bitmap side cannot overflow.
constexpr std::int32_t kCoordinateLimit = 1 << 24;
// Takes 64 bits so that callers can subtract two 32-bit values first and clamp the exact
// difference.
std::int32_t Coordinate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -kCoordinateLimit, kCoordinateLimit));
}

}  // namespace

SpriteManager* CurrentSpriteManager() {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  return window ? window->Sprites() : nullptr;
}

// ---- Sprite --------------------------------------------------------------------------------------------------

Sprite::Sprite() {
  AddTypeName("Sprite");
  if (SpriteManager* manager = CurrentSpriteManager()) manager->AddSprite(*this);
}

Sprite::~Sprite() {
  // The manager_ pointer is null when the manager itself let the sprite go, so the list is not
  // searched again then.
  bitmap_.Reset();
  if (manager_) manager_->RemoveSprite(*this);
  saved_.Free();
}

void Sprite::SetBitmap(Ref<Bitmap> bitmap) {
  state_ = State::kChanged;
  bitmap_ = std::move(bitmap);
}

void Sprite::Place(std::int32_t x, std::int32_t y, std::int32_t depth) {
  state_ = State::kChanged;
  // The size is read from the bitmap held now, so SetBitmap has to come before Place; without a
  // bitmap the rectangle is empty.
  const std::int32_t width = bitmap_ ? bitmap_->Width() : 0, height = bitmap_ ? bitmap_->Height() : 0;
  x = Coordinate(x);
  y = Coordinate(y);
  rect_ = {x, y, x + width, y + height};
  depth_ = depth;
}

void Sprite::SetCenter(std::int32_t x, std::int32_t y) {
  state_ = State::kChanged;
  if (!bitmap_) return;
  // A 5 by 5 bitmap centred on (10, 10) has half sizes of 2, giving the rectangle 8 to 12 on both
  // axes, while DrawnArea reaches 13.
  const std::int32_t halfWidth = bitmap_->Width() / 2, halfHeight = bitmap_->Height() / 2;
  x = Coordinate(x);
  y = Coordinate(y);
  rect_ = {x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

void Sprite::SetRect(const host::Rect& rect) {
  state_ = State::kChanged;
  rect_ = {Coordinate(rect.left), Coordinate(rect.top), Coordinate(rect.right), Coordinate(rect.bottom)};
}

// Ignores the right and bottom of rect_ when there is a bitmap, since Display never scales: a
// rectangle set larger or smaller moves the picture but does not resize it.
host::Rect Sprite::DrawnArea() const {
  if (!bitmap_) return rect_;
  return {rect_.left, rect_.top, rect_.left + bitmap_->Width(), rect_.top + bitmap_->Height()};
}

bool Sprite::Display() {
  if (!bitmap_) return true;
  // This reference keeps the bitmap alive until drawing ends, even if the sprite's own is replaced
  // meanwhile.
  const Ref<Bitmap> bitmap = bitmap_;
  std::int32_t scrollX = 0, scrollY = 0;
  if (manager_) manager_->GetBackgroundOffset(scrollX, scrollY);
  // A sprite at world x 500 with the view scrolled by 450 lands at x 50 in the window.
  bitmap->DisplayDirect(Coordinate(std::int64_t{rect_.left} - scrollX), Coordinate(std::int64_t{rect_.top} - scrollY));
  return true;
}

std::optional<float> PlacementProperty(std::string_view name, const host::Rect& rect, std::int32_t depth) {
  const struct {
    std::string_view name;
    std::int64_t value;
  } properties[] = {
      {"xpos", rect.left},
      {"ypos", rect.top},
      {"xlen", std::int64_t{rect.right} - rect.left},
      {"ylen", std::int64_t{rect.bottom} - rect.top},
      {"depth", depth},
  };
  for (const auto& property : properties)
    if (property.name == name) return static_cast<float>(property.value);
  return std::nullopt;
}

bool Sprite::GetNumberProperty(std::string_view name, float& out) {
  if (const std::optional<float> value = PlacementProperty(name, rect_, depth_)) {
    out = *value;
    return true;
  }
  return Object::GetNumberProperty(name, out);
}

// Records what is on the picture now, so that the next UpdateDirty can find the neighbours of the
// old place and repaint it after a move.
void Sprite::MarkDrawn() {
  oldArea_ = DrawnArea();
  oldDepth_ = depth_;
  hasOld_ = true;
  state_ = State::kDrawn;
}

// ---- SpriteManager -----------------------------------------------------------------------------------------

SpriteManager::~SpriteManager() { ReleaseAll(); }

void SpriteManager::AddSprite(Sprite& sprite) {
  if (sprite.manager_ == this) return;
  if (sprite.manager_) sprite.manager_->RemoveSprite(sprite);
  sprites_.emplace_back(&sprite);
  sprite.manager_ = this;
}

void SpriteManager::RemoveSprite(Sprite& sprite) {
  const auto it =
      std::find_if(sprites_.begin(), sprites_.end(), [&](const Ref<Sprite>& s) { return s.Get() == &sprite; });
  if (it == sprites_.end()) return;
  // Cleared before the reference goes, so that a sprite dying here does not call RemoveSprite from
  // its destructor.
  sprite.manager_ = nullptr;
  // Taken off the list before it is let go: its death may come back here.
  const Ref<Sprite> released = std::move(*it);
  sprites_.erase(it);
}

void SpriteManager::ClearBackground(const SpriteBackground* background) {
  // The comparison lets a background that has already been replaced unlink itself without dropping
  // its successor.
  if (background_ == background) background_ = nullptr;
}

bool SpriteManager::GetBackgroundOffset(std::int32_t& x, std::int32_t& y) const {
  if (!background_) {
    x = y = 0;
    return false;
  }
  const host::Point offset = background_->ScrollOffset();
  x = offset.x;
  y = offset.y;
  return true;
}

bool SpriteManager::GetViewCenter(std::int32_t& x, std::int32_t& y) const {
  if (!background_) {
    // With neither background nor window the centre is (0, 0).
    const GraphicsWindow* window = GetCurrentGraphicsWindow();
    x = window ? window->Width() / 2 : 0;
    y = window ? window->Height() / 2 : 0;
    return false;
  }
  const host::Point offset = background_->ScrollOffset();
  x = TruncateToInt32(offset.x + background_->AreaWidth() * 0.5f);
  y = TruncateToInt32(offset.y + background_->AreaHeight() * 0.5f);
  return true;
}

void SpriteManager::ScrollBackground(std::int32_t dx, std::int32_t dy) {
  if (background_) background_->ScrollBy(dx, dy);
}

void SpriteManager::Update() {
  if (background_)
    RedrawAll();
  else
    UpdateDirty();
}

// The two arrays run in parallel, so both inserts use the one position. With depths 1, 5 and
// indices 4, 0, adding sprite 2 at depth 3 gives 1, 3, 5 and 4, 2, 0.
void SpriteManager::AddToRedrawSet(std::size_t index) {
  const std::int32_t depth = sprites_[index]->depth_;
  const std::size_t position = redrawDepths_.SortedPosition(depth, true);
  redrawDepths_.Insert(position, depth);
  redrawSet_.Insert(position, static_cast<std::int32_t>(index));
}

// Adds every drawn sprite reached from the first through a chain of overlaps: if A touches B and B
// touches C, a change to A redraws C too, because restoring B's background also wipes the part of
// C it shares.
void SpriteManager::AddOverlapping(std::size_t first) {
  // Depth first, as a recursion over the list would go, without a stack frame per sprite.
  struct Step {
    std::size_t sprite;
    std::size_t next;
  };
  std::vector<Step> steps{{first, 0}};
  while (!steps.empty()) {
    // Both values are copied out, and the resume point advanced, before push_back below can move
    // the steps in memory.
    const std::size_t from = steps.back().sprite, candidate = steps.back().next++;
    if (candidate >= sprites_.size()) {
      steps.pop_back();
      continue;
    }
    const Sprite& s = *sprites_[from];
    const Sprite& p = *sprites_[candidate];
    // Changed sprites are left to UpdateDirty's own loop, and new ones have nothing on the picture
    // yet.
    if (p.state_ != Sprite::State::kDrawn) continue;
    const host::Rect area = p.DrawnArea();
    // The old area counts as well as the new one, since a sprite that moved away still has to be
    // erased from under or over its former neighbours.
    if (!(s.hasOld_ && Intersects(area, s.oldArea_)) && !Intersects(area, s.DrawnArea())) continue;
    // Without this test two overlapping sprites would add each other endlessly.
    if (redrawSet_.Find(static_cast<std::int32_t>(candidate)) >= 0) continue;
    AddToRedrawSet(candidate);
    steps.push_back({candidate, 0});
  }
}

void SpriteManager::UpdateDirty() {
  redrawSet_.Clear();
  redrawDepths_.Clear();
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return;
  // Nothing below runs a script, so the list stays as it is until the dead are dropped; the sprites are not held
  // here, since holding them would make the dead look alive.
  const Ref<GraphicsWindow> keepWindow(window);
  {
    UpdateModeGuard quiet(window, UpdateMode::kNone, false);
    for (std::size_t i = 0; i < sprites_.size(); ++i) {
      const Sprite& sprite = *sprites_[i];
      // A dead sprite is taken in even when unchanged, so that its picture is erased before it is
      // dropped.
      if (sprite.state_ != Sprite::State::kChanged && !sprite.IsDead()) continue;
      AddToRedrawSet(i);
      AddOverlapping(i);
    }
    std::vector<Sprite*> set;
    set.reserve(redrawSet_.Count());
    for (const std::int32_t index : redrawSet_.Values()) set.push_back(sprites_[static_cast<std::size_t>(index)].Get());
    // The whole set comes off the picture before the first capture; otherwise a capture could
    // include a neighbour not yet erased.
    for (Sprite* sprite : set) sprite->saved_.Restore(false);
    // Every save before any drawing, so that each saved area holds background only. The area saved is the one
    // the bitmap covers, which an odd-sized centred sprite's rectangle does not.
    for (Sprite* sprite : set) {
      if (sprite->IsDead()) continue;
      // After a failed capture the buffer is freed, leaving nothing from an earlier update for the
      // next Restore.
      if (!sprite->saved_.CaptureRect(sprite->DrawnArea())) sprite->saved_.Free();
    }
    for (Sprite* sprite : set)
      if (!sprite->IsDead()) sprite->Display();
    for (Sprite* sprite : set) {
      // A 10 by 10 sprite moved from (0, 0) to (30, 0) paints 0 to 40 across, covering both the
      // erased and the new place. Dead sprites are painted too, which brings their erasure to the
      // window.
      const host::Rect area = sprite->hasOld_ ? Union(sprite->DrawnArea(), sprite->oldArea_) : sprite->DrawnArea();
      if (window->IsOpen()) window->PaintRect(area, false);
      // Has to follow the union above, because it overwrites oldArea_.
      sprite->MarkDrawn();
    }
  }
  // Comes last, since the plain pointers in the set rely on the list's references.
  DropDeadSprites();
}

void SpriteManager::RedrawAll() {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window || !background_) return;
  const Ref<GraphicsWindow> keepWindow(window);
  {
    UpdateModeGuard quiet(window, UpdateMode::kNone, false);
    background_->DrawLayers();
    // The layers have just covered the old pictures, so the dead can go before drawing without
    // being erased one by one.
    DropDeadSprites();
    // Drawn in list order, so a later-listed sprite covers an earlier one.
    for (const Ref<Sprite>& sprite : sprites_) sprite->Display();
  }
  // Tested again, so that a background unlinked during the drawing is not presented.
  if (background_) background_->PresentArea();
}

void SpriteManager::DropDeadSprites() {
  // Walking down keeps the indices still to visit valid after an erase; the bound is tested again
  // in case letting a sprite go shortened the list.
  for (std::size_t i = sprites_.size(); i-- > 0;) {
    if (i >= sprites_.size() || !sprites_[i]->IsDead()) continue;
    sprites_[i]->manager_ = nullptr;
    const Ref<Sprite> released = std::move(sprites_[i]);
    sprites_.erase(sprites_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Compares rect_ and not DrawnArea, so a collision follows the rectangle that was set, not the
// bitmap's size. An unknown mode matches nothing and runs the cursor down to -1.
Sprite* SpriteManager::FindCollision(const Sprite& subject, std::int32_t mode, std::ptrdiff_t& cursor) const {
  const auto count = static_cast<std::ptrdiff_t>(sprites_.size());
  // A caller may keep its cursor between calls while the list shrinks, so it is brought back into
  // range here.
  if (cursor >= count) cursor = count - 1;
  while (cursor >= 0) {
    // The cursor steps down before the tests, so the next call resumes below the sprite returned:
    // a hit at index 1 leaves it at 0.
    Sprite* sprite = sprites_[static_cast<std::size_t>(cursor--)].Get();
    if (sprite == &subject || sprite->IsDead()) continue;
    const bool collides = mode == kSpriteExternal   ? Intersects(subject.rect_, sprite->rect_)
                          : mode == kSpriteInternal ? RectsNested(CoreRect(subject.rect_), CoreRect(sprite->rect_))
                                                    : false;
    if (collides) return sprite;
  }
  return nullptr;
}

// Takes one sprite at a time and looks at the list afresh, so it holds no iterator while a
// destructor runs. Sprites referenced elsewhere live on without a manager.
void SpriteManager::ReleaseAll() {
  while (!sprites_.empty()) {
    Ref<Sprite> released = std::move(sprites_.back());
    sprites_.pop_back();
    released->manager_ = nullptr;
  }
}

}  // namespace vantora
