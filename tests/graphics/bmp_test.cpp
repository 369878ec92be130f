/*
 * Checks the BMP reader and writer against ImageMagick and against files altered byte by byte. A
 * picture made by Pattern or Fill goes out through convert or EncodeBmp, comes back through the
 * other side, and is compared as colours by ColorsOf, so that the stored format doesn't matter.
 * Field and PutField read and change header fields at fixed offsets, which lets a test damage one
 * field of an otherwise good file. The fixture supplies a temporary directory and captures status
 * messages; TakeLast is compared with an empty string where a read must stay silent.
 */
#include "graphics/bmp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "graphics/graphics_support.h"
#include "graphics/image_files.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

using testing::ColorsOf;
using testing::RgbImage;

// Fills the picture with colour numbers (x + 3y) % colors. At 13 x 7 the sum runs from 0 to 30, so
// asking for 90 colours yields 31 different ones, too many for four bits, while 16 yields exactly
// 16. Green falls by 5 per number, which keeps those colours distinct although red and blue wrap.
RgbImage Pattern(std::int32_t width, std::int32_t height, std::int32_t colors) {
  RgbImage image{width, height, {}};
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      const std::int32_t n = (x + 3 * y) % colors;
      image.pixels.push_back(colors == 2
                                 ? (n ? Rgb{255, 255, 255} : Rgb{0, 0, 0})
                                 : Rgb{static_cast<std::uint8_t>(n * 37 % 256), static_cast<std::uint8_t>(255 - n * 5),
                                       static_cast<std::uint8_t>(n * 11)});
    }
  return image;
}

// A file that can't be opened gives an empty vector, so callers notice a failed conversion by the
// size.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Reads a little-endian 32-bit value; the caller must make sure that four bytes exist at the
// offset. The top byte is cast before its shift because a promoted int would overflow its sign bit
// from 0x80 up.
std::uint32_t Field(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The inverse of Field: it overwrites four existing bytes and doesn't grow the vector. 40000
// (0x9C40) is stored as 40 9C 00 00.
void PutField(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

class BmpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here keeps the test body from running, so the tests in this fixture that don't call
    // convert are skipped as well.
    if (!testing::HaveImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  }
  // A pattern written by ImageMagick with the given options; the file's bytes.
  std::vector<std::uint8_t> Written(const RgbImage& image, const std::string& options, const std::string& name) {
    const std::filesystem::path in = dir.Path() / (name + ".ppm"), out = dir.Path() / name;
    testing::WritePpm(in, image);
    // The BMP: prefix fixes the output format whatever the name's extension. This is an EXPECT
    // because an ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(testing::Run("convert '" + in.string() + "' " + options + " 'BMP:" + out.string() + "'"));
    return ReadFile(out);
  }

  vantora::testing::TempDir dir;
  testing::StatusCapture status;
};

TEST_F(BmpTest, ImageMagickFilesReadPixelExact) {
  struct Case {
    std::int32_t colors;
    const char* options;
    std::uint16_t bits;
  };
  const Case cases[] = {
      {2, "-type bilevel", 1},
      {16, "-type Palette -compress none", 4},
      {90, "-type Palette -compress none", 8},
      {90, "-type TrueColor", 24},
  };
  for (const Case& c : cases) {
    // The odd width makes every depth pad its rows to four bytes: 13 pixels take 2 bytes at 1 bit,
    // 7 at 4 bits, 13 at 8 bits and 39 at 24 bits, stored as 4, 8, 16 and 40.
    const RgbImage image = Pattern(13, 7, c.colors);
    const std::vector<std::uint8_t> bytes = Written(image, c.options, "im.bmp");
    // 54 bytes are the 14-byte file header and a 40-byte info header; the fixed offsets read below
    // need them.
    ASSERT_GT(bytes.size(), 54u);
    ASSERT_EQ(bytes[28], c.bits) << c.options;
    // With a header longer than 40 bytes, the palette is found correctly only if the reader goes
    // by the stored header size.
    EXPECT_GT(Field(bytes, 14), 40u) << "ImageMagick writes a longer header";
    BmpBitmap bitmap;
    ASSERT_TRUE(ReadBmpBytes(bitmap, bytes, "im.bmp")) << c.bits;
    EXPECT_EQ(bitmap.Format(), c.bits == 24 ? PixelFormat::kBgr24 : PixelFormat::kIndex8);
    EXPECT_EQ(ColorsOf(bitmap), image) << c.bits << " bits";
    // One-bit pixels are widened to whole index bytes, so just entries 0 and 1 may be used, and
    // the other 254 must stay at the default colour.
    if (c.bits == 1) {
      for (std::uint8_t index : bitmap.Pixels()) EXPECT_LE(index, 1);
      for (std::size_t i = 2; i < 256; ++i) EXPECT_EQ((*bitmap.GetPalette())[i], (Rgb{}));
    }
  }
  EXPECT_EQ(status.TakeLast(), "");
}

TEST_F(BmpTest, ImageMagickReadsOurFiles) {
  for (PixelFormat format : {PixelFormat::kIndex8, PixelFormat::kRgb555, PixelFormat::kBgr24}) {
    Ref<Bitmap> bitmap = testing::MakeBitmap(11, 5, format);
    if (format == PixelFormat::kIndex8)
      for (int i = 0; i < 256; ++i)
        (*bitmap->GetPalette())[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), 0,
                                                                static_cast<std::uint8_t>(255 - i)};
    // Colours that are exact at five bits, so that any expansion of RGB555 keeps them.
    testing::Fill(*bitmap, [](std::int32_t x, std::int32_t y) {
      return Rgb{static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 40),
                 static_cast<std::uint8_t>(248 - x * 16)};
    });
    const std::filesystem::path path = dir.Path() / "ours.bmp";
    const std::vector<std::uint8_t> bytes = EncodeBmp(*bitmap);
    // The temporary stream is closed at the end of this statement, so convert finds the complete
    // file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // 1078 is 54 bytes of headers plus 256 palette entries of 4 bytes; the other two formats have
    // no palette.
    EXPECT_EQ(Field(bytes, 10), format == PixelFormat::kIndex8 ? 1078u : 54u);
    const std::optional<RgbImage> seen = testing::ReadWithImageMagick(path);
    ASSERT_TRUE(seen) << FormatCode(format);
    // The reference is what the bitmap holds, not the formula above: the 8-bit palette has green 0
    // throughout, so it can't hold the y * 40 that was asked for.
    const RgbImage ours = ColorsOf(*bitmap);
    ASSERT_EQ(seen->width, ours.width);
    ASSERT_EQ(seen->height, ours.height);
    for (std::size_t i = 0; i < ours.pixels.size(); ++i) {
      // ImageMagick widens five bits by repeating the top bits; compare those five.
      const int shift = format == PixelFormat::kRgb555 ? 3 : 0;
      // For example 160 is 20 in five bits and may come back as 165; both give 20 after the shift
      // by 3.
      EXPECT_EQ(seen->pixels[i].red >> shift, ours.pixels[i].red >> shift) << i;
      EXPECT_EQ(seen->pixels[i].green >> shift, ours.pixels[i].green >> shift) << i;
      EXPECT_EQ(seen->pixels[i].blue >> shift, ours.pixels[i].blue >> shift) << i;
    }
  }
}

TEST_F(BmpTest, DamagedAndUnsupportedFilesGiveTheirMessage) {
  Ref<Bitmap> b24 = testing::MakeBitmap(3, 2, PixelFormat::kBgr24);
  const std::vector<std::uint8_t> good = EncodeBmp(*b24);
  Ref<Bitmap> b32 = testing::MakeBitmap(3, 2, PixelFormat::kBgra32);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  std::vector<Case> cases;
  // Copies the good file and replaces one 32-bit field, so each case has a single fault. Offset 14
  // is the header size, 18 the width, 22 the height and 30 the compression.
  const auto with = [&](std::size_t at, std::uint32_t value) {
    std::vector<std::uint8_t> bytes = good;
    PutField(bytes, at, value);
    return bytes;
  };
  std::vector<std::uint8_t> ba = good;
  ba[1] = 'A';
  cases.push_back({"signature", ba, "Error: Bad file format: x.bmp"});
  cases.push_back({"empty", {}, "Error: Bad file format: x.bmp"});
  cases.push_back({"core header", with(14, 12), "Error: Bad file format: x.bmp"});
  cases.push_back({"RLE8", with(30, 1), "Error: Compression not supported: x.bmp"});
  cases.push_back({"bit fields", with(30, 3), "Error: Compression not supported: x.bmp"});
  cases.push_back({"32 bits", EncodeBmp(*b32), "Error: Color depth not supported"});
  // Cut to 16 bits, 70000 would look like a height of 4464 and -40000 like 25536, so the full
  // 32-bit values have to be checked.
  cases.push_back({"wide", with(18, 40000), "Error: Bad file format: x.bmp"});
  cases.push_back({"negative width", with(18, 0xFFFFFFFF), "Error: Bad file format: x.bmp"});
  cases.push_back({"tall", with(22, 70000), "Error: Bad file format: x.bmp"});
  cases.push_back({"tall top-down", with(22, static_cast<std::uint32_t>(-40000)), "Error: Bad file format: x.bmp"});
  // This height has no positive counterpart in 32 bits, so negating it to get a row count would
  // overflow.
  cases.push_back({"most negative", with(22, 0x80000000u), "Error: Bad file format: x.bmp"});
  for (const Case& c : cases) {
    BmpBitmap bitmap;
    EXPECT_FALSE(ReadBmpBytes(bitmap, c.bytes, "x.bmp")) << c.what;
    EXPECT_EQ(status.TakeLast(), c.message) << c.what;
  }
  // ImageMagick's oldest header.
  const std::filesystem::path in = dir.Path() / "p.ppm", out = dir.Path() / "old.bmp";
  testing::WritePpm(in, Pattern(5, 3, 90));
  ASSERT_TRUE(testing::Run("convert '" + in.string() + "' 'BMP2:" + out.string() + "'"));
  BmpBitmap old;
  EXPECT_FALSE(ReadBmpBytes(old, ReadFile(out), "old.bmp"));
  EXPECT_EQ(status.TakeLast(), "Error: Bad file format: old.bmp");
}

