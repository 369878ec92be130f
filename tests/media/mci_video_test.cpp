/*
 * Drives the MCI video functions with a ten-frame clip in a presentation window on Qt's offscreen
 * platform, and checks the video window, the mode, the frame number and how waits end. The fixture
 * registers the digital video device, makes the clip and opens the window before each test body.
 * Waits call back into CountingHost, which pumps messages and counts its steps, so zero steps mean
 * that a wait returned without pumping.
 */
#include "media/mci_video.h"

#include <gtest/gtest.h>

#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/mci.h"
#include "platform/mci_digitalvideo.h"
#include "platform/screen_surface.h"
#include "platform/video_fixture.h"
#include "platform/window_system.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

// The MCI mode codes for stop, play and pause.
constexpr std::int32_t kStopped = 525, kPlaying = 526, kPaused = 529;

// Counts the waits' pump steps, pumping the window layer as the presentation does.
class CountingHost : public VideoHost {
 public:
  bool PumpAndCheckBreak(std::int64_t deadline) override {
    ++steps;
    host::WaitForMessage(deadline);
    while (auto message = host::PeekHostMessage()) host::DispatchHostMessage(*message);
    // The count runs from the fixture's start, not from each wait; true ends the wait while the
    // video goes on.
    return steps >= breakAfter;
  }
  int steps = 0;
  int breakAfter = 1 << 30;
};

class MciVideoTest : public ::testing::Test {
 protected:
  // Qt reads this variable when its application is created, so it is set before a window is
  // opened.
  MciVideoTest() : platform_("QT_QPA_PLATFORM", "offscreen") {
    host::RegisterDigitalVideoDevice();
    SetVideoHost(&host_);
  }
  ~MciVideoTest() override {
    // host_ is destroyed after this body, so its pointer is taken back first; the window closes
    // before the window system shuts down.
    SetVideoHost(nullptr);
    ClosePresentationWindow();
    host::ShutdownWindowSystem();
  }
  void SetUp() override {
    file_ = "Z:" + (dir_.Path() / "clip.avi").string();
    ASSERT_TRUE(testing::MakeNumberedVideo(dir_.Path() / "clip.avi", "-c:v msvideo1", 10));
    ASSERT_NE(OpenPresentationWindow("Test", 320, 240, 3, false, false), 0);
  }

  static host::WindowId VideoWindow(std::uint16_t device) {
    std::string reply;
    host::SendMciToDevice(device, "status window handle", reply);
    // std::stoi throws on a reply that is no number, so the device has to be open.
    return std::stoi(reply);
  }

  testing::ScopedEnv platform_;
  testing::TempDir dir_;
  testing::StatusCapture status_;
  CountingHost host_;
  std::string file_;
};

TEST_F(MciVideoTest, OpensOverTheRectanglePlaysThroughAndCloses) {
  // The rectangle is 256 x 192, twice the video's 128 x 96, so a window that kept the video's own
  // size would fail the bounds check.
  const std::uint16_t device = OpenMciVideo(file_, host::Rect{20, 30, 276, 222}, true, true);
  ASSERT_NE(device, 0) << status_.TakeLast();
  const host::WindowId window = VideoWindow(device);
  EXPECT_EQ(host::ParentWindow(window), CurrentGraphicsWindowHandle());
  EXPECT_EQ(host::WindowBounds(window), (host::Rect{20, 30, 276, 222}));  // stretched to fit
  EXPECT_TRUE(host::IsWindowVisible(window));
  EXPECT_EQ(GetMciVideoMode(device), kStopped);
  EXPECT_EQ(GetMciVideoFrame(device), -1);

  EXPECT_EQ(PlayMciVideo(device, false), host::kMciOk);
  EXPECT_EQ(GetMciVideoMode(device), kPlaying);
  EXPECT_GE(GetMciVideoFrame(device), 0);
  WaitMciVideo(device);
  EXPECT_EQ(GetMciVideoMode(device), kStopped);
  EXPECT_GT(host_.steps, 10);  // the wait pumped while the video played

  CloseMciVideo(device);
  EXPECT_FALSE(host::IsHostWindow(window));
  EXPECT_EQ(GetMciVideoMode(device), kStopped);
}

TEST_F(MciVideoTest, AVideoClosedBehindItsBackReadsAsStopped) {
  const std::uint16_t device = OpenMciVideo(file_, host::Rect{0, 0, 10, 10}, true, false);
  ASSERT_NE(device, 0);
  PlayMciVideo(device, false);
  ASSERT_EQ(GetMciVideoMode(device), kPlaying);
  std::string reply;
  // Closes the device without CloseMciVideo, so the number held here is stale; the mode, frame and
  // wait calls must still accept it.
  ASSERT_EQ(host::SendMciString("close all", reply), host::kMciOk);
  EXPECT_EQ(GetMciVideoMode(device), kStopped);
  EXPECT_EQ(GetMciVideoFrame(device), -1);
  WaitMciVideo(device);
  EXPECT_EQ(host_.steps, 0);
}

TEST_F(MciVideoTest, APausedVideoResumesAndItsWaitReturnsAtOnce) {
  const std::uint16_t device = OpenMciVideo(file_, host::Rect{0, 0, 10, 10}, false, false);
  ASSERT_NE(device, 0);
  // Without fit the window takes the video's own size at the rectangle's corner.
  EXPECT_EQ(host::WindowBounds(VideoWindow(device)), (host::Rect{0, 0, 128, 96}));
  PlayMciVideo(device, false);
  EXPECT_EQ(PauseMciVideo(device), host::kMciOk);
  EXPECT_EQ(GetMciVideoMode(device), kPaused);
  EXPECT_EQ(GetMciVideoFrame(device), -1);
  WaitMciVideo(device);
  EXPECT_EQ(host_.steps, 0);
  // Play on a paused video resumes it: full screen is not applied then.
  EXPECT_EQ(PlayMciVideo(device, true), host::kMciOk);
  EXPECT_EQ(GetMciVideoMode(device), kPlaying);
  // No step has been counted yet, so the third pump ends the wait, and the video must still be
  // playing.
  host_.breakAfter = 3;  // a key ends the wait early
  WaitMciVideo(device);
  EXPECT_EQ(host_.steps, 3);
  EXPECT_EQ(GetMciVideoMode(device), kPlaying);
  CloseMciVideo(device);
}

TEST_F(MciVideoTest, NamesThatAreNoLocalVideoDoNotOpen) {
  // The quote in the third name would end a quoted file name in an MCI command string, leaving the
  // alias words to be read as an option.
  for (const std::string& name : {std::string("http://localhost/clip.avi"), "Z:" + (dir_.Path() / "none.avi").string(),
                                  "Z:" + (dir_.Path() / "say\" alias x.avi").string()}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(OpenMciVideo(name, host::Rect{0, 0, 10, 10}, true, false), 0);
    EXPECT_EQ(status_.TakeLast(), "Error: Unable to open video: " + name);
  }
}

}  // namespace
}  // namespace vantora
