// Small value types of the window layer: window handles, points, rectangles, colours and the regions that list
// the parts of a window waiting to be painted.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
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
// list touches each pixel once and never a pixel outside the set. A few pieces are held without allocating, since a
// window is invalidated and painted for every pixel a script draws in REFRESH mode.
class Region {
 public:
  Region() = default;
  Region(const Region&) = default;
  Region& operator=(const Region&) = default;
  Region(Region&& other) noexcept;
  Region& operator=(Region&& other) noexcept;

  void Add(const Rect& rect) {
    if (size_ == 0 && !rect.Empty()) {  // the usual case in REFRESH mode: each pixel is painted before the next
      inline_[0] = rect;
      size_ = 1;
      return;
    }
    AddToPieces(rect);
  }
  void Subtract(const Rect& rect);
  void Clear();
  void Swap(Region& other) noexcept;
  bool Empty() const { return size_ == 0; }
  Rect Bounds() const;
  bool Contains(Point p) const;
  // The parts of the region inside rect.
  Region Intersect(const Rect& rect) const;
  std::span<const Rect> Rects() const { return {Data(), size_}; }
  const Rect* begin() const { return Data(); }
  const Rect* end() const { return Data() + size_; }

 private:
  // Past this many pieces the region becomes its bounding box: a little more is painted, never less.
  static constexpr std::size_t kMaxPieces = 256;
  static constexpr std::size_t kInlinePieces = 4;

  const Rect* Data() const { return size_ > kInlinePieces ? spill_.data() : inline_.data(); }
  Rect* Data() { return size_ > kInlinePieces ? spill_.data() : inline_.data(); }
  void Push(const Rect& rect);
  void AddToPieces(const Rect& rect);
  void AddOutside(const Rect& piece, std::size_t from, std::size_t held);

  // Up to kInlinePieces the pieces live in inline_; beyond, all of them in spill_, which keeps its capacity.
  std::size_t size_ = 0;
  std::array<Rect, kInlinePieces> inline_{};
  std::vector<Rect> spill_;
};

// What was drawn on a surface and is still to be shown: a few rectangles that may overlap and may take in more
// than was drawn (the surface is shown from, so showing more is harmless). Adding costs the same however much was
// drawn, which keeps drawing pixel by pixel cheap.
class DrawnArea {
 public:
  void Add(const Rect& rect);
  void Clear() { size_ = 0; }
  bool Empty() const { return size_ == 0; }
  std::span<const Rect> Rects() const { return {pieces_.data(), size_}; }
  // True when rect lies inside the piece that took the last rectangle, where drawing mostly lands again.
  bool CoversLast(const Rect& rect) const {
    if (last_ >= size_) return false;
    const Rect& r = pieces_[last_];
    return rect.left >= r.left && rect.top >= r.top && rect.right <= r.right && rect.bottom <= r.bottom;
  }

 private:
  static constexpr std::size_t kMaxPieces = 8;
  std::size_t size_ = 0;
  std::size_t last_ = 0;  // the piece that took the last rectangle
  std::array<Rect, kMaxPieces> pieces_{};
};

// The parts of rect that lie outside cut, as at most four disjoint rectangles.
std::vector<Rect> SubtractRect(const Rect& rect, const Rect& cut);

}  // namespace vantora::host
