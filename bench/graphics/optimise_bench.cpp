// "analyze" and "optimize 236" of a 640x480 photograph with more and more colours. The reduction must grow about
// as the colours do, not as their square; the peer builds the same histogram with a plain loop and sorts it,
// which is the least any reduction does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/palette_manager.h"
#include "graphics/palette_optimiser.h"
#include "graphics/pixels.h"

namespace vantora {
namespace {

// Times the reduction of one synthetic picture to 236 colours and, beside it, a bare histogram and
// sort of the same picture. Window is the bitmap, the current picture window and the owner of
// palette and optimiser in one. Photograph fills it before the timed loop starts and counts its
// distinct colours; that count, not the grain argument, becomes the N of the complexity fit.
constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;

class Window : public Bitmap, public PictureWindow {
 public:
  Window() {
    SetGeometry(kWidth, kHeight, PixelFormat::kBgr24);
    AllocPixels();
    SetCurrentPictureWindow(this);
    palette_.CreateWindowPalette();
  }
  // Undoes the registration made in the constructor, so that no destroyed window stays current
  // when the next run builds its own.
  ~Window() override { SetCurrentPictureWindow(nullptr); }
  Bitmap& Picture() override { return *this; }
  void SetPalette(const Palette& palette) override { palette_.SetPalette(&palette); }
  void ReleasePaletteClientSlots(std::uint16_t client) override { palette_.ReleasePaletteClientSlots(client); }
  bool ShowWithTransition(Bitmap&, std::int32_t, std::int32_t, std::string_view) override { return false; }
  std::int32_t ScreenBitsPerPixel() override { return 24; }
  WindowPalette* Palettes() override { return &palette_; }
  PaletteOptimiser& Optimiser() { return optimiser_; }

 private:
  WindowPalette palette_{*this};
  // Must stay below palette_: members are constructed in the order declared, and the optimiser is
  // handed the palette.
  PaletteOptimiser optimiser_{palette_};
};

// Smooth light and shade with grain; more grain, more colours. Answers the number of RGB555 colours.
std::int64_t Photograph(Bitmap& picture, int grain) {
  // The fixed seed gives both benchmarks the same picture for the same grain, and so the same N.
  std::mt19937 random(7);
  std::vector<bool> seen(32768);
  std::int64_t colours = 0;
  for (std::int32_t y = 0; y < kHeight; ++y) {
    std::uint8_t* p = picture.PixelAddress(0, y);
    for (std::int32_t x = 0; x < kWidth; ++x, p += 3) {
      const double u = x / double(kWidth), v = y / double(kHeight);
      const int base[3] = {static_cast<int>(128 + 100 * std::sin(6 * u + 2 * v)),
                           static_cast<int>(128 + 90 * std::cos(5 * v - 3 * u)),
                           static_cast<int>(128 + 80 * std::sin(4 * (u + v)))};
      // Grain 4 gives random() % 9, so 0 to 8, less 4: an offset of -4 to 4. The cast to int comes
      // before the subtraction, which lets the offset go negative. At grain 64 the first channel,
      // whose base runs from 28 to 228, can reach -36 or 292, hence the clamp before narrowing to
      // a byte.
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<std::uint8_t>(
            std::clamp(base[c] + static_cast<int>(random() % (2 * grain + 1)) - grain, 0, 255));
      const std::uint16_t key = PackRgb555(p[2], p[1], p[0]);
      if (!seen[key]) seen[key] = true, ++colours;
    }
  }
  return colours;
}

void Optimise236(benchmark::State& state) {
  Ref<Window> window(new Window);
  const std::int64_t colours = Photograph(*window, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    window->Optimiser().Settings().colourCount = 236;
    window->Optimiser().AnalyseColours(0, 0, 0, 0);
    window->Optimiser().OptimisePalette();
    benchmark::DoNotOptimize(window->GetPalette());
  }
  state.counters["colours"] = static_cast<double>(colours);
  state.SetComplexityN(colours);
}

void Optimise236_peer(benchmark::State& state) {
  Ref<Window> window(new Window);
  const std::int64_t colours = Photograph(*window, static_cast<int>(state.range(0)));
  std::vector<std::uint32_t> counters(32768);
  std::vector<std::uint32_t> found;
  for (auto _ : state) {
    // Without the reset, counts from earlier passes would add up.
    std::fill(counters.begin(), counters.end(), 0);
    for (std::int32_t y = 0; y < kHeight; ++y) {
      const std::uint8_t* p = window->PixelAddress(0, y);
      for (std::int32_t x = 0; x < kWidth; ++x, p += 3) ++counters[PackRgb555(p[2], p[1], p[0])];
    }
    found.clear();
    // Only colours that occur reach the sort, so its input grows with N while the pixel loop stays
    // at 307,200 steps.
    for (const std::uint32_t c : counters)
      if (c) found.push_back(c);
    std::sort(found.begin(), found.end(), std::greater<>());
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["colours"] = static_cast<double>(colours);
  state.SetComplexityN(colours);
}

BENCHMARK(Optimise236)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(Optimise236_peer)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace vantora
