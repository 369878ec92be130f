// Textures on 3D polygons: the quick pass against ImageMagick's affine distortion of the same picture, texels
// under camera-space points, and the planar and round mappings of whole meshes.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/graphics_support.h"
#include "render3d/scene_support.h"
#include "render3d/texture_mapping.h"
#include "script/objects/object_lists.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

using TextureTest = testing::SceneTest;
using testing::RgbImage;

Rgb Checker(std::int32_t x, std::int32_t y) {
  return {static_cast<std::uint8_t>(x * 15), static_cast<std::uint8_t>(y * 15),
          static_cast<std::uint8_t>((x ^ y) * 9 + 5)};
}

TEST_F(TextureTest, QuickPassMatchesImageMagicksAffineDistortion) {
  if (!testing::HaveImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  GraphicsWindow& window = Open(64, 48);
  Ref<Bitmap> picture = testing::MakeBitmap(16, 16, PixelFormat::kBgr24);
  testing::Fill(*picture, Checker);
  Ref<Material> material = MakeMaterial({0, 0, 0});
  // Facing the camera at depth 3.75 the unit square spans 32 pixels: the picture doubled, upright. The corners run
  // counterclockwise from the bottom left, which is how an upright picture's corners 1-4 lie with y upwards.
  Ref<Polygon> square = MakePolygon({{-1, -1, 3.75f}, {1, -1, 3.75f}, {1, 1, 3.75f}, {-1, 1, 3.75f}}, *material);
  square->SetTexture(new Texture(*picture));
  World().TransformToCamera();
  World().RenderAll(RenderMode::kQuick);
  ASSERT_TRUE(square->GetTexture()->MapValid());

  const testing::TempDir dir;
  testing::WritePpm(dir.Path() / "texture.ppm", testing::ColorsOf(*picture));
  const std::string command =
      "convert '" + (dir.Path() / "texture.ppm").string() +
      "' -filter point -interpolate Nearest -virtual-pixel black -define distort:viewport=64x48+0+0"
      " -distort Affine '0,0 16,8  16,0 48,8  0,16 16,40' '" +
      (dir.Path() / "expected.ppm").string() + "'";
  ASSERT_TRUE(testing::Run(command));
  const std::optional<RgbImage> expected = testing::ReadWithImageMagick(dir.Path() / "expected.ppm");
  ASSERT_TRUE(expected);
  int differing = 0, compared = 0;
  for (std::int32_t y = 9; y < 39; ++y)
    for (std::int32_t x = 17; x < 47; ++x) {
      ++compared;
      if (!(Pixel(window, x, y) == expected->At(x, y))) ++differing;
    }
  // The two walks agree but for texel boundaries that rounding puts on either side.
  EXPECT_LT(differing, compared / 50) << differing << " of " << compared;
  EXPECT_EQ(Pixel(window, 5, 5), (Rgb{0, 0, 0}));
}

TEST_F(TextureTest, SamplesCountRowsFromTheBottomAndHonourTheMask) {
  Open();
  Ref<Bitmap> picture = testing::MakeBitmap(4, 4, PixelFormat::kBgr24);
  testing::Fill(*picture, [](std::int32_t x, std::int32_t y) {
    return y == 0 && x == 1 ? Rgb{255, 0, 255} : Checker(x, y);
  });
  picture->SetTransparentColor({255, 0, 255});
  Ref<Texture> texture(new Texture(*picture));
  texture->PrepareMask();
  SetPolygonPoints(*texture,
                   std::vector<Vec3>{{0, 0, 1}, {4, 0, 1}, {4, 4, 1}});  // a triangle: the fourth completes it
  EXPECT_EQ(texture->Points()[3], (PointF{0, 4}));
  ASSERT_TRUE(texture->ComputeGradients());
  Rgbf colour{1, 2, 3};
  // Just below the top edge: the top row, which the bottom-up count must reach.
  ASSERT_TRUE(SampleColor(*texture, {2.5f, 3.9f, 1}, colour));
  EXPECT_EQ(colour.red, Checker(2, 0).red);
  ASSERT_TRUE(SampleColor(*texture, {0.5f, 0.1f, 1}, colour));
  EXPECT_EQ(colour.green, Checker(0, 3).green);
  EXPECT_FALSE(SampleColor(*texture, {1.5f, 3.9f, 1}, colour));  // transparent
  colour = {1, 2, 3};
  EXPECT_TRUE(SampleColor(*texture, {9, 9, 1}, colour));  // outside the picture: the colour stays
  EXPECT_EQ(colour.red, 1);
  // The other orientation has no default map, and a failed computation leaves none.
  SetPolygonPoints(*texture, std::vector<Vec3>{{0, 0, 1}, {0, 4, 1}, {4, 4, 1}, {4, 0, 1}});
  EXPECT_FALSE(texture->ComputeGradients());
  EXPECT_FALSE(SampleColor(*texture, {1, 1, 1}, colour));
}

TEST_F(TextureTest, MeshMappingsPlaceTheCorners) {
  Open();
  Ref<Bitmap> picture = testing::MakeBitmap(8, 4, PixelFormat::kBgr24);
  Ref<Material> material = MakeMaterial({0, 0, 0});
  Ref<Polygon> square = MakePolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, *material);
  Ref<ObjectList> list(new ObjectList);
  list->Append(square.Get());
  list->Append(material.Get());  // not a polygon: left alone
  TextureMapPlanar(*list, *picture, 2, 1, 1);
  ASSERT_TRUE(square->GetTexture());
  const auto& corners = square->GetTexture()->Corners();
  EXPECT_EQ(corners[0], (PointF{0, 0}));
  EXPECT_EQ(corners[1], (PointF{8, 0}));
  EXPECT_EQ(corners[2], (PointF{8, 4}));
  EXPECT_EQ(corners[3], (PointF{0, 4}));

  TextureMapPlanar(*list, *picture, 2, 3, 1);  // tiled three times along s: 0.5 becomes fmod(1.5, 1)
  Ref<Polygon> middle = MakePolygon({{0.5f, 0, 0}, {1, 0, 0}, {1, 1, 0}}, *material);
  list->Append(middle.Get());
  TextureMapPlanar(*list, *picture, 2, 3, 1);
  EXPECT_FLOAT_EQ(middle->GetTexture()->Corners()[0].x, 0.5f * 8);

  // A ring around y: its polygon across the seam gets s beyond 1 rather than jumping back; a flat ring (no
  // height) maps every vertex to t = 0.
  Ref<ObjectList> ring(new ObjectList);
  Ref<Polygon> seam = MakePolygon({{0.3f, 0, -1}, {-0.3f, 0, -1}, {0, 0, 1}}, *material);
  ring->Append(seam.Get());
  TextureMapCylinder(*ring, *picture, 1, 1, 1);
  ASSERT_TRUE(seam->GetTexture());
  const auto& c = seam->GetTexture()->Corners();
  EXPECT_GT(c[0].x / 8, 0.9f);
  EXPECT_GT(c[1].x / 8, 1.0f);
  EXPECT_LT(c[1].x / 8, 1.1f);
  EXPECT_EQ(c[0].y, 0);
  TextureMapSphere(*ring, *picture, 1, 1, 1);
  EXPECT_TRUE(std::isfinite(seam->GetTexture()->Corners()[2].y));
}

}  // namespace
}  // namespace vantora
