// Any bytes as an icon or cursor file: the directory and every image it names.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/status_log.h"
#include "graphics/icon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantora;
  const LenientMode lenient;
  const Ref<IconAnimation> icon(new IconAnimation);
  if (!icon->OpenBytes(std::vector<std::uint8_t>(data, data + size), "fuzz.ico")) return 0;
  for (std::int32_t image = 0; image < 8; ++image) {
    // An image header asking for more than a few megapixels only costs time here.
    const std::size_t entry = 6 + 16 * static_cast<std::size_t>(image) + 12;
    if (entry + 4 > size) break;
    const std::size_t offset =
        data[entry] | data[entry + 1] << 8 | data[entry + 2] << 16 | static_cast<std::size_t>(data[entry + 3]) << 24;
    if (offset + 12 <= size) {
      const std::uint32_t width = data[offset + 4] | data[offset + 5] << 8 | data[offset + 6] << 16 |
                                  static_cast<std::uint32_t>(data[offset + 7]) << 24;
      const std::uint32_t height = data[offset + 8] | data[offset + 9] << 8 | data[offset + 10] << 16 |
                                   static_cast<std::uint32_t>(data[offset + 11]) << 24;
      if (std::uint64_t{width & 0x7FFF} * (height & 0xFFFF) > (1u << 22)) continue;
    }
    icon->DecodeFrame(image);
  }
  return 0;
}
