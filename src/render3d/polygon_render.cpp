// What a polygon does for the render passes: preparation, scan lines and spans, per-pixel depth and shading,
// and the wire outline.
#include <algorithm>
#include <cmath>

#include "core/number.h"
#include "graphics/bitmap.h"
#include "render3d/polygon.h"
#include "render3d/span_coverage.h"
#include "render3d/texture_mapping.h"
#include "render3d/world.h"

namespace vantora {

namespace {

// Rounds nothing up: 177.5 becomes 177.
Rgb ToRgb(const Rgbf& c) {
  // Channels beyond the byte range (fog past its range, material values out of range) are limited, not wrapped.
  auto byte = [](float v) { return static_cast<std::uint8_t>(TruncateClamped(v, 0, 255)); };
  return {byte(c.red), byte(c.green), byte(c.blue)};
}

// Guards the geometry against NaN and infinity, which would otherwise slip through the comparisons
// that follow.
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Must run for every polygon of a render before any smooth scan, because it adds the polygon's
// normal to its vertices. It leaves the outline, bounds, plane and colour that the scan and
// shading methods read.
bool Polygon::Prepare(World3D& world, std::int32_t mode) {
  std::vector<Vec3> camera;
  world.CopyCameraPositions(vertices_, camera);
  const std::size_t count = camera.size();
  outline_.clear();
  // A vertex that is not finite has no place on the screen, even where its projection would have a limit.
  if (!std::all_of(camera.begin(), camera.end(), Finite)) return false;
  // Walks the edges and wraps from the last vertex to the first. A start point equal to the
  // previous end is not repeated, so an unclipped triangle gives A, B, C, A and is already closed.
  // Where clipping leaves a gap, the new start point is added and a straight edge bridges it.
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t j = (i + 1) % count;
    PointF a, b;
    if (!world.ProjectEdge(a, b, camera[i], camera[j])) continue;
    if (outline_.empty() || !(outline_.back().point == a)) outline_.push_back({a, std::int32_t(i)});
    outline_.push_back({b, std::int32_t(j)});
  }
  if (outline_.size() < 3) return false;
  if (!(outline_.back().point == outline_.front().point)) outline_.push_back(outline_.front());

  std::vector<PointF> points;
  points.reserve(outline_.size());
  for (const ScreenPoint& p : outline_) points.push_back(p.point);
  const World3D::Viewport& view = world.View();
  const ClipRect clip{float(view.left), float(view.top), float(view.right), float(view.bottom)};
  // This call also fills bounds_, which the lines below and the scan depend on.
  if (ClassifyPolygonInRect(points, clip, bounds_) == Visibility::kNone) return false;
  firstLine_ = TruncateToInt32(bounds_.top);
  lastLine_ = TruncateToInt32(bounds_.bottom);
  firstColumn_ = TruncateToInt32(bounds_.left);
  lastColumn_ = TruncateToInt32(bounds_.right);

  lit_ = material_->colour;
  // These modes need only the outline and its bounds, so plane, facing and normals are left alone.
  if (mode == 0 || mode == 1) return true;

  // Takes the first three vertices that span a plane, so repeated or collinear vertices at the
  // start do no harm. An outline without such a triple is not drawn.
  bool planeFound = false;
  for (std::size_t i = 0; i < count && !planeFound; ++i)
    for (std::size_t j = i + 1; j < count && !planeFound; ++j)
      for (std::size_t k = j + 1; k < count && !planeFound; ++k)
        planeFound = PlaneFromPolygon(plane_, camera[i], camera[j], camera[k]);
  if (!planeFound) return false;

  // Averages the original camera-space vertices, not the clipped outline, so the depth order does
  // not depend on the clipping.
  double sx = 0, sy = 0, sz = 0;
  for (const Vec3& p : camera) sx += p.x, sy += p.y, sz += p.z;
  centre_ = {float(sx / count), float(sy / count), float(sz / count)};
  normal_ = Normalized(Vec3{plane_.a, plane_.b, plane_.c});
  if (!Finite(centre_) || !Finite(normal_)) return false;
  // The eye is at the origin, so a positive v means that the normal points away from it. With
  // centre (0,0,10) and normal (0,0,1) v is 1: facing 1 draws the polygon, -1 drops it. An edge-on
  // polygon, with v = 0, passes both tests.
  const float v = DotProduct(normal_, Normalized(centre_));
  if ((facing_ == 1 && v < 0) || (facing_ == -1 && v > 0)) return false;
  // From here the normal faces the eye. plane_ keeps its sign, which cancels out in the depth
  // formula.
  if (v > 0) normal_ = {-normal_.x, -normal_.y, -normal_.z};

  // Comes after the turn toward the eye, so that normals meeting at a shared vertex add up on the
  // same side.
  world.AddNormalToVertices(normal_, vertices_);
  scaleX_ = world.ScaleX();
  scaleY_ = world.ScaleY();
  // Dividing by the view scale here lets DepthAt work directly with screen offsets.
  factorX_ = plane_.a / scaleX_;
  factorY_ = plane_.b / scaleY_;

