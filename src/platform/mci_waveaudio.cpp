// The "waveaudio" driver of the media control interpreter: one WAV file per device, read whole at open and played
// through the sound device from any position to any other, in the time formats milliseconds, samples and bytes.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio_output.h"
#include "platform/mci.h"
#include "platform/mci_stream_device.h"
#include "platform/wave_file.h"

namespace vantora::host {

namespace {

// In the order of kTimeFormats.
enum class TimeFormat { kMilliseconds, kSamples, kBytes };
// The index the base class keeps is cast straight to TimeFormat, so a new entry needs the same
// place in both lists. Static storage lets the base class hold a span of it.
constexpr MciTimeFormat kTimeFormats[] = {{"milliseconds"}, {"samples"}, {"bytes"}};

// Keeps the whole file in memory and counts positions in frames, a frame being blockAlign bytes:
// one sample for every channel. The time format changes only how positions are read and shown.
class WaveAudioDevice : public StreamMciDevice {
 public:
  // The chunks must have been found in these same bytes, with a format already accepted, as the
  // frame count divides by blockAlign. A partial frame at the end is dropped: 10 data bytes at 4
  // bytes a frame make 2 frames.
  WaveAudioDevice(std::shared_ptr<const std::vector<std::uint8_t>> bytes, const WaveChunks& chunks)
      : StreamMciDevice(kTimeFormats, false),
        bytes_(std::move(bytes)),
        chunks_(chunks),
        format_(ReadWaveFormat(std::span(*bytes_).subspan(chunks.formatOffset, chunks.formatSize))),
        frames_(chunks.dataSize / format_.blockAlign) {}

 private:
  TimeFormat Format() const { return static_cast<TimeFormat>(TimeFormatIndex()); }

  // Divisions round down to a whole frame: at 44100 frames a second 1500 ms is frame 66150, and at
  // 4 bytes a frame byte 10 is frame 2.
  std::uint64_t ToFrames(std::uint64_t value) const {
    switch (Format()) {
      case TimeFormat::kMilliseconds:
        return value * format_.samplesPerSecond / 1000;
      case TimeFormat::kSamples:
        return value;
      case TimeFormat::kBytes:
        return value / format_.blockAlign;
    }
    return value;
  }
  // Rounds down as well, so a position may read back lower than it was given: at 44100 frames a
  // second 1 ms becomes frame 44, which shows as 0 ms.
  std::uint64_t FromFrames(std::uint64_t frames) const {
    switch (Format()) {
      case TimeFormat::kMilliseconds:
        return frames * 1000 / format_.samplesPerSecond;
      case TimeFormat::kSamples:
        return frames;
      case TimeFormat::kBytes:
        return frames * format_.blockAlign;
    }
    return frames;
  }

  std::int64_t EndFrame() const override { return static_cast<std::int64_t>(frames_); }

  std::optional<std::int64_t> ParsePosition(const std::string& word) const override {
    const std::optional<std::uint64_t> value = ParseMciDigits(word, 18);
    // A position equal to the length is accepted, since it is the end of the file and a valid
    // "to".
    if (!value || ToFrames(*value) > frames_) return std::nullopt;
    return static_cast<std::int64_t>(ToFrames(*value));
  }
  // In bytes, the position counts from the start of the sample data, not of the file.
  std::string FormatPosition(std::int64_t frame) const override {
    return std::to_string(FromFrames(static_cast<std::uint64_t>(frame)));
  }
  // A length converts like a position because this device's start frame is 0.
  std::string FormatLength(std::int64_t frames) const override { return FormatPosition(frames); }

  std::shared_ptr<AudioSource> MakeSource(std::int64_t from, std::int64_t to) override {
    return MakePcmSource(bytes_, chunks_.dataOffset, chunks_.dataSize, format_, static_cast<std::uint64_t>(from),
                         static_cast<std::uint64_t>(to));
  }
  AudioFormat StreamFormat() const override {
    return {.framesPerSecond = format_.samplesPerSecond, .channels = format_.channels};
  }
  // Gain is set on a stream, not on the device, so each new stream has to be given the channel
  // switches again.
  void StreamStarted() override { ApplyGain(); }

