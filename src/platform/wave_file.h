// The WAV file layout, read without touching the disk: where the format and sample chunks lie in a file's bytes,
// what the format block says, and a sound source that plays 8 or 16-bit PCM bytes through the sound device.
// Files come from many writers, so sizes are never taken on trust: every span stays inside the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/audio_output.h"

namespace vantora::host {

inline constexpr std::uint16_t kWaveFormatPcm = 1;

// The first 16 bytes of a "fmt " chunk.
struct WaveFormat {
  std::uint16_t tag = kWaveFormatPcm;
  std::uint16_t channels = 1;
  std::uint32_t samplesPerSecond = 11025;
  std::uint32_t averageBytesPerSecond = 11025;
  std::uint16_t blockAlign = 1;
  std::uint16_t bitsPerSample = 8;
};

// Offsets into the file's bytes. The format block is the chunk's first (size & 0xFFFF) bytes, as far as they
// are present; the data is limited to the bytes present, whatever its size field says (writers to a pipe store
// 0xFFFFFFFF or 0x7FFFF000).
struct WaveChunks {
  std::size_t formatOffset = 0;
  std::size_t formatSize = 0;
  std::size_t dataOffset = 0;
  std::size_t dataSize = 0;
};

// Finds "WAVE" anywhere (a file need not start with "RIFF"), then follows the chunk sizes after it, padded to
// even, to the first "fmt " and "data". When that finds not both, the tags are looked for by sliding over the
// bytes instead: "fmt " after "WAVE", then "data" after the format block. Nothing when a tag is missing, or the
// format block is below 16 bytes or has a block align or rate of 0.
std::optional<WaveChunks> FindWaveChunks(std::span<const std::uint8_t> file);

// The format of a block of at least 16 bytes.
WaveFormat ReadWaveFormat(std::span<const std::uint8_t> block);
// The 16 bytes of a format.
std::vector<std::uint8_t> WriteWaveFormat(const WaveFormat& format);

// True for what the sound device plays: PCM of 8 (unsigned) or 16 bits (signed), one or two channels.
bool IsPlayablePcm(const WaveFormat& format);

// Plays frames [first, end) of PCM bytes `loops` times over (at least once). The bytes are shared, so the
// sound lives on while the device still reads it.
std::shared_ptr<AudioSource> MakePcmSource(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::size_t offset,
                                           std::size_t size, const WaveFormat& format, std::uint64_t first,
                                           std::uint64_t end, std::uint32_t loops = 1);

}  // namespace vantora::host
