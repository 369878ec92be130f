/*
 * Checks the bitmap class directly, without script commands, from the layout of its memory up to
 * the opening of pictures by file name. A bitmap gets its geometry first and its pixels in a
 * second step; until both are done, reads, writes, flips and masks fail. Most tests build a small
 * picture with MakeBitmap and compare single bytes or colours, so that padding, row order and
 * channel order are covered. Errors go to the status line, which the tests that expect a message
 * capture. The window and the image formats are reached through shared state that a test sets up
 * for itself.
 */
#include "graphics/bitmap.h"

#include <gtest/gtest.h>

#include "graphics/graphics_support.h"
#include "graphics/image_files.h"
#include "script/objects/arrays.h"
#include "support/status_capture.h"

namespace vantora {
namespace {

using testing::FakeWindow;
using testing::MakeBitmap;

// Rows are padded to a multiple of four bytes: one 24-bit pixel takes 3 bytes and a stride of 4,
// so five rows need 20. A side may be 0 but not negative, and 32767 is the largest accepted.
TEST(BitmapGeometryTest, StrideAndSizeOfEachShape) {
  struct Case {
    std::int32_t width, height;
    PixelFormat format;
    bool valid;
    std::int32_t rowBytes, stride;
    // The largest picture needs 32767 * 131068 = 4294705156 bytes, more than a signed 32-bit
    // number holds.
    std::int64_t imageSize;
  };
  const Case cases[] = {
      {1, 5, PixelFormat::kBgr24, true, 3, 4, 20},
      {3, 2, PixelFormat::kIndex8, true, 3, 4, 8},
      {0, 9, PixelFormat::kIndex8, true, 0, 0, 0},
      {5, 1, PixelFormat::kRgb555, true, 10, 12, 12},
      {32767, 32767, PixelFormat::kBgra32, true, 131068, 131068, 32767LL * 131068},
      {-1, 5, PixelFormat::kBgr24, false, 0, 0, 0},
      {5, -1, PixelFormat::kBgr24, false, 0, 0, 0},
      {32768, 1, PixelFormat::kIndex8, false, 0, 0, 0},
      {4, 4, PixelFormat::kRgb565, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A new bitmap for each case, so the zeros expected after a refused geometry cannot be left
    // over from an earlier one.
    Bitmap b;
    EXPECT_EQ(b.SetGeometry(c.width, c.height, c.format), c.valid) << c.width << "x" << c.height;
    EXPECT_EQ(b.RowBytes(), c.rowBytes);
    EXPECT_EQ(b.Stride(), c.stride);
    EXPECT_EQ(b.ImageSize(), c.imageSize);
    // Setting the geometry alone allocates nothing.
    EXPECT_FALSE(b.HasPixels());
  }
}

TEST(BitmapGeometryTest, RowsLieBottomUp) {
  // Three 24-bit pixels take 9 bytes, padded to a stride of 12. The last row lies first in memory,
  // so row 0 starts at 3 * 12 = 36.
  Ref<Bitmap> b = MakeBitmap(3, 4, PixelFormat::kBgr24);
  const std::uint8_t* start = b->Pixels().data();
  EXPECT_EQ(b->PixelAddress(0, 3), start);
  EXPECT_EQ(b->PixelAddress(0, 0), start + 3 * 12);
  EXPECT_EQ(b->PixelAddress(2, 0), start + 3 * 12 + 6);
  // One step past each edge gives null. The extreme pair would overflow the offset if it were
  // worked out before the range check.
  for (auto [x, y] : {std::pair{3, 0}, {0, 4}, {-1, 0}, {0, -1}, {INT32_MIN, INT32_MAX}})
    EXPECT_EQ(b->PixelAddress(x, y), nullptr);
  // The flag changes which row counts as the first; the pixels stay in the same memory.
  b->SetBottomUp(false);
  EXPECT_EQ(b->PixelAddress(0, 0), start);
}

TEST(BitmapGeometryTest, AllocationFollowsAGrownGeometry) {
  Ref<Bitmap> b = MakeBitmap(2, 2, PixelFormat::kIndex8);
  b->SetGeometry(64, 64, PixelFormat::kBgra32);
  // The buffer still has the 8 bytes of the 2 x 2 picture, too few for the new geometry, so the
  // bitmap counts as having no pixels until they are allocated again.
  EXPECT_FALSE(b->HasPixels());
  ASSERT_TRUE(b->AllocPixels());
  EXPECT_TRUE(b->HasPixels());
  EXPECT_EQ(b->Pixels().size(), 64u * 64 * 4);
}

class BitmapElementTest : public ::testing::Test {
 protected:
  testing::StatusCapture status;
};

TEST_F(BitmapElementTest, ComponentsOfEachFormat) {
  Ref<Bitmap> b24 = MakeBitmap(4, 3, PixelFormat::kBgr24);
  const std::int32_t at[] = {3, 1, 0};  // column 3, row 1, red
  float value = 0;
  // Values are cut to their low eight bits, not clamped: 300 is stored as 300 - 256 = 44, and -1
  // as 255.
  ASSERT_TRUE(b24->SetNumberElement(at, 300));
  ASSERT_TRUE(b24->GetNumberElement(at, value));
  EXPECT_EQ(value, 44);
  ASSERT_TRUE(b24->SetNumberElement(at, -1));
  ASSERT_TRUE(b24->GetNumberElement(at, value));
  EXPECT_EQ(value, 255);
  // Subscript 0 means red, but memory holds blue, green, red, so red is byte 2 of the pixel.
  EXPECT_EQ(b24->PixelAddress(3, 1)[2], 255);

  Ref<Bitmap> b16 = MakeBitmap(2, 2, PixelFormat::kRgb555);
  StoreWord(b16->PixelAddress(1, 0), 0x7FFF);
  const std::int32_t green[] = {1, 0, 1};
  ASSERT_TRUE(b16->GetNumberElement(green, value));
  // All five green bits are set, which reads as 31 * 8 = 248 and not 255.
  EXPECT_EQ(value, 248);

  Ref<Bitmap> b8 = MakeBitmap(2, 2, PixelFormat::kIndex8);
  (*b8->GetPalette())[5] = {0, 0, 200};
  const std::int32_t blue[] = {0, 1, 2};
  // An indexed pixel cannot store a channel. Its colour is taken with blue replaced by 200, looked
  // up in the palette, and the index found, 5, is written.
  ASSERT_TRUE(b8->SetNumberElement(blue, 200));
  EXPECT_EQ(*b8->PixelAddress(0, 1), 5);
  EXPECT_EQ(status.TakeLast(), "");
}

TEST_F(BitmapElementTest, BadSubscriptsReportAndTouchNothing) {
  Ref<Bitmap> b = MakeBitmap(4, 3, PixelFormat::kBgr24);
  struct Case {
    std::vector<std::int32_t> indices;
    const char* message;
  };
  // The checks run in order: number of subscripts, x, y, colour. The case with three bad
  // subscripts therefore reports x only.
  const Case cases[] = {
      {{1, 1}, "Error: Bitmap array takes the form b[y][x][rgb]"},
      {{4, 0, 0}, "Error: x index out of range"},
      {{0, 3, 0}, "Error: y index out of range"},
      {{-1, -1, 5}, "Error: x index out of range"},
      {{0, 0, 3}, "Error: color index out of range (0 red, 1 green, 2 blue)"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(b->SetNumberElement(c.indices, 9));
    EXPECT_EQ(status.TakeLast(), c.message);
  }
  for (std::uint8_t byte : b->Pixels()) EXPECT_EQ(byte, 0);

  // A picture without pixels passes the checks but gives nothing.
  Bitmap empty;
  empty.SetGeometry(4, 3, PixelFormat::kBgr24);
  float value = 0;
  const std::int32_t at[] = {1, 1, 1};
  EXPECT_FALSE(empty.GetNumberElement(at, value));
  EXPECT_FALSE(empty.SetNumberElement(at, 1));
}

TEST_F(BitmapElementTest, PropertiesAndPalette) {
  Ref<Bitmap> b = MakeBitmap(7, 2, PixelFormat::kIndex8);
  float value = 0;
  ASSERT_TRUE(b->GetNumberProperty("xlen", value));
  EXPECT_EQ(value, 7);
  ASSERT_TRUE(b->GetNumberProperty("mode", value));
  // The mode property is a number for the pixel format; eight bits per pixel answers 1.
  EXPECT_EQ(value, 1);
  (*b->GetPalette())[2] = {1, 2, 3};
  Object* array = nullptr;
  ASSERT_TRUE(b->GetObjectProperty("palette", array));
  auto* bytes = dynamic_cast<ByteArray*>(array);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes->Dimensions(), (std::vector<std::int32_t>{256, 3}));
  // Byte 7 is 2 * 3 + 1, the green of entry 2.
  EXPECT_EQ(bytes->Data()[7], 2);

  Ref<Bitmap> noPalette = MakeBitmap(2, 2, PixelFormat::kBgr24);
  // Cleared so that the check below sees whether the failed call wrote to it, not the array from
  // the first picture.
  array = nullptr;
  EXPECT_FALSE(noPalette->GetObjectProperty("palette", array));
  EXPECT_EQ(array, nullptr);
  EXPECT_EQ(status.TakeLast(), "Error: Bitmap has no palette");
}

// Flips of every format against the rule they must follow.
TEST(BitmapFlipTest, MirrorsAndReverses) {
  for (PixelFormat format : {PixelFormat::kIndex8, PixelFormat::kRgb555, PixelFormat::kBgr24, PixelFormat::kBgra32}) {
    Ref<Bitmap> b = MakeBitmap(5, 3, format);
    // A different value for each of the 15 pixels, from 1 to 25 and never 0, so it cannot be taken
    // for padding. Byte k of a pixel gets k more, which shows a flip that also turns the bytes
    // inside a pixel round.
    const auto byteAt = [](std::int32_t x, std::int32_t y) { return static_cast<std::uint8_t>(1 + x + 10 * y); };
    const std::int32_t bytes = b->BytesPerPixel();
    for (std::int32_t y = 0; y < 3; ++y)
      for (std::int32_t x = 0; x < 5; ++x)
        for (std::int32_t k = 0; k < bytes; ++k) b->PixelAddress(x, y)[k] = static_cast<std::uint8_t>(byteAt(x, y) + k);
    ASSERT_TRUE(b->Flip(kFlipX));
    for (std::int32_t y = 0; y < 3; ++y)
      for (std::int32_t x = 0; x < 5; ++x)
        for (std::int32_t k = 0; k < bytes; ++k) ASSERT_EQ(b->PixelAddress(x, y)[k], byteAt(4 - x, y) + k);
    // Works on the picture already mirrored by the first flip, so both axes are reversed: (0, 0)
    // now holds what began at (4, 2).
    ASSERT_TRUE(b->Flip(kFlipY));
    for (std::int32_t y = 0; y < 3; ++y)
      for (std::int32_t x = 0; x < 5; ++x) ASSERT_EQ(b->PixelAddress(x, y)[0], byteAt(4 - x, 2 - y));
    // Row padding stays zero.
    if (b->Stride() > b->RowBytes()) {
      // The first padding byte of the first stored row. The 32-bit format has none, as 5 * 4 = 20
      // is already a multiple of four.
      EXPECT_EQ(b->Pixels()[static_cast<std::size_t>(b->RowBytes())], 0);
    }

    const std::vector<std::uint8_t> before(b->Pixels().begin(), b->Pixels().end());
    // Axes other than the two known ones are refused before a byte is moved.
    for (std::int32_t axis : {2, -1, INT32_MIN}) EXPECT_FALSE(b->Flip(axis));
    EXPECT_EQ(std::vector<std::uint8_t>(b->Pixels().begin(), b->Pixels().end()), before);
  }
  Bitmap noPixels;
  noPixels.SetGeometry(4, 4, PixelFormat::kBgr24);
  EXPECT_FALSE(noPixels.Flip(kFlipX));
}

TEST(BitmapTransparencyTest, MaskMarksTheTransparentColour) {
  Ref<Bitmap> b = MakeBitmap(3, 1, PixelFormat::kBgr24);
  // This pixel differs from the transparent colour by 5, 10 and 10 and still counts as
  // transparent; the third pixel is 55 off in red and does not.
  testing::PutRgb(*b, 0, 0, {250, 10, 245});
  testing::PutRgb(*b, 1, 0, {255, 0, 255});
  testing::PutRgb(*b, 2, 0, {200, 0, 255});
  b->SetTransparentColor({255, 0, 255});
  Ref<Bitmap> mask = b->CreateTransparencyMask();
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->Format(), PixelFormat::kIndex8);
  // In the mask 0 marks a transparent pixel and 0xFF an opaque one. A point outside the mask
  // answers 1, which is neither.
  EXPECT_EQ(mask->GetMaskByte(0, 0), 0);
  EXPECT_EQ(mask->GetMaskByte(1, 0), 0);
  EXPECT_EQ(mask->GetMaskByte(2, 0), 0xFF);
  EXPECT_EQ(mask->GetMaskByte(3, 0), 1);

  Ref<Bitmap> b8 = MakeBitmap(2, 1, PixelFormat::kIndex8);
  (*b8->GetPalette())[4] = {255, 0, 255};
  *b8->PixelAddress(1, 0) = 4;
  b8->SetTransparentColor({255, 0, 255});
  mask = b8->CreateTransparencyMask();
  EXPECT_EQ(mask->GetMaskByte(0, 0), 0xFF);
  // For an indexed picture the pixel's index is resolved through the palette: entry 4 holds the
  // transparent colour, entry 0 does not.
  EXPECT_EQ(mask->GetMaskByte(1, 0), 0);

  Bitmap noPixels;
  noPixels.SetGeometry(2, 2, PixelFormat::kBgr24);
  EXPECT_FALSE(noPixels.CreateTransparencyMask());
}

TEST(BitmapTransparencyTest, InheritedIndexIsComputedOncePerColour) {
  Ref<Bitmap> source = MakeBitmap(1, 1, PixelFormat::kIndex8);
  (*source->GetPalette())[9] = {0, 255, 0};
  source->SetTransparentColor({0, 255, 0});
  Ref<Bitmap> target = MakeBitmap(1, 1, PixelFormat::kIndex8);
  target->InheritTransparency(*source);
  // The index comes from the source's palette; the target's own was never given this green.
  EXPECT_EQ(target->TransparentIndex(), 9);
  (*source->GetPalette())[9] = {};
  (*source->GetPalette())[3] = {0, 255, 0};
  target->InheritTransparency(*source);
  // The green has moved from entry 9 to entry 3, but the target keeps the index it found for this
  // colour. Code that changes a palette has to call InvalidateTransparentIndex before the new
  // place is seen.
  EXPECT_EQ(target->TransparentIndex(), 9);
  target->InvalidateTransparentIndex();
  target->InheritTransparency(*source);
  EXPECT_EQ(target->TransparentIndex(), 3);
}

TEST(BitmapCopyTest, CloneOwnsItsCopies) {
  Ref<Bitmap> b = MakeBitmap(3, 2, PixelFormat::kIndex8);
  (*b->GetPalette())[1] = {9, 8, 7};
  *b->PixelAddress(2, 1) = 1;
  // The reference keeps the copy alive; clone is a plain pointer into it.
  Ref<Object> copy = b->Clone();
  auto* clone = dynamic_cast<Bitmap*>(copy.Get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetPixelRgb(2, 1), (Rgb{9, 8, 7}));
  *b->PixelAddress(2, 1) = 0;
  (*b->GetPalette())[1] = {};
  // Pixel and palette entry of the original have both changed, so sharing either one would show
  // here.
  EXPECT_EQ(clone->GetPixelRgb(2, 1), (Rgb{9, 8, 7}));
  // The right edge of the clip is exclusive and equals the width.
  EXPECT_EQ(clone->Clip().right, 3);

  // A picture without pixels clones as an empty picture.
  Bitmap noPixels;
  noPixels.SetGeometry(5, 5, PixelFormat::kBgr24);
  Ref<Object> empty = noPixels.Clone();
  ASSERT_TRUE(empty);
  // The geometry is not carried over: the clone has width 0, not 5.
  EXPECT_EQ(dynamic_cast<Bitmap&>(*empty).Width(), 0);
}

TEST(BitmapWindowTest, EightBitColoursComeFromTheWindowWithoutAPalette) {
  FakeWindow window(4, 4, PixelFormat::kIndex8);
  (*window.Picture().GetPalette())[6] = {10, 20, 30};
  Bitmap b;
  // Geometry and pixels alone give no palette, so the index 6 has to be resolved through the
  // current window's.
  b.SetGeometry(1, 1, PixelFormat::kIndex8);
  b.AllocPixels();
  *b.PixelAddress(0, 0) = 6;
  EXPECT_EQ(b.GetPixelRgb(0, 0), (Rgb{10, 20, 30}));
  EXPECT_EQ(b.NearestPaletteIndex({10, 20, 30}), 6);
  // Sets the window's draw colour to the colour of the pixel; a point outside the picture answers
  // false.
  EXPECT_TRUE(b.UsePixelAsDrawColor(0, 0));
  EXPECT_EQ(window.Picture().DrawColor(), (Rgb{10, 20, 30}));
  EXPECT_FALSE(b.UsePixelAsDrawColor(1, 0));
}

TEST(NearestIndexTest, FiveBitsAndTheLowestIndexOnTies) {
  Palette palette{};
  palette[0] = {255, 255, 255};
  palette[3] = {16, 16, 16};
  palette[4] = {23, 23, 23};  // the same five bits as entry 3
  // Colours are compared by their top five bits: 16, 20 and 23 all give 2, so entries 3 and 4 are
  // equally near and the lower index wins. Likewise 250 and 255 both give 31.
  EXPECT_EQ(NearestIndexIn(palette, {20, 20, 20}), 3);
  EXPECT_EQ(NearestIndexIn(palette, {250, 250, 250}), 0);
  EXPECT_EQ(NearestIndexIn(palette, {0, 0, 0}), 1);  // entries 1 and 2 are black, as is every later one
}

TEST(DibHeaderTest, MadeOnceAndImported) {
  testing::StatusCapture status;
  Ref<Bitmap> b = MakeBitmap(3, 2, PixelFormat::kIndex8);
  (*b->GetPalette())[0] = {248, 1, 248};
  ASSERT_TRUE(b->CreateDibHeader(false));
  std::span<const std::uint8_t> header = b->DibHeader();
  // The 40-byte header and a colour table of 256 entries of four bytes: 40 + 1024 = 1064.
  ASSERT_EQ(header.size(), 1064u);
  EXPECT_EQ(header[0], 40);
  EXPECT_EQ(header[4], 3);
  // Byte 14 holds the bits per pixel, byte 4 the low byte of the width.
  EXPECT_EQ(header[14], 8);
  // The table is rewritten in place, so the span taken before still shows it. For depth 4 the
  // strong channels 248 are raised to 255 and the 1 stays; for depth 24 the palette's values are
  // written as they are.
  b->UpdateColorTable(4);
  EXPECT_EQ(std::vector<int>(header.begin() + 40, header.begin() + 43), (std::vector<int>{255, 1, 255}));
  b->UpdateColorTable(24);
  EXPECT_EQ(std::vector<int>(header.begin() + 40, header.begin() + 43), (std::vector<int>{248, 1, 248}));

  // A frame as a video library hands it out: header, 2 colours, pixels.
  std::vector<std::uint8_t> dib(header.begin(), header.begin() + 40);
  // The number of colours in the table. With 2 the pixels start at 40 + 2 * 4 = 48 and not after
  // 256 entries.
  dib[32] = 2;
  dib[33] = 0;
  const std::uint8_t colours[] = {1, 2, 3, 0, 4, 5, 6, 0};
  dib.insert(dib.end(), std::begin(colours), std::end(colours));
  // Two rows of three indices and one padding byte, bottom row first: 1 0 1 is row y = 1 and 0 1 0
  // is row y = 0. Table entries are stored as blue, green, red, so entry 1 reads {6, 5, 4}.
  dib.insert(dib.end(), {1, 0, 1, 0, 0, 1, 0, 0});
  Bitmap frame;
  ASSERT_TRUE(frame.ImportDibHeader(dib));
  EXPECT_EQ(frame.GetPixelRgb(0, 1), (Rgb{6, 5, 4}));
  EXPECT_EQ(frame.GetPixelRgb(1, 0), (Rgb{6, 5, 4}));
  EXPECT_EQ(frame.GetPixelRgb(0, 0), (Rgb{3, 2, 1}));
  // One byte short of the 56 that header, colours and pixels need, so the import is refused.
  dib.resize(dib.size() - 1);
  EXPECT_FALSE(Bitmap().ImportDibHeader(dib));
  // Four bits per pixel is not a format the class takes.
  dib[14] = 4;
  EXPECT_FALSE(Bitmap().ImportDibHeader(dib));
  EXPECT_EQ(status.TakeLast(), "Error: Color format not acceptable");
}

class ImageFileTest : public ::testing::Test {
 protected:
  testing::StatusCapture status;
};

TEST_F(ImageFileTest, NamesWithoutAPictureClassReport) {
  // The name's extension alone selects the picture class; no file of these names has to exist for
  // the report.
  for (const char* name : {"photo.jpeg", "clip.avi", "arrow.cur", "noextension"}) {
    EXPECT_FALSE(OpenImageFile(name, 0));
    EXPECT_EQ(status.TakeLast(), std::string("Error: Unknown file format: ") + name);
  }
}

TEST_F(ImageFileTest, APictureLivesWhileAnyoneHoldsIt) {
  struct Cache : ImageFormats {
    Ref<Bitmap> held;
    // Hands out the cached object itself, so cache and callers share one picture by counting
    // references.
    Ref<Bitmap> FindPreloadedPicture(std::string_view name) override { return name == "a.bmp" ? held : Ref<Bitmap>(); }
    Ref<Bitmap> CreatePicture(std::int32_t) override { return {}; }
  } cache;
  cache.held = MakeBitmap(2, 2, PixelFormat::kBgr24);
  // The formats are kept by pointer and cache is a local, so the pointer is cleared again at the
  // end of the test.
  SetImageFormats(&cache);
  Ref<Bitmap> first = OpenImageFile("a.bmp", 0);
  Ref<Bitmap> second = first;
  EXPECT_EQ(first.Get(), cache.held.Get());
  cache.held.Reset();  // unloaded from the cache
  // Gives up the reference in first. Of the three holders, the cache and first are now gone, and
  // second keeps the count at 1 and the pixels alive.
  ReleaseImage(first);
  EXPECT_TRUE(second->HasPixels());
  EXPECT_EQ(second->ReferenceCount(), 1);
  SetImageFormats(nullptr);
}

TEST_F(ImageFileTest, PlayerWritesNothingAndSaysSo) {
  Bitmap b;
  // Answers false like a failed save, so a caller sees that no file was made; the fractal format
  // does the same with a message of its own.
  EXPECT_FALSE(ReportNotSupportedInPlayer("anim.gif", b));
  EXPECT_EQ(status.TakeLast(), "Error: Not supported in player");
  FifBitmap fif;
  EXPECT_FALSE(fif.SaveFile("x.fif"));
  EXPECT_EQ(status.TakeLast(), "Error: Fractal compression not supported in 16 bit version");
}

}  // namespace
}  // namespace vantora
