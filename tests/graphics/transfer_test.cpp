/*
 * Checks how pixels move between bitmaps and a window: row conversion between formats, clipping,
 * colour keys, masked restores, subtraction and the display modes. The tests set up palettes,
 * tables or keys first, make their transfers, then compare stored bytes or colours read back.
 * FakeWindow supplies the window's picture and records the areas invalidated on it; display and
 * capture calls take no window argument and act on the FakeWindow alive in that test. The progress
 * reporter is shared state too: a test installs its own and has to take it out again before that
 * object goes.
 */
#include <gtest/gtest.h>

#include <climits>

#include "graphics/bitmap.h"
#include "graphics/graphics_support.h"
#include "graphics/progress.h"

namespace vantora {
namespace {

using testing::FakeWindow;
using testing::MakeBitmap;

constexpr PixelFormat kFormats[] = {PixelFormat::kIndex8, PixelFormat::kRgb555, PixelFormat::kBgr24,
                                    PixelFormat::kBgra32};

std::vector<std::uint8_t> Bytes(const Bitmap& b, std::int32_t x, std::int32_t y) {
  const std::uint8_t* p = b.PixelAddress(x, y);
  return {p, p + b.BytesPerPixel()};
}

// One pixel through the converter, for each pair of formats that has a rule of its own.
TEST(ConvertRowTest, OnePixelPerPair) {
  // Source, before and expected hold one pixel each, low byte first for RGB555. The before bytes
  // are what the target row contains beforehand, which matters where alpha blends or skips.
  struct Case {
    const char* what;
    PixelFormat from, to;
    std::vector<std::uint8_t> source, before, expected;
    bool remap = false;
    bool rgb555Table = false;
  };
  // Source index 1 is red. Through colours it becomes word 0x7C00, stored as 00 7C; with the
  // table, 0x0421 wins instead. At alpha 128 blue gives 255 * 128 / 255 = 128, and the red
  // underneath keeps 255 * 127 / 255 = 127. Alpha 0 leaves the 99s, while 32 bits onto 32 copies
  // alpha too, without blending.
  const Case cases[] = {
      {"indices copied", PixelFormat::kIndex8, PixelFormat::kIndex8, {1}, {0}, {1}},
      {"indices remapped", PixelFormat::kIndex8, PixelFormat::kIndex8, {1}, {0}, {2}, true},
      {"index to RGB555 through the table",
       PixelFormat::kIndex8,
       PixelFormat::kRgb555,
       {1},
       {0, 0},
       {0x21, 0x04},
       false,
       true},
      {"index to RGB555 through colours", PixelFormat::kIndex8, PixelFormat::kRgb555, {1}, {0, 0}, {0x00, 0x7C}},
      {"index to 24 bits", PixelFormat::kIndex8, PixelFormat::kBgr24, {1}, {0, 0, 0}, {0, 0, 255}},
      {"index to 32 bits", PixelFormat::kIndex8, PixelFormat::kBgra32, {1}, {0, 0, 0, 0}, {0, 0, 255, 255}},
      {"RGB555 to 24 bits", PixelFormat::kRgb555, PixelFormat::kBgr24, {0x1F, 0x00}, {0, 0, 0}, {255, 7, 7}},
      {"24 bits to RGB555", PixelFormat::kBgr24, PixelFormat::kRgb555, {255, 0, 0}, {0, 0}, {0x1F, 0x00}},
      {"24 bits to index", PixelFormat::kBgr24, PixelFormat::kIndex8, {0, 0, 250}, {0}, {2}},
      {"24 bits to 32", PixelFormat::kBgr24, PixelFormat::kBgra32, {1, 2, 3}, {9, 9, 9, 9}, {1, 2, 3, 255}},
      {"32 bits opaque", PixelFormat::kBgra32, PixelFormat::kBgr24, {10, 20, 30, 255}, {99, 99, 99}, {10, 20, 30}},
      {"32 bits clear", PixelFormat::kBgra32, PixelFormat::kBgr24, {10, 20, 30, 0}, {99, 99, 99}, {99, 99, 99}},
      {"32 bits half", PixelFormat::kBgra32, PixelFormat::kBgr24, {255, 0, 0, 128}, {0, 0, 255}, {128, 0, 127}},
      {"32 over 32", PixelFormat::kBgra32, PixelFormat::kBgra32, {1, 2, 3, 4}, {5, 5, 5, 5}, {1, 2, 3, 4}},
      {"32 bits to RGB555", PixelFormat::kBgra32, PixelFormat::kRgb555, {255, 255, 255, 255}, {0, 0}, {0xFF, 0x7F}},
  };
  for (const Case& c : cases) {
    Ref<Bitmap> target = MakeBitmap(1, 1, c.to);
    // Red is entry 2 here but entry 1 in the source palette, so a converter that confused the two
    // palettes would give a different result.
    if (target->HasPalette()) (*target->GetPalette())[2] = {255, 0, 0};
    Palette sourcePalette{};
    sourcePalette[1] = {255, 0, 0};
    target->SetSourcePalette(std::make_shared<Palette>(sourcePalette));
    if (c.remap) {
      RemapTable table{};
      table[1] = 2;
      target->SetRemapTable(table);
    }
    if (c.rgb555Table) {
      Rgb555Table table{};
      table[1] = 0x0421;
      target->SetRgb555Table(table);
    }
    // ConvertRow gets bare pointers, so before must be as long as one target pixel.
    std::vector<std::uint8_t> out = c.before;
    target->ConvertRow(c.source.data(), out.data(), c.from, c.to, 1);
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

// Row formats of decoders.
TEST(ConvertRowTest, RowFormats) {
  Ref<Bitmap> b = MakeBitmap(1, 1, PixelFormat::kBgr24);
  const std::uint8_t rgb[] = {1, 2, 3};
  std::uint8_t out[3] = {};
  b->ConvertRow(rgb, out, PixelFormat::kRgb24, PixelFormat::kBgr24, 1);
  EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{3, 2, 1}));
  // Low byte first this is 0xF800, full red. The empty components come out as 7 and the full one
  // as 255, in blue, green, red order.
  const std::uint8_t word565[] = {0x00, 0xF8};
  b->ConvertRow(word565, out, PixelFormat::kRgb565, PixelFormat::kBgr24, 1);
  EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{7, 7, 255}));
}

