// Points of float coordinates and the small plane geometry that 2D drawing, sprites and the 3D renderers share:
// the bounds of a polygon and how much of it a clip rectangle shows, and the corners of a rectangle.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "graphics/pixel_format.h"

namespace vantora {

// A point in picture coordinates, as scripts give it.
struct PointF {
  float x = 0;
  float y = 0;

  friend bool operator==(const PointF&, const PointF&) = default;
};

// Bounds of points: left and top are the smallest coordinates, right and bottom the largest (see
// ClassifyPolygonInRect for when they grow by one).
struct FloatBounds {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;

  friend bool operator==(const FloatBounds&, const FloatBounds&) = default;
};

// How much of a polygon a clip rectangle shows.
enum class Visibility : std::int32_t { kNone = 0, kPartly = 1, kWhole = 2 };

// The corners of a rectangle clockwise from its top-left: (left, top), (left + width - 1, top),
// (left + width - 1, top + height - 1), (left, top + height - 1).
std::array<PointF, 4> RectToCorners(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);

// The bounds of the points and how much of them the rectangle shows. The first two points set the bounds;
// each later point that raises a maximum raises it to the coordinate + 1, as drawing has always measured it.
// Nothing is visible when there is no point, when a coordinate is not finite or lies beyond 32000 either way,
// when the bounds miss the rectangle, or, for three or more points, when the bounds have no width or height.
// One point is its own bounds.
Visibility ClassifyPolygonInRect(std::span<const PointF> points, const ClipRect& rect, FloatBounds& bounds);

}  // namespace vantora
