// Any bytes as an FLC file: every frame decoded into the animation's pixels, forwards and back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/status_log.h"
#include "graphics/flc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantora;
  // A picture beyond a megapixel only costs time here.
  if (size >= 12 &&
      static_cast<std::size_t>(data[8] | data[9] << 8) * static_cast<std::size_t>(data[10] | data[11] << 8) >
          (1u << 20))
    return 0;
  const LenientMode lenient;
  const Ref<FlcAnimation> flc(new FlcAnimation);
  if (!flc->OpenBytes(std::vector<std::uint8_t>(data, data + size), "fuzz.flc")) return 0;
  for (std::int32_t frame = 0; frame < 64 && flc->DecodeFrame(frame); ++frame) {
  }
  flc->DecodeFrame(0);
  return 0;
}
