// The 3D world's point and vector helpers.
#include "render3d/vector3.h"

#include <cmath>

namespace vantora {

// Counting one end of an edge makes a vertex count once where an outline passes through it: of the
// edges 0 to 5 and 5 to 9, just the second contains 5. An edge with a == b contains nothing.
bool InHalfOpenRange(float a, float x, float b) { return (a <= x && x < b) || (b <= x && x < a); }

float DistanceSquared2D(PointF p, PointF q) {
  const double dy = double{p.y} - q.y, dx = double{p.x} - q.x;
  return static_cast<float>(dy * dy + dx * dx);
}

float Distance3D(const Vec3& p, const Vec3& q) {
  const double dx = double{p.x} - q.x, dy = double{p.y} - q.y, dz = double{p.z} - q.z;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

float SignOf(float x) { return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f); }

std::vector<PointF> CopyPointsDropZ(std::span<const Vec3> points) {
  std::vector<PointF> out;
  out.reserve(points.size());
  for (const Vec3& p : points) out.push_back({p.x, p.y});
  return out;
}

namespace {

bool Repeats(const Vec3& p, const Vec3& q) {
  auto near = [](double d) { return d > -0.1 && d < 0.1; };
  return near(double{p.x} - q.x) && near(double{p.y} - q.y) && near(double{p.z} - q.z);
}

}  // namespace

std::size_t RemoveRepeatedVertices(std::vector<Vec3>& points) {
  std::size_t i = 0;
  while (i < points.size()) {
    const std::size_t next = i + 1 < points.size() ? i + 1 : 0;
    // After a removal i stays put, so the kept point is compared with its new successor: points
    // that differ only in x, at 0, 0.05 and 0.12, become 0 and 0.12. next == i means a single
    // point, which is kept.
    if (next == i || !Repeats(points[i], points[next])) {
      ++i;
      continue;
    }
    // The successor of the last point is the first: then the last one goes, and the first stays in place.
    if (next == 0)
      points.pop_back();
    else
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(next));
  }
  return points.size();
}

void Normalize(Vec3& v) {
  // Squares of finite floats neither overflow nor vanish in double, so very long and very short
  // vectors still get a usable length.
  const double length = std::sqrt(double{v.x} * v.x + double{v.y} * v.y + double{v.z} * v.z);
  // A zero vector has no direction; it stays zero rather than becoming not-a-number.
  if (!(length > 0) || !std::isfinite(length)) return;
  v = {static_cast<float>(v.x / length), static_cast<float>(v.y / length), static_cast<float>(v.z / length)};
}

Vec3 Normalized(const Vec3& v) {
  Vec3 out = v;
  Normalize(out);
  return out;
}

Vec3 Subtract3D(const Vec3& a, const Vec3& b) {
  return {static_cast<float>(double{b.x} - a.x), static_cast<float>(double{b.y} - a.y),
          static_cast<float>(double{b.z} - a.z)};
}

float DotProduct(const Vec3& a, const Vec3& b) {
  return static_cast<float>(double{a.x} * b.x + double{a.y} * b.y + double{a.z} * b.z);
}

bool PlaneFromPolygon(Plane& plane, const Vec3& p0, const Vec3& p1, const Vec3& p2) {
  const double ux = double{p1.x} - p0.x, uy = double{p1.y} - p0.y, uz = double{p1.z} - p0.z;
  const double vx = double{p2.x} - p0.x, vy = double{p2.y} - p0.y, vz = double{p2.z} - p0.z;
  const double a = uy * vz - uz * vy, b = uz * vx - ux * vz, c = ux * vy - uy * vx;
  plane.a = static_cast<float>(a);
  plane.b = static_cast<float>(b);
  plane.c = static_cast<float>(c);
  // The limit applies to the cross product, which grows with the edges: a right-angled triangle
  // with both legs 0.03 long yields at most 0.0009 and is refused too. By then a, b and c are
  // already stored, and they are not scaled to unit length.
  if (!(std::fabs(a) >= 0.001 || std::fabs(b) >= 0.001 || std::fabs(c) >= 0.001)) {
    plane.d = 1;
    return false;
  }
  plane.d = static_cast<float>(-(a * p0.x + b * p0.y + c * p0.z));
  return true;
}

namespace {

// Turns the pair (c, d) by the angle: c' = c cos - d sin, d' = d cos + c sin.
void Turn(float& c, float& d, double angle) {
  if (angle == 0 || (c == 0 && d == 0)) return;
  const double s = std::sin(angle), k = std::cos(angle);
  // Both results need both old values, and c is overwritten first.
  const double c0 = c, d0 = d;
  c = static_cast<float>(k * c0 - s * d0);
  d = static_cast<float>(k * d0 + s * c0);
}

void Step(Vec3& point, std::int32_t code, double value) {
  switch (static_cast<TransformCode>(code)) {
    case TransformCode::kMoveX:
      point.x = static_cast<float>(point.x + value);
      break;
    case TransformCode::kMoveY:
      point.y = static_cast<float>(point.y + value);
      break;
    case TransformCode::kMoveZ:
      point.z = static_cast<float>(point.z + value);
      break;
    case TransformCode::kRotateX:
      Turn(point.y, point.z, value);
      break;
    case TransformCode::kRotateY:
      // The pairs run y z, z x, x y, so a positive angle turns in the same sense about each axis:
      // a quarter turn about y takes (0, 0, 1) to (1, 0, 0), as one about z takes (1, 0, 0) to (0,
      // 1, 0).
      Turn(point.z, point.x, value);
      break;
    case TransformCode::kRotateZ:
      Turn(point.x, point.y, value);
      break;
    default:
      break;
  }
}

}  // namespace

void ApplyTransformStep(Vec3& point, std::int32_t code, float value) { Step(point, code, value); }

// Negating the value undoes one step; to undo a series, apply the inverses from the last step back
// to the first, since moves and rotations do not commute.
void ApplyInverseTransformStep(Vec3& point, std::int32_t code, float value) { Step(point, code, -double{value}); }

void RotatePair(std::span<float> values, float angle, std::size_t i, std::size_t j) {
  // An index past the end leaves the values untouched.
  if (i >= values.size() || j >= values.size()) return;
  Turn(values[i], values[j], angle);
}

}  // namespace vantora
