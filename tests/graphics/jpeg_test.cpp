// JPEG pictures: files written by cjpeg, ImageMagick and ffmpeg against djpeg's fast integer decoding, the exact
// values projects see, markers and segments that must not disturb the picture, and the files refused.
#include "graphics/jpeg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "graphics/graphics_support.h"
#include "graphics/image_files.h"
#include "platform/host_files.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

using testing::ColorsOf;
using testing::RgbImage;
using testing::Run;

bool Have(const std::string& tool) { return Run("command -v " + tool + " >/dev/null"); }

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A photograph-like top left, and a logo on a plain ground that fills the rest: files that end in a flat
// area are where a decoder that acts on a marker too early shows a wrong last corner.
RgbImage Scene(std::int32_t width, std::int32_t height) {
  RgbImage image{width, height, {}};
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      Rgb c{250, 250, 245};
      if (x < width / 2 && y < height / 2) {
        c = {static_cast<std::uint8_t>(x * 255 / width * 2), static_cast<std::uint8_t>((x * y) % 256),
             static_cast<std::uint8_t>(255 - y * 4 % 256)};
      } else if ((x - width * 3 / 4) * (x - width * 3 / 4) + (y - height / 4) * (y - height / 4) < 60) {
        c = {200, 30, 40};
      }
      image.pixels.push_back(c);
    }
  return image;
}

RgbImage Flat(std::int32_t width, std::int32_t height, Rgb color) {
  return {width, height, std::vector<Rgb>(static_cast<std::size_t>(width * height), color)};
}

std::int32_t MaxDifference(const RgbImage& a, const RgbImage& b) {
  std::int32_t worst = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    worst = std::max({worst, std::abs(a.pixels[i].red - b.pixels[i].red),
                      std::abs(a.pixels[i].green - b.pixels[i].green), std::abs(a.pixels[i].blue - b.pixels[i].blue)});
  }
  return worst;
}

class JpegTest : public ::testing::Test {
 protected:
  // The picture decoded from the bytes, or null after the decoder's message.
  Ref<Bitmap> Decode(const std::vector<std::uint8_t>& bytes) {
    Ref<Bitmap> bitmap(new JpegBitmap);
    if (!DecodeJpegBytes(*bitmap, bytes)) return {};
    return bitmap;
  }
  // Runs a command with IN and OUT replaced by the paths; the file written.
  std::vector<std::uint8_t> Encode(const RgbImage& image, const std::string& command) {
    const std::filesystem::path in = dir.Path() / "in.ppm", out = dir.Path() / "out.jpg";
    testing::WritePpm(in, image);
    std::filesystem::remove(out);
    std::string line = command;
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"IN", in.string()}, {"OUT", out.string()}})
      for (std::size_t at; (at = line.find(key)) != std::string::npos;) line.replace(at, key.size(), value);
    EXPECT_TRUE(testing::Run(line)) << line;
    return ReadFile(out);
  }
  std::optional<RgbImage> Reference(const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path file = dir.Path() / "ref.jpg", pnm = dir.Path() / "ref.pnm";
    WriteFile(file, bytes);
    if (!testing::Run("djpeg -dct fast -nosmooth -pnm -outfile '" + pnm.string() + "' '" + file.string() + "'"))
      return std::nullopt;
    return testing::ReadWithImageMagick(pnm);
  }

  testing::TempDir dir;
  testing::StatusCapture status;
};

TEST_F(JpegTest, DecodesWithinThreeLevelsOfTheFastIntegerReference) {
  if (!Have("djpeg") || !testing::HaveImageMagick()) GTEST_SKIP() << "djpeg or ImageMagick is not installed";
  struct Case {
    const char* tool;
    const char* command;
    RgbImage image;
  };
  const RgbImage scene = Scene(203, 77);
  const RgbImage odd = Scene(17, 9);
  const Case cases[] = {
      {"cjpeg", "cjpeg -outfile OUT IN", scene},
      {"cjpeg", "cjpeg -sample 1x1 -outfile OUT IN", scene},
      {"cjpeg", "cjpeg -sample 2x1 -outfile OUT IN", scene},
      {"cjpeg", "cjpeg -sample 1x2 -outfile OUT IN", scene},
      {"cjpeg", "cjpeg -sample 2x2 -outfile OUT IN", odd},
      {"cjpeg", "cjpeg -grayscale -outfile OUT IN", scene},
      {"cjpeg", "cjpeg -grayscale -sample 2x2 -outfile OUT IN", scene},
      {"cjpeg", "cjpeg -optimize -quality 95 -outfile OUT IN", scene},
      {"cjpeg", "cjpeg -quality 100 -outfile OUT IN", scene},
      {"cjpeg", "cjpeg -restart 1 -outfile OUT IN", scene},
      {"cjpeg", "cjpeg -restart 3B -sample 1x1 -outfile OUT IN", scene},
      {"cjpeg", "cjpeg -outfile OUT IN", Flat(40, 24, {90, 160, 30})},
      {"cjpeg", "cjpeg -restart 1B -outfile OUT IN", Flat(64, 16, {250, 250, 245})},
      {"convert", "convert IN OUT", scene},
      {"convert", "convert IN -quality 75 -sampling-factor 2x2 OUT", scene},
      {"convert", "convert IN -sampling-factor 2x1 OUT", scene},
      {"convert", "convert IN -colorspace Gray OUT", scene},
      {"convert", "convert IN OUT", Flat(33, 17, {128, 128, 128})},
      {"ffmpeg", "ffmpeg -loglevel error -y -i IN -pix_fmt yuvj420p OUT", scene},
      {"ffmpeg", "ffmpeg -loglevel error -y -i IN -pix_fmt yuvj422p OUT", scene},  // 2x2, 1x2, 1x2
      {"ffmpeg", "ffmpeg -loglevel error -y -i IN -pix_fmt yuvj444p OUT", scene},  // 1x2, 1x2, 1x2
      {"ffmpeg", "ffmpeg -loglevel error -y -i IN -pix_fmt yuvj420p OUT", Flat(48, 32, {250, 250, 245})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    if (!Have(c.tool)) continue;
    const std::vector<std::uint8_t> bytes = Encode(c.image, c.command);
    const std::optional<RgbImage> reference = Reference(bytes);
    ASSERT_TRUE(reference);
    Ref<Bitmap> ours = Decode(bytes);
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->Format(), PixelFormat::kBgr24);
    const RgbImage colors = ColorsOf(*ours);
    ASSERT_EQ(colors.width, reference->width);
    ASSERT_EQ(colors.height, reference->height);
    EXPECT_LE(MaxDifference(colors, *reference), 3);
  }
  EXPECT_EQ(status.reports(), 0u);
}

TEST_F(JpegTest, KeepsTheValuesProjectsKeyOn) {
  if (!Have("cjpeg")) GTEST_SKIP() << "cjpeg is not installed";
  // Tables centred on 127 and no rounding: mid grey and white come out a little off.
  const struct {
    Rgb in;
    Rgb out;
  } cases[] = {{{128, 128, 128}, {129, 126, 129}}, {{255, 255, 255}, {255, 253, 255}}};
  for (const auto& c : cases) {
    Ref<Bitmap> b = Decode(Encode(Flat(16, 16, c.in), "cjpeg -quality 100 -sample 1x1 -outfile OUT IN"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetPixelRgb(5, 11), c.out);
    EXPECT_EQ(b->GetPixelRgb(15, 15), c.out);
  }
  Ref<Bitmap> grey = Decode(Encode(Flat(16, 16, {128, 128, 128}), "cjpeg -grayscale -quality 100 -outfile OUT IN"));
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->GetPixelRgb(3, 3), (Rgb{128, 128, 128}));

  EXPECT_EQ(JpegRangeLimit(-4096), 0);
  EXPECT_EQ(JpegRangeLimit(-5000), 0);
  EXPECT_EQ(JpegRangeLimit(0), 128);
  EXPECT_EQ(JpegRangeLimit(31), 128);
  EXPECT_EQ(JpegRangeLimit(32), 129);
  EXPECT_EQ(JpegRangeLimit(4064), 255);
  EXPECT_EQ(JpegRangeLimit(28671), 255);
  EXPECT_EQ(JpegRangeLimit(28672), 0);  // the sum is formed in 16 bits
  std::array<std::int16_t, 64> table{}, block{};
  table.fill(1);
  block[0] = 256;
  std::array<std::uint8_t, 80> out{};
  JpegInverseDct(table.data(), block.data(), out.data(), 10);
  EXPECT_EQ(out[0], 136);
  EXPECT_EQ(out[77], 136);
  EXPECT_EQ(out[8], 0);  // outside the 8 x 8 samples
}

