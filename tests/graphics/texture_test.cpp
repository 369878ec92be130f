// Pictures mapped onto quadrilaterals: upright and scaled, in every pair of formats with a direct path and
// through the drawing colour, with transparent texels, and never beyond the picture or the texture.
#include "graphics/texture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "graphics_support.h"
#include "support/status_capture.h"

namespace vantora {
namespace {

using testing::MakeBitmap;

// Twelve colours of a 4 x 3 texture, none black and all exact in RGB555.
Rgb TexelColor(std::int32_t x, std::int32_t y) {
  // Each component is a multiple of 8 and at most 184, so five bits hold it exactly and Widened
  // can add 7 without wrapping. Blue divided by 8 is the texel's palette index: texel (1, 1) is
  // {104, 96, 48}, entry 6.
  return {static_cast<std::uint8_t>(64 + x * 40), static_cast<std::uint8_t>(24 + y * 72),
          static_cast<std::uint8_t>(8 * (1 + x + 4 * y))};
}

// Puts the texel colours in entries 1 to 12; a bitmap without a palette is left alone. The entries
// are written straight through the pointer, so the colour cache must be cleared afterwards.
void UseTexelPalette(Bitmap& bitmap) {
  if (!bitmap.GetPalette()) return;
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < 4; ++x) (*bitmap.GetPalette())[1 + x + 4 * y] = TexelColor(x, y);
  bitmap.ClearColorCache();
}

Ref<Bitmap> MakeTexturePicture(PixelFormat format) {
  Ref<Bitmap> picture = MakeBitmap(4, 3, format);
  UseTexelPalette(*picture);
  testing::Fill(*picture, TexelColor);
  return picture;
}

// Larger than the 4 x 3 picture, so there is a margin in which stray pixels show.
Ref<Bitmap> MakeTarget(PixelFormat format) {
  Ref<Bitmap> target = MakeBitmap(8, 8, format);
  UseTexelPalette(*target);
  return target;
}

// The colour that a pixel becomes on the target, as read back from it.
using Expect = std::function<Rgb(Rgb)>;
Rgb Same(Rgb c) { return c; }
// RGB555 pixels widened on the direct path.
Rgb Widened(Rgb c) {
  // A five-bit component comes out with its three low bits set: 64 reads back as 71.
  return {static_cast<std::uint8_t>(c.red + 7), static_cast<std::uint8_t>(c.green + 7),
          static_cast<std::uint8_t>(c.blue + 7)};
}

struct FormatPair {
  PixelFormat texture;
  PixelFormat target;
  Expect expect;
};

const FormatPair kPairs[] = {
    {PixelFormat::kIndex8, PixelFormat::kIndex8, Same}, {PixelFormat::kRgb555, PixelFormat::kRgb555, Same},
    {PixelFormat::kBgr24, PixelFormat::kBgr24, Same},   {PixelFormat::kRgb555, PixelFormat::kBgr24, Widened},
    {PixelFormat::kBgr24, PixelFormat::kRgb555, Same},  {PixelFormat::kIndex8, PixelFormat::kBgr24, Same},
    {PixelFormat::kBgr24, PixelFormat::kIndex8, Same},  {PixelFormat::kBgra32, PixelFormat::kBgr24, Same},
    {PixelFormat::kBgr24, PixelFormat::kBgra32, Same},
};

// Where the texel (u, v) of the texture should show, given a pixel of the target; nothing for pixels that
// must stay black.
using Placement = std::function<std::optional<std::pair<std::int32_t, std::int32_t>>(std::int32_t, std::int32_t)>;

// Visits the whole target, so a stray pixel fails as surely as a missing one; no texel colour is
// black, so the two cannot be confused. ASSERT_EQ leaves only this function, so a caller's loop
// still goes on to its next pair.
void ExpectPlaced(const Bitmap& target, const Expect& expect, const Placement& place, const std::string& what) {
  for (std::int32_t y = 0; y < target.Height(); ++y)
    for (std::int32_t x = 0; x < target.Width(); ++x) {
      const auto texel = place(x, y);
      const Rgb expected = texel ? expect(TexelColor(texel->first, texel->second)) : Rgb{};
      ASSERT_EQ(target.GetPixelRgb(x, y), expected) << what << " at " << x << "," << y;
    }
}

std::string Describe(const FormatPair& pair) {
  return std::to_string(FormatCode(pair.texture)) + " onto " + std::to_string(FormatCode(pair.target));
}

TEST(TexturedQuad, ShowsThePictureUprightInEveryFormatPair) {
  for (const FormatPair& pair : kPairs) {
    const Ref<Bitmap> target = MakeTarget(pair.target);
    // The picture is a temporary reference that ends with this statement, so the texture has to
    // keep for itself whatever it needs of it.
    const Ref<Texture> texture(new Texture(*MakeTexturePicture(pair.texture)));
    // The right and bottom edges of the quadrilateral map just past the picture and stay black.
    target->DrawTexturedQuad({PointF{2, 2}, {6, 2}, {6, 5}, {2, 5}}, *texture);
    ExpectPlaced(
        *target, pair.expect,
        [](std::int32_t x, std::int32_t y) {
          return x >= 2 && x < 6 && y >= 2 && y < 5 ? std::optional(std::pair(x - 2, y - 2)) : std::nullopt;
        },
        Describe(pair));
  }
}

TEST(TexturedQuad, ScalesAndStopsAtTheLastRow) {
  for (const FormatPair& pair : kPairs) {
    const Ref<Bitmap> target = MakeTarget(pair.target);
    const Ref<Texture> texture(new Texture(*MakeTexturePicture(pair.texture)));
    // Eight by six pixels for four by three texels doubles the picture both ways: pixel (7, 7)
    // shows texel (3, 2).
    target->DrawTexturedQuad({PointF{0, 2}, {8, 2}, {8, 8}, {0, 8}}, *texture);
    ExpectPlaced(
        *target, pair.expect,
        [](std::int32_t x, std::int32_t y) {
          return y >= 2 ? std::optional(std::pair(x / 2, (y - 2) / 2)) : std::nullopt;
        },
        Describe(pair));
  }
}

TEST(TexturedQuad, SkipsTransparentTexels) {
  for (const FormatPair& pair : kPairs) {
    const Ref<Bitmap> target = MakeTarget(pair.target);
    const Ref<Bitmap> picture = MakeTexturePicture(pair.texture);
    // The key colour is set before the texture is built, and the mask is prepared before the
    // quadrilateral is drawn. Texel (1, 1) lands on pixel (3, 3), the one hole expected.
    picture->SetTransparentColor(TexelColor(1, 1));
    const Ref<Texture> texture(new Texture(*picture));
    texture->PrepareMask();
    ASSERT_TRUE(texture->UsesMask());
    target->DrawTexturedQuad({PointF{2, 2}, {6, 2}, {6, 5}, {2, 5}}, *texture);
    ExpectPlaced(
        *target, pair.expect,
        [](std::int32_t x, std::int32_t y) {
          const bool shown = x >= 2 && x < 6 && y >= 2 && y < 5 && !(x == 3 && y == 3);
          return shown ? std::optional(std::pair(x - 2, y - 2)) : std::nullopt;
        },
        Describe(pair));
  }
}

TEST(TexturedQuad, MirroredOrAbsurdCornersDrawNothing) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Upright corners run top left, top right, bottom right, bottom left. Comparisons with NaN are
  // false, so a check that only looks for values outside the limits would let the second case
  // through.
  const std::array<PointF, 4> cases[] = {
      {PointF{6, 2}, {2, 2}, {2, 5}, {6, 5}},      // mirrored: no map
      {PointF{2, 2}, {6, 2}, {6, kNaN}, {2, 5}},   // not a number
      {PointF{2, 2}, {kInf, 2}, {6, 5}, {2, 5}},   // infinite
      {PointF{2, 2}, {32001, 2}, {6, 5}, {2, 5}},  // beyond the limit
  };
  for (const auto& corners : cases) {
    const Ref<Bitmap> target = MakeTarget(PixelFormat::kBgr24);
    const Ref<Texture> texture(new Texture(*MakeTexturePicture(PixelFormat::kBgr24)));
    target->DrawTexturedQuad(corners, *texture);
    ExpectPlaced(
        *target, Same, [](std::int32_t, std::int32_t) { return std::nullopt; }, "absurd corners");
  }
}

