// Points and rectangles on the screen, the window and the page, and the tests and fits on them used by hit
// testing, collision, layout and printing. A rectangle holds left and top inclusive, right and bottom exclusive.
// Values are full size in memory; where files or scripts see a rectangle, each value is a signed 16-bit word
// (AsStoredWords).
#pragma once

#include <cstdint>

namespace vantora {

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  // Differences wrap as 32-bit values rather than overflow.
  std::int32_t Width() const { return Difference(right, left); }
  std::int32_t Height() const { return Difference(bottom, top); }
  Point TopLeft() const { return {left, top}; }

  friend bool operator==(const Rect&, const Rect&) = default;

 private:
  static std::int32_t Difference(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
  }
};

// Each value cut to its low 16 bits as a signed word, as stored records and scripts hold rectangles.
Rect AsStoredWords(const Rect& rect);

// True when left <= x < right and top <= y < bottom.
bool PointInRect(std::int32_t x, std::int32_t y, const Rect& rect);
inline bool PointInRect(Point point, const Rect& rect) { return PointInRect(point.x, point.y, rect); }

// True when either rectangle lies strictly inside the other, each of its four edges inside the other's.
bool RectsNested(const Rect& a, const Rect& b);

// True when the closed rectangles overlap or share an edge or a corner.
bool RectsTouch(const Rect& a, const Rect& b);

// Shrinks the dimension of rect that is too large for the model's aspect; the top-left corner stays. A model
// without width or height leaves rect as it is.
void FitRectToAspect(const Rect& model, Rect& rect);

// Moves rect so that its top-left corner is (x, y), keeping its size.
void MoveRectTo(std::int32_t x, std::int32_t y, Rect& rect);

// Replaces rect by a width x height rectangle centred in it, one pixel up and left of the exact centre:
// button captions are placed by it.
void CentreSizeInRect(std::int32_t width, std::int32_t height, Rect& rect);

// Orders the edges so that left <= right and top <= bottom.
void NormalizeRect(Rect& rect);

}  // namespace vantora
