// A 640x480 Animation element played on its screen at 25 frames a second, paced by the tick: 50 frames of a
// moving scene (a byte-run frame, then deltas), decoded into a 24-bit window off-screen and presented. The
// time is the play's, about two seconds; "core_share" is the processor time the whole program spent meanwhile
// as a share of one core.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "../../tests/graphics/flc_writer.h"
#include "elements/element_views.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/window_system.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "presentation/screen.h"
#include "presentation/timer_service.h"

namespace vantora {
namespace {

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
constexpr std::int32_t kFrames = 50;

// A ground of bands with a ball and a block moving over it.
std::filesystem::path WriteAnimation() {
  Palette palette{};
  for (std::size_t i = 0; i < 256; ++i)
    palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(~i)};
  testing::FlcWriter writer(kWidth, kHeight, palette);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  for (std::int32_t f = 0; f < kFrames; ++f) {
    for (std::int32_t y = 0; y < kHeight; ++y)
      for (std::int32_t x = 0; x < kWidth; ++x) {
        auto v = static_cast<std::uint8_t>((x / 16 + y / 12) % 90);
        const std::int32_t dx = x - (40 + 10 * f), dy = y - (100 + 5 * f);
        if (dx * dx + dy * dy < 60 * 60) v = static_cast<std::uint8_t>(180 + (x + y + f) % 40);
        if (x > 560 - 8 * f && x < 620 - 8 * f && y > 300 && y < 420) v = 230;
        pixels[static_cast<std::size_t>(y * kWidth + x)] = v;
      }
    writer.Add(pixels);
  }
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "vantora-animation-bench.flc";
  const std::vector<std::uint8_t> bytes = writer.Bytes();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

void BM_AnimationAt25FramesASecond(benchmark::State& state) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);  // NOLINT: the benchmark's own process
  const std::filesystem::path file = WriteAnimation();
  RegisterElementViews();
  InstallDisplayStates();
  CreateTimerService();
  SetRunning(true);
  OpenPresentationWindow("Bench", kWidth, kHeight, 3, false, false);
  DisplayState& display = *GetDisplayState();
  Ref<Screen> screen(new Screen);
  display.SelectScreen(screen.Get());
  Ref<Element> movie(new Element("Animation"));
  movie->SetName("movie");
  movie->WriteStringProperty("filename", "Z:" + file.string());
  movie->WriteStringProperty("frame_rate", "25");
  screen->AddChild(movie.Get());
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const std::clock_t cpuStart = std::clock();
    const auto wallStart = std::chrono::steady_clock::now();
    display.DisplayElement(*movie, nullptr);
    cpu += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    display.UndisplayElement(*movie, false);
  }
  state.counters["core_share"] = wall > 0 ? cpu / wall : 0;
  SetRunning(false);
  ClosePresentationWindow();
  DestroyTimerService();
  host::ShutdownWindowSystem();
  std::filesystem::remove(file);
}
BENCHMARK(BM_AnimationAt25FramesASecond)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace vantora
