// The drawing colour of a Bitmap, the pixel cursor of plotting loops and span fills.
#include "graphics/bitmap.h"
#include "graphics/pixels.h"

namespace vantora {

namespace {
bool UsesPaletteEntries(const Bitmap& picture, std::int32_t displayBitsPerPixel) {
  return picture.BytesPerPixel() == 1 && displayBitsPerPixel == 8;
}
constexpr std::uint32_t RgbRef(Rgb c) { return c.red | c.green << 8 | static_cast<std::uint32_t>(c.blue) << 16; }
// The 1 in the top byte marks the low bits as a palette index instead of a colour: index 5 gives
// 0x01000005. RgbRef leaves that byte 0 and has red in its lowest byte.
constexpr std::uint32_t PaletteIndexRef(std::uint8_t index) { return 0x01000000u | index; }
}  // namespace

// In the palette case the index found also becomes the picture's drawing index, which DrawColorRef
// reads later. In the other case the picture is not touched.
std::uint32_t MakeColorRef(Bitmap& picture, Rgb color, std::int32_t displayBitsPerPixel) {
  if (!UsesPaletteEntries(picture, displayBitsPerPixel)) return RgbRef(color);
  picture.SetDrawIndex(picture.CachedNearestIndex(color));
  return PaletteIndexRef(picture.DrawIndex());
}

std::uint32_t DrawColorRef(const Bitmap& picture, std::int32_t displayBitsPerPixel) {
  return UsesPaletteEntries(picture, displayBitsPerPixel) ? PaletteIndexRef(picture.DrawIndex())
                                                          : RgbRef(picture.DrawColor());
}

// Renews only the packed form that the current format uses and returns it; formats without one
// return 0. The other packed member keeps its older value.
std::uint16_t Bitmap::SetDrawColor(Rgb color) {
  drawColor_ = color;
  if (bytesPerPixel_ == 1) {
    drawIndex_ = CachedNearestIndex(color);
    return drawIndex_;
  }
  if (format_ == PixelFormat::kRgb555) {
    draw555_ = PackRgb555(color);
    return draw555_;
  }
  return 0;
}

void Bitmap::SetPixelCursor(std::int32_t x, std::int32_t y) { pixelCursor_ = PixelOffset(x, y); }

Rgb Bitmap::ReadPixelAtCursor() {
  // The whole pixel must lie inside the image: with 3 bytes per pixel and an imageSize_ of 12,
  // offset 9 is the last one accepted. Otherwise the drawing colour is returned unchanged.
  if (!HasPixels() || pixelCursor_ < 0 || pixelCursor_ + bytesPerPixel_ > imageSize_) return drawColor_;
  const std::uint8_t* p = pixels_->data() + pixelCursor_;
  switch (format_) {
    case PixelFormat::kIndex8: {
      drawIndex_ = *p;
      const Palette* palette = ColorSourcePalette();
      // Without a palette only the index changes, and the colour returned is the earlier one.
      if (palette) drawColor_ = (*palette)[drawIndex_];
      break;
    }
    case PixelFormat::kRgb555:
      draw555_ = LoadWord(p);
      drawColor_ = UnpackRgb555(draw555_);
      break;
    case PixelFormat::kBgr24:
      drawColor_ = {p[2], p[1], p[0]};
      break;
    case PixelFormat::kBgra32: {
      // Composited over a light grey, as translucent pictures always read.
      const std::uint8_t a = p[3];
      drawColor_ = {BlendChannel(192, p[2], a), BlendChannel(192, p[1], a), BlendChannel(192, p[0], a)};
      break;
    }
    default:
      break;
  }
  return drawColor_;
}

// Writes the members that ReadPixelAtCursor loads, so a read, a cursor move and a write carry a
// colour from one pixel to another.
void Bitmap::WritePixelAtCursor() {
  if (!HasPixels() || pixelCursor_ < 0 || pixelCursor_ + bytesPerPixel_ > imageSize_) return;
  const PixelValue value = MakePixelValue(format_, drawColor_, drawIndex_, draw555_);
  FillPixels(pixels_->data() + pixelCursor_, format_, value, 1);
}

void Bitmap::FillSpan(std::int32_t x, std::int32_t y, std::int32_t count) { FillSpanClipped(x, y, count, false); }

void Bitmap::FillSpanClipped(std::int32_t x, std::int32_t y, std::int32_t count, bool stipple) {
  if (!HasPixels() || format_ == PixelFormat::kBgra32) return;
  // 64 bits keep start + length from overflowing. With x = -5 and count = 20, the span becomes 15
  // pixels from 0.
  std::int64_t start = x, length = count;
  if (start < 0) {
    length += start;
    start = 0;
  }
  if (y < 0 || y >= height_) return;
  if (start + length > width_) length = width_ - start;
  if (length < 1) return;
  const auto first = static_cast<std::int32_t>(start);
  // The cursor stays on the first pixel of the clipped span after the fill.
  pixelCursor_ = PixelOffset(first, y);
  const PixelValue value = MakePixelValue(format_, drawColor_, drawIndex_, draw555_);
  std::uint8_t* dest = pixels_->data() + pixelCursor_;
  if (stipple)
    FillStipple(dest, pixelCursor_, format_, value, static_cast<std::int32_t>(length), y);
  else
    FillPixels(dest, format_, value, static_cast<std::int32_t>(length));
}

}  // namespace vantora
