// Any bytes as a GIF file: every image decoded into the composite, as playback steps through them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/status_log.h"
#include "graphics/gif.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantora;
  // A logical screen beyond a megapixel only costs time here.
  if (size >= 10 &&
      static_cast<std::size_t>(data[6] | data[7] << 8) * static_cast<std::size_t>(data[8] | data[9] << 8) > (1u << 20))
    return 0;
  const LenientMode lenient;
  const Ref<GifAnimation> gif(new GifAnimation);
  if (!gif->OpenBytes(WholeFile(std::string(reinterpret_cast<const char*>(data), size)), "fuzz.gif")) return 0;
  for (std::int32_t frame = 0; frame < 64 && gif->DecodeFrame(frame); ++frame) {
  }
  gif->DecodeFrame(0);
  return 0;
}
