// A 4-megapixel 4:2:0 photograph read from its file, beside djpeg's fast integer decoding of the same file
// without SIMD (a whole run of the program, as a user of it pays).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "graphics/jpeg.h"
#include "platform/host_files.h"

namespace vantora {
namespace {

constexpr std::int32_t kWidth = 2448;
constexpr std::int32_t kHeight = 1632;

// Made once with cjpeg at its default settings: smooth areas, edges and noise, as photographs have.
const std::filesystem::path& Photograph() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vantora-jpeg-bench";
    std::filesystem::create_directories(folder);
    const std::filesystem::path ppm = folder / "photo.ppm", jpg = folder / "photo.jpg";
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << kWidth << ' ' << kHeight << "\n255\n";
    std::uint32_t seed = 1;
    for (std::int32_t y = 0; y < kHeight; ++y)
      for (std::int32_t x = 0; x < kWidth; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const std::int32_t noise = static_cast<std::int32_t>(seed >> 28) - 8;
        const bool edge = ((x / 97) + (y / 61)) % 3 == 0;
        out.put(static_cast<char>(std::clamp(x * 255 / kWidth + noise, 0, 255)));
        out.put(static_cast<char>(std::clamp((edge ? 200 : 60) + noise, 0, 255)));
        out.put(static_cast<char>(std::clamp(y * 255 / kHeight + noise * 2, 0, 255)));
      }
    out.close();
    if (std::system(("cjpeg -outfile '" + jpg.string() + "' '" + ppm.string() + "'").c_str()) != 0)
      return std::filesystem::path();
    return jpg;
  }();
  return path;
}

void DecodeJpeg420(benchmark::State& state) {
  if (Photograph().empty()) return state.SkipWithError("cjpeg is not installed");
  const std::string name = host::ToDosPath(Photograph().string());
  JpegBitmap bitmap;
  for (auto _ : state) {
    if (!bitmap.LoadFile(name, 0)) return state.SkipWithError("the photograph did not decode");
    benchmark::DoNotOptimize(bitmap.Pixels().data());
  }
}

void DecodeJpeg420_peer(benchmark::State& state) {
  if (Photograph().empty()) return state.SkipWithError("cjpeg is not installed");
  const std::string command =
      "JSIMD_FORCENONE=1 djpeg -dct fast -nosmooth -outfile /dev/null '" + Photograph().string() + "'";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) return state.SkipWithError("djpeg is not installed");
}

BENCHMARK(DecodeJpeg420)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeJpeg420_peer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantora
