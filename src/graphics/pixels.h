// The pixel-level services under every drawing and decoding routine: the blend table, the 16-bit colour words,
// span fills plain and stippled, transparency mask rows and the row converters between pixel formats. They work
// on rows that the caller has already clipped; counts below 1 write nothing.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/pixel_format.h"

namespace vantora {

// ---- Blending ----

// T[w][v] = floor(w x v / 255), the weight selecting the row; built on first use and kept.
const std::uint8_t* BlendTable();
// T[weight][src] + T[255 - weight][dst]: weight 255 gives src, 0 gives dst.
inline std::uint8_t BlendChannel(std::uint8_t dst, std::uint8_t src, std::uint8_t weight) {
  const std::uint8_t* table = BlendTable();
  return static_cast<std::uint8_t>(table[weight * 256 + src] + table[(255 - weight) * 256 + dst]);
}
// Alpha-blends a 32-bit row (blue, green, red, alpha) over a 24-bit row in place.
void BlendRow32(std::uint8_t* buffer, const std::uint8_t* src, std::int32_t count);

// ---- Colour words ----

constexpr std::uint16_t PackRgb555(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}
constexpr std::uint16_t PackRgb555(Rgb c) { return PackRgb555(c.red, c.green, c.blue); }
constexpr std::uint16_t PackRgb565(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}
// A transparent key: the lowest bit of each component dropped, so keys match on the top four bits.
constexpr std::uint16_t MaskRgb555Key(std::uint16_t v) { return v & 0x7BDE; }
// Reading a word gives c x 8; converting a row gives c x 8 + 7 (ExpandRow555To24). Projects see both.
constexpr Rgb UnpackRgb555(std::uint16_t v) {
  return {static_cast<std::uint8_t>((v >> 7) & 0xF8), static_cast<std::uint8_t>((v >> 2) & 0xF8),
          static_cast<std::uint8_t>((v << 3) & 0xF8)};
}
constexpr Rgb UnpackRgb565(std::uint16_t v) {
  return {static_cast<std::uint8_t>((v >> 8) & 0xF8), static_cast<std::uint8_t>((v >> 3) & 0xFC),
          static_cast<std::uint8_t>((v << 3) & 0xF8)};
}
// The key of a 24-bit colour, equal to MaskRgb555Key(PackRgb555(...)).
constexpr std::uint16_t KeyOfBgr(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  return static_cast<std::uint16_t>((blue & 0xF0) >> 3 | (green & 0xF0) << 2 | (red & 0xF0) << 7);
}

// ---- Fills ----

// A pixel value in the bytes of one format: the index, the word, or blue, green, red (and 255 alpha).
struct PixelValue {
  std::uint8_t bytes[4] = {};
};
PixelValue MakePixelValue(PixelFormat format, Rgb color, std::uint8_t index, std::uint16_t word);

// count pixels of format from dest on. The stipple writes the pixels whose byte offset from the start of
// pixel memory (dest's offset given as offset) is odd after exclusive-or with the phase.
void FillPixels(std::uint8_t* dest, PixelFormat format, PixelValue value, std::int32_t count);
void FillStipple(std::uint8_t* dest, std::int64_t offset, PixelFormat format, PixelValue value, std::int32_t count,
                 std::int32_t phase);
// copies consecutive copies of a pattern of patternBytes bytes from dest on.
void ReplicatePattern(std::uint8_t* dest, const std::uint8_t* pattern, std::int32_t copies, std::int32_t patternBytes);

// ---- Mask rows: 0 transparent, 0xFF opaque ----

void MaskRowFromIndices(std::uint8_t transparentIndex, std::int32_t count, const std::uint8_t* src, std::uint8_t* dst);
// For a 24-bit blue, green, red row, matching the key on the top four bits of each component.
void MaskRowFromRgb(std::uint16_t transparentKey, std::int32_t count, const std::uint8_t* src, std::uint8_t* dst);

// ---- Row converters ----

void ExpandRow8To24(std::int32_t count, const Palette& palette, const std::uint8_t* src, std::uint8_t* dst);
// Each 5-bit component c becomes c x 8 + 7.
void ExpandRow555To24(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst);
void ExpandRow565To24(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst);
// The same values in the order red, green, blue.
void ExpandRow565ToRgb(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst);
// a, b, c becomes c, b, a; src and dst may be the same row.
void SwapRow24(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst);
void ExpandRow8To16(std::int32_t count, const Rgb555Table& table, const std::uint8_t* src, std::uint8_t* dst);
void MapRow8(std::int32_t count, const RemapTable& table, const std::uint8_t* src, std::uint8_t* dst);
void ConvertRow565To555(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst);

// Little-endian words in pixel memory, which need not be aligned.
inline std::uint16_t LoadWord(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline void StoreWord(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace vantora
