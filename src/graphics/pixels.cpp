/*
 * Converts, fills, masks and blends rows of pixels in the picture and row formats. Callers give a
 * pixel count and raw byte pointers, and the loops step by the size of each format without
 * checking any buffer, so both buffers must be large enough. Filling takes two steps:
 * MakePixelValue encodes a colour once, then FillPixels or FillStipple repeats its bytes.
 */
#include "graphics/pixels.h"

#include <array>
#include <cstring>

namespace vantora {

namespace {

std::array<std::uint8_t, 65536> MakeBlendTable() {
  std::array<std::uint8_t, 65536> table{};
  for (int w = 0; w < 256; ++w)
    for (int v = 0; v < 256; ++v) table[w * 256 + v] = static_cast<std::uint8_t>(w * v / 255);
  return table;
}

// One pixel of bytes bytes at a time, the size fixed for the loop.
template <int kBytes>
void FillRun(std::uint8_t* dest, const PixelValue& value, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i, dest += kBytes) std::memcpy(dest, value.bytes, kBytes);
}

template <int kBytes>
void StippleRun(std::uint8_t* dest, std::int64_t offset, const PixelValue& value, std::int32_t count,
                std::int32_t phase) {
  const std::int64_t parity = phase & 1;
  // The pattern follows the byte offset, not the pixel number. With one-byte pixels, offset 0 and
  // phase 0, the pixels at offsets 1, 3 and 5 are written; phase 1 selects 0, 2 and 4. The others
  // keep what was there.
  for (std::int32_t i = 0; i < count; ++i, dest += kBytes, offset += kBytes)
    if (((offset & 1) ^ parity) == 1) std::memcpy(dest, value.bytes, kBytes);
}

}  // namespace

const std::uint8_t* BlendTable() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // pointer.
  static const std::array<std::uint8_t, 65536> table = MakeBlendTable();
  return table.data();
}

// The two weights add up to 255 and each product is rounded down, so the sum cannot exceed 255.
// Alpha 128 over a buffer value of 100 with source 200 gives 100 + 49 = 149. Rounding twice can
// lose one: with 100 on both sides the result is 50 + 49 = 99. Alpha 0 and 255 are exact.
void BlendRow32(std::uint8_t* buffer, const std::uint8_t* src, std::int32_t count) {
  const std::uint8_t* table = BlendTable();
  for (std::int32_t i = 0; i < count; ++i, buffer += 3, src += 4) {
    const std::uint8_t* keep = table + (255 - src[3]) * 256;
    const std::uint8_t* take = table + src[3] * 256;
    buffer[0] = static_cast<std::uint8_t>(take[src[0]] + keep[buffer[0]]);
    buffer[1] = static_cast<std::uint8_t>(take[src[1]] + keep[buffer[1]]);
    buffer[2] = static_cast<std::uint8_t>(take[src[2]] + keep[buffer[2]]);
  }
}

// The format decides which argument counts: index for 8 bits, word for 16, color for the rest. The
// caller must therefore supply a word already packed for the 555 or 565 layout.
PixelValue MakePixelValue(PixelFormat format, Rgb color, std::uint8_t index, std::uint16_t word) {
  PixelValue value;
  switch (format) {
    case PixelFormat::kIndex8:
      value.bytes[0] = index;
      break;
    case PixelFormat::kRgb555:
    case PixelFormat::kRgb565:
      StoreWord(value.bytes, word);
      break;
    case PixelFormat::kBgr24:
    case PixelFormat::kBgra32:
      value.bytes[0] = color.blue;
      value.bytes[1] = color.green;
      value.bytes[2] = color.red;
      value.bytes[3] = 255;
      break;
    case PixelFormat::kRgb24:
      value.bytes[0] = color.red;
      value.bytes[1] = color.green;
      value.bytes[2] = color.blue;
      break;
    case PixelFormat::kNone:
      break;
  }
  return value;
}

void FillPixels(std::uint8_t* dest, PixelFormat format, PixelValue value, std::int32_t count) {
  switch (BytesPerPixel(format)) {
    case 1:
      // A negative count would become a huge size in memset; the loops for the other sizes simply
      // do not run.
      if (count > 0) std::memset(dest, value.bytes[0], static_cast<std::size_t>(count));
      break;
    case 2:
      FillRun<2>(dest, value, count);
      break;
    case 3:
      FillRun<3>(dest, value, count);
      break;
    case 4:
      FillRun<4>(dest, value, count);
      break;
    default:
      break;
  }
}

void FillStipple(std::uint8_t* dest, std::int64_t offset, PixelFormat format, PixelValue value, std::int32_t count,
                 std::int32_t phase) {
  switch (BytesPerPixel(format)) {
    case 1:
      StippleRun<1>(dest, offset, value, count, phase);
      break;
    case 2:
      StippleRun<2>(dest, offset, value, count, phase);
      break;
    case 3:
      StippleRun<3>(dest, offset, value, count, phase);
      break;
    case 4:
      StippleRun<4>(dest, offset, value, count, phase);
      break;
    default:
      break;
  }
}

void ReplicatePattern(std::uint8_t* dest, const std::uint8_t* pattern, std::int32_t copies, std::int32_t patternBytes) {
  if (patternBytes <= 0) return;
  for (std::int32_t i = 0; i < copies; ++i, dest += patternBytes)
    std::memcpy(dest, pattern, static_cast<std::size_t>(patternBytes));
}

void MaskRowFromIndices(std::uint8_t transparentIndex, std::int32_t count, const std::uint8_t* src, std::uint8_t* dst) {
  for (std::int32_t i = 0; i < count; ++i) dst[i] = src[i] == transparentIndex ? 0 : 0xFF;
}

// Colours are compared by their 16-bit key, so different 24-bit colours that share a key all
// become transparent.
void MaskRowFromRgb(std::uint16_t transparentKey, std::int32_t count, const std::uint8_t* src, std::uint8_t* dst) {
  for (std::int32_t i = 0; i < count; ++i, src += 3)
    dst[i] = KeyOfBgr(src[0], src[1], src[2]) == transparentKey ? 0 : 0xFF;
}

// The output is three times as long as the input, so expanding in place would overwrite indices
// not yet read.
void ExpandRow8To24(std::int32_t count, const Palette& palette, const std::uint8_t* src, std::uint8_t* dst) {
  for (std::int32_t i = 0; i < count; ++i, dst += 3) {
    const Rgb& c = palette[src[i]];
    dst[0] = c.blue;
    dst[1] = c.green;
    dst[2] = c.red;
  }
}

void ExpandRow555To24(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst) {
  for (std::int32_t i = 0; i < count; ++i, src += 2, dst += 3) {
    const std::uint16_t v = LoadWord(src);
    // The low three bits are filled with ones, so 31 becomes 255, 16 becomes 135 and 0 becomes 7,
    // not 0.
    dst[0] = static_cast<std::uint8_t>((v & 0x1F) << 3 | 7);
    dst[1] = static_cast<std::uint8_t>(((v >> 5) & 0x1F) << 3 | 7);
    dst[2] = static_cast<std::uint8_t>(((v >> 10) & 0x1F) << 3 | 7);
  }
}

namespace {
template <bool kBgr>
void Expand565(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst) {
  for (std::int32_t i = 0; i < count; ++i, src += 2, dst += 3) {
    const std::uint16_t v = LoadWord(src);
    const auto blue = static_cast<std::uint8_t>((v & 0x1F) << 3 | 7);
    // Green has six bits here; the shift by 6 drops the lowest, so green 33 becomes 16 and expands
    // to 135 as in the 555 case.
    const auto green = static_cast<std::uint8_t>(((v >> 6) & 0x1F) << 3 | 7);
    const auto red = static_cast<std::uint8_t>(((v >> 11) & 0x1F) << 3 | 7);
    dst[0] = kBgr ? blue : red;
    dst[1] = green;
    dst[2] = kBgr ? red : blue;
  }
}
}  // namespace

void ExpandRow565To24(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst) {
  Expand565<true>(count, src, dst);
}
void ExpandRow565ToRgb(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst) {
  Expand565<false>(count, src, dst);
}

void SwapRow24(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst) {
  for (std::int32_t i = 0; i < count; ++i, src += 3, dst += 3) {
    // All three bytes are read before any is written, so src and dst may be the same row.
    const std::uint8_t a = src[0], b = src[1], c = src[2];
    dst[0] = c;
    dst[1] = b;
    dst[2] = a;
  }
}

void ExpandRow8To16(std::int32_t count, const Rgb555Table& table, const std::uint8_t* src, std::uint8_t* dst) {
  for (std::int32_t i = 0; i < count; ++i, dst += 2) StoreWord(dst, table[src[i]]);
}

void MapRow8(std::int32_t count, const RemapTable& table, const std::uint8_t* src, std::uint8_t* dst) {
  for (std::int32_t i = 0; i < count; ++i) dst[i] = table[src[i]];
}

void ConvertRow565To555(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst) {
  for (std::int32_t i = 0; i < count; ++i, src += 2, dst += 2) {
    const std::uint16_t v = LoadWord(src);
    // The shift moves red and the upper five green bits into their 555 places. The mask clears the
    // leftover low green bit and the shifted blue, and blue is then taken from v unshifted. Pure
    // green 0x07E0 becomes 0x03F0 and, masked, 0x03E0.
    StoreWord(dst, static_cast<std::uint16_t>(((v >> 1) & ~0x1F) | (v & 0x1F)));
  }
}

}  // namespace vantora
