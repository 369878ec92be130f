// Pixels, lines, polygons and textured quadrilaterals on a Bitmap, and the script commands that draw them.
#include "graphics/drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/number.h"
#include "core/status_log.h"
#include "graphics/bitmap.h"
#include "graphics/geometry.h"
#include "graphics/texture.h"
#include "script/runtime/conversions.h"
#include "script/runtime/script.h"
#include "script/runtime/symbol_table.h"

namespace vantora {

namespace {

// Float bounds are inclusive: the area is from the truncated left and top to the truncated right and bottom,
// both included. The bounds of visible points lie within the coordinate limit, so nothing here overflows.
PixelRect AreaOfBounds(const FloatBounds& bounds) {
  const std::int32_t left = TruncateToInt32(bounds.left), top = TruncateToInt32(bounds.top);
  return {left, top, TruncateToInt32(bounds.right) + 1 - left, TruncateToInt32(bounds.bottom) + 1 - top};
}

// Calls span(x, y, count) for every row of the polygon that lies on the picture, between the outermost
// crossings of its edges with the row, both included. Rows run from the top of the bounds to one past their
// bottom, and never beyond the clip rectangle or the last row. False when stopped by an abort.
template <typename SpanFn>
bool ScanPolygon(const Bitmap& picture, std::span<const PointF> points, const FloatBounds& bounds, bool stoppable,
                 SpanFn&& span) {
  const std::size_t n = points.size();
  const float lastRow = std::min(picture.Clip().bottom, picture.HeightValue());
  const std::int32_t width = picture.Width();
  for (float y = std::max(std::floor(bounds.top), 0.0f); y < bounds.bottom + 1.0f && y < lastRow; y += 1.0f) {
    if (stoppable && ScriptsMustStop()) return false;
    bool crossed = false;
    std::int32_t left = 0, right = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const PointF a = points[j], b = points[(j + 1) % n];
      if (a.y == b.y || !IsBetweenReal(a.y, y, b.y)) continue;
      const float x = a.x == b.x ? a.x : a.x + (a.x - b.x) / (a.y - b.y) * (y - a.y);
      const std::int32_t crossing = TruncateToInt32(x);
      left = crossed ? std::min(left, crossing) : crossing;
      right = crossed ? std::max(right, crossing) : crossing;
      crossed = true;
    }
    if (!crossed) continue;
    left = std::max(left, 0);
    if (right < 0 || left >= width) continue;
    right = std::min(right, width - 1);
    span(left, static_cast<std::int32_t>(y), right - left + 1);
  }
  return true;
}

Rgb ColorFromNumbers(float red, float green, float blue) {
  auto byte = [](float value) { return static_cast<std::uint8_t>(TruncateToLow32(value)); };
  return {byte(red), byte(green), byte(blue)};
}

}  // namespace

// ---- Bitmap drawing ----

void Bitmap::PlotPixel(float x, float y) {
  const PointF point{x, y};
  FloatBounds bounds;
  if (ClassifyPolygonInRect({&point, 1}, clip_, bounds) == Visibility::kNone) return;
  const std::int32_t px = TruncateToInt32(x), py = TruncateToInt32(y);
  if (px < 0 || py < 0 || px >= width_ || py >= height_) return;
  SetPixelCursor(px, py);
  WritePixelAtCursor();
  InvalidateArea(AreaOfBounds(bounds));
}

