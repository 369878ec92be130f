// Invalidation, painting and platform drawing of a graphics window, and fills of any picture.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/number.h"
#include "graphics/graphics_window.h"
#include "graphics/pixels.h"
#include "platform/screen_surface.h"
#include "platform/window_system.h"

namespace vantora {

namespace {

// Saturates at the ends of the 32-bit range, so 2147483650 becomes 2147483647 rather than wrapping
// to a negative coordinate.
std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A rectangle from a corner and a size of any value, saturated rather than wrapped.
host::Rect RectOf(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
  // The far edges are added in 64 bits and clamped afterwards: x 2147483000 with width 1000 gives
  // a right edge of 2147483647.
  return {Clamp32(x), Clamp32(y), Clamp32(x + width), Clamp32(y + height)};
}

// The system colours of frames.
constexpr host::Rgb kButtonShadow{128, 128, 128};
constexpr host::Rgb kButtonHighlight{255, 255, 255};

}  // namespace

// ---- Update modes ----------------------------------------------------------------------------------------------

UpdateMode UpdateModeStack::Pop() {
  // The last entry is read but not removed, so a surplus pop returns the bottom mode and leaves it
  // in force. A stack that starts with one entry therefore never runs empty.
  const UpdateMode top = modes_.back();
  if (modes_.size() > 1) modes_.pop_back();
  return top;
}

// Returns the mode that was taken off. The test looks at the mode uncovered by the pop: areas that
// were only invalidated under the inner mode are painted here when the outer one is kRefresh and
// the caller asked for it.
UpdateMode GraphicsWindow::PopUpdateMode(bool refresh) {
  const UpdateMode top = updateModes_.Pop();
  if (refresh && updateModes_.Current() == UpdateMode::kRefresh && window_ != 0) host::UpdateHostWindow(window_);
  return top;
}

// A null window is accepted; the guard then does nothing at either end of its scope.
UpdateModeGuard::UpdateModeGuard(GraphicsWindow* window, UpdateMode mode, bool refresh)
    : window_(window), refresh_(refresh) {
  if (window_) window_->PushUpdateMode(mode);
}

UpdateModeGuard::~UpdateModeGuard() {
  if (window_) window_->PopUpdateMode(refresh_);
}

// ---- Invalidation ----------------------------------------------------------------------------------------------

void GraphicsWindow::InvalidateRectangle(const host::Rect& rect) {
  // Under kNone the area is dropped, not remembered: a later change of mode does not bring it
  // back.
  const UpdateMode mode = CurrentUpdateMode();
  if (mode == UpdateMode::kNone || window_ == 0) return;
  const host::Rect widened = WidenToColumns(rect);
  if (widened.Empty()) return;
  host::InvalidateWindow(window_, widened);
  // In kRefresh the paint happens before this call returns; in the other modes the area waits for
  // a later update.
  if (mode == UpdateMode::kRefresh) host::UpdateHostWindow(window_);
}

void GraphicsWindow::InvalidateArea(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height) {
  InvalidateRectangle(RectOf(x, y, width, height));
}

// Right and bottom name the last pixel touched, while a Rect ends one past it, hence the added 1:
// 2.5 to 10.7 becomes 2 to 11, covering columns 2 to 10. The sum is made in 64 bits so that the
// largest coordinate does not overflow.
void GraphicsWindow::InvalidateFloatRect(float left, float top, float right, float bottom) {
  InvalidateRectangle({TruncateToInt32(left), TruncateToInt32(top), Clamp32(std::int64_t{TruncateToInt32(right)} + 1),
                       Clamp32(std::int64_t{TruncateToInt32(bottom)} + 1)});
}

void GraphicsWindow::InvalidateArea(const PixelRect& area) { InvalidateArea(area.x, area.y, area.width, area.height); }

// ---- Painting --------------------------------------------------------------------------------------------------

void GraphicsWindow::PaintArea(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, bool notify) {
  if (x + width < 0 || y + height < 0 || x >= Width() || y >= Height()) return;
  x = std::max<std::int64_t>(x, 0);
  y = std::max<std::int64_t>(y, 0);
  // The size is limited from the corner already moved inside, so this must follow the two lines
  // above. In a picture 640 wide, x 600 with width 100 is cut to 40.
  width = std::min<std::int64_t>(width, Width() - x);
  height = std::min<std::int64_t>(height, Height() - y);
  BlitRectToScreen(RectOf(x, y, width, height), notify);
}

void GraphicsWindow::PaintRect(const host::Rect& rect, bool notify) {
  // Widened before subtracting, because the distance between two 32-bit edges may not fit in 32
  // bits.
  PaintArea(rect.left, rect.top, std::int64_t{rect.right} - rect.left, std::int64_t{rect.bottom} - rect.top, notify);
}

void GraphicsWindow::PaintAreaUnclipped(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                                        bool notify) {
  // The picture's size is not consulted here; only the 32-bit range limits the rectangle.
  BlitRectToScreen(RectOf(x, y, width, height), notify);
}

void GraphicsWindow::PaintRowSpan(std::int32_t destinationRow, std::int32_t sourceRow, std::int32_t x,
                                  std::int32_t width) {
  // The start goes down and the end up to a multiple of 4: x 5 with width 6 gives x0 4 and a span
  // of (1 + 6 + 3) & ~3 = 8, so columns 4 to 11 cover the wanted 5 to 10.
  std::int64_t x0 = x & ~3;
  std::int64_t span = ((std::int64_t{x} - x0) + width + 3) & ~std::int64_t{3};
  if (x0 < 0) x0 = 0;
  span = std::min<std::int64_t>(span, Width() - x0);
  // Tested after the span is cut, so a start at or right of the picture's edge, which leaves a
  // span of 0 or less, ends here too.
  if (destinationRow < 0 || sourceRow < 0 || destinationRow >= Height() || sourceRow >= Height() || span <= 0) return;
  CopyToScreen(RectOf(x0, sourceRow, span, 1), {static_cast<std::int32_t>(x0), destinationRow});
}

void GraphicsWindow::PaintAreaMoved(std::int32_t destX, std::int32_t destY, std::int32_t sourceX, std::int32_t sourceY,
                                    std::int32_t width, std::int32_t height) {
  // Each column is rounded down to a multiple of 4 on its own and the width is rounded up:
  // destination 6, source 9 and width 10 become 4, 8 and 12. Rows are taken as they are.
  std::int64_t dx = destX & ~3, sx = sourceX & ~3, dy = destY, sy = sourceY;
  std::int64_t w = (std::int64_t{width} + 3) & ~std::int64_t{3}, h = height;
  if (dx + w < 0 || dy + h < 0 || dx >= Width() || dy >= Height()) return;
  dx = std::max<std::int64_t>(dx, 0);
  dy = std::max<std::int64_t>(dy, 0);
  w = std::min<std::int64_t>(w, Width() - dx);
  h = std::min<std::int64_t>(h, Height() - dy);
  // The source is cut to the picture too, moving the destination with it: only picture pixels are shown.
  CopyToScreen(RectOf(sx, sy, w, h), {static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy)});
}