  // The item arrives in lower case with single blanks between its words, so plain comparison is
  // enough.
  std::uint32_t OwnStatus(const std::string& item, const std::vector<std::string>& /*words*/,
                          std::string& reply) const override {
    if (item == "channels")
      reply = std::to_string(format_.channels);
    else if (item == "samplespersec" || item == "samples per second")
      reply = std::to_string(format_.samplesPerSecond);
    else if (item == "bitspersample" || item == "bits per sample")
      reply = std::to_string(format_.bitsPerSample);
    else if (item == "alignment" || item == "block align")
      reply = std::to_string(format_.blockAlign);
    else if (item == "bytespersec" || item == "average bytes per second")
      reply = std::to_string(format_.averageBytesPerSecond);
    else if (item == "format tag")
      reply = "pcm";
    else
      return kMciBadParameter;
    return kMciOk;
  }

  std::uint32_t OwnSet(const std::vector<std::string>& words) override {
    if (IsMciWord(words[0], "audio")) {
      // "set audio [all|left|right] on|off"
      if (words.size() < 2 || words.size() > 3) return kMciMissingParameter;
      // The conditional makes a temporary string, which the reference keeps alive to the end of
      // the block. "set audio off" thus means both channels.
      const std::string& channel = words.size() == 3 ? words[1] : std::string("all");
      const std::string& state = words.back();
      // State and channel are both checked before a switch changes, so a refused command alters
      // nothing.
      if (!IsMciWord(state, "on") && !IsMciWord(state, "off")) return kMciBadParameter;
      const bool on = IsMciWord(state, "on");
      if (IsMciWord(channel, "all")) {
        leftOn_ = rightOn_ = on;
      } else if (IsMciWord(channel, "left")) {
        leftOn_ = on;
      } else if (IsMciWord(channel, "right")) {
        rightOn_ = on;
      } else {
        return kMciBadParameter;
      }
      // Changes a stream already playing; the switches also stay for the next one, through
      // StreamStarted.
      ApplyGain();
      return kMciOk;
    }
    if (IsMciWord(words[0], "door")) return kMciUnsupportedFunction;
    return kMciBadParameter;
  }

  void ApplyGain() { SetAudioStreamGain(Stream(), leftOn_ ? 1.0f : 0.0f, rightOn_ ? 1.0f : 0.0f); }

  // Members are initialised in the order declared here: format_ is read out of bytes_, and frames_
  // needs format_, so this order must stay.
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  WaveChunks chunks_;
  WaveFormat format_;
  std::uint64_t frames_;
  bool leftOn_ = true, rightOn_ = true;
};

// A null result always comes with an error code other than kMciOk.
std::unique_ptr<MciDevice> MakeWaveAudioDevice(const MciOpenRequest& request, std::uint32_t& error) {
  error = CheckStreamFileOpen(request);
  if (error != kMciOk) return nullptr;
  std::ifstream file(request.element, std::ios::binary);
  if (!file) {
    error = kMciCannotOpenFile;
    return nullptr;
  }
  // Stream buffer iterators copy every byte as it is, whitespace included.
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(file),
                                                           std::istreambuf_iterator<char>());
  const std::optional<WaveChunks> chunks = FindWaveChunks(*bytes);
  // Tested before the device is built, because the constructor cannot report a failure and divides
  // by the block size at once.
  if (!chunks || !IsPlayablePcm(ReadWaveFormat(std::span(*bytes).subspan(chunks->formatOffset, 16)))) {
    error = kMciCannotOpenFile;
    return nullptr;
  }
  // The chunks hold offsets, not pointers, so they stay valid when ownership of the bytes moves.
  return std::make_unique<WaveAudioDevice>(std::move(bytes), *chunks);
}

}  // namespace

void RegisterWaveAudioDevice() { RegisterMciDeviceType("waveaudio", {"wav"}, MakeWaveAudioDevice); }

}  // namespace vantora::host
