/*
 * Renders a tracker song into a sample buffer one pattern row at a time. For each row the buffer
 * function clears the row's samples, then has each channel's four-byte note decoded, which updates
 * the channel and mixes it into the same samples. Jumps, breaks and speed changes come back from
 * the decoder to the row loop, which alone moves the song's position. All progress lives in the
 * song and channel records, so the next call carries on where this one ended.
 */
#include "media/mod_renderer.h"

#include <algorithm>

namespace vantora {

namespace {

constexpr std::size_t kSampleHeaders = 20;
constexpr std::size_t kSampleHeaderSize = 30;
// The 31 headers of 30 bytes end at byte 950; two more bytes precede the order table.
constexpr std::size_t kOrderTable = 952;
constexpr std::size_t kOrderEntries = 128;
constexpr std::size_t kPatternBytes = 1024;
constexpr std::size_t kRowBytes = 16;

// Reads outside the module are zeros: sample numbers, orders and patterns are not checked by the format.
std::uint8_t ByteAt(std::span<const std::uint8_t> bytes, std::size_t at) { return at < bytes.size() ? bytes[at] : 0; }
std::uint16_t BigEndian16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>((ByteAt(bytes, at) << 8) | ByteAt(bytes, at + 1));
}

std::uint16_t OrderAt(const ModRenderer& song, std::size_t position) {
  return position < kOrderEntries ? ByteAt(song.module, kOrderTable + position) : 0;
}

// Wraps to the first entry at the end of the song: with a length of 5, position 4 is followed by
// 0.
std::uint16_t NextOrder(const ModRenderer& song, std::uint16_t position) {
  const auto next = static_cast<std::uint16_t>(position + 1);
  return next == song.songLength ? 0 : next;
}

std::array<std::uint8_t, 4> NoteAt(const ModRenderer& song, std::size_t at) {
  return {ByteAt(song.patterns, at), ByteAt(song.patterns, at + 1), ByteAt(song.patterns, at + 2),
          ByteAt(song.patterns, at + 3)};
}

}  // namespace

bool ModRenderBuffer(ModRenderer& song) {
  song.output.resize(kModBufferBytes / 2);
  song.bytesRendered = 0;
  // At speed 6 a row takes 6 * 882 = 5292 bytes, or 2646 samples.
  std::int32_t rowBytes = song.speed * kModTickBytes;
  // A speed of 0 would make rows of no length, which never fill the buffer: like a speed of 100 or more, it
  // renders nothing.
  if (rowBytes <= 0 || rowBytes >= kModBufferBytes) return true;
  const std::size_t channels = std::min<std::size_t>({song.channelCount, song.channels.size(), kModMaxChannels});
  std::int16_t* out = song.output.data();
  do {
    // Channels are added to what is there, so the row has to start from silence.
    std::fill(out, out + rowBytes / 2, std::int16_t{0});
    std::uint16_t advance = 1;
    // Worked out before the channels are decoded, because a jump or break changes patternNumber
    // and row inside the loop.
    const std::size_t rowAt = song.patternNumber * kPatternBytes + song.row * kRowBytes;
    for (std::size_t i = 0; i < channels; ++i) {
      std::int32_t effect = 0, parameter = 0;
      const std::array<std::uint8_t, 4> note = NoteAt(song, rowAt + 4 * i);
      ModDecodeNote(song, note, out, rowBytes, effect, parameter, song.channels[i]);
      if (effect == 0xB) {
        // Parameter 3 plays the pattern of order entry 3 from its first row and leaves entry 4 as
        // the next. advance becomes 0 because row already names the row to play.
        song.patternNumber = OrderAt(song, static_cast<std::size_t>(parameter));
        song.orderPosition = NextOrder(song, static_cast<std::uint16_t>(parameter));
        song.row = 0;
        advance = 0;
        break;
      }
      if (effect == 0xD) {
        song.patternNumber = OrderAt(song, song.orderPosition);
        song.orderPosition = NextOrder(song, song.orderPosition);
        // The parameter holds two decimal digits, not a binary number: 0x32 means row 32.
        const auto row = static_cast<std::uint16_t>(10 * (parameter >> 4) + (parameter & 0x0F));
        // A row beyond the pattern starts it from the top.
        song.row = row < 64 ? row : 0;
        advance = 0;
        break;
      }
      // A speed of 0 would make rows of no length, and the render would never end.
      if (effect == 0xF && parameter != 0) song.speed = static_cast<std::uint16_t>(parameter);
    }
    song.row = static_cast<std::uint16_t>(song.row + advance);
    if (song.row >= 64) {
      song.row = 0;
      // orderPosition already points at the entry to play next, so it is read first and moved on
      // afterwards.
      song.patternNumber = OrderAt(song, song.orderPosition);
      song.orderPosition = NextOrder(song, song.orderPosition);
    }
    out += rowBytes / 2;
    song.bytesRendered += static_cast<std::uint32_t>(rowBytes);
    // A speed set in this row counts from the next one; its own length was fixed before decoding.
    // The loop ends before a row that would reach the buffer's end: at speed 6 it renders 16 rows,
    // 84672 bytes. What lies beyond bytesRendered is not part of the result.
    rowBytes = song.speed * kModTickBytes;
  } while (static_cast<std::int64_t>(song.bytesRendered) + rowBytes < kModBufferBytes);
  return true;
}

