// Texture: a picture mapped onto a flat shape through an affine map from 2D coordinates to texel coordinates,
// and the script object of type "Texture". Textured quadrilaterals of the graphics layer ("polygon ... bitmap",
// Free Pictures, 2D Sprites) give it four screen points and fill the shape span by span; textured 3D polygons
// build on the same map.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/bitmap.h"
#include "graphics/geometry.h"
#include "script/objects/object.h"

namespace vantora {

class Texture : public Object {
 public:
  // Holds a reference to the picture. A picture that draws itself ("compressed") is reported; the texture is
  // still made and samples nothing useful.
  explicit Texture(Bitmap& bitmap);
  ~Texture() override;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // The map is affine: texel u = du/dx x + du/dy y + u0, v likewise.
  struct Map {
    float perX = 0;
    float perY = 0;
    float origin = 0;
  };

  // Skips the picture's transparent colour from now on, when it has one (transparency on).
  void PrepareMask();
  // Texel coordinates of corner 0 to 3, as fractions of the picture's width and height; any call, even for a
  // corner beyond 3, makes the map come from the first three corners.
  void SetCorner(std::int32_t corner, float s, float t);
  // The same in texel units, as a polygon's element writes give them.
  void SetCornerTexels(std::int32_t corner, PointF texels);
  // The shape's four corners in screen coordinates.
  void SetScreenQuad(const std::array<PointF, 4>& points);
  // Moves point 0 so that the four points form a parallelogram (before the second triangle of a quadrilateral).
  void CompleteParallelogram();
  // Computes the map from the points; false, leaving no map, when the shape is degenerate or, by default, when
  // its corners do not run clockwise on the screen from the top-left as a picture's do.
  bool ComputeGradients();
  // Draws count pixels of the row y of the target from column x on, each the texel the map gives there (v counts
  // from the picture's top, so an upright quadrilateral shows the picture upright). Texels outside the picture
  // and texels under the mask write nothing; so does the whole span without a map.
  void FillQuadSpan(Bitmap& target, std::int32_t x, std::int32_t y, std::int32_t count);

  Bitmap& Picture() const { return *bitmap_; }
  bool MapValid() const { return mapValid_; }
  bool UsesMask() const { return static_cast<bool>(mask_); }
  // The 8-bit transparency mask (0 transparent), or null.
  const Bitmap* Mask() const { return mask_.Get(); }
  const Map& UMap() const { return uMap_; }
  const Map& VMap() const { return vMap_; }
  const std::array<PointF, 4>& Points() const { return points_; }
  const std::array<PointF, 4>& Corners() const { return corners_; }

 private:
  bool ComputeExplicitMap();
  bool ComputeDefaultMap();

  Ref<Bitmap> bitmap_;
  Ref<Bitmap> mask_;
  float width_ = 0;
  float height_ = 0;
  std::array<PointF, 4> points_{};
  std::array<PointF, 4> corners_{};
  Map uMap_;
  Map vMap_;
  bool explicitCorners_ = false;
  bool mapValid_ = false;
};

}  // namespace vantora
