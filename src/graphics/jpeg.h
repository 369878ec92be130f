// Baseline JPEG pictures (Huffman coding, 8-bit samples, grey or Y Cb Cr, sampling factors 1 or 2): the picture
// class of "jpg" names. The whole file is decoded into one plane per component, which a last pass converts to
// a 24-bit picture. The integer arithmetic (a fast scaled inverse DCT in 16 bits, colour tables centred on 127,
// replicated chroma) is the program's own, and projects may rely on the exact values it gives: mid grey comes
// out as 129, 126, 129. There is no writer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "graphics/bitmap.h"

namespace vantora {

// Decodes a JPEG file's bytes into the bitmap. "Jpeg file error" for a damaged file, "Unsupported JPEG format"
// for progressive, arithmetic, 12-bit, RGB or CMYK files, 2 or 4 components, sampling factors above 2 and first
// scans that leave out components. A scan cut short keeps what it decoded; a marker met inside a block leaves
// that block at level 128.
bool DecodeJpegBytes(Bitmap& bitmap, std::span<const std::uint8_t> bytes);
// The file: frame must be 0 ("Single frame format"). Shows "Reading JPEG..." and the progress while it decodes.
bool ReadJpeg(Bitmap& bitmap, std::string_view name, std::int32_t frame);

class JpegBitmap : public Bitmap {
 public:
  bool LoadFile(std::string_view name, std::int32_t frame) override { return ReadJpeg(*this, name, frame); }
  // Writes nothing and succeeds.
  bool SaveFile(std::string_view) override { return true; }
};

// The steps whose rounding projects can see, for tests.
// (x + 4096) >> 5 formed in 16 bits, then limited to 0..255.
std::uint8_t JpegRangeLimit(std::int32_t x);
// 64 coefficients in natural order, dequantised with a scaled table, to 8 rows of 8 samples, rows stride apart.
void JpegInverseDct(const std::int16_t* scaledTable, const std::int16_t* coefficients, std::uint8_t* out,
                    std::int32_t stride);
// The scaled table of a quantisation table given in the file's zig-zag order.
void JpegScaleQuantTable(const std::uint16_t* zigzagTable, std::int16_t* scaledTable);

}  // namespace vantora