bool ModDecodeNote(const ModRenderer& song, std::span<const std::uint8_t, 4> note, std::int16_t* out,
                   std::int32_t byteCount, std::int32_t& effect, std::int32_t& parameter, ModChannel& channel) {
  // The bytes 11 AC 2C 20 give sample 0x12 (18), period 0x1AC (428), effect C and parameter 0x20
  // (32).
  const auto sampleNumber = static_cast<std::uint16_t>((note[0] & 0xF0) | (note[2] >> 4));
  const auto period = static_cast<std::uint16_t>(((note[0] & 0x0F) << 8) | note[1]);
  const std::int32_t noteEffect = note[2] & 0x0F;
  const std::int32_t noteParameter = note[3];

  if (sampleNumber != 0) {
    channel.sampleNumber = sampleNumber;
    channel.period = period;
    if (sampleNumber <= song.samples.size()) {
      // Header 1 starts at byte 20 and header 2 at byte 50. Lengths and loop points are stored in
      // 16-bit words and doubled into bytes.
      const std::size_t header = kSampleHeaders + kSampleHeaderSize * (sampleNumber - 1u);
      channel.sampleData = song.samples[sampleNumber - 1u];
      channel.length = static_cast<std::uint16_t>(BigEndian16(song.module, header + 22) * 2);
      channel.volume = ByteAt(song.module, header + 25);
      channel.loopStart = static_cast<std::uint16_t>(BigEndian16(song.module, header + 26) * 2);
      channel.loopLength = static_cast<std::uint16_t>(BigEndian16(song.module, header + 28) * 2);
    } else {
      // A number beyond the sample table names no instrument: the channel falls silent.
      channel.sampleData = {};
      channel.length = channel.loopStart = channel.loopLength = 0;
      channel.volume = 0;
    }
    channel.end = channel.length;
    channel.position = 0;
    channel.fraction = 0;
  } else if (period != 0) {
    // A period without a sample number plays the channel's current instrument again from its start
    // at full volume. end goes back to the whole length, since a loop may have moved it.
    channel.volume = 64;
    channel.period = period;
    channel.position = 0;
    channel.fraction = 0;
    channel.end = channel.length;
  }
  // Comes after the instrument's own volume has been set, so effect C overrides it.
  if (noteEffect == 0xC) {
    channel.volume = static_cast<std::uint16_t>(noteParameter);
  } else if (noteEffect == 0xB || noteEffect == 0xD || noteEffect == 0xF) {
    effect = noteEffect;
    parameter = noteParameter;
  }
  // An end of 2 or less marks a sample that has run out without a loop; the channel stays silent
  // until a new note resets end.
  if (channel.sampleNumber != 0 && channel.volume != 0 && channel.period != 0 && channel.end > 2)
    return ModMixChannel(channel, byteCount, out);
  return false;
}

bool ModMixChannel(ModChannel& channel, std::int32_t byteCount, std::int16_t* out) {
  if (byteCount <= 0 || channel.period == 0) return true;
  // The step through the sample data is 160 / period bytes per output sample, split into a whole
  // part and 14 fraction bits (0x280000 is 160 * 16384). Period 428 gives 0 and 6124, about 0.37
  // bytes; period 113 gives 1 and 6815, about 1.42.
  const auto wholeStep = static_cast<std::uint16_t>(160 / channel.period);
  const auto fractionStep = static_cast<std::uint16_t>((0x280000 / channel.period) & 0x3FFF);
  const std::int32_t count = byteCount / 2;
  for (std::int32_t i = 0; i < count; ++i) {
    // A position past the data reads as silence. At volume 64 a sample of 127 adds 2032; at 255 a
    // sample of -128 adds -8160, so even four channels stay within 16 bits.
    const std::int32_t sample = channel.position < channel.sampleData.size() ? channel.sampleData[channel.position] : 0;
    // Added on 16 bits, without clipping, as the mixer always has.
    out[i] = static_cast<std::int16_t>(out[i] + sample * channel.volume / 4);
    channel.fraction = static_cast<std::uint16_t>(channel.fraction + fractionStep);
    // Two 14-bit values add up to less than 0x8000, so this one bit is the whole carry.
    if (channel.fraction & 0x4000) ++channel.position;
    channel.fraction &= 0x3FFF;
    channel.position = static_cast<std::uint16_t>(channel.position + wholeStep);
    if (channel.position >= channel.end) {
      channel.position = channel.loopStart;
      channel.fraction = 0;
      // After the first pass only the loop part repeats. A sample without a loop, with start 0 and
      // length 0 or 2, ends here, and the rest of the row keeps what the other channels put there.
      channel.end = static_cast<std::uint16_t>(channel.loopStart + channel.loopLength);
      if (channel.end <= 2) break;
    }
  }
  return true;
}

}  // namespace vantora
