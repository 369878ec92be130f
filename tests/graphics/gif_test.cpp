#include "graphics/gif.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "graphics/graphics_support.h"
#include "graphics/image_files.h"
#include "graphics/progress.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

using testing::RgbImage;

// ---- Files built byte by byte ----

std::vector<Rgb> Table(std::size_t size, std::uint8_t seed) {
  std::vector<Rgb> table;
  for (std::size_t i = 0; i < size; ++i)
    table.push_back({static_cast<std::uint8_t>(i * 7 + seed), static_cast<std::uint8_t>(i * 13 + seed * 3),
                     static_cast<std::uint8_t>(255 - i * 5)});
  return table;
}

void PutTable(std::vector<std::uint8_t>& out, const std::vector<Rgb>& table) {
  for (const Rgb& c : table) out.insert(out.end(), {c.red, c.green, c.blue});
}

std::uint8_t SizeCode(std::size_t entries) {
  std::uint8_t code = 0;
  while ((std::size_t{2} << code) < entries) ++code;
  return code;
}

struct GifBuilder {
  std::vector<std::uint8_t> bytes;

  GifBuilder(std::int32_t width, std::int32_t height, const std::vector<Rgb>& global) {
    bytes = {'G',
             'I',
             'F',
             '8',
             '9',
             'a',
             static_cast<std::uint8_t>(width),
             static_cast<std::uint8_t>(width >> 8),
             static_cast<std::uint8_t>(height),
             static_cast<std::uint8_t>(height >> 8)};
    bytes.push_back(global.empty() ? 0 : static_cast<std::uint8_t>(0x80 | SizeCode(global.size())));
    bytes.insert(bytes.end(), {0, 0});
    PutTable(bytes, global);
  }
  GifBuilder& Control(bool transparent, std::uint8_t index, std::int32_t disposal, std::uint16_t delay = 0) {
    bytes.insert(bytes.end(), {0x21, 0xF9, 4, static_cast<std::uint8_t>((transparent ? 1 : 0) | disposal << 2),
                               static_cast<std::uint8_t>(delay), static_cast<std::uint8_t>(delay >> 8), index, 0});
    return *this;
  }
  // An image of the given indices (row by row), coded by the program's own encoder, its data split into
  // sub-blocks of at most blockSize bytes.
  GifBuilder& Image(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                    const std::vector<std::uint8_t>& pixels, const std::vector<Rgb>& local = {},
                    bool interlaced = false, std::size_t blockSize = 255) {
    // The pixels are coded in the order given, which for an interlaced image is the data order.
    bytes.push_back(',');
    for (std::int32_t v : {left, top, width, height}) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(v), 0});
    bytes.push_back(
        static_cast<std::uint8_t>((local.empty() ? 0 : 0x80 | SizeCode(local.size())) | (interlaced ? 0x40 : 0)));
    PutTable(bytes, local);
    const Ref<Bitmap> picture = testing::MakeBitmap(width, height, PixelFormat::kIndex8);
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < width; ++x)
        *picture->PixelAddress(x, y) = pixels[static_cast<std::size_t>(y * width + x)];
    std::vector<std::uint8_t> coded;
    EncodeGifLzw(*picture, {0, 0, width, height}, false, coded);
    // Re-chunk the sub-blocks.
    std::vector<std::uint8_t> data;
    for (std::size_t at = 1; coded[at] != 0; at += coded[at] + 1u)
      data.insert(data.end(), coded.begin() + static_cast<std::ptrdiff_t>(at + 1),
                  coded.begin() + static_cast<std::ptrdiff_t>(at + 1 + coded[at]));
    bytes.push_back(coded[0]);
    for (std::size_t at = 0; at < data.size(); at += blockSize) {
      const std::size_t n = std::min(blockSize, data.size() - at);
      bytes.push_back(static_cast<std::uint8_t>(n));
      bytes.insert(bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                   data.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    bytes.push_back(0);
    return *this;
  }
  GifBuilder& Trailer() {
    bytes.push_back(';');
    return *this;
  }
  WholeFile File() const { return WholeFile(std::string(bytes.begin(), bytes.end())); }
};

Ref<GifAnimation> OpenGif(const GifBuilder& gif) {
  Ref<GifAnimation> animation(new GifAnimation);
  EXPECT_TRUE(animation->OpenBytes(gif.File(), "test.gif"));
  return animation;
}

