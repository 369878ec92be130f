// Saved areas: what lies under an element, a sprite or an animation, kept to be put back. AreaBuffer keeps an
// area of the current graphics window's picture (optionally with a mask of the pixels to put back);
// SavedScreenArea keeps an area of a window's screen surface, for what is drawn straight onto the screen. Both
// own what they saved; ScopedAreaRestore puts an area back when it goes out of scope.
#pragma once

#include <cstdint>
#include <optional>

#include "graphics/bitmap.h"
#include "platform/display_types.h"
#include "platform/screen_surface.h"

namespace vantora {

class AreaBuffer {
 public:
  AreaBuffer() = default;
  AreaBuffer(const AreaBuffer&) = delete;
  AreaBuffer& operator=(const AreaBuffer&) = delete;

  // Saves the area of the current window's picture; false (keeping what was saved) when width or height is not
  // positive. The window's transparency and remapping are switched off, so that the copy is exact. A mask of
  // another size than the new area is dropped.
  bool Capture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  bool CaptureRect(const host::Rect& rect);
  // The inclusive float rectangle grown by one pixel on every side and cut to the picture.
  bool CaptureFloatRect(float left, float top, float right, float bottom);
  // Keeps the mask and saves the area of its size at (x, y).
  bool CaptureUnder(std::int32_t x, std::int32_t y, Ref<Bitmap> mask);
  // The saved area; nothing when empty.
  std::optional<host::Rect> GetRect() const;
  // Writes the saved area back into the current window's picture (only where a mask selects, when there is
  // one) and lets the window show it; false when empty. Nothing outside the picture or the mask is read.
  bool Restore(bool freeAfter);
  void Free();

  bool Empty() const { return !saved_; }
  const Bitmap* Saved() const { return saved_.Get(); }
  const Bitmap* Mask() const { return mask_.Get(); }

 private:
  Ref<Bitmap> saved_;
  Ref<Bitmap> mask_;
  std::int32_t x_ = 0;
  std::int32_t y_ = 0;
};

// Saves an area of the current window's picture now and puts it back (freeing it) when it goes out of scope.
class ScopedAreaRestore {
 public:
  ScopedAreaRestore(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    buffer_.Capture(x, y, width, height);
  }
  ~ScopedAreaRestore() { buffer_.Restore(true); }
  ScopedAreaRestore(const ScopedAreaRestore&) = delete;
  ScopedAreaRestore& operator=(const ScopedAreaRestore&) = delete;

 private:
  AreaBuffer buffer_;
};

class SavedScreenArea {
 public:
  // Saves the rectangle of the window's screen surface, replacing what was saved before.
  void Capture(host::WindowId window, const host::Rect& rect);
  // Puts the saved pixels back at their rectangle; nothing when empty.
  void Restore(host::WindowId window) const;
  void Free() { saved_ = {}; }
  void Release() { Free(); }
  void Reset() { Free(); }
  bool Empty() const { return saved_.pixels.empty(); }
  const host::Rect& Area() const { return saved_.area; }

 private:
  host::SavedSurfaceArea saved_;
};

}  // namespace vantora