void Bitmap::DrawLine(float x1, float y1, float x2, float y2) {
  const PointF ends[] = {{x1, y1}, {x2, y2}};
  FloatBounds bounds;
  const Visibility visibility = ClassifyPolygonInRect(ends, clip_, bounds);
  if (visibility == Visibility::kNone) return;

  // Visible ends lie within the coordinate limit, so products of two coordinates fit in 64 bits.
  std::int64_t ax = TruncateToInt32(x1), ay = TruncateToInt32(y1);
  std::int64_t bx = TruncateToInt32(x2), by = TruncateToInt32(y2);
  const std::int64_t dx = ax - bx, dy = ay - by;
  bool onPicture = true;
  if (visibility == Visibility::kPartly) {
    // Each end outside is moved onto the picture along the line, edge by edge, both ends per edge.
    const std::int64_t w = width_, h = height_;
    auto clipLeft = [&](std::int64_t& x, std::int64_t& y) {
      if (x < 0 && dx != 0) y -= dy * x / dx, x = 0;
    };
    auto clipTop = [&](std::int64_t& x, std::int64_t& y) {
      if (y < 0 && dy != 0) x -= dx * y / dy, y = 0;
    };
    auto clipRight = [&](std::int64_t& x, std::int64_t& y) {
      if (x >= w && dx != 0) y -= dy * (x - w + 1) / dx, x = w - 1;
    };
    auto clipBottom = [&](std::int64_t& x, std::int64_t& y) {
      if (y >= h && dy != 0) x -= dx * (y - h + 1) / dy, y = h - 1;
    };
    clipLeft(ax, ay), clipLeft(bx, by);
    clipTop(ax, ay), clipTop(bx, by);
    clipRight(ax, ay), clipRight(bx, by);
    clipBottom(ax, ay), clipBottom(bx, by);
    auto inside = [&](std::int64_t x, std::int64_t y) { return x >= 0 && y >= 0 && x < w && y < h; };
    onPicture = inside(ax, ay) && inside(bx, by);
  }

  if (onPicture) {
    // The slope comes from the ends as written; the walk starts at the end with the smaller coordinate on the
    // longer axis and stops one step short of the other end.
    const bool alongX = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t major = alongX ? std::llabs(dx) : std::llabs(dy);
    const std::int64_t minor = alongX ? std::llabs(dy) : std::llabs(dx);
    const std::int64_t minorStep = (dx < 0) == (dy < 0) ? 1 : -1;
    if (alongX ? ax > bx : ay > by) std::swap(ax, bx), std::swap(ay, by);
    const std::int64_t steps = alongX ? bx - ax : by - ay;
    std::int64_t x = ax, y = ay, decision = 2 * minor - major;
    for (std::int64_t i = 0; i < steps; ++i) {
      if (x < 0 || y < 0 || x >= width_ || y >= height_) break;
      SetPixelCursor(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
      WritePixelAtCursor();
      if (decision < 0) {
        decision += 2 * minor;
      } else {
        decision += 2 * (minor - major);
        (alongX ? y : x) += minorStep;
      }
      ++(alongX ? x : y);
    }
  }
  InvalidateArea(AreaOfBounds(bounds));
}

void Bitmap::FillPolygon(std::span<const PointF> points) {
  FloatBounds bounds;
  if (ClassifyPolygonInRect(points, clip_, bounds) == Visibility::kNone) return;
  ScanPolygon(*this, points, bounds, false,
              [this](std::int32_t x, std::int32_t y, std::int32_t count) { FillSpan(x, y, count); });
  InvalidateArea(AreaOfBounds(bounds));
}

void Bitmap::DrawTexturedQuad(const std::array<PointF, 4>& points, Texture& texture) {
  FloatBounds bounds;
  if (ClassifyPolygonInRect(points, clip_, bounds) == Visibility::kNone) return;
  auto fillTriangle = [&](const std::array<PointF, 3>& triangle) {
    FloatBounds triangleBounds;
    if (ClassifyPolygonInRect(triangle, clip_, triangleBounds) == Visibility::kNone) return true;
    return ScanPolygon(*this, triangle, triangleBounds, true, [&](std::int32_t x, std::int32_t y, std::int32_t count) {
      texture.FillQuadSpan(*this, x, y, count);
    });
  };
  texture.SetScreenQuad(points);
  texture.ComputeGradients();
  if (fillTriangle({points[0], points[1], points[3]})) {
    texture.CompleteParallelogram();
    texture.ComputeGradients();
    fillTriangle({points[1], points[2], points[3]});
  }
  InvalidateArea(AreaOfBounds(bounds));
}

// ---- Commands ----

void CmdPixel(Script& script) {
  Bitmap* picture = CurrentWindowPicture();
  if (!picture) return;
  const std::vector<float>& n = script.Frame().numbers;
  if (n.size() < 5) return;
  picture->SetDrawColor(ColorFromNumbers(n[2], n[3], n[4]));
  picture->PlotPixel(n[0], n[1]);
}

void CmdPixelTo(Script& script) {
  Bitmap* picture = CurrentWindowPicture();
  if (!picture) return;
  const std::vector<float>& n = script.Frame().numbers;
  if (n.size() < 7) return;
  picture->SetDrawColor(ColorFromNumbers(n[4], n[5], n[6]));
  picture->DrawLine(n[0], n[1], n[2], n[3]);
}

void CmdPolygonColor(Script& script) {
  Bitmap* picture = CurrentWindowPicture();
  if (!picture) return;
  const std::vector<float>& n = script.Frame().numbers;
  if (n.size() < 5) return;
  const std::size_t colorAt = n.size() - 3;
  picture->SetDrawColor(ColorFromNumbers(n[colorAt], n[colorAt + 1], n[colorAt + 2]));
  const std::size_t count = colorAt / 2;
  if (count > kMaxPolygonPoints) {
    ReportError("Polygon maximum 8 sides");
    return;
  }
  std::array<PointF, kMaxPolygonPoints> points;
  for (std::size_t i = 0; i < count; ++i) points[i] = {n[2 * i], n[2 * i + 1]};
  picture->FillPolygon(std::span(points.data(), count));
}

void CmdPolygonBitmap(Script& script) {
  Bitmap* picture = CurrentWindowPicture();
  if (!picture) return;
  const ArgumentFrame& frame = script.Frame();
  if (frame.numbers.size() < 8 || frame.variables.empty()) return;
  Bitmap* bitmap = script.Table().GetObjectOf<Bitmap>(frame.variables[0], "Bitmap");
  if (!bitmap) return;
  const std::vector<float>& n = frame.numbers;
  const Ref<Texture> texture(new Texture(*bitmap));
  texture->PrepareMask();
  picture->DrawTexturedQuad({PointF{n[0], n[1]}, {n[2], n[3]}, {n[4], n[5]}, {n[6], n[7]}}, *texture);
}

}  // namespace vantora
