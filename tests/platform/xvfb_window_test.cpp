// A real X display: a window that shows a picture is captured from the screen and compared pixel for pixel.
// Runs when Xvfb and ImageMagick's import are installed; starts its own Xvfb and ends only that process.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/screen_surface.h"
#include "platform/window_system.h"
#include "support/temp_dir.h"

extern char** environ;

namespace vantora::host {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

bool OnPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// An Xvfb of our own on the first free display number.
class OwnXvfb {
 public:
  OwnXvfb() {
    for (int number = 87; number < 200; ++number) {
      if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") ||
          std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
        continue;
      }
      const std::string display = ":" + std::to_string(number);
      const std::string screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
      std::vector<std::string> args{"Xvfb", display, "-screen", "0", screen, "-nolisten", "tcp"};
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) return;
      for (int i = 0; i < 100; ++i) {
        if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
          display_ = display;
          return;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) break;  // lost the race for this number
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      Stop();
    }
  }
  ~OwnXvfb() { Stop(); }
  const std::string& Display() const { return display_; }

 private:
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  pid_t pid_ = 0;
  std::string display_;
};

std::vector<std::uint8_t> CaptureScreen(const std::string& display) {
  const std::string command = "DISPLAY=" + display + " import -window root -depth 8 rgb:- 2>/dev/null";
  std::vector<std::uint8_t> bytes;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::uint8_t buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      bytes.insert(bytes.end(), buffer, buffer + n);
    pclose(pipe);
  }
  return bytes;
}

TEST(XvfbWindow, TheScreenShowsThePictureExactly) {
  if (!OnPath("Xvfb") || !OnPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick is not installed";
  OwnXvfb xvfb;
  if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
  testing::ScopedEnv display("DISPLAY", xvfb.Display());
  testing::ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
  ASSERT_TRUE(DisplayAvailable());
  const WindowId window = CreateHostWindow({.kind = WindowKind::kFull, .title = "Picture", .visible = true});
  ASSERT_NE(window, 0);
  ASSERT_EQ(ClientRect(window), (Rect{0, 0, kWidth, kHeight}));

  // An 8-bit picture through a colour table that uses every index, and a 24-bit band across it.
  std::vector<Rgb> colours;
  for (int i = 0; i < 256; ++i) {
    colours.push_back(
        {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i)});
  }
  const std::int32_t stride = PictureStride(PictureFormat::kIndexed8, kWidth);
  std::vector<std::uint8_t> indexed(static_cast<std::size_t>(stride) * kHeight);
  for (int i = 0; i < static_cast<int>(indexed.size()); ++i) indexed[i] = static_cast<std::uint8_t>(i * 13 + i / 320);
  const PictureView picture{.pixels = indexed, .width = kWidth, .height = kHeight, .colours = colours};
  ASSERT_TRUE(CopyPictureToSurface(window, picture, {0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight}));
  std::vector<std::uint8_t> band(static_cast<std::size_t>(PictureStride(PictureFormat::kBgr24, kWidth)) * 20);
  for (std::size_t i = 0; i < band.size(); ++i) band[i] = static_cast<std::uint8_t>(i * 31);
  const PictureView bgr{.pixels = band, .width = kWidth, .height = 20, .format = PictureFormat::kBgr24};
  ASSERT_TRUE(CopyPictureToSurface(window, bgr, {0, 0, kWidth, 20}, {0, 100, kWidth, 120}));
  const std::vector<Rgb> expected = ReadSurface(window, {0, 0, kWidth, kHeight});

  std::vector<std::uint8_t> screen;
  std::size_t mismatches = 0;
  // The window appears once the server has mapped it; give it a moment, serving the display meanwhile.
  for (int attempt = 0; attempt < 40; ++attempt) {
    WaitForMessage(MonotonicNanoseconds() + 50'000'000);
    while (auto message = PeekHostMessage()) DispatchHostMessage(*message);
    screen = CaptureScreen(xvfb.Display());
    if (screen.size() != expected.size() * 3) continue;
    mismatches = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      mismatches += screen[3 * i] != expected[i].red || screen[3 * i + 1] != expected[i].green ||
                    screen[3 * i + 2] != expected[i].blue;
    }
    if (mismatches == 0) break;
  }
  ASSERT_EQ(screen.size(), expected.size() * 3);
  EXPECT_EQ(mismatches, 0u);
  ShutdownWindowSystem();
}

}  // namespace
}  // namespace vantora::host
