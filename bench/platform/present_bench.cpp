// Copying a 640 x 480 picture onto a window's screen surface, 8-bit through a colour table and 24-bit, off-screen.
// The peers are the toolkit's own conversion of the same picture into a 32-bit image. Also: an empty pump step
// and presenting the whole surface.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdlib>
#include <vector>

#include "platform/screen_surface.h"
#include "platform/window_system.h"

namespace vantora::host {
namespace {

// Times copies from memory to a window's surface, the toolkit's conversion of the same bytes, an
// idle message poll and a full present. The benchmarks share one off-screen window, made by
// BenchWindow on first use and kept for the whole process. Pixels and Colours build the same input
// for a copy and its peer, outside the timed loops.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

WindowId BenchWindow() {
  static WindowId window = [] {
    // Has to come before the first window, because Qt reads this variable when it starts up.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return CreateHostWindow(
        {.kind = WindowKind::kFramed, .bounds = {0, 0, kWidth, kHeight}, .title = "Bench", .visible = true});
  }();
  return window;
}

std::vector<std::uint8_t> Pixels(PictureFormat format) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(PictureStride(format, kWidth)) * kHeight);
  // Since 7 is odd, any 256 neighbours within a 640-byte run take every value once, so 8-bit
  // pictures use the whole colour table. The i / 640 term shifts each run: byte 0 is 0, byte 640
  // is 4481, stored as 129. Without it the runs would alternate between just two patterns.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 640);
  return bytes;
}

std::vector<Rgb> Colours() {
  std::vector<Rgb> colours;
  for (int i = 0; i < 256; ++i)
    colours.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 9});
  return colours;
}

void CopyToSurface(benchmark::State& state, PictureFormat format) {
  const WindowId window = BenchWindow();
  const std::vector<std::uint8_t> pixels = Pixels(format);
  const std::vector<Rgb> colours = Colours();
  const PictureView picture{.pixels = pixels, .width = kWidth, .height = kHeight, .format = format, .colours = colours};
  for (auto _ : state) {
    CopyPictureToSurface(window, picture, {0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight});
    benchmark::ClobberMemory();
  }
  // Presented once after the loop, so the figures cover the copy alone.
  PresentNow();
}

void ToolkitConversion(benchmark::State& state, PictureFormat format) {
  BenchWindow();  // the toolkit is running, as for our own copy
  const std::vector<std::uint8_t> pixels = Pixels(format);
  const QImage::Format from = format == PictureFormat::kIndexed8 ? QImage::Format_Indexed8 : QImage::Format_BGR888;
  // QImage uses this buffer without copying it, so pixels must outlive source. The stride is
  // passed because Qt would otherwise assume rows aligned to four bytes.
  QImage source(pixels.data(), kWidth, kHeight, PictureStride(format, kWidth), from);
  if (format == PictureFormat::kIndexed8) {
    QList<QRgb> table;
    for (const Rgb& c : Colours()) table.push_back(qRgb(c.red, c.green, c.blue));
    source.setColorTable(table);
  }
  for (auto _ : state) {
    // Every pass allocates a new image, whereas our copy writes to a surface that already exists.
    QImage converted = source.convertToFormat(QImage::Format_RGB32);
    benchmark::DoNotOptimize(converted.constBits());
  }
}

void Copy8BitPicture(benchmark::State& state) { CopyToSurface(state, PictureFormat::kIndexed8); }
void Copy8BitPicture_peer(benchmark::State& state) { ToolkitConversion(state, PictureFormat::kIndexed8); }
void Copy24BitPicture(benchmark::State& state) { CopyToSurface(state, PictureFormat::kBgr24); }
void Copy24BitPicture_peer(benchmark::State& state) { ToolkitConversion(state, PictureFormat::kBgr24); }

void EmptyPumpStep(benchmark::State& state) {
  // Messages left from creating the window, or from earlier benchmarks, are dispatched first, so
  // the loop starts on an empty queue.
  BenchWindow();
  while (auto m = PeekHostMessage()) DispatchHostMessage(*m);
  for (auto _ : state) benchmark::DoNotOptimize(PeekHostMessage());
}

void PresentWholeSurface(benchmark::State& state) {
  const WindowId window = BenchWindow();
  for (auto _ : state) {
    // The fill is part of the measured time.
    FillSurfaceRect(window, {0, 0, kWidth, kHeight}, {1, 2, 3});
    PresentNow();
  }
}

BENCHMARK(Copy8BitPicture);
BENCHMARK(Copy8BitPicture_peer);
BENCHMARK(Copy24BitPicture);
BENCHMARK(Copy24BitPicture_peer);
BENCHMARK(EmptyPumpStep);
BENCHMARK(PresentWholeSurface);

}  // namespace
}  // namespace vantora::host
