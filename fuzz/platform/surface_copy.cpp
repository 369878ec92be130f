// Pictures of any claimed size and format copied and stretched to any rectangles of a screen surface, and shapes
// and areas at any coordinates: nothing reads outside the picture or writes outside the surface.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "platform/screen_surface.h"
#include "platform/window_system.h"

using namespace vantora::host;

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::int32_t Next() {
    std::int32_t value = 0;
    const std::size_t n = size < 4 ? size : 4;
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
  }
  // Mostly small values, so that copies land on the surface; now and then anything at all.
  std::int32_t Coordinate() {
    const std::int32_t v = Next();
    return (v & 3) == 0 ? v : (v >> 2) % 200;
  }
  Rect AnyRect() { return {Coordinate(), Coordinate(), Coordinate(), Coordinate()}; }
};

WindowId Surface() {
  static const WindowId window = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return CreateHostWindow({.kind = WindowKind::kFramed, .bounds = {0, 0, 67, 45}});
  }();
  return window;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const WindowId window = Surface();
  Input in{data, size};
  const auto format = static_cast<PictureFormat>(static_cast<std::uint32_t>(in.Next()) % 4);
  const std::int32_t width = in.Coordinate();
  const std::int32_t height = in.Coordinate();
  const Rect source = in.AnyRect();
  const Rect destination = in.AnyRect();
  const std::vector<Rgb> colours(static_cast<std::uint32_t>(in.Next()) % 300, Rgb{1, 2, 3});
  // The rest is the picture's memory, whatever its size claims (held in a vector of its own so the checker sees
  // its end).
  const std::vector<std::uint8_t> pixels(in.data, in.data + in.size);
  const PictureView picture{.pixels = pixels,
                            .width = width,
                            .height = height,
                            .format = format,
                            .colours = colours,
                            .topDown = (width & 1) != 0,
                            .stride = (height & 1) ? (width & 0xFF) : 0};
  CopyPictureToSurface(window, picture, source, destination);
  SetPen(window, {.width = (width & 7), .colour = {9, 9, 9}});
  DrawRectangle(window, source);
  MoveTo(window, {source.left, source.top});
  LineTo(window, {destination.right, destination.bottom});
  DrawEllipse(window, destination);
  DrawPie(window, source, {destination.left, destination.top}, {destination.right, destination.bottom});
  CopySurfaceArea(window, {destination.left, destination.top}, window, source);
  const SavedSurfaceArea saved = SaveSurfaceArea(window, destination);
  RestoreSurfaceArea(window, saved);
  return 0;
}
