/*
 * Encodes small videos whose pictures carry their own frame number, opens them by DOS name and
 * reads the number back from the pixels, so order and seeking are judged by the picture itself.
 * One suite repeats the same walk for each encoder; the other covers library loading, palettes,
 * gaps, cut files and refused names. Both fixtures give each test its own directory and status
 * capture, from which error texts are taken. The AVI animation type is registered while globals
 * are initialised, before a test can ask for an animation.
 */
#include "media/avi_animation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "core/file_access.h"
#include "graphics/graphics_support.h"
#include "platform/video_fixture.h"
#include "support/mapped_libraries.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

using testing::MakeNumberedVideo;
using testing::ReadFrameNumber;

// The run-length test shows frame 11 and the codec test decodes frame 9, so fewer than 12 would
// break them.
constexpr int kFrames = 12;

// As the program does at start.
const bool registered = (RegisterAnimationType(1, MakeAviAnimation), true);

// GetPixelRgb gives colours, not raw pixels, so one reader serves each depth tested here; a pixel
// without a colour goes on as nullopt.
int NumberOf(const Bitmap& picture) {
  return ReadFrameNumber(
      [&](int x, int y) -> std::optional<testing::FrameRgb> {
        const std::optional<Rgb> c = picture.GetPixelRgb(x, y);
        if (!c) return std::nullopt;
        return testing::FrameRgb{c->red, c->green, c->blue};
      },
      picture.Width(), picture.Height());
}

std::string HostToDos(const std::filesystem::path& path) { return "Z:" + path.string(); }

bool FfmpegLoaded() { return testing::LibraryMapped("libavformat"); }

struct Codec {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  const char* encoder;
  PixelFormat format;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Codec's namespace;
// without it a failing case would print the struct's bytes.
void PrintTo(const Codec& codec, std::ostream* out) { *out << codec.name; }

// Each encoder's frames arrive as the depth its decoder gives: 8-bit stays 8-bit, 16-bit is RGB555, the rest 24.
constexpr Codec kCodecs[] = {
    {"raw24", "-c:v rawvideo -pix_fmt bgr24", PixelFormat::kBgr24},
    {"raw8", "-c:v rawvideo -pix_fmt pal8", PixelFormat::kIndex8},
    {"raw16", "-c:v rawvideo -pix_fmt rgb555le", PixelFormat::kRgb555},
    {"video1", "-c:v msvideo1", PixelFormat::kRgb555},
    {"cinepak", "-c:v cinepak", PixelFormat::kBgr24},
    {"mpeg4", "-c:v mpeg4 -q:v 2 -g 300", PixelFormat::kBgr24},
};

class AviCodecTest : public ::testing::TestWithParam<Codec> {
 protected:
  testing::TempDir dir_;
  testing::StatusCapture status_;
};

TEST_P(AviCodecTest, FramesComeInOrderUprightAndOnDemand) {
  const std::filesystem::path file = dir_.Path() / "numbers.avi";
  ASSERT_TRUE(MakeNumberedVideo(file, GetParam().encoder, kFrames));
  const Ref<AnimatedBitmap> avi = CreateAnimationForFile(HostToDos(file));
  ASSERT_TRUE(avi) << status_.TakeLast();
  EXPECT_EQ(avi->Format(), GetParam().format);
  EXPECT_EQ(avi->HasPalette(), GetParam().format == PixelFormat::kIndex8);
  EXPECT_EQ(avi->Width(), 128);
  EXPECT_EQ(avi->Height(), 96);
  EXPECT_FALSE(avi->RecordAvailable());

  ASSERT_TRUE(avi->Rewind());
  EXPECT_EQ(NumberOf(*avi), 0);
  // Rewind has shown frame 0, and -1 asks for the next, so eleven calls reach frame 11 and the
  // twelfth, after the loop, must fail.
  for (int n = 1; n < kFrames; ++n) {
    ASSERT_TRUE(avi->ShowFrame(-1)) << n;
    EXPECT_EQ(NumberOf(*avi), n);
    EXPECT_TRUE(avi->RecordAvailable());
  }
  EXPECT_FALSE(avi->ShowFrame(-1));
  EXPECT_FALSE(avi->RecordAvailable());

  // On demand: forward, the next one, back, and a frame decoded without moving on.
  ASSERT_TRUE(avi->ShowFrame(5));
  EXPECT_EQ(NumberOf(*avi), 5);
  ASSERT_TRUE(avi->ShowFrame(-1));
  EXPECT_EQ(NumberOf(*avi), 6);
  ASSERT_TRUE(avi->ShowFrame(2));
  EXPECT_EQ(NumberOf(*avi), 2);
  // CurrentFrame is the frame that comes next, so showing 2 leaves 3. DecodeFrame(9) then changes
  // the picture but not this position.
  EXPECT_EQ(avi->CurrentFrame(), 3);
  ASSERT_TRUE(avi->DecodeFrame(9));
  EXPECT_EQ(NumberOf(*avi), 9);
  EXPECT_EQ(avi->CurrentFrame(), 3);
  ASSERT_TRUE(avi->DecodeFrame(9));
  EXPECT_EQ(NumberOf(*avi), 9);

  // Stepping over records counts to the end, and the frame after the steps is the right one.
  ASSERT_TRUE(avi->ShowFrame(0));
  // Frame 0 leaves the position at 1; the two steps pass over 1 and 2 without showing them, so -1
  // shows 3.
  ASSERT_TRUE(avi->ReadNextRecord());
  ASSERT_TRUE(avi->ReadNextRecord());
  ASSERT_TRUE(avi->ShowFrame(-1));
  EXPECT_EQ(NumberOf(*avi), 3);
  while (avi->ReadNextRecord()) {
  }
  EXPECT_FALSE(avi->RecordAvailable());
  EXPECT_EQ(avi->CurrentFrame(), kFrames);

  EXPECT_FALSE(avi->DecodeFrame(kFrames));
  EXPECT_EQ(status_.TakeLast(), "Error: Cannot decode AVI frame");
}

INSTANTIATE_TEST_SUITE_P(Encoders, AviCodecTest, ::testing::ValuesIn(kCodecs),
                         [](const auto& param) { return std::string(param.param.name); });

class AviAnimationTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  testing::StatusCapture status_;
};