// ---- Platform drawing ------------------------------------------------------------------------------------------

host::Rgb GraphicsWindow::ScreenDrawColour() const {
  // A top byte of 1 marks the low byte as an index into screenColours_; otherwise the bytes are
  // red, green and blue from the lowest up. 0x01000005 takes entry 5, and 0x000080FF gives red
  // 255, green 128, blue 0. A displayDepth_ of 0 means the depth is asked of the screen.
  const std::uint32_t ref = DrawColorRef(*this, displayDepth_ != 0 ? displayDepth_ : host::ScreenBitsPerPixel());
  if ((ref >> 24) == 1) return screenColours_[ref & 0xFF];
  return {static_cast<std::uint8_t>(ref), static_cast<std::uint8_t>(ref >> 8), static_cast<std::uint8_t>(ref >> 16)};
}

// Only the end point is passed on; the line's start is the position the window's surface already
// holds.
void GraphicsWindow::GdiLineTo(std::int32_t x, std::int32_t y, std::int32_t penWidth) {
  if (window_ == 0) return;
  host::SetPen(window_, {host::PenStyle::kSolid, penWidth, ScreenDrawColour()});
  host::LineTo(window_, {x, y});
}

void GraphicsWindow::GdiFilledCircle(std::int32_t centreX, std::int32_t centreY, std::int32_t radius) {
  if (window_ == 0) return;
  const host::Rgb colour = ScreenDrawColour();
  // Brush and pen get the same colour, so that the outline does not stand out from the filling.
  host::SetBrush(window_, {false, colour});
  host::SetPen(window_, {host::PenStyle::kSolid, 0, colour});
  host::DrawEllipse(window_, {Clamp32(std::int64_t{centreX} - radius), Clamp32(std::int64_t{centreY} - radius),
                              Clamp32(std::int64_t{centreX} + radius), Clamp32(std::int64_t{centreY} + radius)});
}