// A good map comes first, so that the failure has something to discard. With it pixel (3, 3) would
// show texel (1, 1); after the failed computation the span over row 3 must leave that pixel black.
TEST(Texture, AFailedComputationLeavesNoMap) {
  const Ref<Texture> texture(new Texture(*MakeTexturePicture(PixelFormat::kBgr24)));
  texture->SetScreenQuad({PointF{2, 2}, {6, 2}, {6, 5}, {2, 5}});
  ASSERT_TRUE(texture->ComputeGradients());
  EXPECT_EQ(texture->UMap().perX, 1);
  EXPECT_EQ(texture->VMap().perY, 1);
  // The texel column is x * perX + origin, so pixel column 2 gives 2 * 1 - 2 = 0.
  EXPECT_EQ(texture->UMap().origin, -2);
  texture->SetScreenQuad({PointF{6, 2}, {2, 2}, {2, 5}, {6, 5}});
  EXPECT_FALSE(texture->ComputeGradients());
  EXPECT_FALSE(texture->MapValid());
  const Ref<Bitmap> target = MakeTarget(PixelFormat::kBgr24);
  texture->FillQuadSpan(*target, 0, 3, 8);
  EXPECT_EQ(target->GetPixelRgb(3, 3), Rgb{});
}

TEST(Texture, ExplicitCornersThatMatchTheDefaultGiveTheSameMap) {
  const Ref<Texture> texture(new Texture(*MakeTexturePicture(PixelFormat::kBgr24)));
  texture->SetScreenQuad({PointF{2, 2}, {6, 2}, {6, 5}, {2, 5}});
  // Corner number, then position as a fraction of the picture: 1 stands for its full width or
  // height. Three corners fix the map: four texels over four pixels give perX 1.
  texture->SetCorner(0, 0, 0);
  texture->SetCorner(1, 1, 0);
  texture->SetCorner(2, 1, 1);
  ASSERT_TRUE(texture->ComputeGradients());
  EXPECT_EQ(texture->UMap().perX, 1);
  EXPECT_EQ(texture->UMap().perY, 0);
  EXPECT_EQ(texture->UMap().origin, -2);
  EXPECT_EQ(texture->VMap().perX, 0);
  EXPECT_EQ(texture->VMap().perY, 1);
  EXPECT_EQ(texture->VMap().origin, -2);
  texture->SetCorner(0, 0, 0);
  texture->SetCorner(1, 0, 0);
  // Corners 0 and 1 now share a texel, so the column cannot change along the top edge: either the
  // computation fails or perX is 0, and both are accepted.
  EXPECT_FALSE(texture->ComputeGradients() && texture->UMap().perX != 0);
}

