// FLC files made by the test's own writer, which keeps the picture of every frame: decoded into the animation's
// pixels in any order, played into windows of each format, compared with ffmpeg's decoding, and cut or crafted.
#include "graphics/flc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/status_log.h"
#include "graphics/flc_writer.h"
#include "graphics/graphics_support.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

using testing::FlcWriter;
using Frame = std::vector<std::uint8_t>;

// Red equals the index, so no two entries are alike, and a wrong index shows up as a wrong colour
// when 24-bit pixels or ffmpeg's output are compared.
Palette TestPalette() {
  Palette palette{};
  for (std::size_t i = 0; i < 256; ++i)
    palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 37)};
  return palette;
}

// A ground of stripes and noise with a square that moves and changes colour.
Frame MakeFrame(std::int32_t width, std::int32_t height, std::int32_t f) {
  Frame pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // The generator starts from the same value for each frame, so the noise stays put and two frames
  // differ just where the square or the last row changes. That gives the writer small deltas to
  // store.
  std::uint32_t state = 7;
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      state = state * 1103515245u + 12345u;
      // The top four bits are zero for about one pixel in 16, which then gets 100 added. Ground
      // values are 0 to 39, noise 100 to 139, the square 200 and up, so they can't be confused.
      std::uint8_t v = static_cast<std::uint8_t>((x / 5 + y / 3) % 40 + ((state >> 28) == 0 ? 100 : 0));
      // The square is 14 x 10 and moves by (4, 1) per frame: columns 3 to 16 in frame 0, 7 to 20
      // in frame 1.
      if (x >= 3 + 4 * f && x < 17 + 4 * f && y >= 2 + f && y < 12 + f) v = static_cast<std::uint8_t>(200 + f);
      // Frames 2 and 5 of a film also change the last row, far from the square, and the frame
      // after each has to restore it.
      if (f % 3 == 2 && y == height - 1) v = static_cast<std::uint8_t>(250 - x % 7);
      pixels[static_cast<std::size_t>(y * width + x)] = v;
    }
  return pixels;
}

struct Film {
  // The file, and beside it in frames the full picture that must be on show after each of its
  // frames.
  std::vector<std::uint8_t> bytes;
  std::vector<Frame> frames;
};

// Frames of every kind the reader uses: a byte run, deltas, a copy, a frame of no chunks, and a delta followed
// by a chunk the reader skips.
Film MakeFilm(std::int32_t width, std::int32_t height) {
  FlcWriter writer(width, height, TestPalette());
  Film film;
  const FlcWriter::Kind kinds[] = {FlcWriter::Kind::kAuto, FlcWriter::Kind::kAuto,   FlcWriter::Kind::kCopy,
                                   FlcWriter::Kind::kAuto, FlcWriter::Kind::kEmpty,  FlcWriter::Kind::kDeltaThenStamp,
                                   FlcWriter::Kind::kAuto, FlcWriter::Kind::kByteRun};
  for (std::int32_t f = 0; f < 8; ++f) {
    Frame pixels = MakeFrame(width, height, f);
    // A frame without chunks leaves the picture as it was, so frame 4 is expected to equal frame
    // 3. This kind can't come first, as there would be no earlier frame to copy.
    if (kinds[f] == FlcWriter::Kind::kEmpty) pixels = film.frames.back();
    writer.Add(pixels, kinds[f]);
    film.frames.push_back(pixels);
  }
  film.bytes = writer.Bytes();
  return film;
}

// Collects the pixels row by row through PixelAddress, so that padding at the end of a row doesn't
// get into the comparison.
Frame PixelsOf(const Bitmap& bitmap) {
  Frame out;
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
    const std::uint8_t* row = bitmap.PixelAddress(0, y);
    out.insert(out.end(), row, row + bitmap.Width());
  }
  return out;
}

class FlcTest : public ::testing::Test {
 protected:
  // Returns the name with a drive prefix, the form handed to Open; a program outside the tests
  // needs the path without those two characters.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = (dir.Path() / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return "Z:" + path;
  }

  testing::TempDir dir;
  testing::StatusCapture status;
};