// A library loaded by an earlier test can stay mapped and spoil the first check. The variable
// marks the child and keeps it from starting another.
TEST_F(AviAnimationTest, TheDecodersLoadWithTheFirstVideo) {
  // Asked of a fresh process: this test runs itself again on its own.
  if (!std::getenv("VANTORA_FRESH_PROCESS")) {
    // The process number is written out because /proc/self would mean the program the shell runs,
    // not this one. The filter repeats this test's name and has to change with it: by default
    // GoogleTest also exits with 0 when no test matches.
    const std::string command = "VANTORA_FRESH_PROCESS=1 /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=AviAnimationTest.TheDecodersLoadWithTheFirstVideo >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return;
  }
  const std::filesystem::path file = dir_.Path() / "first.avi";
  ASSERT_TRUE(MakeNumberedVideo(file, "-c:v msvideo1", 2));
  // The video is already made here, so this also requires that making it loads no libavformat into
  // this process.
  EXPECT_FALSE(FfmpegLoaded());
  EXPECT_TRUE(CreateAnimationForFile(HostToDos(file)));
  EXPECT_TRUE(FfmpegLoaded());
}

TEST_F(AviAnimationTest, EightBitFramesAreDrawnThroughTheirPaletteOrTheRemapTable) {
  const std::filesystem::path file = dir_.Path() / "eight.avi";
  ASSERT_TRUE(MakeNumberedVideo(file, "-c:v rawvideo -pix_fmt pal8", kFrames));
  for (const bool remap : {false, true}) {
    SCOPED_TRACE(remap);
    testing::FakeWindow window(200, 150, PixelFormat::kBgr24);
    const Ref<AnimatedBitmap> avi = CreateAnimationForFile(HostToDos(file));
    ASSERT_TRUE(avi);
    avi->SetPosition(40, 30);
    if (remap) {
      // The window shows a palette of its own, in another order; the table takes each frame colour there.
      Palette shown{};
      const Palette& frame = *avi->GetPalette();
      // Frame colour 10 sits at 245 in the window's palette, and table[10] is 245, so a remapped
      // pixel keeps its colour. Index 10 taken straight to that palette would give frame colour
      // 245.
      for (std::size_t i = 0; i < 256; ++i) shown[i] = frame[255 - i];
      window.SetPalette(shown);
      RemapTable table{};
      for (std::size_t i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(255 - i);
      avi->SetRemapTable(table);
    }
    ASSERT_TRUE(avi->ShowFrame(7));
    const Bitmap& picture = window.Picture();
    // Reads the window, not the animation, so the drawing and its position are tested too: the 128
    // x 96 picture at (40, 30) ends at (168, 126), inside 200 x 150.
    const int shown = ReadFrameNumber(
        [&](int x, int y) -> std::optional<testing::FrameRgb> {
          const std::optional<Rgb> c = picture.GetPixelRgb(40 + x, 30 + y);
          if (!c) return std::nullopt;
          return testing::FrameRgb{c->red, c->green, c->blue};
        },
        128, 96);
    EXPECT_EQ(shown, 7);
  }
}

TEST_F(AviAnimationTest, RunLengthFramesDecode) {
  const std::filesystem::path file = dir_.Path() / "runs.avi";
  ASSERT_TRUE(testing::WriteRleVideo(file, kFrames));
  const Ref<AnimatedBitmap> avi = CreateAnimationForFile(HostToDos(file));
  ASSERT_TRUE(avi) << status_.TakeLast();
  EXPECT_EQ(avi->Format(), PixelFormat::kIndex8);
  for (const int n : {0, 1, 2, 7, 3, 11}) {
    ASSERT_TRUE(avi->ShowFrame(n));
    EXPECT_EQ(NumberOf(*avi), n);
  }
  EXPECT_FALSE(avi->ShowFrame(kFrames));
}

TEST_F(AviAnimationTest, AFrameWithoutPictureRepeatsTheOneBefore) {
  // Frame 4 is left out with its time kept: the file holds an empty record there.
  const std::filesystem::path file = dir_.Path() / "gap.avi";
  // The backslash keeps the comma of eq(n,4) from ending the filter, and passthrough keeps ffmpeg
  // from filling the gap with a copied frame.
  ASSERT_TRUE(
      MakeNumberedVideo(file, "-vf select='not(eq(n\\,4))' -fps_mode passthrough -c:v rawvideo -pix_fmt bgr24", 8));
  const Ref<AnimatedBitmap> avi = CreateAnimationForFile(HostToDos(file));
  ASSERT_TRUE(avi);
  std::vector<int> seen;
  for (int n = 0; avi->ShowFrame(n == 0 ? 0 : -1); ++n) seen.push_back(NumberOf(*avi));
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 3, 5, 6, 7}));
}