TEST_F(BmpTest, TopDownAndShortFiles) {
  Ref<Bitmap> source = testing::MakeBitmap(5, 4, PixelFormat::kBgr24);
  testing::Fill(*source, [](std::int32_t x, std::int32_t y) {
    // No pixel is black here, since blue is 7 throughout; a pixel that reads as zero is therefore
    // one the file lacked.
    return Rgb{static_cast<std::uint8_t>(10 * x + 1), static_cast<std::uint8_t>(10 * y + 1), 7};
  });
  const std::vector<std::uint8_t> bottomUp = EncodeBmp(*source);
  // The same picture stored top row first, with a negative height.
  std::vector<std::uint8_t> topDown = bottomUp;
  PutField(topDown, 22, static_cast<std::uint32_t>(-4));
  const std::size_t stride = 16;
  // Five pixels take 15 bytes, padded to 16. Row 0 of the new file comes from stored row 3, at
  // offset 54 + 48 = 102.
  for (std::size_t i = 0; i < 4; ++i)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(54 + (3 - i) * stride), stride,
                topDown.begin() + static_cast<std::ptrdiff_t>(54 + i * stride));
  BmpBitmap read;
  ASSERT_TRUE(ReadBmpBytes(read, topDown, "t.bmp"));
  EXPECT_EQ(ColorsOf(read), ColorsOf(*source));

  // A file cut in its last stored row (y = 0): what it lacks reads as zero.
  std::vector<std::uint8_t> cut(bottomUp.begin(), bottomUp.begin() + 54 + 3 * 16 + 6);
  BmpBitmap shortFile;
  ASSERT_TRUE(ReadBmpBytes(shortFile, cut, "s.bmp"));
  // The six bytes left of the last row hold pixels 0 and 1, so pixel 2 is the first one missing.
  // Row 3 is stored first and is complete.
  EXPECT_EQ(shortFile.GetPixelRgb(1, 0), source->GetPixelRgb(1, 0));
  EXPECT_EQ(shortFile.GetPixelRgb(2, 0), (Rgb{}));
  EXPECT_EQ(shortFile.GetPixelRgb(4, 3), source->GetPixelRgb(4, 3));

  // Pixel data said to lie far beyond the end.
  std::vector<std::uint8_t> far = bottomUp;
  // Adding one 16-byte row to this offset wraps to 0 in 32 bits, which would make it seem to lie
  // inside the file. The read must succeed with all pixels zero.
  PutField(far, 10, 0xFFFFFFF0u);
  BmpBitmap beyond;
  ASSERT_TRUE(ReadBmpBytes(beyond, far, "f.bmp"));
  for (std::uint8_t byte : beyond.Pixels()) ASSERT_EQ(byte, 0);
}

TEST_F(BmpTest, FilesThroughTheFileLayer) {
  Ref<Bitmap> source = testing::MakeBitmap(3, 3, PixelFormat::kIndex8);
  (*source->GetPalette())[1] = {1, 2, 3};
  *source->PixelAddress(2, 1) = 1;
  const std::string name = "Z:" + (dir.Path() / "pic.bmp").string();
  ASSERT_TRUE(WriteBmp(*source, name));
  Ref<Bitmap> opened = OpenImageFile(name, 0);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->GetPixelRgb(2, 1), (Rgb{1, 2, 3}));
  // A BMP has one picture, so frame 0 opens and frame 1 is refused with a message.
  EXPECT_FALSE(OpenImageFile(name, 1));
  EXPECT_EQ(status.TakeLast(), "Error: Single frame format");
  // A bitmap without pixels can't be written; WriteBmp reports that by returning false.
  Bitmap noPixels;
  EXPECT_FALSE(WriteBmp(noPixels, name));
}

}  // namespace
}  // namespace vantora
