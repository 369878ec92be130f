// Windows device-independent bitmap files: the picture class of "bmp" names, and the reading and writing of
// uncompressed files of 1, 2, 4, 8, 16 and 24 bits (writing also 32). Reading works on the file's bytes, so
// a short or damaged file can only give zeros or its message.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "graphics/bitmap.h"

namespace vantora {

// Reads the picture of a BMP file's bytes into the bitmap. name is only for the messages: "Bad file format: ",
// "Compression not supported: " + name, "Color depth not supported". A file shorter than it says reads as if
// zero-filled; a top-down file (negative height) reads in its own order.
bool ReadBmpBytes(Bitmap& bitmap, std::span<const std::uint8_t> bytes, std::string_view name);
// The file: frame must be 0 ("Single frame format").
bool ReadBmp(Bitmap& bitmap, std::string_view name, std::int32_t frame);
// The bytes of a BMP file of the picture (bottom-up; 256 colours for 8 bits); empty without pixels.
std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap);
bool WriteBmp(const Bitmap& bitmap, std::string_view name);

class BmpBitmap : public Bitmap {
 public:
  bool LoadFile(std::string_view name, std::int32_t frame) override { return ReadBmp(*this, name, frame); }
  bool SaveFile(std::string_view name) override { return WriteBmp(*this, name); }
};

}  // namespace vantora
