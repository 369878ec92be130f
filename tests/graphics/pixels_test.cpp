/*
 * Checks colour arithmetic on plain values and byte rows first, then drawing that depends on state
 * kept in a Bitmap. The span tests set a draw colour and index, draw, and inspect raw bytes
 * through PixelAddress; they tell painted from unpainted by a nonzero byte, so they rely on
 * MakeBitmap giving zeroed pixels. The cursor tests place a position that later reads and writes
 * use.
 */
#include "graphics/pixels.h"

#include <gtest/gtest.h>

#include "graphics/graphics_support.h"

namespace vantora {
namespace {

using testing::MakeBitmap;

TEST(BlendTest, TableAndChannel) {
  // Entry a * 256 + b holds a x b / 255 rounded down: 200 x 200 / 255 is 156.8 and gives 156, 1 x
  // 254 / 255 gives 0.
  const std::uint8_t* t = BlendTable();
  EXPECT_EQ(t[255 * 256 + 255], 255);
  EXPECT_EQ(t[255 * 256 + 0], 0);
  EXPECT_EQ(t[1 * 256 + 254], 0);
  EXPECT_EQ(t[200 * 256 + 200], 156);
  EXPECT_EQ(t[128 * 256 + 255], 128);
  // Steps of 17 reach both 0 and 255. The third argument weighs the second colour: 255 yields it
  // exactly, 0 leaves the first untouched.
  for (int v = 0; v < 256; v += 17) {
    EXPECT_EQ(BlendChannel(static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v), 255), v);
    EXPECT_EQ(BlendChannel(static_cast<std::uint8_t>(v), 200, 0), v);
  }
}

TEST(ColourWordTest, PackingKeepsItsPrecision) {
  EXPECT_EQ(PackRgb555(255, 255, 255), 0x7FFF);
  // A key drops the lowest bit of each five-bit component, 31 becoming 30.
  EXPECT_EQ(MaskRgb555Key(0x7FFF), 0x7BDE);
  EXPECT_EQ(UnpackRgb555(0x7FFF), (Rgb{248, 248, 248}));
  EXPECT_EQ(PackRgb565(255, 0, 255), 0xF81F);
  EXPECT_EQ(UnpackRgb565(0xFFFF), (Rgb{248, 252, 248}));
  // A row conversion reads c x 8 + 7 where a pixel read gives c x 8.
  const std::uint8_t words[] = {0xFF, 0x7F, 0x00, 0x00};
  std::uint8_t bgr[6] = {};
  ExpandRow555To24(2, words, bgr);
  EXPECT_EQ(std::vector<int>(bgr, bgr + 6), (std::vector<int>{255, 255, 255, 7, 7, 7}));
  // Red 31, green 63 (its top five bits 31), blue 0.
  const std::uint8_t word565[] = {0xE0, 0xFF};
  ExpandRow565To24(1, word565, bgr);
  EXPECT_EQ(std::vector<int>(bgr, bgr + 3), (std::vector<int>{7, 255, 255}));
  ExpandRow565ToRgb(1, word565, bgr);
  EXPECT_EQ(std::vector<int>(bgr, bgr + 3), (std::vector<int>{255, 255, 7}));
  std::uint8_t to555[2];
  ConvertRow565To555(1, word565, to555);
  // Green loses its lowest bit and red moves down one place: 0xFFE0 becomes 0x7FE0.
  EXPECT_EQ(LoadWord(to555), 0x7FE0);
}

TEST(ColourWordTest, KeysMatchOnTheTopFourBits) {
  // The components pack to 2, 16 and 30. The first pixel, stored blue first, gives 3, 17 and 31,
  // which equal the key once their lowest bits go; a match writes 0 to the mask.
  const std::uint16_t key = MaskRgb555Key(PackRgb555(0x10, 0x80, 0xF0));
  const std::uint8_t row[] = {0xFF, 0x8F, 0x1F, /* differs in the top bits: */ 0xF0, 0x80, 0x20};
  std::uint8_t mask[2];
  MaskRowFromRgb(key, 2, row, mask);
  EXPECT_EQ(mask[0], 0);
  EXPECT_EQ(mask[1], 0xFF);
  EXPECT_EQ(KeyOfBgr(0xF0, 0x80, 0x10), key);
}

TEST(SpanTest, ClippedSpansStayInTheirRow) {
  struct Case {
    std::int32_t x, y, count;
    std::int32_t first, written;  // -1: nothing
  };
  // x = -5 with count 10 covers -5 to 4, so five pixels remain. With the INT32_MAX rows, x + count
  // does not fit 32 bits in every case, so clipping must not depend on a wrapped sum.
  const Case cases[] = {
      {-5, 2, 10, 0, 5},
      {6, 2, 10, 6, 2},
      {0, -1, 10, -1, 0},
      {0, 4, 10, -1, 0},
      {3, 1, 0, -1, 0},
      {3, 1, -7, -1, 0},
      {INT32_MIN, 0, INT32_MAX, -1, 0},
      {INT32_MAX, 0, INT32_MAX, -1, 0},
      {-3, 0, INT32_MAX, 0, 8},
      {2, INT32_MIN, 5, -1, 0},
  };
  for (PixelFormat format : {PixelFormat::kIndex8, PixelFormat::kRgb555, PixelFormat::kBgr24}) {
    for (const Case& c : cases) {
      Ref<Bitmap> b = MakeBitmap(8, 4, format);
      b->SetDrawColor({255, 255, 255});
      b->SetDrawIndex(7);
      b->FillSpanClipped(c.x, c.y, c.count, false);
      std::int32_t written = 0, first = -1;
      for (std::int32_t y = 0; y < 4; ++y)
        for (std::int32_t x = 0; x < 8; ++x)
          if (b->PixelAddress(x, y)[0] != 0) {
            if (first < 0) first = x;
            ++written;
            // A span running past the right edge must not continue in the next row's memory.
            EXPECT_EQ(y, c.y);
          }
      EXPECT_EQ(written, c.written) << c.x << "," << c.y << " " << c.count;
      if (c.written) {
        EXPECT_EQ(first, c.first);
      }
    }
  }
}

TEST(SpanTest, StippleIsACheckerboardAndStripesAtRgb555) {
  Ref<Bitmap> b8 = MakeBitmap(6, 4, PixelFormat::kIndex8);
  Ref<Bitmap> b16 = MakeBitmap(6, 4, PixelFormat::kRgb555);
  Ref<Bitmap> b24 = MakeBitmap(6, 4, PixelFormat::kBgr24);
  for (Bitmap* b : {b8.Get(), b16.Get(), b24.Get()}) {
    b->SetDrawColor({255, 255, 255});
    b->SetDrawIndex(1);
    for (std::int32_t y = 0; y < 4; ++y) b->FillSpanClipped(0, y, 6, true);
  }
  for (std::int32_t y = 0; y < 4; ++y)
    for (std::int32_t x = 0; x < 6; ++x) {
      EXPECT_EQ(b8->PixelAddress(x, y)[0] != 0, (x + y) % 2 == 1) << x << "," << y;
      EXPECT_EQ(b24->PixelAddress(x, y)[0] != 0, (x + y) % 2 == 1) << x << "," << y;
      // RGB555 fills whole odd rows, where the other two formats alternate along x as well.
      EXPECT_EQ(b16->PixelAddress(x, y)[0] != 0, y % 2 == 1) << x << "," << y;
    }
}

TEST(PixelCursorTest, ReadsAndWritesEachFormat) {
  Ref<Bitmap> b32 = MakeBitmap(2, 1, PixelFormat::kBgra32);
  std::uint8_t* p = b32->PixelAddress(0, 0);
  p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 0;
  p[4] = 10, p[5] = 20, p[6] = 30, p[7] = 255;
  b32->SetPixelCursor(0, 0);
  // With an alpha byte of 0 the stored colour is ignored and light grey is read instead.
  EXPECT_EQ(b32->ReadPixelAtCursor(), (Rgb{192, 192, 192}));
  b32->AdvancePixelCursor();
  EXPECT_EQ(b32->ReadPixelAtCursor(), (Rgb{30, 20, 10}));

  Ref<Bitmap> b16 = MakeBitmap(2, 2, PixelFormat::kRgb555);
  b16->SetDrawColor({255, 0, 255});
  b16->SetPixelCursor(1, 1);
  b16->WritePixelAtCursor();
  EXPECT_EQ(LoadWord(b16->PixelAddress(1, 1)), 0x7C1F);
  // A cursor outside the block reads and writes nothing.
  b16->SetPixelCursor(5000, -5000);
  b16->WritePixelAtCursor();
  b16->SetPixelCursor(0, 0);
  EXPECT_EQ(b16->ReadPixelAtCursor(), (Rgb{0, 0, 0}));
}

TEST(PixelCursorTest, PlatformColours) {
  Ref<Bitmap> b8 = MakeBitmap(1, 1, PixelFormat::kIndex8);
  (*b8->GetPalette())[3] = {10, 20, 30};
  // Red sits in the lowest byte: 10, 20, 30 become 0x0A, 0x14, 0x1E from the bottom up.
  EXPECT_EQ(MakeColorRef(*b8, {10, 20, 30}, 24), 0x001E140Au);
  EXPECT_EQ(b8->DrawIndex(), 0);
  EXPECT_EQ(MakeColorRef(*b8, {10, 20, 30}, 8), 0x01000003u);
  // The test sets no draw index, yet entry 3 is expected here after the lookup above, so the order
  // of these calls matters.
  EXPECT_EQ(DrawColorRef(*b8, 8), 0x01000003u);
  b8->SetDrawColor({1, 2, 3});
  EXPECT_EQ(DrawColorRef(*b8, 24), 0x00030201u);
}

}  // namespace
}  // namespace vantora