TEST(Texture, SpansOfAnyPlacementStayOnTheTarget) {
  const Ref<Texture> texture(new Texture(*MakeTexturePicture(PixelFormat::kBgr24)));
  texture->SetScreenQuad({PointF{0, 0}, {8, 0}, {8, 6}, {0, 6}});
  ASSERT_TRUE(texture->ComputeGradients());
  const Ref<Bitmap> target = MakeTarget(PixelFormat::kBgr24);
  // Each triple is start column, row and count. The first keeps columns 0 and 1, the second
  // columns 6 and 7. The third ends just before column 0, with numbers near the 32-bit limits. The
  // others lie above the target, below it, or have a negative count.
  for (const auto& [x, y, count] :
       {std::tuple{-5, 1, 7}, {6, 2, 100}, {-2147483647, 3, 2147483647}, {0, -1, 8}, {0, 8, 8}, {3, 4, -5}})
    texture->FillQuadSpan(*target, x, y, count);
  EXPECT_EQ(target->GetPixelRgb(0, 1), TexelColor(0, 0));
  EXPECT_EQ(target->GetPixelRgb(1, 1), TexelColor(0, 0));
  EXPECT_EQ(target->GetPixelRgb(2, 1), Rgb{});
  EXPECT_EQ(target->GetPixelRgb(7, 2), TexelColor(3, 1));
  // A span that ends before the first column, and one of no pixels, draw nothing.
  for (std::int32_t x = 0; x < 8; ++x) EXPECT_EQ(target->GetPixelRgb(x, 3), Rgb{});
}

TEST(Texture, APictureThatDrawsItselfIsReported) {
  // The capture has to exist before the texture is built, since the constructor is what reports.
  testing::StatusCapture status;
  const Ref<Bitmap> picture = MakeTexturePicture(PixelFormat::kBgr24);
  picture->SetOwnCompositing(true);
  const Ref<Texture> texture(new Texture(*picture));
  EXPECT_EQ(status.TakeLast(), "Error: Cannot use a compressed bitmap as a texture");
  EXPECT_TRUE(texture->IsType("Texture"));
}

}  // namespace
}  // namespace vantora
