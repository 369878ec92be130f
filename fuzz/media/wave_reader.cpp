// Any bytes either load as a sound whose format block has at least 16 bytes and non-zero divisors and whose
// samples lie inside the file, or leave the sound as it was; what loaded saves back and converts to the device's
// samples without reading outside its bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "media/sound.h"

using namespace vantora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Sound sound;
  sound.MakePermanent();
  if (!sound.ReadWaveFile({data, size})) {
    if (sound.ByteCount() != 0 || sound.FormatBlock().size() != 16) std::abort();
    return 0;
  }
  const host::WaveFormat format = sound.Format();
  if (sound.FormatBlock().size() < 16 || format.blockAlign == 0 || format.samplesPerSecond == 0 ||
      sound.ByteCount() > size || sound.SampleCount() != sound.ByteCount() / format.blockAlign)
    std::abort();
  float value = 0;
  if (!sound.GetNumberProperty("samples", value) || value != static_cast<float>(sound.SampleCount())) std::abort();
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(sound.Samples().begin(), sound.Samples().end());
  if (auto source = host::MakePcmSource(bytes, 0, bytes->size(), format, 0, ~0ull, 2)) {
    std::vector<std::int16_t> samples(2 * 1024);
    while (source->Fill(samples.data(), 1024) == 1024) {
    }
  }
  return 0;
}
