// Points and vectors of the 3D world and the small geometry that the world, the renderers, the lighting and the
// sprite views share. Values are stored as floats and computed in double precision; angles are radians.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/geometry.h"

namespace vantora {

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;

  friend bool operator==(const Vec3&, const Vec3&) = default;
};

// The transform steps that place points: moves along and rotations about the three axes.
enum class TransformCode : std::int32_t { kMoveX = 0, kMoveY, kMoveZ, kRotateX, kRotateY, kRotateZ };

// True when a <= x < b or b <= x < a: an edge from a to b crosses x, counting its lower end and not its upper.
bool InHalfOpenRange(float a, float x, float b);
float DistanceSquared2D(PointF p, PointF q);
float Distance3D(const Vec3& p, const Vec3& q);
float SignOf(float x);
std::vector<PointF> CopyPointsDropZ(std::span<const Vec3> points);

// Drops every point that repeats its successor (the last point's successor is the first) within 0.1 on each
// axis; answers the new count.
std::size_t RemoveRepeatedVertices(std::vector<Vec3>& points);

// v divided by its length; a zero vector (or one whose length is not finite) stays as it is.
void Normalize(Vec3& v);
Vec3 Normalized(const Vec3& v);
// b - a.
Vec3 Subtract3D(const Vec3& a, const Vec3& b);
float DotProduct(const Vec3& a, const Vec3& b);

// The plane a x + b y + c z + d = 0 through three points, its normal the cross product of the first two edges.
struct Plane {
  float a = 0;
  float b = 0;
  float c = 0;
  float d = 0;
};
// False, with d = 1, when the points are (nearly) collinear.
bool PlaneFromPolygon(Plane& plane, const Vec3& p0, const Vec3& p1, const Vec3& p2);

// One transform step on a point; the inverse undoes it.
void ApplyTransformStep(Vec3& point, std::int32_t code, float value);
void ApplyInverseTransformStep(Vec3& point, std::int32_t code, float value);
// Rotates the pair (values[i], values[j]) by the angle.
void RotatePair(std::span<float> values, float angle, std::size_t i, std::size_t j);

}  // namespace vantora
