// Small value types of the window layer: window handles, points, rectangles, colours and the regions that list
// the parts of a window waiting to be painted.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vantora::host {

// A window as scripts see it: a small integer, 0 for none. Handles are not given out again in one run.
using WindowId = std::int32_t;

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Right and bottom are exclusive: (0, 0, 10, 10) covers 100 pixels.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  static constexpr Rect FromSize(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    return {x, y, x + width, y + height};
  }
  constexpr std::int32_t Width() const { return right - left; }
  constexpr std::int32_t Height() const { return bottom - top; }
  constexpr bool Empty() const { return right <= left || bottom <= top; }
  constexpr bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  constexpr Rect Intersect(const Rect& o) const {
    const Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    return r.Empty() ? Rect{} : r;
  }
  constexpr Rect Offset(std::int32_t dx, std::int32_t dy) const {
    return {left + dx, top + dy, right + dx, bottom + dy};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A set of pixels as disjoint rectangles. Adding a rectangle adds only the parts not yet covered, so painting the
// list touches each pixel once and never a pixel outside the set.
class Region {
 public:
  void Add(const Rect& rect);
  void Subtract(const Rect& rect);
  void Clear() { rects_.clear(); }
  void Swap(Region& other) { rects_.swap(other.rects_); }
  bool Empty() const { return rects_.empty(); }
  Rect Bounds() const;
  bool Contains(Point p) const;
  const std::vector<Rect>& Rects() const { return rects_; }

 private:
  // Past this many pieces the region becomes its bounding box: a little more is painted, never less.
  static constexpr std::size_t kMaxPieces = 256;
  std::vector<Rect> rects_;
};

// The parts of rect that lie outside cut, as at most four disjoint rectangles.
std::vector<Rect> SubtractRect(const Rect& rect, const Rect& cut);

}  // namespace vantora::host
