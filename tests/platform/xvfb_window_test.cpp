// A real X display: windows that show pictures are captured from the screen and compared pixel for pixel, and the
// user's mouse and keys are sent with xdotool. Runs when Xvfb and ImageMagick are installed; starts its own Xvfb
// and ends only that process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/screen_surface.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

// The desktop's message bus library, which the toolkit uses on a real display, keeps a buffer to the end; under
// the leak checker that is not ours to answer for.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace vantora::host {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

using testing::CaptureScreen;
using testing::OnPath;
using testing::OwnXvfb;
using testing::Xdotool;

// Serves the display for a while: waits, and dispatches what came.
std::vector<Message> Serve(int milliseconds) {
  std::vector<Message> seen;
  const std::int64_t until = MonotonicNanoseconds() + std::int64_t{milliseconds} * 1'000'000;
  while (MonotonicNanoseconds() < until) {
    WaitForMessage(std::min(until, MonotonicNanoseconds() + 20'000'000));
    while (auto message = PeekHostMessage()) {
      seen.push_back(*message);
      TranslateHostMessage(*message);
      DispatchHostMessage(*message);
    }
  }
  return seen;
}

// An 8-bit picture through a colour table that uses every index, with a 24-bit band across it; both stored
// bottom-up, as the engine keeps them. expected is what the screen must show, worked out from the bytes.
struct TestScene {
  std::vector<Rgb> colours;
  std::vector<std::uint8_t> indexed;
  std::vector<std::uint8_t> band;
  std::vector<Rgb> expected;

  explicit TestScene(int width, int height) {
    for (int i = 0; i < 256; ++i) {
      colours.push_back(
          {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i)});
    }
    const std::int32_t stride = PictureStride(PictureFormat::kIndexed8, width);
    indexed.resize(static_cast<std::size_t>(stride) * height);
    for (std::size_t i = 0; i < indexed.size(); ++i) indexed[i] = static_cast<std::uint8_t>(i * 13 + i / 320);
    const std::int32_t bandStride = PictureStride(PictureFormat::kBgr24, width);
    band.resize(static_cast<std::size_t>(bandStride) * 20);
    for (std::size_t i = 0; i < band.size(); ++i) band[i] = static_cast<std::uint8_t>(i * 31);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (y >= 100 && y < 120) {
          const std::uint8_t* p = band.data() + static_cast<std::size_t>(119 - y) * bandStride + 3 * x;
          expected.push_back({p[2], p[1], p[0]});
        } else {
          expected.push_back(colours[indexed[static_cast<std::size_t>(height - 1 - y) * stride + x]]);
        }
      }
    }
  }

  void Show(WindowId window, int width, int height) const {
    const PictureView picture{.pixels = indexed, .width = width, .height = height, .colours = colours};
    ASSERT_TRUE(CopyPictureToSurface(window, picture, {0, 0, width, height}, {0, 0, width, height}));
    const PictureView bgr{.pixels = band, .width = width, .height = 20, .format = PictureFormat::kBgr24};
    ASSERT_TRUE(CopyPictureToSurface(window, bgr, {0, 0, width, 20}, {0, 100, width, 120}));
  }
};

// Pixels of the screen that differ from the scene enlarged by scale; the screen is retaken until it matches or
// about two seconds have passed, serving the display meanwhile.
std::size_t ScreenMismatches(const std::string& display, const TestScene& scene, int width, int scale) {
  std::size_t mismatches = SIZE_MAX;
  for (int attempt = 0; attempt < 40 && mismatches != 0; ++attempt) {
    Serve(50);
    const std::vector<std::uint8_t> screen = CaptureScreen(display);
    if (screen.size() != scene.expected.size() * 3 * scale * scale) continue;
    mismatches = 0;
    const std::size_t screenWidth = static_cast<std::size_t>(width) * scale;
    for (std::size_t i = 0; i < screen.size() / 3; ++i) {
      const std::size_t x = i % screenWidth / scale;
      const std::size_t y = i / screenWidth / scale;
      const Rgb& want = scene.expected[y * width + x];
      mismatches += screen[3 * i] != want.red || screen[3 * i + 1] != want.green || screen[3 * i + 2] != want.blue;
    }
  }
  return mismatches;
}

class XvfbWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick is not installed";
  }
  void TearDown() override { ShutdownWindowSystem(); }
};