TEST_F(FlcTest, FramesDecodeToWhatWasWrittenInAnyOrder) {
  const Film film = MakeFilm(64, 40);
  const Ref<FlcAnimation> flc(new FlcAnimation);
  ASSERT_TRUE(flc->Open(Write("a.flc", film.bytes)));
  EXPECT_EQ(flc->Width(), 64);
  EXPECT_EQ(flc->Height(), 40);
  EXPECT_EQ(flc->FrameCount(), 8);
  EXPECT_EQ((*flc->GetPalette())[9], TestPalette()[9]);
  // After playing forwards this goes back (7 to 3), skips ahead (3 to 5, 0 to 7) and goes one back
  // (7 to 6). A delta holds just the changes from the frame before, so each jump comes out right
  // only if the frames in between are applied or the reader starts over.
  for (const std::int32_t f : {0, 1, 2, 3, 4, 5, 6, 7, 3, 5, 0, 7, 6}) {
    ASSERT_TRUE(flc->DecodeFrame(f)) << f;
    EXPECT_EQ(PixelsOf(*flc), film.frames[static_cast<std::size_t>(f)]) << "frame " << f;
    EXPECT_TRUE(flc->RecordAvailable());
  }
  // Frame numbers outside 0 to 7 are refused without a message, as the empty status below
  // confirms.
  EXPECT_FALSE(flc->DecodeFrame(8));
  EXPECT_FALSE(flc->DecodeFrame(-1));
  EXPECT_EQ(status.TakeLast(), "");

  // The same bytes from memory, and as a picture file.
  const Ref<FlcAnimation> inMemory(new FlcAnimation);
  ASSERT_TRUE(inMemory->OpenBytes(film.bytes, "m.flc"));
  ASSERT_TRUE(inMemory->DecodeFrame(6));
  EXPECT_EQ(PixelsOf(*inMemory), film.frames[6]);
  // The upper-case extension checks that the kind of file is recognised regardless of case.
  const Ref<AnimatedBitmap> made = CreateAnimationForFile(Write("B.FLC", film.bytes));
  ASSERT_TRUE(made);
  ASSERT_TRUE(made->DecodeFrame(2));
  EXPECT_EQ(PixelsOf(*made), film.frames[2]);
}

TEST_F(FlcTest, ARestartStartsFromAClearPicture) {
  // The first frame paints nothing but its colours; the second paints a part of the picture.
  FlcWriter writer(16, 4, TestPalette());
  // 64 pixels are the whole 16 x 4 picture.
  Frame blank(64, 0), partial(64, 0);
  for (std::size_t i = 10; i < 20; ++i) partial[i] = 9;
  writer.Add(blank, FlcWriter::Kind::kEmpty);
  writer.Add(partial);
  Frame later = partial;
  later[40] = 3;
  writer.Add(later);
  const Ref<FlcAnimation> flc(new FlcAnimation);
  ASSERT_TRUE(flc->OpenBytes(writer.Bytes(), "r.flc"));
  ASSERT_TRUE(flc->DecodeFrame(2));
  EXPECT_EQ(PixelsOf(*flc), later);
  // Frame 0 has no pixel chunk that could overwrite the old picture. Unless the restart clears it,
  // pixels 10 to 19 and pixel 40 of frame 2 would still be there.
  ASSERT_TRUE(flc->DecodeFrame(0));
  EXPECT_EQ(PixelsOf(*flc), blank);
}