TEST_F(JpegTest, SegmentsAreSkippedByTheirLength) {
  if (!Have("cjpeg")) GTEST_SKIP() << "cjpeg is not installed";
  const std::vector<std::uint8_t> main = Encode(Scene(64, 40), "cjpeg -outfile OUT IN");
  const std::vector<std::uint8_t> thumbnail = Encode(Flat(16, 8, {0, 255, 0}), "cjpeg -outfile OUT IN");
  Ref<Bitmap> plain = Decode(main);
  ASSERT_TRUE(plain);
  // A camera's Exif segment holding a thumbnail, a comment full of marker-like bytes, and fill bytes.
  std::vector<std::uint8_t> camera(main.begin(), main.begin() + 2);
  const auto segment = [&](std::uint8_t code, const std::vector<std::uint8_t>& body) {
    camera.insert(camera.end(), {0xFF, 0xFF, 0xFF, code, static_cast<std::uint8_t>((body.size() + 2) >> 8),
                                 static_cast<std::uint8_t>(body.size() + 2)});
    camera.insert(camera.end(), body.begin(), body.end());
  };
  std::vector<std::uint8_t> exif = {'E', 'x', 'i', 'f', 0, 0};
  exif.insert(exif.end(), thumbnail.begin(), thumbnail.end());
  segment(0xE1, exif);
  segment(0xFE, {0xFF, 0xC4, 0x00, 0x03, 0xFF, 0xDA, 0xFF, 0xD9, 0xFF, 0xDB});
  camera.insert(camera.end(), main.begin() + 2, main.end());
  Ref<Bitmap> decoded = Decode(camera);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(ColorsOf(*decoded), ColorsOf(*plain));
}

TEST_F(JpegTest, CutAndDamagedFiles) {
  if (!Have("cjpeg")) GTEST_SKIP() << "cjpeg is not installed";
  const std::vector<std::uint8_t> whole = Encode(Scene(96, 64), "cjpeg -outfile OUT IN");
  // A scan cut off keeps what it decoded; without EOI the rest is level 128, after an early EOI it stays 0.
  std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 2 / 3));
  Ref<Bitmap> b = Decode(cut);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetPixelRgb(0, 0), Decode(whole)->GetPixelRgb(0, 0));
  EXPECT_EQ(b->GetPixelRgb(95, 63), (Rgb{129, 126, 129}));
  cut.insert(cut.end(), {0xFF, 0xD9});
  b = Decode(cut);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetPixelRgb(95, 63), (Rgb{0, 134, 0}));
  EXPECT_EQ(status.reports(), 0u);

  // Every cut through the headers fails with the file error and nothing else.
  const std::size_t scanStart = [&] {
    for (std::size_t i = 0; i + 1 < whole.size(); ++i)
      if (whole[i] == 0xFF && whole[i + 1] == 0xDA) return i;
    return whole.size();
  }();
  for (std::size_t size = 0; size < scanStart; size += 7) {
    EXPECT_FALSE(Decode({whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)})) << size;
    EXPECT_EQ(status.TakeLast(), "Error: Jpeg file error") << size;
  }
  // A file whose first marker is not SOI; an AC run past the block's end.
  EXPECT_FALSE(Decode({0xFF, 0xE0, 0x00, 0x02, 0xFF, 0xD8}));
  EXPECT_EQ(status.TakeLast(), "Error: Jpeg file error");
  std::vector<std::uint8_t> bad = whole;
  bad[scanStart + 14] ^= 0x5A;
  EXPECT_TRUE(Decode(bad));
}

TEST_F(JpegTest, RefusesWhatItDoesNotRead) {
  if (!Have("cjpeg")) GTEST_SKIP() << "cjpeg is not installed";
  const std::filesystem::path scans = dir.Path() / "scans.txt";
  std::ofstream(scans) << "0;\n1;\n2;\n";
  const std::string commands[] = {
      "cjpeg -progressive -outfile OUT IN", "cjpeg -arithmetic -outfile OUT IN",
      "cjpeg -sample 4x1 -outfile OUT IN",  "cjpeg -rgb -outfile OUT IN",
      "cjpeg -quality 20 -outfile OUT IN",  "cjpeg -scans " + scans.string() + " -outfile OUT IN",
  };
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const std::vector<std::uint8_t> bytes = Encode(Scene(32, 16), command);
    ASSERT_FALSE(bytes.empty());
    EXPECT_FALSE(Decode(bytes));
    EXPECT_EQ(status.TakeLast(), "Error: Unsupported JPEG format");
  }
}

TEST_F(JpegTest, OpensByNameAsASingleFrame) {
  if (!Have("cjpeg")) GTEST_SKIP() << "cjpeg is not installed";
  WriteFile(dir.Path() / "pic.jpg", Encode(Flat(20, 10, {10, 200, 30}), "cjpeg -outfile OUT IN"));
  const std::string name = host::ToDosPath((dir.Path() / "pic.jpg").string());
  Ref<Bitmap> picture = OpenImageFile(name, 0);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 20);
  EXPECT_EQ(picture->Height(), 10);
  EXPECT_FALSE(OpenImageFile(name, 1));
  EXPECT_EQ(status.TakeLast(), "Error: Single frame format");
  // Saving writes nothing.
  EXPECT_TRUE(picture->SaveFile(host::ToDosPath((dir.Path() / "copy.jpg").string())));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "copy.jpg"));
}

}  // namespace
}  // namespace vantora