// Angles are in radians, clockwise from the top: x grows with the sine and y shrinks with the
// cosine. The later angle b is handed over as the start because the platform's pie runs
// counterclockwise. In a box from 0 to 200, a = 0 and b = pi/2 give the end (100, 0) and the start
// (200, 100), the upper right quarter.
void GraphicsWindow::GdiPie(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, float a,
                            float b) {
  if (window_ == 0) return;
  const std::int64_t cx = (std::int64_t{left} + right) / 2, cy = (std::int64_t{top} + bottom) / 2;
  const double rx = static_cast<double>(std::int64_t{right} - left) * 0.5;
  const double ry = static_cast<double>(std::int64_t{bottom} - top) * 0.5;
  const auto pointAt = [&](float t) {
    return host::Point{Clamp32(cx + TruncateToInt32(std::sin(t) * rx)),
                       Clamp32(cy - TruncateToInt32(std::cos(t) * ry))};
  };
  const host::Point start = pointAt(b), end = pointAt(a);
  // Equal ray points make the platform fill the whole ellipse: right for a full turn, but a tiny wedge would
  // hide the whole chart.
  if (start == end && !(std::fabs(static_cast<double>(a) - b) > std::numbers::pi)) return;
  const host::Rgb colour = ScreenDrawColour();
  host::SetBrush(window_, {false, colour});
  host::SetPen(window_, {host::PenStyle::kSolid, 0, colour});
  host::DrawPie(window_, {left, top, right, bottom}, start, end);
}

void GraphicsWindow::GdiFillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (window_ != 0) host::FillSurfaceRect(window_, RectOf(x, y, width, height), ScreenDrawColour());
}

void GraphicsWindow::GdiRaisedFrame(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (window_ == 0) return;
  const std::int64_t right = std::int64_t{x} + width, bottom = std::int64_t{y} + height;
  // The one-pixel edges lie inside the rectangle. The highlight is drawn after the shadow and so
  // wins the top right and bottom left corners, which both colours cover.
  host::FillSurfaceRect(window_, RectOf(x, bottom - 1, width, 1), kButtonShadow);
  host::FillSurfaceRect(window_, RectOf(right - 1, y, 1, height), kButtonShadow);
  host::FillSurfaceRect(window_, RectOf(x, y, width, 1), kButtonHighlight);
  host::FillSurfaceRect(window_, RectOf(x, y, 1, height), kButtonHighlight);
}

// ---- Fills -----------------------------------------------------------------------------------------------------

void FillRectRgb(Bitmap& bitmap, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Rgb colour) {
  // A size of 0 stands for the picture's full width or height; the clip below then cuts what
  // reaches past the edge.
  if (width == 0) width = bitmap.Width();
  if (height == 0) height = bitmap.Height();
  PixelRect area{x, y, width, height};
  std::int32_t srcX = 0, srcY = 0;
  // Clipping must come before any pixel address is formed, since the fill loop writes without
  // further checks. The source offsets are required by the call but not needed for a plain fill.
  if (!bitmap.HasPixels() || !bitmap.ClipToBitmap(area, srcX, srcY)) return;
  PixelValue value;
  switch (bitmap.Format()) {
    case PixelFormat::kIndex8:
      // A palette picture gets the nearest entry as one solid index, not a mixture of entries.
      value = MakePixelValue(PixelFormat::kIndex8, colour, bitmap.NearestPaletteIndex(colour), 0);
      break;
    case PixelFormat::kRgb555:
      value = MakePixelValue(PixelFormat::kRgb555, colour, 0, PackRgb555(colour));
      break;
    case PixelFormat::kBgr24:
      value = MakePixelValue(PixelFormat::kBgr24, colour, 0, 0);
      break;
    default:
      return;  // 32-bit pictures are not filled
  }
  // Each row's address is asked for separately, so nothing here depends on how rows are laid out
  // in memory.
  for (std::int32_t row = area.y; row < area.y + area.height; ++row)
    FillPixels(bitmap.PixelAddress(area.x, row), bitmap.Format(), value, area.width);
}

}  // namespace vantora