TEST_F(FlcTest, PlaysIntoWindowsOfEachFormat) {
  const Film film = MakeFilm(64, 40);
  const Palette palette = TestPalette();
  for (const PixelFormat format : {PixelFormat::kIndex8, PixelFormat::kRgb555, PixelFormat::kBgr24}) {
    testing::FakeWindow window(100, 60, format);
    const Ref<FlcAnimation> flc(new FlcAnimation);
    ASSERT_TRUE(flc->OpenBytes(film.bytes, "p.flc"));
    // The 64 x 40 animation then covers columns 30 to 93 and rows 17 to 56 of the window, with a
    // margin on every side to detect stray writes.
    flc->SetPosition(30, 17);
    for (std::int32_t f = 0; f < 8; ++f) {
      window.invalidated.clear();
      // Rewind puts frame 0 on show, and ShowFrame(-1) goes on to the next one, so the loop passes
      // through the film in order.
      ASSERT_TRUE(f == 0 ? flc->Rewind() : flc->ShowFrame(-1)) << f;
      const Frame& expected = film.frames[static_cast<std::size_t>(f)];
      // Wrong pixels are counted and checked once per frame, so that a fault doesn't print up to
      // 2560 messages.
      std::int32_t wrong = 0;
      for (std::int32_t y = 0; y < 40; ++y)
        for (std::int32_t x = 0; x < 64; ++x) {
          const std::uint8_t v = expected[static_cast<std::size_t>(y * 64 + x)];
          const std::uint8_t* p = window.Picture().PixelAddress(30 + x, 17 + y);
          const Rgb c = palette[v];
          // The window holds the index itself, a packed 16-bit word, or the bytes in the order
          // blue, green, red.
          const bool same = format == PixelFormat::kIndex8   ? *p == v
                            : format == PixelFormat::kRgb555 ? LoadWord(p) == PackRgb555(c)
                                                             : p[0] == c.blue && p[1] == c.green && p[2] == c.red;
          wrong += same ? 0 : 1;
        }
      EXPECT_EQ(wrong, 0) << "frame " << f << " format " << FormatCode(format);
      // Nothing outside the animation is touched.
      EXPECT_EQ(*window.Picture().PixelAddress(29, 17), 0);
      EXPECT_EQ(*window.Picture().PixelAddress(94, 56), 0);
      // Frame 4 has no chunks, so nothing changes and nothing may be repainted.
      if (f == 4) {
        EXPECT_TRUE(window.invalidated.empty());
      } else {
        ASSERT_EQ(window.invalidated.size(), 1u) << f;
        const PixelRect area = window.invalidated[0];
        EXPECT_GE(area.x, 30);
        EXPECT_GE(area.y, 17);
        EXPECT_LE(area.x + area.width, 94);
        EXPECT_LE(area.y + area.height, 57);
        // From frame 0 to 1 the square moves from rows 2 to 11 to rows 3 to 12, so about 11 rows
        // change. A height of 40 would mean that the whole picture is repainted for each delta.
        if (f == 1) {
          EXPECT_LT(area.height, 40);
        }
      }
    }
    // After frame 7 there is no next frame, and playback doesn't wrap round to the start by
    // itself.
    EXPECT_FALSE(flc->ShowFrame(-1));
    EXPECT_FALSE(flc->ShowFrame(8));
    // Going back to a frame that is on show reads nothing.
    EXPECT_TRUE(flc->ShowFrame(7));
  }
  EXPECT_EQ(status.TakeLast(), "");
}

TEST_F(FlcTest, RewindNeedsTheAnimationInsideTheWindow) {
  FlcWriter writer(100, 50, TestPalette());
  // With parentheses this is 100 * 50 = 5000 pixels of index 1; braces would make a frame of two
  // pixels.
  writer.Add(Frame(5000, 1));
  testing::FakeWindow window(640, 100, PixelFormat::kIndex8);
  const Ref<FlcAnimation> flc(new FlcAnimation);
  ASSERT_TRUE(flc->OpenBytes(writer.Bytes(), "w.flc"));
  // 540 + 100 is exactly the window's width of 640 and is accepted; one column further the
  // animation would stick out.
  flc->SetPosition(540, 0);
  EXPECT_TRUE(flc->Rewind());
  flc->SetPosition(541, 0);
  EXPECT_FALSE(flc->Rewind());
  EXPECT_EQ(status.TakeLast(), "Error: FLC must be positioned inside window");
}

