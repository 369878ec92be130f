#include "platform/mci_digitalvideo.h"

#include <gtest/gtest.h>

#include "platform/audio_output.h"
#include "platform/clock.h"
#include "platform/screen_surface.h"
#include "platform/video_fixture.h"
#include "platform/window_fixture.h"

namespace vantora::host {
namespace {

constexpr int kFrames = 25;  // one second

class DigitalVideoTest : public OffScreenWindows {
 protected:
  void SetUp() override {
    video_ = (dir_.Path() / "numbers.avi").string();
    ASSERT_TRUE(testing::MakeNumberedVideo(video_, "-c:v msvideo1", kFrames));
    parent_ = Open(WindowKind::kFramed, Rect::FromSize(0, 0, 320, 240));
  }

  std::unique_ptr<MciDevice> OpenVideo(std::vector<std::string> words = {}) {
    if (words.empty()) words = {"style", "child", "parent", std::to_string(parent_)};
    std::uint32_t error = kMciOk;
    auto device = MakeDigitalVideoDevice({.type = "digitalvideo", .element = video_, .words = words}, error);
    EXPECT_EQ(error, kMciOk);
    return device;
  }

  static std::string Send(MciDevice& device, std::vector<std::string> words, std::uint32_t expect = kMciOk) {
    MciRequest request{.verb = words.front()};
    request.words.assign(words.begin() + 1, words.end());
    std::string reply;
    EXPECT_EQ(device.Run(request, reply), expect) << request.verb;
    return reply;
  }

  // A short pump step: whatever the video thread posted reaches the surface.
  static void Step() {
    WaitForMessage(MonotonicNanoseconds() + 5'000'000);
    while (auto m = PeekHostMessage()) DispatchHostMessage(*m);
  }

  // The number the video window shows at (left, top) in 128 x 96.
  static int Shown(WindowId window, int left = 0, int top = 0) {
    const std::vector<Rgb> pixels = ReadSurface(window, Rect::FromSize(left, top, 128, 96));
    return testing::ReadFrameNumber(
        [&](int x, int y) -> std::optional<testing::FrameRgb> {
          const Rgb& c = pixels[static_cast<std::size_t>(y * 128 + x)];
          return testing::FrameRgb{c.red, c.green, c.blue};
        },
        128, 96);
  }