  if (texture_) {
    SetPolygonPoints(*texture_, camera);
    texture_->ComputeGradients();
  } else if (mode == 2) {
    lit_ = LightPoint(lit_, centre_, normal_, *material_, world);
  }
  return true;
}

// Finds where the outline crosses the line, sorts the crossings by x and pairs them into spans.
// Spans are valid only after a true result: a line outside the polygon returns before the previous
// spans are cleared.
bool Polygon::Scan(const World3D& world, std::int32_t y, bool smooth) {
  if (y < firstLine_ || y > lastLine_) return false;
  spans_.clear();
  crossings_.clear();
  crossingNormals_.clear();
  const auto line = static_cast<float>(y);
  if (bounds_.top <= line && line < bounds_.bottom) {
    for (std::size_t k = 0; k + 1 < outline_.size(); ++k) {
      const PointF p1 = outline_[k].point, p2 = outline_[k + 1].point;
      // Horizontal edges add no crossing, and the half-open range counts a corner between two
      // edges once where the outline passes through it. That keeps the crossings in pairs.
      if (p1.y == p2.y || !InHalfOpenRange(p1.y, line, p2.y)) continue;
      const double x =
          p1.x == p2.x ? double{p1.x} : p1.x + (double{p1.x} - p2.x) / (double{p1.y} - p2.y) * (line - double{p1.y});
      const auto at = std::upper_bound(crossings_.begin(), crossings_.end(), static_cast<float>(x));
      const auto position = at - crossings_.begin();
      crossings_.insert(at, static_cast<float>(x));
      if (smooth) {
        const double w = (double{p2.y} - line) / (double{p2.y} - p1.y);
        const Vec3 n1 = Normalized(world.VertexNormal(vertices_[std::size_t(outline_[k].vertex)]));
        const Vec3 n2 = Normalized(world.VertexNormal(vertices_[std::size_t(outline_[k + 1].vertex)]));
        const Vec3 n{float(n1.x * w + n2.x * (1 - w)), float(n1.y * w + n2.y * (1 - w)),
                     float(n1.z * w + n2.z * (1 - w))};
        // Inserted at the same index as the crossing, because NormalAtX pairs the two lists by
        // position.
        crossingNormals_.insert(crossingNormals_.begin() + position, n);
      }
    }
  }
  if (crossings_.size() < 2) return false;
  const World3D::Viewport& view = world.View();
  // The photo pass's smooth spans reach the viewport's right edge; the others stop one column before it.
  const std::int32_t lastEnd = smooth ? view.right : view.right - 1;
  // Crossings 0 and 1 bound the first span, 2 and 3 the next, so a concave outline leaves its gaps
  // open.
  for (std::size_t i = 0; i + 1 < crossings_.size(); i += 2) {
    // Floor and ceiling widen the span to touch partly covered pixels: 10.3 to 14.2 becomes 10 to
    // 15. The clamp comes before the conversion to an integer, which a huge value would overflow.
    std::int64_t start = TruncateClamped(std::floor(crossings_[i]), -kMaxPixelCoordinate, kMaxPixelCoordinate);
    std::int64_t end = TruncateClamped(std::ceil(crossings_[i + 1]), -kMaxPixelCoordinate, kMaxPixelCoordinate);
    start = std::max<std::int64_t>(start, view.left);
    if (end >= view.right) end = lastEnd;
    if (view.left < end && start < end && start < view.right) {
      spans_.push_back(static_cast<std::int32_t>(start));
      spans_.push_back(static_cast<std::int32_t>(end));
    }
  }
  return !spans_.empty();
}

bool Polygon::ScanLine(const World3D& world, std::int32_t y) { return Scan(world, y, false); }

bool Polygon::ScanLineSmooth(const World3D& world, std::int32_t y) { return Scan(world, y, true); }

// Relies on being called from the nearest polygon to the farthest with one coverage per line,
// since whatever is added first hides what comes later.
void Polygon::FillVisibleSpans(const World3D& world, SpanCoverage& coverage, std::int32_t y, Bitmap& window,
                               std::int32_t clipLeft, std::int32_t clipRight) {
  if (!texture_) window.SetDrawColor(ToRgb(lit_));
  for (std::size_t i = 0; i + 1 < spans_.size(); i += 2) {
    // The span is added before clipping to the picture, because the caller tests coverage against
    // the whole viewport.
    coverage.AddSpan(spans_[i], spans_[i + 1]);
    std::int32_t start = 0, end = 0;
    while (coverage.PopVisible(start, end)) {
      // Both ends belong to the visible part: 10 to 14 is five pixels.
      const std::int32_t count = end - start + 1;
      if (texture_) {
        FillScreenSpan(*texture_, *this, world, window, start, y, count, clipLeft, clipRight);
        continue;
      }
      const std::int32_t first = std::max(start, clipLeft);
      const std::int32_t last = std::min(end, clipRight - 1);
      if (first <= last) window.FillSpan(first, y, last - first + 1);
    }
  }
}

// Answers for the line scanned last. The end of a span is excluded here.
bool Polygon::CoversX(std::int32_t x) const {
  if (x < firstColumn_ || x > lastColumn_) return false;
  for (std::size_t i = 0; i + 1 < spans_.size(); i += 2)
    if (spans_[i] <= x && x < spans_[i + 1]) return true;
  return false;
}

float Polygon::DepthAt(const World3D& world, std::int32_t x, std::int32_t y) {
  // Screen offsets from the centre, turned by the view sign as the outline's projection was.
  const double sign = world.ViewSign();
  const double dx = (static_cast<double>(x) - world.View().centreX) * sign;
  const double dy = (static_cast<double>(world.View().centreY) - y) * sign;
  // Depth follows from putting the pixel's ray into the plane equation. For the plane z = 10 (a =
  // b = 0, c = 1, d = -10) the denominator is 1 and the depth 10 at every pixel. A zero
  // denominator means that the ray runs parallel to the plane.
  const double den = factorX_ * dx + factorY_ * dy + plane_.c;
  if (den == 0) return 0;
  // Kept for ShadePixel, which must follow for the same pixel.
  lastDepth_ = static_cast<float>(-(plane_.d / den));
  return lastDepth_;
}

Vec3 Polygon::NormalAtX(std::int32_t x) const {
  // After a flat scan there are no crossing normals, and the polygon's own normal serves the whole
  // line.
  if (crossings_.empty() || crossingNormals_.size() != crossings_.size()) return normal_;
  const double first = crossings_.front(), last = crossings_.back();
  if (first == last) return crossingNormals_.front();
  // Blends between the outermost crossings: with 10 and 20, x = 12 takes 0.8 of the first normal
  // and 0.2 of the last.
  const double w = (last - x) / (last - first);
  const Vec3 a = crossingNormals_.front(), b = crossingNormals_.back();
  return Normalized(
      Vec3{float(a.x * w + b.x * (1 - w)), float(a.y * w + b.y * (1 - w)), float(a.z * w + b.z * (1 - w))});
}

// Adds this polygon's share to the accumulator and returns the part of the light still passing to
// what lies behind. Call it from near to far, feeding each result into the next call.
float Polygon::ShadePixel(const World3D& world, Rgbf& accumulator, std::int32_t x, std::int32_t y, float transmission) {
  const double sign = world.ViewSign();
  const double dx = (static_cast<double>(x) - world.View().centreX) * sign;
  const double dy = (static_cast<double>(world.View().centreY) - y) * sign;
  const double z = lastDepth_;
  // Reverses the projection: the depth and the screen offsets give back the camera-space point
  // that lighting and texture need.
  const Vec3 p{float(z * dx / world.ScaleX()), float(z * dy / world.ScaleY()), float(z)};
  float tr = material_->translucency;
  Rgbf colour = material_->colour;
  // Where the texture yields no colour the pixel is fully transparent, so the polygon adds nothing
  // there.
  if (texture_ && !SampleColor(*texture_, p, colour)) tr = 1;
  Vec3 n = normal_;
  if (phong_ != 0) {
    n = NormalAtX(x);
    if (material_->roughness > 0) {
      // A fresh perturbation per pixel; the sequence only needs to look random.
      auto next = [state = static_cast<std::uint32_t>(x * 73856093u ^ y * 19349663u)]() mutable {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 16) & 0x7FFF);
      };
      // The generator yields 0 to 32767, so each component is raised by at most the roughness. The
      // seed comes from x and y alone, so a repeated render gives the same grain.
      const double r = material_->roughness / 32767.0;
      n = Normalized(Vec3{float(n.x + next() * r), float(n.y + next() * r), float(n.z + next() * r)});
    }
    if (z == 0) return transmission;
  }
  colour = LightPoint(colour, p, n, *material_, world);
  if (transmission == 1 && tr == 0) {
    accumulator = colour;
  } else {
    // With translucency 0.25 a first polygon adds 75% of its colour and returns 0.25. An opaque
    // one behind it then adds 25% and returns 0.
    const double k = (1.0 - tr) * transmission;
    accumulator.red = float(accumulator.red + colour.red * k);
    accumulator.green = float(accumulator.green + colour.green * k);
    accumulator.blue = float(accumulator.blue + colour.blue * k);
  }
  return tr * transmission;
}

void Polygon::DrawWire(Bitmap& window) const {
  window.SetDrawColor(Rgb{100, 200, 100});
  // The outline repeats its first point, so joining neighbours also draws the closing edge.
  for (std::size_t i = 0; i + 1 < outline_.size(); ++i)
    window.DrawLine(outline_[i].point.x, outline_[i].point.y, outline_[i + 1].point.x, outline_[i + 1].point.y);
}

}  // namespace vantora
