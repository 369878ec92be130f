// Polygon and Material: the script objects ("Polygon", "Material") from which 3D scenes are built. A polygon is
// a flat outline of three or more vertices of its world's pool, drawn with one material and at most one
// texture; a material holds the colour and the surface constants of the lighting model. The per-render work of
// a polygon (projection, scan lines, spans, depth and shading) is in polygon_render.cpp.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "graphics/geometry.h"
#include "graphics/texture.h"
#include "render3d/light.h"
#include "render3d/vector3.h"
#include "script/objects/object.h"

namespace vantora {

class Bitmap;
class SpanCoverage;
class World3D;

class Material : public Object {
 public:
  Material();
  ~Material() override;
  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;

  bool GetNumberProperty(std::string_view name, float& out) override;
  bool SetNumberProperty(std::string_view name, float value) override;

  Rgbf colour{128, 128, 128};
  float translucency = 0;
  float diffusion = 1;
  float specularity = 1;
  float shininess = 10;
  // Perturbs smooth normals in the photorealistic pass; nothing sets it from a script.
  float roughness = 0;
  // 1 draws a polygon only when its normal points away from the eye, -1 only toward it, 0 both ways.
  std::int32_t facing = 1;
  std::int32_t phong = 1;
};

// The screen outline of a prepared polygon, closed by its repeated first point.
struct ScreenPoint {
  PointF point;
  std::int32_t vertex = 0;
};

class Polygon : public Object {
 public:
  // A polygon of the current world on the vertices (one reference each); "hidden" and "phong" are copied from
  // the material now, its colours and constants are read at each render.
  Polygon(std::span<const std::int32_t> vertices, Material& material);
  ~Polygon() override;
  Polygon(const Polygon&) = delete;
  Polygon& operator=(const Polygon&) = delete;

  void SetTexture(Texture* texture);
  Texture* GetTexture() const { return texture_.Get(); }
  Material& GetMaterial() const { return *material_; }
  std::span<const std::int32_t> Vertices() const { return vertices_; }
  std::shared_ptr<World3D> World() const { return world_.lock(); }

  // "vertices"; element [vertex][component]: x, y, z of the vertex's world position, s and t of texture corners
  // 0 to 2.
  bool GetNumberProperty(std::string_view name, float& out) override;
  bool GetNumberElement(IndexList indices, float& out) override;
  bool SetNumberElement(IndexList indices, float value) override;

  // ---- Rendering (polygon_render.cpp) --------------------------------------------------------------------------

  // Projects and clips the outline, and for the quick and photorealistic passes finds the plane, the facing and
  // the normal; the quick pass also lights the whole polygon at its centre. False when nothing is to be drawn.
  bool Prepare(World3D& world, std::int32_t mode);
  bool ScanLine(const World3D& world, std::int32_t y);
  bool ScanLineSmooth(const World3D& world, std::int32_t y);
  // Draws the parts of the line's spans that nearer polygons have not covered, within the picture.
  void FillVisibleSpans(const World3D& world, SpanCoverage& coverage, std::int32_t y, Bitmap& window,
                        std::int32_t clipLeft, std::int32_t clipRight);
  bool CoversX(std::int32_t x) const;
  float DepthAt(const World3D& world, std::int32_t x, std::int32_t y);
  Vec3 NormalAtX(std::int32_t x) const;
  float ShadePixel(const World3D& world, Rgbf& accumulator, std::int32_t x, std::int32_t y, float transmission);
  void DrawWire(Bitmap& window) const;

  const FloatBounds& ScreenBounds() const { return bounds_; }
  const Vec3& Centre() const { return centre_; }
  const Vec3& Normal() const { return normal_; }
  const Plane& GetPlane() const { return plane_; }
  const Rgbf& LitColour() const { return lit_; }
  const std::vector<ScreenPoint>& Outline() const { return outline_; }
  const std::vector<std::int32_t>& Spans() const { return spans_; }
  float DepthFactorX() const { return factorX_; }
  float DepthFactorY() const { return factorY_; }

 private:
  friend class World3D;
  bool CheckElement(IndexList indices, bool writing, std::int32_t& vertex, std::int32_t& component) const;
  bool Scan(const World3D& world, std::int32_t y, bool smooth);

  std::weak_ptr<World3D> world_;
  std::list<Polygon*>::iterator listPosition_;
  bool listed_ = false;
  bool rendered_ = false;  // in the world's render list
  std::vector<std::int32_t> vertices_;
  Ref<Material> material_;
  Ref<Texture> texture_;
  std::int32_t facing_ = 1;
  std::int32_t phong_ = 1;

  std::vector<ScreenPoint> outline_;
  FloatBounds bounds_;
  std::int32_t firstLine_ = 0, lastLine_ = 0, firstColumn_ = 0, lastColumn_ = 0;
  Vec3 centre_;
  Rgbf lit_;
  Plane plane_;
  float scaleX_ = 0, scaleY_ = 0;
  float factorX_ = 0, factorY_ = 0;
  Vec3 normal_;
  std::vector<std::int32_t> spans_;
  std::vector<float> crossings_;
  std::vector<Vec3> crossingNormals_;
  float lastDepth_ = 0;
};

}  // namespace vantora