TEST_F(XvfbWindow, TheScreenShowsThePictureExactlyAlsoAfterItWasCovered) {
  OwnXvfb xvfb(kWidth, kHeight);
  if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
  testing::ScopedEnv display("DISPLAY", xvfb.Display());
  testing::ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
  ASSERT_TRUE(DisplayAvailable());
  const WindowId window = CreateHostWindow({.kind = WindowKind::kFull, .title = "Picture", .visible = true});
  ASSERT_NE(window, 0);
  ASSERT_EQ(ClientRect(window), (Rect{0, 0, kWidth, kHeight}));
  const TestScene scene(kWidth, kHeight);
  scene.Show(window, kWidth, kHeight);
  EXPECT_EQ(ScreenMismatches(xvfb.Display(), scene, kWidth, 1), 0u);

  // Another window over it, then gone: what was under it comes back from the surface.
  const WindowId cover =
      CreateHostWindow({.kind = WindowKind::kFramed, .bounds = {40, 30, 200, 150}, .title = "Over", .visible = true});
  ASSERT_NE(cover, 0);
  FillSurfaceRect(cover, ClientRect(cover), {255, 255, 255});
  Serve(200);
  DestroyHostWindow(cover);
  EXPECT_EQ(ScreenMismatches(xvfb.Display(), scene, kWidth, 1), 0u);
}

TEST_F(XvfbWindow, OnAScaledDesktopThePictureStaysSharpAndTheMouseLandsOnItsPixel) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  OwnXvfb xvfb(2 * kWidth, 2 * kHeight);
  if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
  testing::ScopedEnv display("DISPLAY", xvfb.Display());
  testing::ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
  testing::ScopedEnv scale("QT_SCALE_FACTOR", "2");
  const WindowId window = CreateHostWindow({.kind = WindowKind::kFull, .title = "Scaled", .visible = true});
  ASSERT_NE(window, 0);
  ASSERT_EQ(ClientRect(window), (Rect{0, 0, kWidth, kHeight}));
  const TestScene scene(kWidth, kHeight);
  scene.Show(window, kWidth, kHeight);
  EXPECT_EQ(ScreenMismatches(xvfb.Display(), scene, kWidth, 2), 0u);

  // Screen pixel (21, 41) lies in picture pixel (10, 20); F10 and a typed letter arrive as ordinary keys.
  SetFocusWindow(window);
  Serve(50);
  ASSERT_TRUE(Xdotool(xvfb.Display(), "mousemove 21 41 click 1 key F10 type a"));
  std::vector<Message> seen;
  for (int i = 0;
       i < 100 && std::count_if(seen.begin(), seen.end(), [](const Message& m) { return m.message == kWmKeyUp; }) < 2;
       ++i) {
    for (const Message& m : Serve(20)) seen.push_back(m);
  }
  std::erase_if(seen, [](const Message& m) { return m.message == kWmMouseMove || m.message == kWmPaint; });
  std::vector<std::uint32_t> numbers;
  for (const Message& m : seen) {
    if (m.message >= kWmKeyFirst && m.message <= kWmMouseLast) numbers.push_back(m.message);
  }
  EXPECT_EQ(numbers, (std::vector<std::uint32_t>{kWmLButtonDown, kWmLButtonUp, kWmKeyDown, kWmKeyUp, kWmKeyDown,
                                                 kWmChar, kWmKeyUp}));
  for (const Message& m : seen) {
    if (m.message == kWmLButtonDown) {
      EXPECT_EQ(m.lParam, PackPoint(10, 20));
    }
    if (m.message == kWmKeyDown && m.wParam != 'A') {
      EXPECT_EQ(m.wParam, kVkF10);
    }
    if (m.message == kWmChar) {
      EXPECT_EQ(m.wParam, static_cast<std::uint32_t>('a'));
    }
    if (m.message >= kWmKeyFirst && m.message <= kWmKeyLast) {
      EXPECT_EQ(m.window, window);
    }
  }
}

TEST_F(XvfbWindow, AMessageBoxKeepsTimersGoingAndAnswersWithTheButtonChosen) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  OwnXvfb xvfb(kWidth, kHeight);
  if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
  testing::ScopedEnv display("DISPLAY", xvfb.Display());
  testing::ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
  const WindowId window = CreateHostWindow({.kind = WindowKind::kFull, .title = "Owner", .visible = true});
  ASSERT_NE(window, 0);
  Serve(50);
  int ticks = 0;
  SetHostTimer(0, 0, 20, [&](WindowId, std::uint32_t) {
    // Once the box has been up a while, the user picks "No" with the keyboard.
    if (++ticks == 10) Xdotool(xvfb.Display(), "search --name \"Escape key\" windowfocus --sync key n");
  });
  ::testing::internal::CaptureStderr();
  const int answer = ShowMessageBox(window, "Do you wish to exit ?", "Escape key", kMbYesNo | kMbIconHand);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Escape key: Do you wish to exit ?\n");
  EXPECT_EQ(answer, kIdNo);
  EXPECT_GE(ticks, 10);
}

}  // namespace
}  // namespace vantora::host
