// The tracker-module renderer: it plays a four-channel MOD song, already in memory, into signed 16-bit mono
// samples at 22050 a second, up to two seconds per call. Each call decodes the next pattern rows (position jump,
// pattern break, volume and speed effects), resamples each channel's instrument in 2.14 fixed point and adds the
// channels together; song and channels carry over from call to call, so successive calls make one stream.
// Nothing in the program fills a song record yet: the renderer stands by itself.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vantora {

inline constexpr std::int32_t kModTickBytes = 882;      // 441 samples, 1/50 s
inline constexpr std::int32_t kModBufferBytes = 88200;  // 44100 samples, 2 s
inline constexpr std::int32_t kModMaxChannels = 4;      // rows are 16 bytes: four notes

struct ModChannel {
  std::uint16_t position = 0;  // byte in the sample data
  std::uint16_t fraction = 0;  // 14 bits
  std::span<const std::int8_t> sampleData;
  std::uint16_t end = 0;           // where the sample ends or loops
  std::uint16_t volume = 0;        // 64 is full; effect C may set up to 255
  std::uint16_t period = 0;        // Amiga period; 0 = none
  std::uint16_t sampleNumber = 0;  // 1-based; 0 = none yet
  std::uint16_t loopStart = 0;
  std::uint16_t loopLength = 0;
  std::uint16_t length = 0;
};

struct ModRenderer {
  std::uint16_t patternNumber = 0;
  std::uint16_t row = 0;
  std::uint16_t speed = 6;          // ticks per row
  std::uint16_t orderPosition = 0;  // the next order entry to play
  std::uint16_t songLength = 0;
  // The module file image: 31 sample headers from byte 20, the order table at byte 952.
  std::span<const std::uint8_t> module;
  // Pattern 0 onwards, 1024 bytes each: 64 rows of 16 bytes.
  std::span<const std::uint8_t> patterns;
  std::uint16_t channelCount = kModMaxChannels;
  std::vector<ModChannel> channels;
  std::array<std::span<const std::int8_t>, 31> samples{};
  std::vector<std::int16_t> output;  // kModBufferBytes / 2 samples once rendered
  std::uint32_t bytesRendered = 0;   // whole rows only
};

// Renders from the song's position into its output and sets bytesRendered. A speed of 0, or of 100 or more,
// renders nothing and leaves the song as it was.
bool ModRenderBuffer(ModRenderer& song);
// Applies one note and its effect to the channel (B, D and F come back in effect and parameter) and mixes
// byteCount bytes of it at out; false when the channel is silent.
bool ModDecodeNote(const ModRenderer& song, std::span<const std::uint8_t, 4> note, std::int16_t* out,
                   std::int32_t byteCount, std::int32_t& effect, std::int32_t& parameter, ModChannel& channel);
// Adds byteCount / 2 samples of the channel at out.
bool ModMixChannel(ModChannel& channel, std::int32_t byteCount, std::int16_t* out);

}  // namespace vantora
