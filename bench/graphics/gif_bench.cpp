// Decoding a 640x480 animation of eight images, against giflib reading every image of the same bytes.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/gif.h"

namespace vantora {
namespace {

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
constexpr std::int32_t kImages = 8;

// A picture with the runs and noise of a photograph reduced to 256 colours.
const std::string& Animation() {
  static const std::string bytes = [] {
    Ref<Bitmap> picture(new Bitmap);
    picture->SetGeometry(kWidth, kHeight, PixelFormat::kIndex8);
    picture->AllocPixels();
    picture->AllocPalette();
    for (int i = 0; i < 256; ++i)
      (*picture->GetPalette())[static_cast<std::size_t>(i)] = {
          static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i)};
    std::vector<std::uint8_t> file;
    std::uint32_t state = 1;
    for (std::int32_t f = 0; f < kImages; ++f) {
      for (std::int32_t y = 0; y < kHeight; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x) {
          state = state * 1664525u + 1013904223u;
          *picture->PixelAddress(x, y) = static_cast<std::uint8_t>((x / 8 + y / 6 + f * 3) % 200 + (state >> 30));
        }
      std::vector<std::uint8_t> one = EncodeGif(*picture, 10, 0, false);
      if (f == 0) {
        file.assign(one.begin(), one.end() - 1);
      } else {
        // The images after the first, without the header and colour table.
        file.insert(file.end(), one.begin() + 13 + 768, one.end() - 1);
      }
    }
    file.push_back(';');
    return std::string(file.begin(), file.end());
  }();
  return bytes;
}

void DecodeGifAnimation(benchmark::State& state) {
  const WholeFile file(Animation());
  for (auto _ : state) {
    const Ref<GifAnimation> gif(new GifAnimation);
    gif->OpenBytes(file, "bench.gif");
    for (std::int32_t f = 0; f < kImages; ++f) gif->DecodeFrame(f);
    benchmark::DoNotOptimize(gif->Pixels().data());
  }
}

struct Source {
  const std::string* bytes;
  std::size_t at;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
  auto* source = static_cast<Source*>(gif->UserData);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), source->bytes->size() - source->at);
  std::memcpy(out, source->bytes->data() + source->at, n);
  source->at += n;
  return static_cast<int>(n);
}

void DecodeGifAnimation_peer(benchmark::State& state) {
  const std::string& bytes = Animation();
  for (auto _ : state) {
    Source source{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, ReadFromMemory, &error);
    DGifSlurp(gif);
    benchmark::DoNotOptimize(gif->SavedImages[gif->ImageCount - 1].RasterBits);
    DGifCloseFile(gif, &error);
  }
}

BENCHMARK(DecodeGifAnimation)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeGifAnimation_peer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantora
