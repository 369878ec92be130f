/*
 * Takes WAV bytes from raw memory to a playing source. FindWaveChunks follows the chunk sizes,
 * falls back to a search for the tags, and accepts the result only after ReadWaveFormat has shown
 * a usable format. MakePcmSource then clamps the wanted frames to the bytes at hand and builds a
 * PcmSource, whose Fill relies on that clamping and does no bounds checks of its own.
 */
#include "platform/wave_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace vantora::host {

namespace {

std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
// Each byte is widened before its shift: a plain int shifted by 24 would run into the sign bit.
std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}
// The length test comes first, so the compare stays inside the bytes; the tag itself must have
// four characters.
bool TagAt(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view tag) {
  return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, tag.data(), 4) == 0;
}
// The position just after the tag, found from `from` on.
std::optional<std::size_t> SlideTo(std::span<const std::uint8_t> bytes, std::size_t from, std::string_view tag) {
  for (std::size_t at = from; at + 4 <= bytes.size(); ++at)
    if (TagAt(bytes, at, tag)) return at + 4;
  return std::nullopt;
}

// A chunk's body after its tag: size field at `sizeAt`, and as much of the body as is there.
void TakeFormat(std::span<const std::uint8_t> bytes, std::size_t sizeAt, WaveChunks& chunks) {
  const std::size_t body = sizeAt + 4;
  chunks.formatOffset = body;
  // Needs the whole size field present, or the subtraction would wrap; both callers test that. A
  // size field of 0x10012 counts as 0x12, 18 bytes.
  chunks.formatSize = std::min<std::size_t>(U32(bytes, sizeAt) & 0xFFFF, bytes.size() - body);
}
void TakeData(std::span<const std::uint8_t> bytes, std::size_t sizeAt, WaveChunks& chunks) {
  const std::size_t body = sizeAt + 4;
  chunks.dataOffset = body;
  chunks.dataSize = std::min<std::size_t>(U32(bytes, sizeAt), bytes.size() - body);
}

// Follows the chunk sizes from `at`; true when both chunks were found.
bool WalkChunks(std::span<const std::uint8_t> bytes, std::size_t at, WaveChunks& chunks) {
  bool format = false, data = false;
  while (at + 8 <= bytes.size() && !(format && data)) {
    // Held in 64 bits, so a size of 0xFFFFFFFF steps past the end and stops the walk instead of
    // wrapping round.
    const std::uint64_t size = U32(bytes, at + 4);
    if (!format && TagAt(bytes, at, "fmt ")) {
      TakeFormat(bytes, at + 4, chunks);
      format = true;
    } else if (!data && TagAt(bytes, at, "data")) {
      TakeData(bytes, at + 4, chunks);
      data = true;
    }
    // Unknown and repeated chunks are stepped over in the same way: a size of 5 moves on by 8 + 5
    // + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return format && data;
}

bool SlideForChunks(std::span<const std::uint8_t> bytes, std::size_t at, WaveChunks& chunks) {
  const std::optional<std::size_t> format = SlideTo(bytes, at, "fmt ");
  if (!format || *format + 4 > bytes.size()) return false;
  TakeFormat(bytes, *format, chunks);
  // Starting behind the format block keeps the letters "data" inside it from being taken for the
  // tag.
  const std::optional<std::size_t> data = SlideTo(bytes, chunks.formatOffset + chunks.formatSize, "data");
  if (!data || *data + 4 > bytes.size()) return false;
  TakeData(bytes, *data, chunks);
  return true;
}

class PcmSource : public AudioSource {
 public:
  PcmSource(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::size_t offset, const WaveFormat& format,
            std::uint64_t first, std::uint64_t end, std::uint32_t loops)
      : bytes_(std::move(bytes)),
        offset_(offset),
        format_(format),
        first_(first),
        end_(end),
        frame_(first),
        loopsLeft_(std::max<std::uint32_t>(loops, 1)) {}

  std::size_t Fill(std::int16_t* samples, std::size_t frames) override {
    std::size_t written = 0;
    const std::size_t channels = format_.channels;
    const bool wide = format_.bitsPerSample == 16;
    // One request may cross the seam between passes: with frames 10 to 14, two passes and 6 frames
    // wanted, it copies 4, goes back to frame 10 and copies 2.
    while (written < frames) {
      if (frame_ >= end_) {
        if (--loopsLeft_ == 0 || first_ >= end_) {
          loopsLeft_ = 0;
          break;
        }
        frame_ = first_;
      }
      const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(frames - written, end_ - frame_));
      // Frames are blockAlign bytes apart, which may be more than their samples need; the extra
      // bytes are skipped.
      const std::uint8_t* from = bytes_->data() + offset_ + frame_ * format_.blockAlign;
      std::int16_t* to = samples + written * channels;
      for (std::size_t f = 0; f < take; ++f, from += format_.blockAlign) {
        // Eight-bit samples are centred on 128: 128 becomes 0, 255 becomes 32512 and 0 becomes
        // -32768.
        for (std::size_t c = 0; c < channels; ++c) {
          *to++ = wide ? static_cast<std::int16_t>(from[2 * c] | (from[2 * c + 1] << 8))
                       : static_cast<std::int16_t>((from[c] - 128) << 8);
        }
      }
      written += take;
      frame_ += take;
    }
    return written;
  }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  std::size_t offset_;
  WaveFormat format_;
  // Frame numbers counted from offset_, not from the start of the bytes.
  std::uint64_t first_, end_, frame_;
  std::uint32_t loopsLeft_;
};

}  // namespace

std::optional<WaveChunks> FindWaveChunks(std::span<const std::uint8_t> file) {
  const std::optional<std::size_t> wave = SlideTo(file, 0, "WAVE");
  if (!wave) return std::nullopt;
  WaveChunks chunks;
  if (!WalkChunks(file, *wave, chunks)) {
    // A failed walk may have filled in one of the two chunks.
    chunks = {};
    if (!SlideForChunks(file, *wave, chunks)) return std::nullopt;
  }
  // Must come before the read: a short block reads as the default format, whose block align and
  // rate would pass the next test.
  if (chunks.formatSize < 16) return std::nullopt;
  const WaveFormat format = ReadWaveFormat(file.subspan(chunks.formatOffset, chunks.formatSize));
  if (format.blockAlign == 0 || format.samplesPerSecond == 0) return std::nullopt;
  return chunks;
}

WaveFormat ReadWaveFormat(std::span<const std::uint8_t> block) {
  if (block.size() < 16) return {};
  return {.tag = U16(block, 0),
          .channels = U16(block, 2),
          .samplesPerSecond = U32(block, 4),
          .averageBytesPerSecond = U32(block, 8),
          .blockAlign = U16(block, 12),
          .bitsPerSample = U16(block, 14)};
}

std::vector<std::uint8_t> WriteWaveFormat(const WaveFormat& format) {
  std::vector<std::uint8_t> bytes;
  // Low byte first, and put32 sends its low half first, so ReadWaveFormat gets the same values
  // back.
  const auto put16 = [&](std::uint16_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  const auto put32 = [&](std::uint32_t v) {
    put16(static_cast<std::uint16_t>(v));
    put16(static_cast<std::uint16_t>(v >> 16));
  };
  put16(format.tag);
  put16(format.channels);
  put32(format.samplesPerSecond);
  put32(format.averageBytesPerSecond);
  put16(format.blockAlign);
  put16(format.bitsPerSample);
  return bytes;
}

// The block align test keeps Fill inside its frame and rules out a division by zero in
// MakePcmSource.
bool IsPlayablePcm(const WaveFormat& format) {
  return format.tag == kWaveFormatPcm && (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
         (format.channels == 1 || format.channels == 2) && format.samplesPerSecond != 0 &&
         format.blockAlign >= format.channels * (format.bitsPerSample / 8);
}

std::shared_ptr<AudioSource> MakePcmSource(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::size_t offset,
                                           std::size_t size, const WaveFormat& format, std::uint64_t first,
                                           std::uint64_t end, std::uint32_t loops) {
  if (!bytes || !IsPlayablePcm(format) || offset > bytes->size()) return nullptr;
  // A partial last frame is dropped: 10 bytes at a block align of 4 make 2 frames.
  const std::uint64_t frames = std::min(size, bytes->size() - offset) / format.blockAlign;
  end = std::min(end, frames);
  // Clamped after end, so a start beyond it gives an empty range, which plays nothing.
  first = std::min(first, end);
  return std::make_shared<PcmSource>(std::move(bytes), offset, format, first, end, loops);
}

}  // namespace vantora::host
