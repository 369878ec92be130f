// 100,000 single-pixel updates of a 640 x 480 window, each drawn into the picture and invalidated, in update
// mode 0 (the picture only) and in REFRESH (each pixel painted onto the screen surface at once).
#include <benchmark/benchmark.h>

#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/window_system.h"

namespace vantora {
namespace {

constexpr int kPixels = 100'000;

void PixelUpdates(benchmark::State& state, UpdateMode mode) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);  // NOLINT: the benchmark's own process
  OpenPresentationWindow("Bench", 640, 480, 1, false, false);
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  window->SetUpdateMode(mode);
  window->SetDrawColor({200, 100, 50});
  for (auto _ : state) {
    for (int i = 0; i < kPixels; ++i) {
      const std::int32_t x = (i * 7) % 640, y = (i / 640 * 3) % 480;
      window->FillSpan(x, y, 1);
      window->InvalidateArea(x, y, 1, 1);
    }
    benchmark::ClobberMemory();
  }
  ClosePresentationWindow();
  host::ShutdownWindowSystem();
}

void BM_PixelUpdatesModeNone(benchmark::State& state) { PixelUpdates(state, UpdateMode::kNone); }
void BM_PixelUpdatesRefresh(benchmark::State& state) { PixelUpdates(state, UpdateMode::kRefresh); }
BENCHMARK(BM_PixelUpdatesModeNone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelUpdatesRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantora
