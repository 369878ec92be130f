// GIF animations written by gifsicle, ImageMagick and ffmpeg, read frame by frame against ImageMagick's
// coalesced frames; and GIF files written here, read back by ImageMagick. Each case is skipped when its tool is
// not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "graphics/gif.h"
#include "graphics/graphics_support.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

using testing::RgbImage;

constexpr std::int32_t kWidth = 48;
constexpr std::int32_t kHeight = 32;
constexpr std::int32_t kFrames = 6;

// The products and remainders are taken before the sums, so green stays within 80 to 239. Shade(7)
// gives 280 % 256 = 24, 80 + 119 = 199 and 255 - 161 = 94. Red repeats only after 32 steps, so the
// 30 shades used here are all different.
Rgb Shade(std::int32_t n) {
  return {static_cast<std::uint8_t>(n * 40 % 256), static_cast<std::uint8_t>(80 + n * 17 % 160),
          static_cast<std::uint8_t>(255 - n * 23 % 256)};
}

// A still ground of 24 colours and a sprite of 6 more that moves and changes shape.
RgbImage Frame(std::int32_t f) {
  RgbImage image{kWidth, kHeight, {}};
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < kWidth; ++x) {
      // y / 4 * 3 divides first, so each band of four rows moves the colours on by three. At (47,
      // 31) the sum is 7 + 21 = 28, which the remainder turns into shade 4.
      Rgb c = Shade((x / 6 + y / 4 * 3) % 24);
      // The sprite's centre goes from (8, 10) in frame 0 to (33, 20) in frame 5, so it stays
      // inside the picture.
      const std::int32_t dx = x - (8 + 5 * f), dy = y - (10 + 2 * f);
      // The 12 keeps the sum positive: dx + dy goes down to -9 in the last frame. A negative
      // remainder would pick a ground shade below 24.
      if (dx * dx + dy * dy < 30 + 4 * f) c = Shade(24 + (dx + dy + f + 12) % 6);
      image.pixels.push_back(c);
    }
  return image;
}

struct Rgba {
  std::vector<std::uint8_t> bytes;  // frames of kWidth x kHeight x 4
};

// SetUp writes the frames as PPM files. The animation tests have a tool turn them into a GIF,
// which ExpectCoalescedFrames then decodes twice, once with ImageMagick and once with
// GifAnimation. The PPM files are not part of that comparison, so colours changed by the tool do
// not count as errors.
class GifToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the tests need no check of their
    // own for convert.
    if (!testing::HaveImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    for (std::int32_t f = 0; f < kFrames; ++f) {
      char name[32];
      // The three digits keep the frames in order when f*.ppm is expanded, and they match the
      // f%03d.ppm pattern given to ffmpeg.
      std::snprintf(name, sizeof name, "f%03d.ppm", f);
      testing::WritePpm(dir.Path() / name, Frame(f));
    }
  }
  std::string Path(const std::string& name) const { return (dir.Path() / name).string(); }

  // Compares every frame of the file with ImageMagick's coalesced frames; unpainted pixels with clear ones.
  void ExpectCoalescedFrames(const std::string& file) {
    const std::string raw = Path("coalesced.rgba");
    // RGBA output is bare bytes without a header, one full frame after another, so its length
    // alone tells how many frames there are.
    ASSERT_TRUE(testing::Run("convert '" + Path(file) + "' -coalesce -depth 8 'RGBA:" + raw + "'"));
    std::ifstream in(raw, std::ios::binary);
    const std::vector<std::uint8_t> expected{std::istreambuf_iterator<char>(in), {}};
    const std::size_t frameBytes = std::size_t{kWidth} * kHeight * 4;
    // An empty file would pass the remainder check below and leave the frame loop with nothing to
    // compare.
    ASSERT_GT(expected.size(), 0u);
    ASSERT_EQ(expected.size() % frameBytes, 0u);

    const Ref<GifAnimation> gif(new GifAnimation);
    ASSERT_TRUE(gif->Open("Z:" + Path(file)));
    ASSERT_EQ(gif->Width(), kWidth);
    // The number of frames comes from ImageMagick's output. Frames are decoded in rising order on
    // one GifAnimation.
    for (std::size_t f = 0; f < expected.size() / frameBytes; ++f) {
      ASSERT_TRUE(gif->DecodeFrame(static_cast<std::int32_t>(f))) << file << " frame " << f;
      std::int32_t wrong = 0;
      for (std::int32_t y = 0; y < kHeight; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x) {
          // A frame takes 48 * 32 * 4 = 6144 bytes, so pixel (2, 1) of frame 1 starts at 6144 +
          // (48 + 2) * 4 = 6344.
          const std::uint8_t* e = expected.data() + f * frameBytes + (std::size_t{kWidth} * y + x) * 4;
          const std::uint8_t v = *gif->PixelAddress(x, y);
          const bool hole = gif->Transparent() && v == gif->TransparentIndex();
          // The palette is fetched again after each decode, since an image may bring its own local
          // table.
          const Rgb c = (*gif->GetPalette())[v];
          // Where ImageMagick's alpha is 0 its colour is ignored and the pixel must be a hole.
          // Elsewhere the pixel must be no hole and the colours must match exactly.
          const bool same = e[3] == 0 ? hole : !hole && c == Rgb{e[0], e[1], e[2]};
          wrong += same ? 0 : 1;
        }
      EXPECT_EQ(wrong, 0) << file << " frame " << f;
    }
    EXPECT_EQ(status.TakeLast(), "");
  }

  testing::TempDir dir;
  testing::StatusCapture status;
};

TEST_F(GifToolsTest, ImageMagickAnimations) {
  for (const std::string options : {"", "-layers optimize", "-layers OptimizeTransparency", "-interlace GIF"}) {
    const std::string file = "im.gif";
    // The quotes keep the shell from expanding f*.ppm, so ImageMagick expands it itself. Each
    // round overwrites the same GIF.
    ASSERT_TRUE(testing::Run("convert -delay 10 '" + Path("f*.ppm") + "' " + options + " '" + Path(file) + "'"));
    ExpectCoalescedFrames(file);
    // Local tables, one per image.
    ASSERT_TRUE(testing::Run("convert -delay 10 '" + Path("f*.ppm") + "' +map " + options + " '" + Path(file) + "'"));
    ExpectCoalescedFrames(file);
  }
}

TEST_F(GifToolsTest, GifsicleAnimations) {
  if (!testing::Run("gifsicle --version >/dev/null")) GTEST_SKIP() << "gifsicle is not installed";
  std::string frames;
  for (std::int32_t f = 0; f < kFrames; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "f%03d", f);
    // gifsicle reads GIF files only, so each PPM frame first becomes a still GIF of its own.
    ASSERT_TRUE(
        testing::Run("convert '" + Path(std::string(name) + ".ppm") + "' '" + Path(std::string(name) + ".gif") + "'"));
    frames += " '" + Path(std::string(name) + ".gif") + "'";
  }
  for (const std::string options : {"-O1", "-O2", "-O3", "--colors 32 -O2", "--interlace -O2"}) {
    ASSERT_TRUE(testing::Run("gifsicle " + options + frames + " > '" + Path("gs.gif") + "'"));
    ExpectCoalescedFrames("gs.gif");
  }
}

TEST_F(GifToolsTest, FfmpegAnimations) {
  if (!testing::Run("ffmpeg -version >/dev/null")) GTEST_SKIP() << "ffmpeg is not installed";
  // The rounds use ffmpeg's default palette, one palette made for the whole animation, and a new
  // palette for each frame.
  for (const std::string filter :
       {"", "-filter_complex 'split[a][b];[a]palettegen[p];[b][p]paletteuse'",
        "-filter_complex 'split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1'"}) {
    // -y lets each round overwrite the GIF of the round before, and -nostdin keeps ffmpeg from
    // reading the test's input.
    ASSERT_TRUE(testing::Run("ffmpeg -nostdin -loglevel error -y -framerate 10 -i '" + Path("f%03d.ppm") + "' " +
                             filter + " '" + Path("ff.gif") + "'"));
    ExpectCoalescedFrames("ff.gif");
  }
}

TEST_F(GifToolsTest, ImageMagickReadsWhatIsWritten) {
  const Ref<Bitmap> picture = testing::MakeBitmap(kWidth, kHeight, PixelFormat::kIndex8);
  // The palette must hold all 30 shades before Fill runs. The nearest entry is then the exact
  // colour, and the picture read back can be compared for equality.
  for (std::size_t i = 0; i < 30; ++i) (*picture->GetPalette())[i] = Shade(static_cast<std::int32_t>(i));
  for (std::int32_t f = 0; f < 2; ++f) {
    testing::Fill(*picture, [&](std::int32_t x, std::int32_t y) { return Frame(f).At(x, y); });
    const std::string file = Path("ours" + std::to_string(f) + ".gif");
    ASSERT_TRUE(WriteGif(*picture, "Z:" + file, f == 0 ? 0 : 12, f, false));
    const std::optional<RgbImage> back = testing::ReadWithImageMagick(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Frame(f));
  }
}

}  // namespace
}  // namespace vantora
