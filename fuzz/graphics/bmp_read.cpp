// Reads any bytes as a BMP file: a damaged file may only give its message or zeros, never reach memory
// outside the file or the picture.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/status_log.h"
#include "graphics/bmp.h"
#include "quiet_host.h"

using vantora::fuzzing::QuietHost;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A header may ask for a picture of up to 4 GB from a few bytes, which is allowed; the fuzzer keeps to
  // pictures that keep it quick. A field cut short by the end of the file reads as zeros, as it does for the reader.
  {
    const auto byte = [&](std::size_t at) { return at < size ? std::uint32_t{data[at]} : 0u; };
    const auto field = [&](std::size_t at) {
      return static_cast<std::int64_t>(
          static_cast<std::int32_t>(byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24));
    };
    const std::int64_t width = field(18), height = field(22), bits = byte(28) | byte(29) << 8;
    if (std::fabs(static_cast<double>(width) * static_cast<double>(height)) * static_cast<double>(bits / 8 + 1) > 1e6)
      return 0;
  }
  static QuietHost host;
  vantora::GetStatusLog().SetHost(&host);
  vantora::BmpBitmap bitmap;
  if (vantora::ReadBmpBytes(bitmap, {data, size}, "fuzz.bmp")) {
    // Every pixel of the picture can be read back.
    volatile std::uint8_t sink = 0;
    for (const std::uint8_t byte : bitmap.Pixels()) sink = sink ^ byte;
    if (bitmap.Width() > 0 && bitmap.Height() > 0 && !bitmap.HasPixels()) std::abort();
  }
  vantora::GetStatusLog().Reset();
  return 0;
}
