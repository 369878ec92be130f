// The program run on a script under an Xvfb of its own: what the script draws must be on the screen. Runs when
// Xvfb and ImageMagick are installed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace vantora {
namespace {

using testing::CaptureScreen;
using testing::OnPath;
using testing::OwnXvfb;

TEST(ProgramOnScreen, AScriptsDrawingIsOnTheScreenWhileItRuns) {
  if (!OnPath("Xvfb") || !OnPath("import")) GTEST_SKIP() << "Xvfb or ImageMagick is not installed";
  constexpr int kWidth = 160, kHeight = 120;
  const OwnXvfb xvfb(kWidth, kHeight);
  const std::string& display = xvfb.Display();
  if (display.empty()) GTEST_SKIP() << "no Xvfb could start";

  // A window as large as the screen, so that the picture sits at the screen's corner; the script then keeps
  // showing it for some seconds, unless it is ended first.
  const testing::TempDir folder;
  folder.Write("main.sxt",
               "open window \"Screen\" size 0,0 mode 3\n"
               "clear window color 0,0,96\n"
               "pixel 5,6 color 255,0,0\n"
               "pixel 10,20 to 40,20 color 0,255,0\n"
               "polygon 60,60 ;100,60 ;100,90 ;60,90 color 255,255,0\n"
               "for i = 1 to 6000000\n"
               "\tupdate window\n");
  const testing::OwnProcess program({VANTORA_PROGRAM, (folder.Path() / "main.sxt").string()}, {.display = display});
  ASSERT_TRUE(program.Running());

  struct Probe {
    int x, y;
    std::uint8_t red, green, blue;
  };
  const Probe probes[] = {{5, 6, 255, 0, 0},     {10, 20, 0, 255, 0},    {39, 20, 0, 255, 0}, {40, 20, 0, 0, 96},
                          {60, 60, 255, 255, 0}, {100, 90, 255, 255, 0}, {101, 90, 0, 0, 96}, {150, 110, 0, 0, 96}};
  std::size_t mismatches = SIZE_MAX;
  for (int attempt = 0; attempt < 100 && mismatches != 0; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<std::uint8_t> screen = CaptureScreen(display);
    if (screen.size() != static_cast<std::size_t>(kWidth) * kHeight * 3) continue;
    mismatches = 0;
    for (const Probe& p : probes) {
      const std::uint8_t* at = screen.data() + (static_cast<std::size_t>(p.y) * kWidth + p.x) * 3;
      mismatches += at[0] != p.red || at[1] != p.green || at[2] != p.blue;
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

}  // namespace
}  // namespace vantora