// A file of one width x height frame holding the given chunk, after a first frame that paints index 1.
std::vector<std::uint8_t> OneDelta(std::int32_t width, std::int32_t height, const std::vector<std::uint8_t>& body) {
  FlcWriter writer(width, height, TestPalette());
  // Index 1 everywhere differs both from the 5 that the deltas write and from the 0 of an
  // unpainted window.
  writer.Add(Frame(static_cast<std::size_t>(width * height), 1));
  std::vector<std::uint8_t> bytes = writer.Bytes();
  const std::vector<std::uint8_t> chunk = FlcWriter::Chunk(FlcAnimation::kDeltaChunk, body);
  // Builds the second frame by hand: size, type, chunk count and eight zero bytes make the 16-byte
  // frame header that the size includes.
  FlcWriter::Put32(bytes, static_cast<std::uint32_t>(16 + chunk.size()));
  FlcWriter::Put16(bytes, 0xF1FA);
  FlcWriter::Put16(bytes, 1);
  bytes.resize(bytes.size() + 8, 0);
  bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  // The writer counted one frame; the low byte of the header's frame count has to include the one
  // added here.
  bytes[6] = 2;
  return bytes;
}

TEST_F(FlcTest, DeltaChangedAreas) {
  testing::FakeWindow window(200, 100, PixelFormat::kIndex8);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> body;
    PixelRect area;  // in the animation
    std::vector<std::pair<std::int32_t, std::int32_t>> written;
  };
  // All numbers are 16-bit little-endian words except the two bytes that start a packet. 0xFFF6 is
  // -10, a skip of ten lines. 0x8005 sets the last pixel of the line to 5. A packet count of 3
  // means three words, six pixels from column 4 to 9; 0xFE is -2, one word used twice, columns 2
  // to 5. In the last case the areas of both lines are joined: columns 0 to 5, rows 0 and 1.
  const Case cases[] = {
      // Ten lines skipped, then one packet: column skip 4, three literal words.
      {"literal words", {1, 0, 0xF6, 0xFF, 1, 0, 4, 3, 5, 5, 5, 5, 5, 5}, {4, 10, 6, 1}, {{4, 10}, {9, 10}}},
      // A line that changes only its last pixel (of an odd width), and no packet.
      {"last pixel", {1, 0, 0xFD, 0xFF, 5, 0x80, 0, 0}, {30, 3, 1, 1}, {{30, 3}}},
      {"repeated word", {2, 0, 1, 0, 2, 0xFE, 5, 5, 1, 0, 0, 0xFF, 5, 5}, {0, 0, 6, 2}, {{2, 0}, {5, 0}, {0, 1}}},
  };
  for (const Case& c : cases) {
    const Ref<FlcAnimation> flc(new FlcAnimation);
    ASSERT_TRUE(flc->OpenBytes(OneDelta(31, 20, c.body), "d.flc"));
    flc->SetPosition(7, 9);
    ASSERT_TRUE(flc->Rewind());
    // Rewind has just repainted the whole animation; its area is dropped so that the one from the
    // delta is left.
    window.invalidated.clear();
    ASSERT_TRUE(flc->ShowFrame(1)) << c.what;
    ASSERT_EQ(window.invalidated.size(), 1u) << c.what;
    EXPECT_EQ(window.invalidated[0], (PixelRect{c.area.x + 7, c.area.y + 9, c.area.width, c.area.height})) << c.what;
    for (const auto& [x, y] : c.written) EXPECT_EQ(*window.Picture().PixelAddress(x + 7, y + 9), 5) << c.what;
    // The pixel right of the changed area must keep index 1. In the second case the area ends at
    // column 31, the animation's width, so that pixel belongs to the window and is still 0.
    EXPECT_EQ(*window.Picture().PixelAddress(c.area.x + c.area.width + 7, c.area.y + 9),
              c.area.x + c.area.width < 31 ? 1 : 0)
        << c.what;
  }
}

