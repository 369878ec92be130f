// Reads any bytes as a JPEG file: a damaged file may only give its message or a partly decoded picture, never
// reach memory outside the file, its tables or the picture, and never loop without end.
#include <cstdint>
#include <cstdlib>

#include "core/status_log.h"
#include "graphics/jpeg.h"
#include "quiet_host.h"

using vantora::fuzzing::QuietHost;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A frame header may ask for a picture of a gigabyte from a few bytes, which is allowed; the fuzzer keeps to
  // pictures that keep it quick.
  for (std::size_t i = 0; i + 8 < size; ++i)
    if (data[i] == 0xFF && data[i + 1] == 0xC0 &&
        static_cast<std::int64_t>(data[i + 5] << 8 | data[i + 6]) * (data[i + 7] << 8 | data[i + 8]) > 1 << 20)
      return 0;
  static QuietHost host;
  vantora::GetStatusLog().SetHost(&host);
  vantora::JpegBitmap bitmap;
  if (vantora::DecodeJpegBytes(bitmap, {data, size})) {
    volatile std::uint8_t sink = 0;
    for (const std::uint8_t byte : bitmap.Pixels()) sink = sink ^ byte;
    if (!bitmap.HasPixels()) std::abort();
  }
  vantora::GetStatusLog().Reset();
  return 0;
}
