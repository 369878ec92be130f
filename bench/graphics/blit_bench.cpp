// Copies of a whole 640x480 picture: plain, keyed and 8-bit into 24-bit, each beside the plainest loop that
// does the same work (one row copy, one compare per pixel, one palette look-up per pixel).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/bitmap.h"

namespace vantora {
namespace {

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;

Ref<Bitmap> Picture(PixelFormat format, std::uint32_t seed) {
  Ref<Bitmap> b(new Bitmap);
  b->SetGeometry(kWidth, kHeight, format);
  b->AllocPixels();
  if (format == PixelFormat::kIndex8) {
    b->AllocPalette();
    for (int i = 0; i < 256; ++i)
      (*b->GetPalette())[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3),
                                                         static_cast<std::uint8_t>(255 - i)};
  }
  std::uint32_t state = seed;
  for (std::uint8_t& byte : b->Pixels()) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return b;
}

void PlainCopy(benchmark::State& state) {
  Ref<Bitmap> source = Picture(PixelFormat::kBgr24, 1), target = Picture(PixelFormat::kBgr24, 2);
  for (auto _ : state) {
    target->DrawBitmap(*source, 0, 0);
    benchmark::DoNotOptimize(target->Pixels().data());
  }
}

void PlainCopy_peer(benchmark::State& state) {
  std::vector<std::uint8_t> source(kWidth * 3 * kHeight, 1), target(source.size());
  for (auto _ : state) {
    for (std::int32_t y = 0; y < kHeight; ++y)
      std::memcpy(target.data() + y * kWidth * 3, source.data() + (kHeight - 1 - y) * kWidth * 3, kWidth * 3);
    benchmark::DoNotOptimize(target.data());
  }
}

void KeyedCopy(benchmark::State& state) {
  Ref<Bitmap> source = Picture(PixelFormat::kBgr24, 1), target = Picture(PixelFormat::kBgr24, 2);
  source->SetTransparentColor({255, 0, 255});
  for (auto _ : state) {
    target->DrawBitmap(*source, 0, 0);
    benchmark::DoNotOptimize(target->Pixels().data());
  }
}

void KeyedCopy_peer(benchmark::State& state) {
  Ref<Bitmap> source = Picture(PixelFormat::kBgr24, 1), target = Picture(PixelFormat::kBgr24, 2);
  const std::uint8_t* from = source->Pixels().data();
  std::uint8_t* to = target->Pixels().data();
  for (auto _ : state) {
    for (std::int64_t i = 0; i < std::int64_t{kWidth} * kHeight * 3; i += 3) {
      const std::uint8_t* p = from + i;
      if ((p[0] & 0xF0) == 0xF0 && (p[1] & 0xF0) == 0 && (p[2] & 0xF0) == 0xF0) continue;
      std::memcpy(to + i, p, 3);
    }
    benchmark::DoNotOptimize(to);
  }
}

void Expand8To24(benchmark::State& state) {
  Ref<Bitmap> source = Picture(PixelFormat::kIndex8, 1), target = Picture(PixelFormat::kBgr24, 2);
  for (auto _ : state) {
    target->DrawBitmap(*source, 0, 0);
    benchmark::DoNotOptimize(target->Pixels().data());
  }
}

void Expand8To24_peer(benchmark::State& state) {
  Ref<Bitmap> source = Picture(PixelFormat::kIndex8, 1), target = Picture(PixelFormat::kBgr24, 2);
  const Palette& palette = *source->GetPalette();
  for (auto _ : state) {
    for (std::int32_t y = 0; y < kHeight; ++y) {
      const std::uint8_t* from = source->PixelAddress(0, y);
      std::uint8_t* to = target->PixelAddress(0, y);
      for (std::int32_t x = 0; x < kWidth; ++x, to += 3) {
        const Rgb& c = palette[from[x]];
        to[0] = c.blue;
        to[1] = c.green;
        to[2] = c.red;
      }
    }
    benchmark::DoNotOptimize(target->Pixels().data());
  }
}

BENCHMARK(PlainCopy);
BENCHMARK(PlainCopy_peer);
BENCHMARK(KeyedCopy);
BENCHMARK(KeyedCopy_peer);
BENCHMARK(Expand8To24);
BENCHMARK(Expand8To24_peer);

}  // namespace
}  // namespace vantora
