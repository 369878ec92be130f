// What the sound device played on SDL's disk driver, which writes it into a file: the interleaved 16-bit stereo
// samples read back from that file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace vantora::testing {

// The samples of the driver's file, from the first sound on when trim is set (the device writes silence until
// its first stream starts). Read once the device is closed, so that nothing more is written.
inline std::vector<std::int16_t> ReadDiskAudio(const std::filesystem::path& file, bool trim = true) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(raw.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(raw[2 * i]) |
                                           (static_cast<std::uint8_t>(raw[2 * i + 1]) << 8));
  std::size_t first = 0;
  while (trim && first + 1 < samples.size() && samples[first] == 0 && samples[first + 1] == 0) first += 2;
  samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(first));
  return samples;
}

}  // namespace vantora::testing
