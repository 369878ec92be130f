/*
 * Copies pixels out of the current graphics window, or off a window's screen surface, and writes
 * them back later. The rectangle forms end in one capture that reuses the saved bitmap when it
 * fits, while CaptureUnder starts afresh and keeps a mask for the way back. AreaBuffer::Restore
 * writes into whichever window is current at that moment, so the same one must be current at both
 * calls. A missing window alone does not make a capture fail.
 */
#include "graphics/area_buffer.h"

#include <algorithm>

#include "core/number.h"

namespace vantora {

namespace {

// The picture saved areas work on, with the switches that would make a copy inexact turned off.
Bitmap* ExactWindowPicture() {
  Bitmap* window = CurrentWindowPicture();
  if (window) {
    window->SetTransparency(false);
    window->SetRemapping(false);
  }
  return window;
}

// The geometry has to be set first, because CaptureWindowArea takes the size of the area from the
// bitmap itself. Using the window's format means the pixels need no conversion either way.
Ref<Bitmap> CaptureNew(Bitmap& window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  Ref<Bitmap> saved(new Bitmap);
  if (!saved->SetGeometry(width, height, window.Format()) || !saved->CaptureWindowArea(x, y, false)) return {};
  return saved;
}

}  // namespace

bool AreaBuffer::Capture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (width <= 0 || height <= 0) return false;
  x_ = x;
  y_ = y;
  if (mask_ && (mask_->Width() != width || mask_->Height() != height)) mask_.Reset();
  Bitmap* window = ExactWindowPicture();
  if (!window) return true;
  // With the same size and format the existing block can be overwritten, so repeated captures, as
  // for a moving sprite, allocate nothing.
  if (saved_ && saved_->Width() == width && saved_->Height() == height && saved_->Format() == window->Format() &&
      saved_->HasPixels()) {
    window->CopyAreaTo(*saved_, x, y);
    return true;
  }
  saved_ = CaptureNew(*window, x, y, width, height);
  return true;
}

bool AreaBuffer::CaptureRect(const host::Rect& rect) {
  // Widened before subtracting, since the distance between two 32-bit edges may not fit 32 bits.
  const std::int64_t width = std::int64_t{rect.right} - rect.left, height = std::int64_t{rect.bottom} - rect.top;
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return false;
  return Capture(rect.left, rect.top, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}

bool AreaBuffer::CaptureFloatRect(float left, float top, float right, float bottom) {
  // Truncated values can sit at the ends of the 32-bit range, so one is added or taken away in 64
  // bits.
  std::int64_t x = std::int64_t{TruncateToInt32(left)} - 1, y = std::int64_t{TruncateToInt32(top)} - 1;
  std::int64_t r = std::int64_t{TruncateToInt32(right)} + 1, b = std::int64_t{TruncateToInt32(bottom)} + 1;
  x = std::max<std::int64_t>(x, 0);
  y = std::max<std::int64_t>(y, 0);
  if (const Bitmap* window = CurrentWindowPicture()) {
    r = std::min<std::int64_t>(r, window->Width());
    b = std::min<std::int64_t>(b, window->Height());
  }
  if (r - x <= 0 || b - y <= 0 || r - x > INT32_MAX || b - y > INT32_MAX) return false;
  return Capture(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(r - x),
                 static_cast<std::int32_t>(b - y));
}

bool AreaBuffer::CaptureUnder(std::int32_t x, std::int32_t y, Ref<Bitmap> mask) {
  // Freed first, so a capture that saves nothing leaves no older area that could be put back at
  // the new position.
  Free();
  x_ = x;
  y_ = y;
  mask_ = std::move(mask);
  Bitmap* window = ExactWindowPicture();
  if (window && mask_ && mask_->Width() > 0 && mask_->Height() > 0)
    saved_ = CaptureNew(*window, x, y, mask_->Width(), mask_->Height());
  return true;
}

std::optional<host::Rect> AreaBuffer::GetRect() const {
  if (!saved_) return std::nullopt;
  return host::Rect::FromSize(x_, y_, saved_->Width(), saved_->Height());
}

bool AreaBuffer::Restore(bool freeAfter) {
  if (!saved_) return false;
  // Held, because showing the area may run code that frees this buffer's owner's pictures.
  const Ref<Bitmap> saved = saved_, mask = mask_;
  if (Bitmap* window = ExactWindowPicture()) {
    // A mask of another size than the saved area writes nothing, yet the call still counts as done
    // and still frees when asked.
    if (mask && mask->Width() == saved->Width() && mask->Height() == saved->Height())
      window->RestoreAreaMasked(*saved, *mask, x_, y_, true);
    else if (!mask)
      window->DrawBitmap(*saved, x_, y_);
  }
  if (freeAfter) Free();
  return true;
}

void AreaBuffer::Free() {
  saved_.Reset();
  mask_.Reset();
}

void SavedScreenArea::Capture(host::WindowId window, const host::Rect& rect) {
  saved_ = host::SaveSurfaceArea(window, rect);
}

void SavedScreenArea::Restore(host::WindowId window) const {
  if (!Empty()) host::RestoreSurfaceArea(window, saved_);
}

}  // namespace vantora
