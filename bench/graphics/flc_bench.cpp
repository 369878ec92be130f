// Decoding a 640x480 FLC animation of a byte-run frame and 29 deltas into the animation's pixels, against
// libavcodec's decoder of the same frame records on one thread.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstring>
#include <vector>

#include "../../tests/graphics/flc_writer.h"
#include "graphics/flc.h"

namespace vantora {
namespace {

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
constexpr std::int32_t kFrames = 30;

// A ground of runs and noise, as a rendered scene reduced to 256 colours has, with two sprites moving over it
// and a band that changes in every frame.
const std::vector<std::uint8_t>& Animation() {
  static const std::vector<std::uint8_t> bytes = [] {
    Palette palette{};
    for (std::size_t i = 0; i < 256; ++i)
      palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(~i)};
    testing::FlcWriter writer(kWidth, kHeight, palette);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    std::uint32_t state = 1;
    for (std::int32_t f = 0; f < kFrames; ++f) {
      for (std::int32_t y = 0; y < kHeight; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x) {
          state = state * 1664525u + 1013904223u;
          std::uint8_t v = static_cast<std::uint8_t>((x / 16 + y / 12) % 90 + ((state >> 29) == 0 ? 60 : 0));
          if (f > 0 && (state >> 27) != 0) v = pixels[static_cast<std::size_t>(y * kWidth + x)];
          const std::int32_t dx = x - (40 + 15 * f), dy = y - (100 + 5 * f);
          if (dx * dx + dy * dy < 60 * 60) v = static_cast<std::uint8_t>(180 + (x + y + f) % 40);
          if (x > 500 - 10 * f && x < 620 - 10 * f && y > 300 && y < 420) v = static_cast<std::uint8_t>(230 + f % 20);
          if (y >= 440 && y < 440 + 20) v = static_cast<std::uint8_t>((x * 7 + f * 13) % 256);
          pixels[static_cast<std::size_t>(y * kWidth + x)] = v;
        }
      writer.Add(pixels);
    }
    return writer.Bytes();
  }();
  return bytes;
}

void DecodeFlcAnimation(benchmark::State& state) {
  const Ref<FlcAnimation> flc(new FlcAnimation);
  flc->OpenBytes(Animation(), "bench.flc");
  for (auto _ : state) {
    for (std::int32_t f = 0; f < kFrames; ++f) flc->DecodeFrame(f);
    benchmark::DoNotOptimize(flc->Pixels().data());
  }
}

void DecodeFlcAnimation_peer(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = Animation();
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_FLIC);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  context->extradata = static_cast<std::uint8_t*>(av_mallocz(128 + AV_INPUT_BUFFER_PADDING_SIZE));
  std::memcpy(context->extradata, bytes.data(), 128);
  context->extradata_size = 128;
  context->width = kWidth;
  context->height = kHeight;
  context->thread_count = 1;
  if (avcodec_open2(context, codec, nullptr) < 0) {
    state.SkipWithError("the FLIC decoder does not open");
    return;
  }
  // Each frame record is one packet, as the demuxer hands them over.
  std::vector<AVPacket*> packets;
  for (std::size_t at = 128; at + 16 <= bytes.size();) {
    const std::size_t size = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::size_t{bytes[at + 3]} << 24;
    AVPacket* packet = av_packet_alloc();
    av_new_packet(packet, static_cast<int>(size));
    std::memcpy(packet->data, bytes.data() + at, size);
    packets.push_back(packet);
    at += size;
  }
  AVFrame* frame = av_frame_alloc();
  for (auto _ : state) {
    for (AVPacket* packet : packets) {
      avcodec_send_packet(context, packet);
      avcodec_receive_frame(context, frame);
      benchmark::DoNotOptimize(frame->data[0]);
      av_frame_unref(frame);
    }
  }
  av_frame_free(&frame);
  for (AVPacket* packet : packets) av_packet_free(&packet);
  avcodec_free_context(&context);
}

BENCHMARK(DecodeFlcAnimation)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeFlcAnimation_peer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantora
