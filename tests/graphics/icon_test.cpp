#include "graphics/icon.h"

#include <gtest/gtest.h>

#include <fstream>

#include "graphics/animation.h"
#include "graphics/gif.h"
#include "graphics/graphics_support.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

using testing::RgbImage;

RgbImage Pattern(std::int32_t width, std::int32_t height, std::int32_t colors) {
  RgbImage image{width, height, {}};
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      const std::int32_t n = (x + 3 * y + x * y / 5) % colors;
      image.pixels.push_back(colors == 2
                                 ? (n ? Rgb{255, 255, 255} : Rgb{0, 0, 0})
                                 : Rgb{static_cast<std::uint8_t>(n * 16), static_cast<std::uint8_t>(255 - n * 9),
                                       static_cast<std::uint8_t>(n * 50 % 256)});
    }
  return image;
}

class IconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::HaveImageMagick() || !testing::Run("icotool --version >/dev/null"))
      GTEST_SKIP() << "ImageMagick or icotool is not installed";
  }
  std::string Path(const std::string& name) const { return (dir.Path() / name).string(); }
  std::string Png(const std::string& name, const RgbImage& image) {
    testing::WritePpm(dir.Path() / (name + ".ppm"), image);
    EXPECT_TRUE(testing::Run("convert '" + Path(name + ".ppm") + "' 'PNG32:" + Path(name + ".png") + "'"));
    return "'" + Path(name + ".png") + "'";
  }

  // What icotool extracts from its own icon of the image: the image itself, except that icotool gives 24-bit
  // icons with red and blue exchanged.
  RgbImage Extracted(const RgbImage& image, PixelFormat format) {
    if (format != PixelFormat::kBgr24) return image;
    std::filesystem::create_directories(dir.Path() / "own");
    EXPECT_TRUE(testing::Run("icotool -c -b 24 -o '" + Path("own/own.ico") + "' " + Png("own", image) +
                             " && icotool -x -o '" + Path("own/own.png") + "' '" + Path("own/own.ico") + "'"));
    return testing::ReadWithImageMagick(dir.Path() / "own/own.png").value_or(RgbImage{});
  }

  testing::TempDir dir;
  testing::StatusCapture status;
};

TEST_F(IconTest, IcotoolFilesOfEveryDepthRead) {
  for (const auto& [bits, colors] : std::vector<std::pair<int, int>>{{1, 2}, {4, 16}, {8, 200}, {24, 500}}) {
    const RgbImage image = Pattern(20, 13, colors);
    ASSERT_TRUE(
        testing::Run("icotool -c -b " + std::to_string(bits) + " -o '" + Path("a.ico") + "' " + Png("a", image)));
    const Ref<IconAnimation> icon(new IconAnimation);
    ASSERT_TRUE(icon->LoadFile("Z:" + Path("a.ico"), 0)) << bits;
    EXPECT_EQ(testing::ColorsOf(*icon), image) << bits;
  }
  EXPECT_EQ(status.TakeLast(), "");
}

TEST_F(IconTest, DirectoriesFramesAndDepths) {
  ASSERT_TRUE(testing::Run("icotool -c -o '" + Path("two.ico") + "' -b 4 " + Png("big", Pattern(32, 32, 16)) +
                           " -b 8 " + Png("small", Pattern(16, 16, 100)) + " -b 32 " + Png("deep", Pattern(8, 8, 3))));
  Ref<AnimatedBitmap> icon = CreateAnimationForFile("Z:" + Path("two.ico"));
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->Width(), 32);
  EXPECT_EQ(icon->Height(), 32);
  EXPECT_EQ(icon->Format(), PixelFormat::kIndex8);
  EXPECT_TRUE(icon->DecodeFrame(1));
  EXPECT_EQ(icon->Width(), 16);
  EXPECT_EQ(testing::ColorsOf(*icon), Pattern(16, 16, 100));
  EXPECT_FALSE(icon->DecodeFrame(2));
  EXPECT_EQ(status.TakeLast(), "Error: Color depth not supported");
  EXPECT_FALSE(icon->ShowFrame(3));
  EXPECT_EQ(status.TakeLast(), "Error: End of icon resource");
  EXPECT_FALSE(icon->ShowFrame(-1));
  EXPECT_EQ(status.TakeLast(), "Error: End of icon resource");
}

TEST_F(IconTest, WrittenIconsAndCursorsReadWithIcotool) {
  for (const PixelFormat format : {PixelFormat::kIndex8, PixelFormat::kBgr24}) {
    for (const std::string name : {"w.ico", "w.cur"}) {
      const RgbImage image = Pattern(21, 11, 60);
      const Ref<IconAnimation> icon(new IconAnimation);
      icon->SetGeometry(21, 11, format);
      icon->AllocPixels();
      if (format == PixelFormat::kIndex8) {
        icon->AllocPalette();
        for (std::int32_t n = 0; n < 60; ++n)
          (*icon->GetPalette())[static_cast<std::size_t>(n)] = Pattern(60, 1, 60).pixels[static_cast<std::size_t>(n)];
      }
      testing::Fill(*icon, [&](std::int32_t x, std::int32_t y) { return image.At(x, y); });
      ASSERT_TRUE(icon->SaveFile("Z:" + Path(name)));
      std::ifstream in(Path(name), std::ios::binary);
      in.seekg(2);
      EXPECT_EQ(in.get(), name == "w.cur" ? 2 : 1);
      std::filesystem::remove_all(dir.Path() / "out");
      std::filesystem::create_directory(dir.Path() / "out");
      ASSERT_TRUE(testing::Run("icotool -x -o '" + Path("out") + "' '" + Path(name) + "'"));
      std::filesystem::path png;
      for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "out")) png = entry.path();
      const std::optional<RgbImage> back = testing::ReadWithImageMagick(png);
      ASSERT_TRUE(back);
      EXPECT_EQ(*back, Extracted(image, format)) << name;
      // And back in.
      const Ref<IconAnimation> again(new IconAnimation);
      ASSERT_TRUE(again->LoadFile("Z:" + Path(name), 0));
      EXPECT_EQ(testing::ColorsOf(*again), image);
    }
  }
}

TEST_F(IconTest, ASizeThePictureCannotHoldIsABadFile) {
  std::vector<std::uint8_t> bytes = EncodeIcon(*testing::MakeBitmap(2, 2, PixelFormat::kBgr24), false);
  bytes[22 + 4] = 0, bytes[22 + 5] = 0, bytes[22 + 6] = 1;  // width 65536
  const Ref<IconAnimation> icon(new IconAnimation);
  ASSERT_TRUE(icon->OpenBytes(bytes, "wide.ico"));
  EXPECT_FALSE(icon->DecodeFrame(0));
  EXPECT_EQ(status.TakeLast(), "Error: Bad file format: wide.ico");
}

// ---- The factory and the frame cache ----

TEST(AnimationFactoryTest, PicksTheClassByExtension) {
  testing::StatusCapture status;
  testing::TempDir dir;
  EXPECT_FALSE(CreateAnimationForFile("clip.bmp"));
  EXPECT_EQ(status.TakeLast(), "Error: Animation File format not supported: clip.bmp");
  std::ofstream(dir.Path() / "a.ICO", std::ios::binary) << std::string("\0\0\1\0\0\0", 6);
  const Ref<AnimatedBitmap> icon = CreateAnimationForFile("Z:" + (dir.Path() / "a.ICO").string());
  EXPECT_TRUE(dynamic_cast<IconAnimation*>(icon.Get()));
  EXPECT_FALSE(CreateAnimationForFile("Z:" + (dir.Path() / "missing.gif").string()));
}

class CachedAnimation : public AnimatedBitmap {
 public:
  CachedAnimation(std::string_view name, std::int32_t width, std::uint8_t fill) {
    SetOpenedName(name);
    SetGeometry(width, 2, PixelFormat::kIndex8);
    AllocPixels();
    for (std::uint8_t& p : Pixels()) p = fill;
  }
};

TEST(AnimationFrameCacheTest, KeysByTheWholeNameAndRestoresOnceOnlyWhatFits) {
  AnimationFrameCache cache;
  const Ref<CachedAnimation> a(new CachedAnimation("C:\\A\\X.FLC", 4, 7));
  a->SetCurrentFrame(5);
  a->SetCurrentRecord(900);
  cache.StoreFrame(*a);

  const Ref<CachedAnimation> other(new CachedAnimation("C:\\B\\X.FLC", 4, 0));
  EXPECT_FALSE(cache.RestoreFrame(*other));
  const Ref<CachedAnimation> smaller(new CachedAnimation("C:\\A\\X.FLC", 2, 0));
  EXPECT_FALSE(cache.RestoreFrame(*smaller));

  const Ref<CachedAnimation> same(new CachedAnimation("C:\\A\\X.FLC", 4, 0));
  ASSERT_TRUE(cache.RestoreFrame(*same));
  EXPECT_EQ(same->CurrentFrame(), 5);
  EXPECT_EQ(same->CurrentRecord(), 900);
  EXPECT_EQ(same->Pixels()[0], 7);
  const Ref<CachedAnimation> second(new CachedAnimation("C:\\A\\X.FLC", 4, 1));
  EXPECT_FALSE(cache.RestoreFrame(*second));
  EXPECT_EQ(second->Pixels()[0], 1);
}

}  // namespace
}  // namespace vantora