TEST_F(FlcTest, BadFilesGiveTheirMessages) {
  const Film film = MakeFilm(64, 40);
  std::vector<std::uint8_t> magic = film.bytes;
  magic[4] = 0x11;  // an FLI file
  const Ref<FlcAnimation> flc(new FlcAnimation);
  EXPECT_FALSE(flc->OpenBytes(magic, "old.fli"));
  EXPECT_EQ(status.TakeLast(), "Error: File version error: old.fli");
  std::vector<std::uint8_t> wide = film.bytes;
  wide[8] = 0x40, wide[9] = 0x9C;  // 40000 pixels
  EXPECT_FALSE(Ref<FlcAnimation>(new FlcAnimation)->OpenBytes(wide, "wide.flc"));
  EXPECT_EQ(status.TakeLast(), "Error: Bad file format: wide.flc");
  // Three bytes are too few to hold the magic number at offset 4, and the message is the one for a
  // wrong version, not the one for a bad format.
  EXPECT_FALSE(Ref<FlcAnimation>(new FlcAnimation)->OpenBytes({1, 2, 3}, "tiny.flc"));
  EXPECT_EQ(status.TakeLast(), "Error: File version error: tiny.flc");
}

TEST_F(FlcTest, DecodingPastTheLastRecordReportsTheEnd) {
  const Film film = MakeFilm(64, 40);
  // The offset of frame 1: the file header is 128 bytes long and is followed by frame 0, whose
  // size is in its first bytes. The low 16 bits are enough for a picture of 2560 pixels.
  const std::size_t second = 128 + (film.bytes[128] | film.bytes[129] << 8);
  const Ref<FlcAnimation> flc(new FlcAnimation);
  // The cut falls exactly between two frames. The header still promises eight, so the file opens
  // and the end is noticed when frame 1 is read.
  ASSERT_TRUE(
      flc->OpenBytes({film.bytes.begin(), film.bytes.begin() + static_cast<std::ptrdiff_t>(second)}, "cut.flc"));
  ASSERT_TRUE(flc->DecodeFrame(0));
  EXPECT_EQ(status.TakeLast(), "");
  EXPECT_FALSE(flc->DecodeFrame(1));
  EXPECT_EQ(status.TakeLast(), "Error: End of FLC file");
  // Playback takes the end as the end of the animation, without a word.
  testing::FakeWindow window(64, 40, PixelFormat::kBgr24);
  EXPECT_TRUE(flc->Rewind());
  EXPECT_FALSE(flc->ShowFrame(1));
  EXPECT_EQ(status.TakeLast(), "");
}