// The composite as colours, with unpainted pixels as nothing.
std::vector<std::optional<Rgb>> Composite(const GifAnimation& gif) {
  std::vector<std::optional<Rgb>> out;
  for (std::int32_t y = 0; y < gif.Height(); ++y)
    for (std::int32_t x = 0; x < gif.Width(); ++x) {
      const std::uint8_t v = *gif.PixelAddress(x, y);
      if (gif.Transparent() && v == gif.TransparentIndex())
        out.emplace_back();
      else
        out.emplace_back((*gif.GetPalette())[v]);
    }
  return out;
}

class GifTest : public ::testing::Test {
 protected:
  testing::StatusCapture status;
  testing::TempDir dir;
};

TEST_F(GifTest, EarlierImagesAreComposedAndLocalTablesHoldForTheirImageOnly) {
  const std::vector<Rgb> global = Table(4, 0), local = Table(4, 90);
  GifBuilder gif(4, 2, global);
  // The composite has more colours than either table: they live on in the entries a table leaves free.
  gif.Image(0, 0, 4, 2, {0, 1, 2, 3, 3, 2, 1, 0}, local);  // local colours everywhere
  gif.Image(1, 0, 2, 1, {1, 1});                           // global colour 1 over two pixels
  gif.Image(0, 1, 1, 1, {2}, local);
  gif.Trailer();
  const Ref<GifAnimation> a = OpenGif(gif);
  ASSERT_TRUE(a->DecodeFrame(2));
  const std::vector<std::optional<Rgb>> c = Composite(*a);
  // Kept pixels keep the local colours of the first image through the global table's image and back.
  EXPECT_EQ(c[0], local[0]);
  EXPECT_EQ(c[1], global[1]);
  EXPECT_EQ(c[2], global[1]);
  EXPECT_EQ(c[3], local[3]);
  EXPECT_EQ(c[4], local[2]);
  EXPECT_EQ(c[7], local[0]);
  EXPECT_FALSE(a->Transparent());

  // Frame 1 asked of a fresh animation is the same composite as frame 1 reached on the way.
  const Ref<GifAnimation> b = OpenGif(gif), d = OpenGif(gif);
  ASSERT_TRUE(b->DecodeFrame(1));
  ASSERT_TRUE(a->DecodeFrame(1));
  EXPECT_EQ(Composite(*a), Composite(*b));
  EXPECT_EQ(status.TakeLast(), "");
}

TEST_F(GifTest, TransparencyHoldsForTheNextImageOnlyAndMatchesByIndex) {
  // Black twice in the table: a transparent 1 must not hide the opaque black of index 0.
  const std::vector<Rgb> global{{0, 0, 0}, {0, 0, 0}, {200, 10, 10}, {10, 200, 10}};
  GifBuilder gif(3, 1, global);
  gif.Image(0, 0, 3, 1, {0, 2, 3});
  gif.Control(true, 1, 0).Image(0, 0, 3, 1, {1, 1, 2});  // index 1 leaves pixels as they were
  gif.Image(0, 0, 3, 1, {1, 3, 3});                      // no extension: index 1 is painted
  gif.Trailer();
  const Ref<GifAnimation> a = OpenGif(gif);
  ASSERT_TRUE(a->DecodeFrame(1));
  EXPECT_EQ(Composite(*a), (std::vector<std::optional<Rgb>>{global[0], global[2], global[2]}));
  EXPECT_FALSE(a->Transparent());
  ASSERT_TRUE(a->DecodeFrame(2));
  EXPECT_EQ(Composite(*a), (std::vector<std::optional<Rgb>>{global[1], global[3], global[3]}));
}

TEST_F(GifTest, UnpaintedAndDisposedPixelsAreHolesOfOneIndex) {
  const std::vector<Rgb> global = Table(4, 40);
  GifBuilder gif(4, 1, global);
  // A first image with a transparent index: what it leaves unpainted is a hole, as is the area outside it.
  gif.Control(true, 0, 2).Image(0, 0, 2, 1, {0, 3});
  gif.Control(true, 0, 0).Image(2, 0, 1, 1, {3});
  gif.Control(false, 0, 2).Image(3, 0, 1, 1, {3});  // disposal without a transparent index clears nothing
  gif.Image(0, 0, 1, 1, {2});
  gif.Trailer();
  const Ref<GifAnimation> a = OpenGif(gif);
  ASSERT_TRUE(a->DecodeFrame(0));
  EXPECT_EQ(Composite(*a), (std::vector<std::optional<Rgb>>{std::nullopt, global[3], std::nullopt, std::nullopt}));
  EXPECT_TRUE(a->Transparent());
  // Image 0 is disposed before image 1: its rectangle is cleared.
  ASSERT_TRUE(a->DecodeFrame(1));
  EXPECT_EQ(Composite(*a), (std::vector<std::optional<Rgb>>{std::nullopt, std::nullopt, global[3], std::nullopt}));
  ASSERT_TRUE(a->DecodeFrame(2));
  ASSERT_TRUE(a->DecodeFrame(3));
  EXPECT_EQ(Composite(*a), (std::vector<std::optional<Rgb>>{global[2], std::nullopt, global[3], global[3]}));
  // The hole index is one that no painted pixel holds.
  for (std::int32_t x : {0, 2, 3}) EXPECT_NE(*a->PixelAddress(x, 0), a->TransparentIndex());
}

TEST_F(GifTest, AnOpaqueFirstImageLeavesIndexZeroOutside) {
  const std::vector<Rgb> global = Table(4, 7);
  GifBuilder gif(3, 1, global);
  gif.Image(1, 0, 1, 1, {2}).Trailer();
  const Ref<GifAnimation> a = OpenGif(gif);
  ASSERT_TRUE(a->DecodeFrame(0));
  EXPECT_EQ(Composite(*a), (std::vector<std::optional<Rgb>>{global[0], global[2], global[0]}));
}

TEST_F(GifTest, RowsSubBlocksAndTheEndOfTheData) {
  const std::vector<Rgb> global = Table(8, 3);
  // Interlaced rows of an image of height 3 come as rows 0, 2, 1.
  GifBuilder interlaced(1, 3, global);
  interlaced.Image(0, 0, 1, 3, {5, 6, 7}, {}, true);
  // The builder codes rows in data order; the reader places the second data row at row 2.
  const Ref<GifAnimation> i = OpenGif(interlaced.Trailer());
  ASSERT_TRUE(i->DecodeFrame(0));
  EXPECT_EQ(Composite(*i), (std::vector<std::optional<Rgb>>{global[5], global[7], global[6]}));

  // Data in sub-blocks of one byte, the end code in a block of its own: the next image still reads.
  GifBuilder split(5, 1, global);
  split.Image(0, 0, 5, 1, {1, 2, 3, 4, 5}, {}, false, 1).Image(0, 0, 1, 1, {7}).Trailer();
  const Ref<GifAnimation> s = OpenGif(split);
  ASSERT_TRUE(s->DecodeFrame(1));
  EXPECT_EQ(Composite(*s)[0], global[7]);
  EXPECT_EQ(Composite(*s)[4], global[5]);
  EXPECT_EQ(status.TakeLast(), "");

  // After the trailer nothing counts; a cut file keeps what was decoded and says so.
  GifBuilder cut(5, 1, global);
  cut.Image(0, 0, 5, 1, {1, 2, 3, 4, 5}).Trailer().bytes.push_back('x');
  const Ref<GifAnimation> c = OpenGif(cut);
  EXPECT_TRUE(c->ShowFrame(0));
  EXPECT_TRUE(c->ShowFrame(-1));  // the trailer
  EXPECT_FALSE(c->ShowFrame(-1));
  EXPECT_EQ(status.TakeLast(), "");
  cut.bytes.resize(cut.bytes.size() - 6);
  const Ref<GifAnimation> d = OpenGif(cut);
  EXPECT_TRUE(d->DecodeFrame(0));
  EXPECT_EQ(status.TakeLast(), "Error: Gif decoder");
}

TEST_F(GifTest, ShowingFramesSteppingAndTheRecordFlag) {
  testing::FakeWindow window(8, 4, PixelFormat::kBgr24);
  const std::vector<Rgb> global = Table(8, 1);
  GifBuilder gif(2, 1, global);
  for (std::uint8_t f = 0; f < 5; ++f) gif.Control(false, 0, 0, f).Image(f % 2, 0, 1, 1, {f});
  gif.Trailer();
  const Ref<GifAnimation> a = OpenGif(gif);
  a->SetPosition(3, 2);
  ASSERT_TRUE(a->ShowFrame(4));
  EXPECT_TRUE(a->RecordAvailable());
  EXPECT_EQ(window.Picture().GetPixelRgb(3, 2), global[4]);
  EXPECT_EQ(window.Picture().GetPixelRgb(4, 2), global[3]);
  const std::size_t drawn = window.invalidated.size();
  EXPECT_TRUE(a->ShowFrame(4));  // on show already
  EXPECT_EQ(window.invalidated.size(), drawn);
  ASSERT_TRUE(a->ShowFrame(2));  // back: images 0 to 2 again
  EXPECT_EQ(window.Picture().GetPixelRgb(3, 2), global[2]);
  EXPECT_EQ(window.Picture().GetPixelRgb(4, 2), global[1]);
  EXPECT_EQ(a->Delay(), 22);
  EXPECT_TRUE(a->ReadNextRecord());
  EXPECT_TRUE(a->ReadNextRecord());
  EXPECT_FALSE(a->ReadNextRecord());  // the trailer: the end, which is no error
  EXPECT_EQ(status.TakeLast(), "");
  EXPECT_FALSE(a->RecordAvailable());

  // Delays carry over to images without an extension of their own; 20 before any.
  const std::string name = "Z:" + (dir.Path() / "d.gif").string();
  GifBuilder delays(1, 1, global);
  delays.Image(0, 0, 1, 1, {1}).Control(false, 0, 0, 5).Image(0, 0, 1, 1, {2}).Image(0, 0, 1, 1, {3}).Trailer();
  std::ofstream(dir.Path() / "d.gif", std::ios::binary)
      .write(reinterpret_cast<const char*>(delays.bytes.data()), static_cast<std::streamsize>(delays.bytes.size()));
  std::vector<Ref<Bitmap>> pictures;
  std::vector<std::int32_t> times;
  ASSERT_TRUE(LoadGifFrames(name, pictures, times));
  EXPECT_EQ(times, (std::vector<std::int32_t>{20, 25, 25}));
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_EQ(pictures[2]->GetPixelRgb(0, 0), global[3]);
}

TEST_F(GifTest, HolesShowWhatLayUnderTheAnimation) {
  testing::FakeWindow window(4, 1, PixelFormat::kBgr24);
  testing::Fill(window.Picture(), [](std::int32_t x, std::int32_t) { return Rgb{9, static_cast<std::uint8_t>(x), 9}; });
  const std::vector<Rgb> global = Table(4, 60);
  GifBuilder gif(4, 1, global);
  gif.Control(true, 0, 2).Image(0, 0, 2, 1, {1, 2}).Control(true, 0, 0).Image(2, 0, 2, 1, {3, 0}).Trailer();
  const Ref<GifAnimation> a = OpenGif(gif);
  ASSERT_TRUE(a->ShowFrame(0));
  EXPECT_EQ(testing::ColorsOf(window.Picture()).pixels, (std::vector<Rgb>{global[1], global[2], {9, 2, 9}, {9, 3, 9}}));
  ASSERT_TRUE(a->ShowFrame(1));
  EXPECT_EQ(testing::ColorsOf(window.Picture()).pixels, (std::vector<Rgb>{{9, 0, 9}, {9, 1, 9}, global[3], {9, 3, 9}}));
}

TEST_F(GifTest, BadFilesGiveTheirMessages) {
  const Ref<GifAnimation> a(new GifAnimation);
  EXPECT_FALSE(a->OpenBytes(WholeFile(std::string("PNG89a\1\0\1\0\0\0\0", 13)), "x.gif"));
  EXPECT_EQ(status.TakeLast(), "Error: Bad format: x.gif");
  const Ref<GifAnimation> b(new GifAnimation);
  EXPECT_FALSE(b->OpenBytes(WholeFile(std::string("GIF89a\0\x80\1\0\0\0\0", 13)), "big.gif"));
  EXPECT_EQ(status.TakeLast(), "Error: Bad format: big.gif");
  const Ref<GifAnimation> c(new GifAnimation);
  ASSERT_TRUE(c->OpenBytes(WholeFile(std::string("GIF89a\1\0\1\0\0\0\0?", 14)), "odd.gif"));
  EXPECT_FALSE(c->DecodeFrame(0));
  EXPECT_EQ(status.TakeLast(), "Error: Bad format: odd.gif");
}

// ---- The writer ----

// Reads the LZW codes of a file's first image as a decoder must, answering whether the end code comes exactly
// where the data ends (no more than seven bits of padding after it).
bool EndCodeClosesTheData(const std::vector<std::uint8_t>& file, std::size_t imageData) {
  const std::int32_t minimum = file[imageData];
  std::vector<std::uint8_t> data;
  for (std::size_t at = imageData + 1; file[at] != 0; at += file[at] + 1u)
    data.insert(data.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 1),
                file.begin() + static_cast<std::ptrdiff_t>(at + 1 + file[at]));
  const std::int32_t clear = 1 << minimum;
  std::int32_t size = minimum + 1, next = clear + 2, previous = -1;
  std::size_t bit = 0;
  while (bit + static_cast<std::size_t>(size) <= data.size() * 8) {
    std::int32_t code = 0;
    for (std::int32_t i = 0; i < size; ++i, ++bit) code |= (data[bit / 8] >> (bit % 8) & 1) << i;
    if (code == clear + 1) return data.size() * 8 - bit < 8;
    if (code == clear) {
      size = minimum + 1, next = clear + 2, previous = -1;
      continue;
    }
    if (previous >= 0 && next < 4096 && ++next == (1 << size) && size < 12) ++size;
    previous = code;
  }
  return false;
}

TEST_F(GifTest, TheEndCodeIsWrittenInTheSizeTheDecoderReads) {
  // Noise of every length up to past the first code-size steps reaches each boundary at the last string.
  std::uint32_t state = 5;
  for (std::int32_t width = 1; width < 700; ++width) {
    const Ref<Bitmap> picture = testing::MakeBitmap(width, 1, PixelFormat::kIndex8);
    for (std::int32_t x = 0; x < width; ++x) {
      state = state * 1103515245u + 12345u;
      *picture->PixelAddress(x, 0) = static_cast<std::uint8_t>(state >> 26);
    }
    const std::vector<std::uint8_t> file = EncodeGif(*picture, 0, 0, false);
    const std::size_t image = 13 + 3 * (std::size_t{2} << (file[10] & 7)) + 10;
    ASSERT_EQ(file[image - 10], ',');
    ASSERT_TRUE(EndCodeClosesTheData(file, image)) << width;
    const Ref<GifAnimation> back(new GifAnimation);
    ASSERT_TRUE(back->OpenBytes(WholeFile(std::string(file.begin(), file.end())), "w.gif"));
    ASSERT_TRUE(back->DecodeFrame(0));
    for (std::int32_t x = 0; x < width; ++x) ASSERT_EQ(*back->PixelAddress(x, 0), *picture->PixelAddress(x, 0));
  }
  EXPECT_EQ(status.TakeLast(), "");
}

TEST_F(GifTest, TheColourTableCoversEveryIndexInUse) {
  const Ref<Bitmap> picture = testing::MakeBitmap(3, 1, PixelFormat::kIndex8);
  (*picture->GetPalette())[15] = {1, 2, 3};
  EXPECT_EQ(EncodeGif(*picture, 0, 0, false)[10], 0x83);  // 16 entries
  *picture->PixelAddress(2, 0) = 40;
  EXPECT_EQ(EncodeGif(*picture, 0, 0, false)[10], 0x85);  // 64 entries, to hold index 40
  const Ref<Bitmap> wide = testing::MakeBitmap(3, 1, PixelFormat::kRgb555);
  EXPECT_TRUE(EncodeGif(*wide, 0, 0, false).empty());
  EXPECT_EQ(status.TakeLast(), "Error: GIF requires 256 color format");
}

TEST_F(GifTest, SavingShowsItsProgressAndSurvivesAProcedureThatFreesThePicture) {
  struct Progress : ProgressReporter {
    Bitmap* picture = nullptr;
    std::vector<std::string> statuses;
    std::vector<std::int32_t> done;
    int ended = 0;
    void ShowStatus(std::string_view text) override { statuses.emplace_back(text); }
    void ReportProgress(std::int32_t rows, std::int32_t total) override {
      done.push_back(rows);
      EXPECT_EQ(total, 4);
      if (rows == 1) picture->FreeBuffers();  // the script frees the picture being saved
    }
    void EndBusyStatus() override { ++ended; }
  } progress;
  const Ref<Bitmap> picture = testing::MakeBitmap(5, 4, PixelFormat::kIndex8);
  for (std::int32_t y = 0; y < 4; ++y)
    for (std::int32_t x = 0; x < 5; ++x) *picture->PixelAddress(x, y) = static_cast<std::uint8_t>(x + 5 * y);
  progress.picture = picture.Get();
  SetProgressReporter(&progress);
  const std::vector<std::uint8_t> file = EncodeGif(*picture, 0, 0, false);
  SetProgressReporter(nullptr);
  EXPECT_EQ(progress.statuses, (std::vector<std::string>{"Saving GIF..."}));
  EXPECT_EQ(progress.done, (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(progress.ended, 1);
  const Ref<GifAnimation> back(new GifAnimation);
  ASSERT_TRUE(back->OpenBytes(WholeFile(std::string(file.begin(), file.end())), "p.gif"));
  ASSERT_TRUE(back->DecodeFrame(0));
  for (std::int32_t y = 0; y < 4; ++y)
    for (std::int32_t x = 0; x < 5; ++x) EXPECT_EQ(*back->PixelAddress(x, y), x + 5 * y);
}

}  // namespace
}  // namespace vantora