// Every placement, however absurd, writes exactly the pixels that the source covers.
TEST(ClippingTest, AbsurdPlacementsTouchOnlyCoveredPixels) {
  // The source is 7 x 5 and the target 8 x 6. (-7, 0) and (8, 6) just miss, (-6, -4) and (7, 5)
  // leave one corner pixel, and at INT32_MAX - 3 the right edge passes the 32-bit range.
  const std::pair<std::int32_t, std::int32_t> places[] = {{-10, -5},
                                                          {0, 0},
                                                          {5, 3},
                                                          {-7, 0},
                                                          {8, 6},
                                                          {7, 5},
                                                          {INT32_MIN, 0},
                                                          {0, INT32_MIN},
                                                          {INT32_MAX, INT32_MAX},
                                                          {INT32_MAX - 3, 1},
                                                          {INT32_MIN + 2, INT32_MIN},
                                                          {-6, -4},
                                                          {-32001, 40000}};
  for (PixelFormat from : kFormats)
    for (PixelFormat to : kFormats)
      for (auto [px, py] : places) {
        Ref<Bitmap> source = MakeBitmap(7, 5, from);
        testing::Fill(*source, [](std::int32_t, std::int32_t) { return Rgb{200, 100, 50}; });
        // A pixel counts as written if one of its bytes is not zero, so zero bytes of the source
        // become 1. In an 8-bit source that is an index, and entry 1 then has to hold the fill
        // colour.
        for (std::uint8_t& byte : source->Pixels()) byte = byte ? byte : 1;
        if (from == PixelFormat::kIndex8) (*source->GetPalette())[1] = {200, 100, 50};
        Ref<Bitmap> target = MakeBitmap(8, 6, to);
        // Gives the colour a non-zero index on an 8-bit target; matched to entry 0 it would look
        // unwritten.
        if (to == PixelFormat::kIndex8) (*target->GetPalette())[3] = {200, 100, 50};
        target->DrawBitmap(*source, px, py);
        for (std::int32_t y = 0; y < 6; ++y)
          for (std::int32_t x = 0; x < 8; ++x) {
            // Widened first: 0 - INT32_MIN is 2147483648, which does not fit in 32 bits.
            const std::int64_t sx = std::int64_t{x} - px, sy = std::int64_t{y} - py;
            const bool covered = sx >= 0 && sx < 7 && sy >= 0 && sy < 5;
            const std::vector<std::uint8_t> bytes = Bytes(*target, x, y);
            const bool written = std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; });
            ASSERT_EQ(written, covered) << FormatCode(from) << "->" << FormatCode(to) << " at " << px << "," << py
                                        << " pixel " << x << "," << y;
          }
      }
}

TEST(ClippingTest, WindowCopiesAtAbsurdPlaces) {
  FakeWindow window(8, 6, PixelFormat::kBgr24);
  Bitmap& picture = window.Picture();
  for (std::uint8_t& byte : picture.Pixels()) byte = 7;
  Ref<Bitmap> saved = MakeBitmap(4, 4, PixelFormat::kBgr24);
  Ref<Bitmap> mask = MakeBitmap(4, 4, PixelFormat::kIndex8);
  // The loop compares no pixels; a wrong clip would show as a crash or a sanitizer report. Columns
  // -3 and 6 overlap the window partly: at 6, columns 6 and 7 remain.
  for (std::int32_t x : {INT32_MIN, -3, 6, INT32_MAX})
    for (std::int32_t y : {INT32_MIN, -2, 5, INT32_MAX}) {
      Ref<Bitmap> capture = MakeBitmap(5, 5, PixelFormat::kBgr24);
      picture.CopyAreaTo(*capture, x, y);
      picture.RestoreAreaMasked(*saved, *mask, x, y, true);
      // The rectangle spans the whole 32-bit range, so its width does not itself fit in 32 bits.
      picture.DrawBitmapInRect(*saved, x, y, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
      picture.SubtractBitmap(*saved, x, y);
    }
  // Rectangles that are empty or turned inside out draw nothing.
  window.invalidated.clear();
  picture.DrawBitmapInRect(*saved, 0, 0, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  picture.DrawBitmapInRect(*saved, 0, 0, 4, 0, 4, 6);
  EXPECT_TRUE(window.invalidated.empty());
}

TEST(WindowDrawTest, InvalidatesTheClippedArea) {
  FakeWindow window(8, 6, PixelFormat::kBgr24);
  Ref<Bitmap> source = MakeBitmap(4, 4, PixelFormat::kBgr24);
  // A 4 x 4 picture at (-2, 5) keeps columns 0 and 1 of row 5, hence x 0, y 5, width 2, height 1.
  window.Picture().DrawBitmap(*source, -2, 5);
  window.Picture().DrawBitmap(*source, 20, 0);
  window.Picture().DrawBitmapInRect(*source, 0, 0, 1, 1, 3, 2);
  window.Picture().DrawBitmapInRect(*source, 0, 0, 5, 0, 8, 6);
  EXPECT_EQ(window.invalidated, (std::vector<PixelRect>{{0, 5, 2, 1}, {1, 1, 2, 1}}));
}

TEST(KeyedCopyTest, KeysMatchTheTopFourBits) {
  for (PixelFormat to : {PixelFormat::kRgb555, PixelFormat::kBgr24}) {
    Ref<Bitmap> source = MakeBitmap(3, 1, PixelFormat::kBgr24);
    // 250 and 245 share their top four bits with 255, and 10 shares them with 0, so this pixel
    // matches the key. In the third pixel 224 / 16 is 14 against 15, so it is drawn.
    testing::PutRgb(*source, 0, 0, {250, 10, 245});
    testing::PutRgb(*source, 1, 0, {255, 0, 255});
    testing::PutRgb(*source, 2, 0, {224, 0, 255});
    source->SetTransparentColor({255, 0, 255});
    Ref<Bitmap> target = MakeBitmap(3, 1, to);
    target->DrawBitmap(*source, 0, 0);
    EXPECT_EQ(target->GetPixelRgb(0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(target->GetPixelRgb(1, 0), (Rgb{0, 0, 0}));
    // Keyed RGB555 writes drop the lowest bit of each component.
    const Rgb kept = to == PixelFormat::kRgb555 ? Rgb{224, 0, 240} : Rgb{224, 0, 255};
    // Blue 255 is 31 in five bits, 30 without the lowest, and reads back as 30 * 8 = 240; red is
    // 28, already even, and keeps 224.
    EXPECT_EQ(target->GetPixelRgb(2, 0), kept);
  }
  // Within RGB555 the same rule: the key's top four bits skip, and written words lose their lowest bits.
  Ref<Bitmap> words = MakeBitmap(3, 1, PixelFormat::kRgb555);
  // The first word is the key itself; the second has blue 30, and 30 / 2 = 31 / 2 = 15, so both
  // are skipped. The third has red 0 and is drawn, losing its top bit as well as blue's lowest:
  // 0x801F becomes 0x001E.
  StoreWord(words->PixelAddress(0, 0), 0x7C1F);
  StoreWord(words->PixelAddress(1, 0), 0x7C1E);
  StoreWord(words->PixelAddress(2, 0), 0x801F);
  words->SetTransparentColor({255, 0, 255});
  Ref<Bitmap> target555 = MakeBitmap(3, 1, PixelFormat::kRgb555);
  StoreWord(target555->PixelAddress(0, 0), 0x1234);
  target555->DrawBitmap(*words, 0, 0);
  EXPECT_EQ(LoadWord(target555->PixelAddress(0, 0)), 0x1234);
  EXPECT_EQ(LoadWord(target555->PixelAddress(1, 0)), 0);
  EXPECT_EQ(LoadWord(target555->PixelAddress(2, 0)), 0x001E);

  // Eight-bit sources: by index into 8-bit targets, by colour into others.
  Ref<Bitmap> source = MakeBitmap(2, 1, PixelFormat::kIndex8);
  (*source->GetPalette())[1] = {255, 0, 255};
  (*source->GetPalette())[2] = {0, 255, 0};
  *source->PixelAddress(0, 0) = 1;
  *source->PixelAddress(1, 0) = 2;
  source->SetTransparentColor({255, 0, 255});
  Ref<Bitmap> target8 = MakeBitmap(2, 1, PixelFormat::kIndex8);
  *target8->PixelAddress(0, 0) = 9;
  target8->DrawBitmap(*source, 0, 0);
  EXPECT_EQ(*target8->PixelAddress(0, 0), 9);
  EXPECT_EQ(*target8->PixelAddress(1, 0), 2);
  Ref<Bitmap> target24 = MakeBitmap(2, 1, PixelFormat::kBgr24);
  target24->DrawBitmap(*source, 0, 0);
  EXPECT_EQ(target24->GetPixelRgb(0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(target24->GetPixelRgb(1, 0), (Rgb{0, 255, 0}));
  // A plain source clears the inherited transparency.
  source->SetTransparency(false);
  // Using the same target again matters: transparency left over from the keyed draw would skip
  // pixel 0.
  target24->DrawBitmap(*source, 0, 0);
  EXPECT_EQ(target24->GetPixelRgb(0, 0), (Rgb{255, 0, 255}));
}

TEST(CopyAreaTest, EightBitWindowExpandsThroughItsOwnPalette) {
  FakeWindow window(4, 4, PixelFormat::kIndex8);
  Bitmap& picture = window.Picture();
  (*picture.GetPalette())[5] = {10, 20, 30};
  *picture.PixelAddress(1, 2) = 5;
  // Showing a picture of another palette leaves that palette in the window's copy.
  Ref<Bitmap> other = MakeBitmap(1, 1, PixelFormat::kIndex8);
  (*other->GetPalette())[5] = {200, 200, 200};
  // Placed at (3, 3), clear of the pixel under test at (1, 2). A capture that read the copied
  // palette instead of the window's own would give {200, 200, 200}.
  other->DisplayRemapped(3, 3);
  ASSERT_NE(picture.PaletteCopy(), nullptr);
  Ref<Bitmap> capture = MakeBitmap(2, 2, PixelFormat::kBgr24);
  picture.CopyAreaTo(*capture, 1, 1);
  EXPECT_EQ(capture->GetPixelRgb(0, 1), (Rgb{10, 20, 30}));
  // Capturing with the window's palette keeps the indices.
  Bitmap indexed;
  indexed.SetGeometry(2, 2, PixelFormat::kIndex8);
  ASSERT_TRUE(indexed.CaptureWindowArea(1, 1, true));
  EXPECT_EQ(*indexed.PixelAddress(0, 1), 5);
  EXPECT_EQ(indexed.GetPixelRgb(0, 1), (Rgb{10, 20, 30}));
}

TEST(RestoreMaskedTest, WritesOnlyWhereTheMaskIsSet) {
  FakeWindow window(4, 2, PixelFormat::kBgr24);
  Ref<Bitmap> saved = MakeBitmap(3, 1, PixelFormat::kBgr24);
  testing::Fill(*saved, [](std::int32_t, std::int32_t) { return Rgb{1, 2, 3}; });
  Ref<Bitmap> mask = MakeBitmap(3, 1, PixelFormat::kIndex8);
  // No mask pixel is set, so nothing is written, yet the call succeeds and still invalidates the
  // clipped area.
  EXPECT_TRUE(window.Picture().RestoreAreaMasked(*saved, *mask, 1, 0, true));
  for (std::uint8_t byte : window.Picture().Pixels()) EXPECT_EQ(byte, 0);
  EXPECT_EQ(window.invalidated, (std::vector<PixelRect>{{1, 0, 3, 1}}));
  *mask->PixelAddress(1, 0) = 0xFF;
  EXPECT_TRUE(window.Picture().RestoreAreaMasked(*saved, *mask, 1, 0, false));
  EXPECT_EQ(window.Picture().GetPixelRgb(2, 0), (Rgb{1, 2, 3}));
  EXPECT_EQ(window.Picture().GetPixelRgb(1, 0), (Rgb{0, 0, 0}));
  // A mask smaller than the picture limits the area to itself.
  Ref<Bitmap> small = MakeBitmap(1, 1, PixelFormat::kIndex8);
  *small->PixelAddress(0, 0) = 1;
  EXPECT_TRUE(window.Picture().RestoreAreaMasked(*saved, *small, 0, 1, false));
  EXPECT_EQ(window.Picture().GetPixelRgb(0, 1), (Rgb{1, 2, 3}));
  EXPECT_EQ(window.Picture().GetPixelRgb(1, 1), (Rgb{0, 0, 0}));
  // Column 9 lies beyond the window's four, so nothing is left after clipping and the call returns
  // false.
  EXPECT_FALSE(window.Picture().RestoreAreaMasked(*saved, *mask, 9, 0, true));
}

// Records what a long operation reports and lets a test run code in the middle of it through
// onProgress, which may stay empty.
struct ScriptedProgress : ProgressReporter {
  std::function<void(std::int32_t)> onProgress;
  std::vector<std::string> statuses;
  int ended = 0;
  void ShowStatus(std::string_view text) override { statuses.emplace_back(text); }
  void ReportProgress(std::int32_t done, std::int32_t) override {
    if (onProgress) onProgress(done);
  }
  void EndBusyStatus() override { ++ended; }
};

TEST(SubtractTest, EqualPixelsTakeTheKeyColour) {
  for (PixelFormat format : {PixelFormat::kIndex8, PixelFormat::kRgb555, PixelFormat::kBgr24, PixelFormat::kBgra32}) {
    FakeWindow window(4, 3, format);
    Bitmap& picture = window.Picture();
    (*picture.GetPalette())[1] = {0, 0, 200};
    (*picture.GetPalette())[2] = {96, 0, 0};
    (*picture.GetPalette())[3] = {0, 248, 0};
    Ref<Bitmap> source = MakeBitmap(2, 2, PixelFormat::kBgr24);
    testing::Fill(*source, [](std::int32_t, std::int32_t) { return Rgb{96, 0, 0}; });
    picture.DrawBitmap(*source, 1, 1);
    // Changed only after the picture was drawn, so window pixel (2, 2) still holds {96, 0, 0} and
    // now differs from its source pixel; the three others match and take the key.
    testing::PutRgb(*source, 1, 1, {0, 0, 200});
    picture.SetKeyColor({0, 248, 0});
    ScriptedProgress progress;
    SetProgressReporter(&progress);
    // The drawing above invalidated an area as well; clearing leaves only what SubtractBitmap
    // reports.
    window.invalidated.clear();
    picture.SubtractBitmap(*source, 1, 1);
    // The reporter is local to this round of the loop, so the pointer must be withdrawn before it
    // dies.
    SetProgressReporter(nullptr);
    EXPECT_EQ(picture.GetPixelRgb(1, 1), (Rgb{0, 248, 0})) << FormatCode(format);
    EXPECT_EQ(picture.GetPixelRgb(2, 2), (Rgb{96, 0, 0})) << FormatCode(format);
    EXPECT_EQ(picture.GetPixelRgb(0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(window.invalidated, (std::vector<PixelRect>{{1, 1, 2, 2}}));
    EXPECT_EQ(progress.statuses, (std::vector<std::string>{"Subtracting bitmap..."}));
    EXPECT_EQ(progress.ended, 1);
  }
}

TEST(SubtractTest, AProgressProcedureThatDrawsOrClosesIsSafe) {
  FakeWindow window(6, 6, PixelFormat::kBgr24);
  Bitmap& picture = window.Picture();
  Ref<Bitmap> source = MakeBitmap(6, 6, PixelFormat::kBgr24);
  Ref<Bitmap> other = MakeBitmap(2, 2, PixelFormat::kBgr24);
  picture.SetKeyColor({1, 1, 1});
  ScriptedProgress progress;
  int calls = 0;
  // Runs inside SubtractBitmap, which therefore cannot count on its row buffer or the window's
  // pixels being unchanged after a report.
  progress.onProgress = [&](std::int32_t done) {
    ++calls;
    picture.DrawBitmap(*other, 0, 0);      // draws with the same row buffer
    if (done == 2) picture.FreeBuffers();  // the window closes
  };
  SetProgressReporter(&progress);
  picture.SubtractBitmap(*source, 0, 0);
  SetProgressReporter(nullptr);
  // With the buffers gone at done 2, the subtraction has to give up instead of running through all
  // six rows.
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(picture.HasPixels());
}

}  // namespace
}  // namespace vantora

namespace vantora {
namespace {

TEST(DisplayTest, TheThreeDisplayModes) {
  FakeWindow window(4, 1, PixelFormat::kIndex8);
  Bitmap& picture = window.Picture();
  Ref<Bitmap> b = MakeBitmap(2, 1, PixelFormat::kIndex8);
  (*b->GetPalette())[1] = {0, 0, 250};
  (*b->GetPalette())[2] = {250, 0, 0};
  *b->PixelAddress(0, 0) = 1;
  *b->PixelAddress(1, 0) = 2;

  // DISPLAY_PALETTE: the window takes the palette and the indices line up.
  EXPECT_TRUE(b->DisplayWithPalette(0, 0));
  EXPECT_EQ(window.palettesSet, 1);
  EXPECT_EQ(picture.GetPixelRgb(1, 0), (Rgb{250, 0, 0}));

  // DISPLAY_REMAP: the window's palette stays, the picture's colours map to its nearest entries.
  Palette own{};
  // Red and blue sit in other entries than in the picture, so picture index 1, blue, becomes 8 and
  // index 2, red, becomes 7.
  own[7] = {250, 0, 0};
  own[8] = {0, 0, 250};
  *picture.GetPalette() = own;
  // The palette was replaced through the pointer, so colours looked up earlier must be forgotten
  // before remapping.
  picture.ClearColorCache();
  EXPECT_TRUE(b->DisplayRemapped(2, 0));
  EXPECT_EQ(*picture.PixelAddress(2, 0), 8);
  EXPECT_EQ(*picture.PixelAddress(3, 0), 7);

  // DISPLAY_DIRECT: the indices are copied as they are.
  EXPECT_TRUE(b->DisplayDirect(0, 0));
  // The mapping of the previous display must not linger: 8 and 7 here would mean that it had.
  EXPECT_EQ(*picture.PixelAddress(0, 0), 1);
  EXPECT_EQ(*picture.PixelAddress(1, 0), 2);
  EXPECT_EQ(window.invalidated.size(), 3u);
}

TEST(DisplayTest, OwnCompositingPicturesDrawThemselves) {
  struct Composited : Bitmap {
    std::vector<std::int32_t> call;
    bool DrawIntoWindow(std::int32_t srcX, std::int32_t srcY, std::int32_t x, std::int32_t y, std::int32_t w,
                        std::int32_t h) override {
      call = {srcX, srcY, x, y, w, h};
      return true;
    }
  };
  FakeWindow window(10, 10, PixelFormat::kBgr24);
  Ref<Composited> picture(new Composited);
  picture->SetGeometry(6, 4, PixelFormat::kIndex8);  // no pixels of its own
  picture->SetOwnCompositing(true);
  window.Picture().DrawBitmap(*picture, -2, 8);
  // Two columns are cut off at the left and two rows at the bottom: source (2, 0), target (0, 8),
  // size 4 x 2.
  EXPECT_EQ(picture->call, (std::vector<std::int32_t>{2, 0, 0, 8, 4, 2}));
  // DrawBitmap adds no area of its own when the picture draws itself.
  EXPECT_TRUE(window.invalidated.empty());
}

}  // namespace
}  // namespace vantora
