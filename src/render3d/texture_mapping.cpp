// Textures on 3D polygons and the mapping of whole meshes.
#include "render3d/texture_mapping.h"

#include <array>
#include <cmath>

#include "core/number.h"
#include "graphics/bitmap.h"
#include "render3d/polygon.h"
#include "render3d/world.h"
#include "script/objects/object_lists.h"

namespace vantora {

void SetPolygonPoints(Texture& texture, std::span<const Vec3> camera) {
  std::array<PointF, 4> points{};
  // With fewer than three vertices the remaining points stay at (0, 0). For a triangle (0, 0), (4,
  // 0), (4, 3) the fourth point is (0 + 4 - 4, 0 + 3 - 0) = (0, 3).
  const std::size_t n = std::min<std::size_t>(camera.size(), 4);
  for (std::size_t i = 0; i < n; ++i) points[i] = {camera[i].x, camera[i].y};
  if (n == 3)
    points[3] = {static_cast<float>(double{points[0].x} + points[2].x - points[1].x),
                 static_cast<float>(double{points[0].y} + points[2].y - points[1].y)};
  texture.SetScreenQuad(points);
}

namespace {

double MapAt(const Texture::Map& map, double x, double y) { return map.perX * x + map.perY * y + map.origin; }

}  // namespace

bool SampleColor(const Texture& texture, const Vec3& point, Rgbf& colour) {
  if (!texture.MapValid()) return false;
  const double u = MapAt(texture.UMap(), point.x, point.y);
  const double v = MapAt(texture.VMap(), point.x, point.y);
  const Bitmap& picture = texture.Picture();
  // v counts from the picture's bottom edge.
  const std::int32_t column = TruncateToInt32(u);
  // In a picture 100 high, v = 0.5 gives row 99 and v = 100 gives row 0.
  const std::int32_t row = TruncateToInt32(picture.Height() - v);
  if (const Bitmap* mask = texture.Mask(); mask && mask->GetMaskByte(column, row) == 0) return false;
  if (const std::optional<Rgb> texel = picture.GetPixelRgb(column, row))
    colour = {float(texel->red), float(texel->green), float(texel->blue)};
  return true;
}

void FillScreenSpan(const Texture& texture, const Polygon& polygon, const World3D& world, Bitmap& window,
                    std::int32_t x, std::int32_t y, std::int32_t count, std::int32_t clipLeft, std::int32_t clipRight) {
  if (!texture.MapValid() || count < 1 || y < 0 || y >= window.Height()) return;
  const Plane& plane = polygon.GetPlane();
  const double sign = world.ViewSign();
  const double dy = (static_cast<double>(world.View().centreY) - y) * sign;
  // The exact texel coordinates at a column, through the plane.
  auto exact = [&](double column, double& u, double& v) {
    const double dx = (column - world.View().centreX) * sign;
    const double den = polygon.DepthFactorX() * dx + polygon.DepthFactorY() * dy + plane.c;
    // A zero denominator is a line of sight parallel to the plane, which has no depth to compute;
    // the whole span is then left undrawn.
    if (den == 0) return false;
    const double z = -plane.d / den;
    const double px = z * dx / world.ScaleX(), py = z * dy / world.ScaleY();
    u = MapAt(texture.UMap(), px, py);
    v = MapAt(texture.VMap(), px, py);
    return std::isfinite(u) && std::isfinite(v);
  };
  double u1 = 0, v1 = 0, u2 = 0, v2 = 0, u3 = 0, v3 = 0;
  // Only three columns go through the exact division: the first, the next one and the one just
  // past the end. Adding in double keeps x + count from overflowing an int32.
  if (!exact(x, u1, v1) || !exact(static_cast<double>(x) + 1, u2, v2) || !exact(static_cast<double>(x) + count, u3, v3))
    return;
  double du = u2 - u1, dv = v2 - v1;
  // The other columns follow by second differences: ddu is twice the gap between the mean step and
  // the first step, divided by count. If u is 0 at the start, 1 a column later and 20 after ten
  // columns, the mean step is 2 and ddu is (2 - 1) / 10 * 2 = 0.2, so the steps run 1, 1.2, 1.4
  // and so on.
  const double ddu = ((u3 - u1) / count - du) / count * 2;
  const double ddv = ((v3 - v1) / count - dv) / count * 2;

  const Bitmap& picture = texture.Picture();
  const double height = picture.Height();
  const std::int32_t first = std::max({clipLeft, 0, x});
  const std::int32_t end = static_cast<std::int32_t>(
      std::min<std::int64_t>({std::int64_t{clipRight}, window.Width(), std::int64_t{x} + count}));
  double u = u1, v = v1;
  // The loop starts at x even when the clip begins further right, because u and v reach a column
  // by repeated steps from the first one; starting at the clip would shift the picture.
  for (std::int32_t column = x; column < end; ++column) {
    if (column >= first) {
      if (const std::optional<Rgb> texel = picture.GetPixelRgb(TruncateToInt32(u), TruncateToInt32(height - v)))
        window.SetDrawColor(*texel);
      window.SetPixelCursor(column, y);
      window.WritePixelAtCursor();
    }
    u += du, v += dv, du += ddu, dv += ddv;
  }
}

// ---- Mesh mapping ----------------------------------------------------------------------------------------------

namespace {

float Axis(const Vec3& p, std::int32_t axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// Brings a coordinate to the same side of the wrap as the polygon's first vertex, so that the
// picture does not run backwards across the polygon. With first = 0.9, 0.1 becomes 1.1; with first
// = 0.1, 0.9 becomes -0.1. Results may therefore lie outside 0 .. 1.
double SeamCorrected(double value, double first) {
  if (first > 0.66 && value < 0.33) return value + 1;
  if (first < 0.33 && value > 0.66) return value - 1;
  return value;
}

}  // namespace

void TextureMapMesh(ObjectArray& list, Bitmap& bitmap, MeshMapping mapping, std::int32_t axis, float tileX,
                    float tileY) {
  if (axis < 0 || axis > 2) return;
  std::vector<Object*> found;
  list.CollectByType("Polygon", found);
  std::vector<Polygon*> polygons;
  std::shared_ptr<World3D> world;
  std::vector<std::int32_t> indices;
  for (Object* object : found) {
    auto* polygon = dynamic_cast<Polygon*>(object);
    if (!polygon) continue;
    std::shared_ptr<World3D> owner = polygon->World();
    // Vertex indices are looked up in one world, so the first polygon that has a world fixes it,
    // and polygons of other worlds are left out.
    if (!owner || (world && owner != world)) continue;
    world = owner;
    polygons.push_back(polygon);
    indices.insert(indices.end(), polygon->Vertices().begin(), polygon->Vertices().end());
  }
  if (indices.empty()) return;
  const auto box = world->MeshBounds(indices, 0);
  if (!box) return;
  const Vec3 min = box->first;
  const Vec3 extent = Subtract3D(box->first, box->second);
  const Vec3 centre{min.x + extent.x * 0.5f, min.y + extent.y * 0.5f, min.z + extent.z * 0.5f};

  // Planar: the axes of u and v; round shapes: the plane of the angle (p, q) and the height axis.
  static constexpr std::int32_t kPlanarU[] = {2, 0, 0}, kPlanarV[] = {1, 2, 1};
  static constexpr std::int32_t kRoundP[] = {1, 0, 0}, kRoundQ[] = {2, 2, 1};
  const bool planar = mapping == MeshMapping::kPlanar;
  const std::int32_t a1 = planar ? kPlanarU[axis] : kRoundP[axis];
  const std::int32_t a2 = planar ? kPlanarV[axis] : kRoundQ[axis];
  // Checked before a texture is made, so a mesh that is flat along either of these axes keeps the
  // textures it had. For planar mapping both extents are divisors below.
  if (Axis(extent, a1) == 0 || Axis(extent, a2) == 0) return;

  for (Polygon* polygon : polygons) {
    Ref<Texture> texture(new Texture(bitmap));
    polygon->SetTexture(texture.Get());
    double s0 = 0, t0 = 0;
    std::int32_t j = 0;
    for (const std::int32_t index : polygon->Vertices()) {
      const Vec3 b = world->BasePosition(index);
      const Vec3 d = Subtract3D(centre, b);
      double s = 0, t = 0;
      if (planar) {
        s = (double{Axis(b, a1)} - Axis(min, a1)) / Axis(extent, a1);
        t = (double{Axis(b, a2)} - Axis(min, a2)) / Axis(extent, a2);
      } else {
        const double dp = Axis(d, a1), dq = Axis(d, a2), dh = Axis(d, axis);
        // The range of atan2, about -pi to pi, is shifted and scaled to 0 .. 1: dp = 0, dq = 1
        // gives 0.5 and dp = 1, dq = 0 gives 0.75. A vertex on the axis has no angle and takes 0.
        s = dp == 0 && dq == 0 ? 0 : (std::atan2(dp, dq) + 3.141592) * 0.15915497620314795;
        if (mapping == MeshMapping::kCylinder) {
          // A mesh without height maps every vertex to the bottom row.
          const double height = Axis(extent, axis);
          t = height == 0 ? 0 : (double{Axis(b, axis)} - Axis(min, axis)) / height;
        } else {
          const double across = std::hypot(dp, dq);
          t = dh == 0 && across == 0 ? 0 : (std::atan2(dh, across) + 1.570796) * 0.3183099524062959;
        }
      }
      // Three tiles turn 0.5 into 1.5, which fmod folds back to 0.5. Folding has to precede the
      // seam correction, whose results may leave 0 .. 1 and would be wrapped again.
      if (tileX > 1) s = std::fmod(tileX * s, 1.0);
      if (tileY > 1) t = std::fmod(tileY * t, 1.0);
      if (!planar) {
        if (j == 0) {
          s0 = s, t0 = t;
        } else {
          s = SeamCorrected(s, s0);
          t = SeamCorrected(t, t0);
        }
      }
      texture->SetCorner(j, static_cast<float>(s), static_cast<float>(t));
      ++j;
    }
  }
}

}  // namespace vantora
