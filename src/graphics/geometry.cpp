// Plane geometry shared by drawing, sprites and 3D.
#include "graphics/geometry.h"

#include <cmath>

namespace vantora {

// The corners are the last pixels inside, hence the -1: left 10 and width 5 give right 14. The sum
// is made in 64 bits before it becomes a float.
std::array<PointF, 4> RectToCorners(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  const auto right = static_cast<float>(std::int64_t{left} + width - 1);
  const auto bottom = static_cast<float>(std::int64_t{top} + height - 1);
  const auto l = static_cast<float>(left);
  const auto t = static_cast<float>(top);
  return {PointF{l, t}, PointF{right, t}, PointF{right, bottom}, PointF{l, bottom}};
}

// The bounds are zero when there is no point or a coordinate is not finite; in the other cases
// they are filled in even if the answer is kNone.
Visibility ClassifyPolygonInRect(std::span<const PointF> points, const ClipRect& rect, FloatBounds& bounds) {
  bounds = {};
  if (points.empty()) return Visibility::kNone;
  for (const PointF& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return Visibility::kNone;

  const PointF first = points[0];
  const PointF second = points.size() > 1 ? points[1] : first;
  bounds = {std::fmin(first.x, second.x), std::fmin(first.y, second.y), std::fmax(first.x, second.x),
            std::fmax(first.y, second.y)};
  // The order of points matters: x values 0, 10, 15 give right = 16, and a following 15.5 no
  // longer raises it.
  for (std::size_t i = 2; i < points.size(); ++i) {
    const PointF p = points[i];
    if (p.x < bounds.left) bounds.left = p.x;
    if (p.y < bounds.top) bounds.top = p.y;
    if (p.x > bounds.right) bounds.right = p.x + 1;
    if (p.y > bounds.bottom) bounds.bottom = p.y + 1;
  }

  constexpr auto kLimit = static_cast<float>(kMaxPixelCoordinate);
  if (bounds.left < -kLimit || bounds.right > kLimit || bounds.top < -kLimit || bounds.bottom > kLimit)
    return Visibility::kNone;
  // The clip rectangle's right and bottom are exclusive, so bounds starting there miss it, while
  // bounds ending exactly on its left or top still count.
  if (bounds.left >= rect.right || rect.left > bounds.right || rect.bottom <= bounds.top || bounds.bottom < rect.top)
    return Visibility::kNone;
  if (points.size() > 2 && (bounds.left == bounds.right || bounds.top == bounds.bottom)) return Visibility::kNone;
  if (bounds.left < rect.left || bounds.right >= rect.right || bounds.top < rect.top || bounds.bottom >= rect.bottom)
    return Visibility::kPartly;
  return Visibility::kWhole;
}

}  // namespace vantora