  testing::TempDir dir_;
  std::string video_;
  WindowId parent_ = 0;
};

TEST_F(DigitalVideoTest, PlaysThroughInOrderAndReportsModesAndFrames) {
  auto video = OpenVideo();
  ASSERT_TRUE(video);
  const auto window = static_cast<WindowId>(std::stoi(Send(*video, {"status", "window", "handle"})));
  EXPECT_EQ(ParentWindow(window), parent_);
  EXPECT_EQ(Send(*video, {"where", "source"}), "0 0 128 96");
  EXPECT_EQ(Send(*video, {"status", "length"}), "1000");  // milliseconds until told otherwise
  Send(*video, {"set", "time", "format", "frames"});
  EXPECT_EQ(Send(*video, {"status", "length"}), std::to_string(kFrames));
  EXPECT_EQ(Send(*video, {"status", "mode"}), "stopped");
  Send(*video, {"put", "window", "at", "10", "20", "128", "96"});
  EXPECT_EQ(WindowBounds(window), Rect::FromSize(10, 20, 128, 96));
  Step();
  EXPECT_EQ(Shown(window), 0);  // the first frame shows before play

  Send(*video, {"play"});
  std::vector<int> shown;
  const std::int64_t giveUp = MonotonicNanoseconds() + 10'000'000'000;
  while (Send(*video, {"status", "mode"}) == "playing" && MonotonicNanoseconds() < giveUp) {
    Step();
    const int number = Shown(window);
    if (shown.empty() || shown.back() != number) shown.push_back(number);
    const std::int64_t position = std::stoll(Send(*video, {"status", "position"}));
    EXPECT_GE(position, 0);
    EXPECT_LE(position, kFrames);
  }
  EXPECT_EQ(Send(*video, {"status", "mode"}), "stopped");
  EXPECT_EQ(Send(*video, {"status", "position"}), std::to_string(kFrames));
  Step();
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_GT(shown.size(), std::size_t{kFrames / 2});  // at 5 ms a step, few frames may pass unseen
  EXPECT_EQ(Shown(window), kFrames - 1);
}

TEST_F(DigitalVideoTest, PausesResumesSeeksAndPlaysARange) {
  auto video = OpenVideo();
  ASSERT_TRUE(video);
  const auto window = static_cast<WindowId>(std::stoi(Send(*video, {"status", "window", "handle"})));
  Send(*video, {"set", "time", "format", "frames"});

  Send(*video, {"seek", "to", "10"});
  Step();
  EXPECT_EQ(Send(*video, {"status", "position"}), "10");
  EXPECT_EQ(Shown(window), 10);

  Send(*video, {"play", "from", "5", "to", "8"});
  EXPECT_EQ(Send(*video, {"status", "mode"}), "playing");
  Send(*video, {"pause"});
  EXPECT_EQ(Send(*video, {"status", "mode"}), "paused");
  const std::string held = Send(*video, {"status", "position"});
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(Send(*video, {"status", "position"}), held);
  Send(*video, {"resume"});
  EXPECT_EQ(Send(*video, {"status", "mode"}), "playing");
  while (Send(*video, {"status", "mode"}) == "playing") Step();
  Step();
  EXPECT_EQ(Send(*video, {"status", "position"}), "8");
  EXPECT_EQ(Shown(window), 7);

  // Stretched to a destination twice the size, the picture still reads.
  Send(*video, {"put", "window", "at", "0", "0", "256", "192"});
  Send(*video, {"seek", "to", "3"});
  Step();
  const std::vector<Rgb> big = ReadSurface(window, Rect::FromSize(0, 0, 256, 192));
  const int number = testing::ReadFrameNumber(
      [&](int x, int y) -> std::optional<testing::FrameRgb> {
        const Rgb& c = big[static_cast<std::size_t>(y * 256 + x)];
        return testing::FrameRgb{c.red, c.green, c.blue};
      },
      256, 192);
  EXPECT_EQ(number, 3);
}

TEST_F(DigitalVideoTest, FullScreenPlayGoesBackToTheWindow) {
  auto video = OpenVideo();
  ASSERT_TRUE(video);
  const auto window = static_cast<WindowId>(std::stoi(Send(*video, {"status", "window", "handle"})));
  Send(*video, {"set", "time", "format", "frames"});
  Send(*video, {"seek", "to", "20"});
  Step();
  ASSERT_EQ(Shown(window), 20);
  Send(*video, {"play", "from", "2", "fullscreen"});
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(Shown(window), 20);  // the frames went to the screen, not to the window
  Send(*video, {"pause"});
  Send(*video, {"resume"});
  Send(*video, {"stop"});
  EXPECT_EQ(Send(*video, {"status", "mode"}), "stopped");
  const int stoppedAt = std::stoi(Send(*video, {"status", "position"}));
  Step();
  EXPECT_EQ(Shown(window), stoppedAt);  // back in its window at the frame where it stopped
}

TEST_F(DigitalVideoTest, RefusesWhatItCannotPlay) {
  std::uint32_t error = kMciOk;
  const std::string text = dir_.Write("notes.avi", "not a video").string();
  EXPECT_FALSE(MakeDigitalVideoDevice({.type = "digitalvideo", .element = text}, error));
  EXPECT_EQ(error, kMciCannotOpenFile);
  EXPECT_FALSE(
      MakeDigitalVideoDevice({.type = "digitalvideo", .element = video_, .words = {"parent", "99999"}}, error));
  EXPECT_EQ(error, kMciBadParameter);

  auto video = OpenVideo();
  ASSERT_TRUE(video);
  Send(*video, {"seek", "to", "lots"}, kMciBadParameter);
  Send(*video, {"play", "from", "5000"}, kMciBadParameter);  // past the end
  Send(*video, {"play", "backwards"}, kMciBadParameter);
  Send(*video, {"status", "colour"}, kMciBadParameter);
  Send(*video, {"record"}, kMciUnrecognizedCommand);
  Send(*video, {"put", "window", "at", "1", "2", "3"}, kMciMissingParameter);
}

TEST_F(DigitalVideoTest, ThePictureFollowsTheSound) {
  // The disk driver takes about twice as long over each buffer as it lasts: a picture on the clock would run
  // ahead of the sound.
  const std::filesystem::path heard = dir_.Path() / "heard.raw";
  const testing::ScopedEnv driver("SDL_AUDIODRIVER", "disk"), file("SDL_DISKAUDIOFILE", heard.string()),
      delay("SDL_DISKAUDIODELAY", "12");
  // The sound device stays open after the video, still writing to this test's file: later tests open their own.
  // One left open before would write elsewhere, so this test opens its own as well.
  CloseAudioOutput();
  struct ClosesTheSoundDevice {
    ~ClosesTheSoundDevice() { CloseAudioOutput(); }
  } closes;
  const std::string withSound = (dir_.Path() / "sound.avi").string();
  ASSERT_TRUE(testing::MakeNumberedVideo(withSound, "-c:v msvideo1 -c:a pcm_s16le", 50, 128, 96,
                                         "sine=frequency=440:sample_rate=22050"));
  std::uint32_t error = kMciOk;
  auto video = MakeDigitalVideoDevice(
      {.type = "digitalvideo", .element = withSound, .words = {"parent", std::to_string(parent_)}}, error);
  ASSERT_TRUE(video);
  Send(*video, {"set", "time", "format", "frames"});
  const std::int64_t start = MonotonicNanoseconds();
  Send(*video, {"play"});
  double worst = 0;
  while (Send(*video, {"status", "mode"}) == "playing") {
    Step();
    // What the device has taken so far (44.1 kHz stereo), in frames of the video; frame f is right while the
    // sound is between f and f + 1.
    std::error_code ignored;
    const double sound = static_cast<double>(std::filesystem::file_size(heard, ignored)) / (4 * 44100.0) * 25;
    const double frame = std::stod(Send(*video, {"status", "position"}));
    if (frame < 49) worst = std::max({worst, frame - sound, sound - (frame + 1)});
  }
  // A picture on the clock would be some 25 frames ahead by the end; the margin only absorbs the gap between
  // reading the file's size and the position on a loaded machine.
  EXPECT_LE(worst, 3.0);
  EXPECT_GT(MonotonicNanoseconds() - start, 3'000'000'000);  // two seconds of video took as long as its sound
  EXPECT_EQ(Send(*video, {"status", "position"}), "50");
}

}  // namespace
}  // namespace vantora::host
