// Whole-picture copies at 640x480 beside SDL's software blit between surfaces of the same formats: plain 24-bit,
// 24-bit with a colour key, and 8-bit through a palette into 24-bit.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "graphics/bitmap.h"

namespace vantora {
namespace {

// Times DrawBitmap against SDL_BlitSurface on pictures made by the same helpers: FillNoise for the
// bytes, PaletteColour for the 8-bit palette and StampKey for the transparent pixels. Each
// benchmark builds its source and target once, then hands them to RunOurs or RunSdl, whose loops
// hold nothing but the copy. Source and target get different seeds, so they start with different
// contents.
constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
constexpr Rgb kKey{255, 0, 255};

// A linear congruential generator that relies on unsigned wrap-around at 32 bits. It takes the top
// byte because the low bits of such a sequence repeat after short periods. Seed 1 becomes
// 1015568748, whose top byte is 60.
void FillNoise(std::uint8_t* bytes, std::size_t count, std::uint32_t seed) {
  for (std::size_t i = 0; i < count; ++i) {
    seed = seed * 1664525u + 1013904223u;
    bytes[i] = static_cast<std::uint8_t>(seed >> 24);
  }
}

// The green cast wraps at 256: entry 100 has green 300 - 256 = 44, giving (100, 44, 155).
Rgb PaletteColour(int i) {
  return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(255 - i)};
}

// Noise with a block of the key colour in every fourth row band, so that keyed copies skip some pixels.
void StampKey(std::uint8_t* row, std::int32_t y) {
  // Rows 0 to 7 of every 32 are stamped: row 35 gives 35 / 8 = 4 and 4 % 4 = 0, row 10 gives 1 and
  // is left alone. With every second pixel set, that makes one pixel in eight, in short runs that
  // a copy cannot skip as a block.
  if ((y / 8) % 4 != 0) return;
  for (std::int32_t x = 0; x < kWidth; x += 2) {
    row[x * 3] = kKey.blue;
    row[x * 3 + 1] = kKey.green;
    row[x * 3 + 2] = kKey.red;
  }
}

// Pass keyed only with a 24-bit format, since StampKey writes three bytes per pixel. The stamp has
// to follow the noise, which would overwrite it. The key is only painted here; the caller still
// has to set it as the transparent colour.
Ref<Bitmap> Picture(PixelFormat format, std::uint32_t seed, bool keyed = false) {
  Ref<Bitmap> b(new Bitmap);
  b->SetGeometry(kWidth, kHeight, format);
  b->AllocPixels();
  if (format == PixelFormat::kIndex8) {
    b->AllocPalette();
    for (int i = 0; i < 256; ++i) (*b->GetPalette())[static_cast<std::size_t>(i)] = PaletteColour(i);
  }
  FillNoise(b->Pixels().data(), b->Pixels().size(), seed);
  if (keyed)
    for (std::int32_t y = 0; y < kHeight; ++y) StampKey(b->PixelAddress(0, y), y);
  return b;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface SdlPicture(std::uint32_t format, std::uint32_t seed, bool keyed = false) {
  Surface s(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, SDL_BITSPERPIXEL(format), format));
  auto* pixels = static_cast<std::uint8_t*>(s->pixels);
  FillNoise(pixels, static_cast<std::size_t>(s->pitch) * kHeight, seed);
  if (format == SDL_PIXELFORMAT_INDEX8) {
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) {
      const Rgb c = PaletteColour(i);
      colours[i] = {c.red, c.green, c.blue, 255};
    }
    SDL_SetPaletteColors(s->format->palette, colours, 0, 256);
  }
  if (keyed) {
    // Rows are reached through the pitch, which SDL may pad beyond the bytes of the pixels.
    for (std::int32_t y = 0; y < kHeight; ++y) StampKey(pixels + y * s->pitch, y);
    SDL_SetColorKey(s.get(), SDL_TRUE, SDL_MapRGB(s->format, kKey.red, kKey.green, kKey.blue));
  }
  return s;
}

void RunOurs(benchmark::State& state, Bitmap& source, Bitmap& target) {
  for (auto _ : state) {
    target.DrawBitmap(source, 0, 0);
    benchmark::DoNotOptimize(target.Pixels().data());
  }
}

void RunSdl(benchmark::State& state, SDL_Surface* source, SDL_Surface* target) {
  for (auto _ : state) {
    // Null rectangles mean the whole surface, placed at the origin like the DrawBitmap call above.
    SDL_BlitSurface(source, nullptr, target, nullptr);
    benchmark::DoNotOptimize(target->pixels);
  }
}

void Blit640x480Plain(benchmark::State& state) {
  Ref<Bitmap> source = Picture(PixelFormat::kBgr24, 1), target = Picture(PixelFormat::kBgr24, 2);
  RunOurs(state, *source, *target);
}
void Blit640x480Plain_peer(benchmark::State& state) {
  Surface source = SdlPicture(SDL_PIXELFORMAT_BGR24, 1), target = SdlPicture(SDL_PIXELFORMAT_BGR24, 2);
  RunSdl(state, source.get(), target.get());
}

void Blit640x480Keyed(benchmark::State& state) {
  Ref<Bitmap> source = Picture(PixelFormat::kBgr24, 1, true), target = Picture(PixelFormat::kBgr24, 2);
  source->SetTransparentColor(kKey);
  RunOurs(state, *source, *target);
}
void Blit640x480Keyed_peer(benchmark::State& state) {
  Surface source = SdlPicture(SDL_PIXELFORMAT_BGR24, 1, true), target = SdlPicture(SDL_PIXELFORMAT_BGR24, 2);
  RunSdl(state, source.get(), target.get());
}

void Blit640x480Expand8To24(benchmark::State& state) {
  Ref<Bitmap> source = Picture(PixelFormat::kIndex8, 1), target = Picture(PixelFormat::kBgr24, 2);
  RunOurs(state, *source, *target);
}
void Blit640x480Expand8To24_peer(benchmark::State& state) {
  Surface source = SdlPicture(SDL_PIXELFORMAT_INDEX8, 1), target = SdlPicture(SDL_PIXELFORMAT_BGR24, 2);
  RunSdl(state, source.get(), target.get());
}

BENCHMARK(Blit640x480Plain);
BENCHMARK(Blit640x480Plain_peer);
BENCHMARK(Blit640x480Keyed);
BENCHMARK(Blit640x480Keyed_peer);
BENCHMARK(Blit640x480Expand8To24);
BENCHMARK(Blit640x480Expand8To24_peer);

}  // namespace
}  // namespace vantora