TEST_F(FlcTest, CutAndCraftedFramesEndTheFile) {
  const LenientMode lenient;
  const Film film = MakeFilm(64, 40);
  const std::size_t second = 128 + (film.bytes[128] | film.bytes[129] << 8);
  // Overwrites bytes of the film without changing its length. Counted from second, the frame size
  // is at 0, the chunk count at 6, the first chunk's size at 16 and its data at 22.
  auto with = [&](std::size_t at, std::vector<std::uint8_t> patch) {
    std::vector<std::uint8_t> bytes = film.bytes;
    std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::int32_t lastGood;  // the last frame that decodes
  };
  // Damage to the frame size hides where the next frame starts, so nothing after frame 0 can be
  // found. Damage inside the frame leaves its size intact: the reader can give up on a chunk and
  // still reach the following frames, hence 7. The size bytes F0 FF FF FF are -16 when signed, and
  // a size of 0 would keep the reader in one place. The line skip 0xC001 is -16383, far more than
  // 40 lines.
  const Case cases[] = {
      {"cut inside frame 1",
       std::vector<std::uint8_t>(film.bytes.begin(), film.bytes.begin() + static_cast<std::ptrdiff_t>(second + 40)), 0},
      {"frame size 0", with(second, {0, 0, 0, 0}), 0},
      {"frame size beyond the file", with(second, {0, 0, 0, 0x7F}), 0},
      {"negative frame size", with(second, {0xF0, 0xFF, 0xFF, 0xFF}), 0},
      {"chunk size below 6", with(second + 16, {3, 0, 0, 0}), 7},
      {"chunk size beyond the frame", with(second + 16, {0, 0, 0, 1}), 7},
      {"many chunks", with(second + 6, {0xFF, 0xFF}), 7},
      {"many delta lines and packets", with(second + 22, {0xFF, 0x7F, 0xFF, 0xFF}), 7},
      {"a line skip beyond the picture", with(second + 22, {1, 0, 0x01, 0xC0}), 7},
  };
  for (const Case& c : cases) {
    const Ref<FlcAnimation> flc(new FlcAnimation);
    ASSERT_TRUE(flc->OpenBytes(c.bytes, "bad.flc")) << c.what;
    // Just the result is checked here, since a frame with a damaged chunk counts as decoded even
    // if its picture is incomplete.
    for (std::int32_t f = 0; f < 8; ++f) EXPECT_EQ(flc->DecodeFrame(f), f <= c.lastGood) << c.what << " frame " << f;
    // After the damage has been met, going back to frame 0 must still give its exact picture.
    ASSERT_TRUE(flc->DecodeFrame(0));
    EXPECT_EQ(PixelsOf(*flc), film.frames[0]) << c.what;
    testing::FakeWindow window(64, 40, PixelFormat::kBgr24);
    EXPECT_TRUE(flc->Rewind()) << c.what;
    // Playback must stop at the same frame as decoding.
    for (std::int32_t f = 1; f < 8; ++f) EXPECT_EQ(flc->ShowFrame(f), f <= c.lastGood) << c.what << " frame " << f;
  }
}

TEST_F(FlcTest, FfmpegDecodesTheSameFrames) {
  if (!testing::Run("ffmpeg -version >/dev/null")) GTEST_SKIP() << "ffmpeg is not installed";
  for (const auto& [width, height] : {std::pair{64, 40}, std::pair{320, 200}}) {
    const Film film = MakeFilm(width, height);
    // ffmpeg needs the plain path, so the two characters of the drive prefix are removed.
    const std::string file = Write("ff.flc", film.bytes).substr(2);
    const std::string raw = (dir.Path() / "ff.rgb").string();
    // Passing frames through keeps ffmpeg from dropping or repeating any, so the raw file has one
    // picture per frame, the unchanged frame 4 included.
    ASSERT_TRUE(testing::Run("ffmpeg -v error -y -f flic -i '" + file +
                             "' -vsync passthrough -f rawvideo -pix_fmt rgb24 '" + raw + "'"));
    std::ifstream in(raw, std::ios::binary);
    const std::vector<std::uint8_t> expected{std::istreambuf_iterator<char>(in), {}};
    const std::size_t frameBytes = static_cast<std::size_t>(width * height * 3);
    // For 64 x 40 this is 7680 bytes per frame and 61440 in all. It must hold before the loop
    // below takes pointers into the data.
    ASSERT_EQ(expected.size(), frameBytes * film.frames.size());
    const Ref<FlcAnimation> flc(new FlcAnimation);
    ASSERT_TRUE(flc->OpenBytes(film.bytes, "ff.flc"));
    for (std::size_t f = 0; f < film.frames.size(); ++f) {
      ASSERT_TRUE(flc->DecodeFrame(static_cast<std::int32_t>(f)));
      std::int32_t wrong = 0;
      for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
          const std::uint8_t* e = expected.data() + f * frameBytes + static_cast<std::size_t>((y * width + x) * 3);
          // ffmpeg gives colours, not indices, so each decoded index goes through the animation's
          // palette, which tests the colours in the file as well.
          wrong += (*flc->GetPalette())[*flc->PixelAddress(x, y)] == Rgb{e[0], e[1], e[2]} ? 0 : 1;
        }
      EXPECT_EQ(wrong, 0) << width << "x" << height << " frame " << f;
    }
  }
}

}  // namespace
}  // namespace vantora
