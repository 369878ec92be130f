// The small value types of every picture: a colour, a pixel format, a 256-colour palette and a rectangle of
// pixels, with the conversions of script numbers into pixel coordinates.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace vantora {

// A colour as scripts and palettes give it: red, green, blue. Pixels of 24 and 32 bits store it the other way.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The codes of pictures and row formats, as scripts read them from "mode". Pictures carry codes 1 to 4; 5 and 6
// are row formats that the converters also accept (decoders hand such rows over).
enum class PixelFormat : std::uint8_t {
  kNone = 0,    // no picture
  kIndex8 = 1,  // palette index
  kRgb555 = 2,  // little-endian word, red in bits 10-14, green 5-9, blue 0-4
  kBgr24 = 3,   // blue, green, red bytes
  kBgra32 = 4,  // blue, green, red, alpha (255 opaque)
  kRgb565 = 5,  // word, red in bits 11-15, green 5-10, blue 0-4
  kRgb24 = 6,   // red, green, blue bytes
};

constexpr std::int32_t BytesPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::kIndex8:
      return 1;
    case PixelFormat::kRgb555:
    case PixelFormat::kRgb565:
      return 2;
    case PixelFormat::kBgr24:
    case PixelFormat::kRgb24:
      return 3;
    case PixelFormat::kBgra32:
      return 4;
    case PixelFormat::kNone:
      break;
  }
  return 0;
}

// The format of a code that a script or a file gives; nothing for codes outside 0 to 6.
constexpr std::optional<PixelFormat> PixelFormatFromCode(std::int64_t code) {
  if (code < 0 || code > 6) return std::nullopt;
  return static_cast<PixelFormat>(code);
}

constexpr std::int32_t FormatCode(PixelFormat format) { return static_cast<std::int32_t>(format); }

// 256 entries of red, green, blue.
using Palette = std::array<Rgb, 256>;
// A byte for each palette index: the translation of one palette's indices into another's.
using RemapTable = std::array<std::uint8_t, 256>;
// The RGB555 word of each palette index.
using Rgb555Table = std::array<std::uint16_t, 256>;

// A rectangle of pixels as a top-left corner and a size; transfers clip it before any pixel is touched.
struct PixelRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  bool Empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The clip rectangle of a picture as scripts see it: left, top inclusive, right, bottom exclusive.
struct ClipRect {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
};

// Projects were drawn on a 16-bit machine, where a coordinate beyond 32000 either way reached no pixel. Drawing
// keeps that limit: such a coordinate, and one that is not finite, draws nothing.
inline constexpr std::int32_t kMaxPixelCoordinate = 32000;

// A script number as a pixel coordinate (truncated toward zero); nothing when it is not finite or lies beyond
// the limit.
inline std::optional<std::int32_t> ToPixelCoordinate(double value) {
  if (!std::isfinite(value) || value > kMaxPixelCoordinate || value < -kMaxPixelCoordinate) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace vantora
