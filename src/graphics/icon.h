// Icon and cursor files ("ico", "cur"): each image of the file's directory is one frame of an animation. Only
// the colour image of an entry is read, in 1, 2, 4, 8, 16 or 24 bits; the mask is not used, so what lies under
// it shows in its stored colours. The writer makes a file of one image.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "graphics/animation.h"

namespace vantora {

class IconAnimation : public AnimatedBitmap {
 public:
  // Reads the file; the picture takes the largest width, height and depth of its directory. False only when
  // the file cannot be opened.
  bool Open(std::string_view name) override;
  // The same from bytes in memory; name is for the messages.
  bool OpenBytes(std::vector<std::uint8_t> bytes, std::string_view name);
  bool Rewind() override { return ShowFrame(0); }
  // Decodes the image and shows it with its own palette.
  bool ShowFrame(std::int32_t image) override;
  // Counts a frame; nothing is read.
  bool ReadNextRecord() override;
  // Decodes image number image: "End of icon resource" outside the directory, "Color depth not supported",
  // "Bad file format: " + name for a size the picture cannot hold. A failure leaves no buffers.
  bool DecodeFrame(std::int32_t image) override;
  // A one-image file: type 2 for a "cur" name, 1 otherwise.
  bool SaveFile(std::string_view name) override;

 private:
  std::vector<std::uint8_t> bytes_;
};

// The bytes of an icon (or, with cursor, a cursor) file of the picture; empty without pixels.
std::vector<std::uint8_t> EncodeIcon(const Bitmap& picture, bool cursor);

}  // namespace vantora
