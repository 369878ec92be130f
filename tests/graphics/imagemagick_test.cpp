// Flips, crops and keyed copies against ImageMagick's, on pictures in which no colour but the key shares the
// key's top four bits.
#include <gtest/gtest.h>

#include "graphics/bitmap.h"
#include "graphics/graphics_support.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

using testing::ColorsOf;
using testing::RgbImage;

constexpr Rgb kKey{255, 0, 255};

// Colours from a table of 60, none near the key, so that two pictures share one 8-bit palette.
Rgb TableColor(std::int32_t n) {
  return {static_cast<std::uint8_t>(n * 29 % 200), static_cast<std::uint8_t>(n * 23 % 256),
          static_cast<std::uint8_t>(n * 47 % 256)};
}

RgbImage Photo(std::int32_t width, std::int32_t height, std::int32_t seed) {
  RgbImage image{width, height, {}};
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) image.pixels.push_back(TableColor((x * 7 + y * 3 + x * y + seed) % 60));
  return image;
}

// A sprite: the key around a shape.
RgbImage Sprite(std::int32_t width, std::int32_t height) {
  RgbImage image = Photo(width, height, 11);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      if ((x - width / 2) * (x - width / 2) + (y - height / 2) * (y - height / 2) > width * height / 6)
        image.pixels[static_cast<std::size_t>(y * width + x)] = kKey;
  return image;
}

// The table and the key as one palette.
Palette SharedPalette() {
  Palette palette{};
  for (std::int32_t n = 0; n < 60; ++n) palette[static_cast<std::size_t>(n)] = TableColor(n);
  palette[60] = kKey;
  return palette;
}

Ref<Bitmap> ToBitmap(const RgbImage& image, PixelFormat format) {
  Ref<Bitmap> b = testing::MakeBitmap(image.width, image.height, format);
  if (format == PixelFormat::kIndex8) *b->GetPalette() = SharedPalette();
  testing::Fill(*b, [&](std::int32_t x, std::int32_t y) { return image.At(x, y); });
  return b;
}

class ImageMagickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HaveImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  }
  RgbImage Convert(const std::vector<std::pair<std::string, RgbImage>>& inputs, const std::string& command) {
    std::string line = command;
    for (const auto& [name, image] : inputs) {
      testing::WritePpm(dir.Path() / name, image);
      for (std::size_t at; (at = line.find("%" + name)) != std::string::npos;)
        line.replace(at, name.size() + 1, "'" + (dir.Path() / name).string() + "'");
    }
    const std::filesystem::path out = dir.Path() / "out.ppm";
    EXPECT_TRUE(testing::Run("convert " + line + " '" + out.string() + "'")) << line;
    return testing::ReadWithImageMagick(out).value_or(RgbImage{});
  }

  vantora::testing::TempDir dir;
};

TEST_F(ImageMagickTest, Flips) {
  const RgbImage photo = Photo(13, 6, 5);
  const RgbImage flop = Convert({{"a.ppm", photo}}, "%a.ppm -flop");
  const RgbImage flip = Convert({{"a.ppm", photo}}, "%a.ppm -flip");
  for (PixelFormat format : {PixelFormat::kIndex8, PixelFormat::kBgr24, PixelFormat::kBgra32}) {
    Ref<Bitmap> b = ToBitmap(photo, format);
    ASSERT_TRUE(b->Flip(kFlipX));
    EXPECT_EQ(ColorsOf(*b), flop) << FormatCode(format);
    b = ToBitmap(photo, format);
    ASSERT_TRUE(b->Flip(kFlipY));
    EXPECT_EQ(ColorsOf(*b), flip) << FormatCode(format);
  }
}

TEST_F(ImageMagickTest, Crops) {
  const RgbImage photo = Photo(17, 9, 3);
  const RgbImage cropped = Convert({{"a.ppm", photo}}, "%a.ppm -crop 6x5+7+2 +repage");
  for (PixelFormat from : {PixelFormat::kIndex8, PixelFormat::kBgr24, PixelFormat::kBgra32})
    for (PixelFormat to : {PixelFormat::kBgr24, PixelFormat::kBgra32}) {
      Ref<Bitmap> b = ToBitmap(photo, from);
      Ref<Bitmap> crop = testing::MakeBitmap(6, 5, to);
      b->CopyAreaTo(*crop, 7, 2);
      EXPECT_EQ(ColorsOf(*crop), cropped) << FormatCode(from) << "->" << FormatCode(to);
    }
}

TEST_F(ImageMagickTest, KeyedCopies) {
  const RgbImage background = Photo(20, 12, 1);
  const RgbImage sprite = Sprite(9, 7);
  for (auto [x, y] : {std::pair{4, 2}, {-3, -2}, {15, 8}}) {
    const std::string geometry = (x < 0 ? "" : "+") + std::to_string(x) + (y < 0 ? "" : "+") + std::to_string(y);
    const RgbImage expected =
        Convert({{"bg.ppm", background}, {"sp.ppm", sprite}},
                "%bg.ppm \\( %sp.ppm -transparent '#FF00FF' \\) -geometry " + geometry + " -composite -alpha off");
    for (PixelFormat from : {PixelFormat::kIndex8, PixelFormat::kBgr24})
      for (PixelFormat to : {PixelFormat::kIndex8, PixelFormat::kBgr24}) {
        Ref<Bitmap> target = ToBitmap(background, to);
        Ref<Bitmap> source = ToBitmap(sprite, from);
        source->SetTransparentColor(kKey);
        target->DrawBitmap(*source, x, y);
        EXPECT_EQ(ColorsOf(*target), expected) << FormatCode(from) << "->" << FormatCode(to) << " at " << geometry;
      }
  }
}

}  // namespace
}  // namespace vantora
