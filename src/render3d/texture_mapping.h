// Textures on 3D polygons: the polygon's camera-space outline as the texture's points, the texel under a
// camera-space point (photorealistic pass), the perspective-correct spans of the quick pass, and the mapping of
// texture coordinates over whole meshes (planar, cylindrical, spherical).
#pragma once

#include <cstdint>
#include <span>

#include "graphics/texture.h"
#include "render3d/light.h"
#include "render3d/vector3.h"

namespace vantora {

class Bitmap;
class ObjectArray;
class Polygon;
class World3D;

// x and y of the first four camera-space vertices become the texture's points; a triangle's fourth point
// completes the parallelogram of its first three.
void SetPolygonPoints(Texture& texture, std::span<const Vec3> cameraPositions);
// The texel under the camera-space point into colour (a point outside the picture leaves it); false without a
// map or on a transparent texel.
bool SampleColor(const Texture& texture, const Vec3& point, Rgbf& colour);
// count pixels of row y from column x on, perspective-correct through the polygon's plane; only columns in
// [clipLeft, clipRight) of the picture are written. Texels are unlit and the mask is not consulted.
void FillScreenSpan(const Texture& texture, const Polygon& polygon, const World3D& world, Bitmap& window,
                    std::int32_t x, std::int32_t y, std::int32_t count, std::int32_t clipLeft, std::int32_t clipRight);

enum class MeshMapping { kPlanar, kCylinder, kSphere };
// Gives every polygon of the list a new texture on the bitmap, its corners from the vertices' base positions
// along the axis (0 x, 1 y, 2 z), tiled when a tile count exceeds 1.
void TextureMapMesh(ObjectArray& list, Bitmap& bitmap, MeshMapping mapping, std::int32_t axis, float tileX,
                    float tileY);
inline void TextureMapPlanar(ObjectArray& list, Bitmap& bitmap, std::int32_t axis, float tileX, float tileY) {
  TextureMapMesh(list, bitmap, MeshMapping::kPlanar, axis, tileX, tileY);
}
inline void TextureMapCylinder(ObjectArray& list, Bitmap& bitmap, std::int32_t axis, float tileX, float tileY) {
  TextureMapMesh(list, bitmap, MeshMapping::kCylinder, axis, tileX, tileY);
}
inline void TextureMapSphere(ObjectArray& list, Bitmap& bitmap, std::int32_t axis, float tileX, float tileY) {
  TextureMapMesh(list, bitmap, MeshMapping::kSphere, axis, tileX, tileY);
}

}  // namespace vantora