TEST_F(AviAnimationTest, OnlyLocalFilesOpen) {
  // A playlist naming another file, an address and a missing file all fail as files that cannot be opened.
  const std::filesystem::path video = dir_.Path() / "real.avi";
  // The video both lists name is a real one, so a reader that followed them could open it and the
  // test would fail.
  ASSERT_TRUE(MakeNumberedVideo(video, "-c:v rawvideo -pix_fmt bgr24", 3));
  const std::filesystem::path list = dir_.Write("list.avi", "ffconcat version 1.0\nfile '" + video.string() + "'\n");
  const std::filesystem::path playlist =
      dir_.Write("play.avi", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nfile://" + video.string() + "\n");
  for (const std::string& name : {HostToDos(list), HostToDos(playlist), std::string("http://localhost/real.avi"),
                                  HostToDos(dir_.Path() / "missing.avi")}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(CreateAnimationForFile(name));
    EXPECT_EQ(status_.TakeLast(), "Error: Cannot open AVI file");
  }
}

TEST_F(AviAnimationTest, AFileWithoutPictureHasNoStreamToOpen) {
  const std::filesystem::path file = dir_.Path() / "tone.avi";
  const std::string command =
      "ffmpeg -loglevel error -y -f lavfi -i 'sine=frequency=440:duration=0.5' -c:a pcm_s16le '" + file.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The failure is reported for the stream, not for the file as with names that cannot be opened.
  EXPECT_FALSE(CreateAnimationForFile(HostToDos(file)));
  EXPECT_EQ(status_.TakeLast(), "Error: Cannot open AVI stream");
}

TEST_F(AviAnimationTest, ACutFileShowsWhatCanBeRead) {
  // The frames that were cut off repeat the last one read, up to the length the file declares.
  const std::filesystem::path file = dir_.Path() / "cut.avi";
  ASSERT_TRUE(MakeNumberedVideo(file, "-c:v rawvideo -pix_fmt bgr24", kFrames));
  // Raw frames are 128 x 96 x 3 = 36864 bytes, twelve of them about 442 KB, so the cut falls in
  // about the eighth frame.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) * 6 / 10);
  const Ref<AnimatedBitmap> avi = CreateAnimationForFile(HostToDos(file));
  ASSERT_TRUE(avi);
  std::vector<int> seen;
  // The second condition ends the loop if playing never runs out; the size check then fails.
  for (int n = 0; avi->ShowFrame(n == 0 ? 0 : -1) && n < 2 * kFrames; ++n) seen.push_back(NumberOf(*avi));
  ASSERT_EQ(seen.size(), std::size_t{kFrames});
  const int last = seen.back();
  EXPECT_GT(last, 2);
  EXPECT_LT(last, kFrames - 1);
  // If the last frame read is 6, the list must hold 0 to 6 and then 6 five more times.
  for (int n = 0; n < kFrames; ++n) EXPECT_EQ(seen[static_cast<std::size_t>(n)], std::min(n, last));
}

}  // namespace
}  // namespace vantora
