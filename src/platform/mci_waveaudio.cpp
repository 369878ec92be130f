// The "waveaudio" driver of the media control interpreter: one WAV file per device, read whole at open and played
// through the sound device from any position to any other. Positions are kept in frames and shown in the
// device's time format.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio_output.h"
#include "platform/dos_path.h"
#include "platform/mci.h"
#include "platform/wave_file.h"

namespace vantora::host {

namespace {

enum class TimeFormat { kMilliseconds, kSamples, kBytes };

bool Is(const std::string& word, std::string_view keyword) { return EqualsIgnoringAsciiCase(word, keyword); }

std::optional<std::uint64_t> ParseNumber(const std::string& word) {
  if (word.empty() || word.size() > 18) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

class WaveAudioDevice : public MciDevice {
 public:
  WaveAudioDevice(std::shared_ptr<const std::vector<std::uint8_t>> bytes, const WaveChunks& chunks)
      : bytes_(std::move(bytes)),
        chunks_(chunks),
        format_(ReadWaveFormat(std::span(*bytes_).subspan(chunks.formatOffset, chunks.formatSize))),
        frames_(chunks.dataSize / format_.blockAlign) {}
  ~WaveAudioDevice() override { StopAudioStream(stream_); }

  std::uint32_t Run(const MciRequest& request, std::string& reply) override {
    Update();
    const std::string& verb = request.verb;
    const auto& words = request.words;
    if (verb == "play") return Play(words);
    if (verb == "stop") {
      Halt();
      return kMciOk;
    }
    if (verb == "pause") {
      if (mode_ == MciMode::kPlaying) {
        PauseAudioStream(stream_, true);
        mode_ = MciMode::kPaused;
      }
      return kMciOk;
    }
    if (verb == "resume") {
      if (mode_ == MciMode::kPaused) {
        PauseAudioStream(stream_, false);
        mode_ = MciMode::kPlaying;
      }
      return kMciOk;
    }
    if (verb == "seek") return Seek(words);
    if (verb == "status") return Status(words, reply);
    if (verb == "set") return Set(words);
    return kMciUnrecognizedCommand;
  }

 private:
  // A stream that has played out leaves the device stopped at its end.
  void Update() {
    if (stream_ != 0 && mode_ == MciMode::kPlaying && AudioStreamEnded(stream_)) {
      position_ = playEnd_;
      StopAudioStream(stream_);
      stream_ = 0;
      mode_ = MciMode::kStopped;
    }
  }

  std::uint64_t Position() const {
    if (stream_ == 0) return position_;
    return std::min(playStart_ + AudioStreamPosition(stream_), playEnd_);
  }

  void Halt() {
    position_ = Position();
    StopAudioStream(stream_);
    stream_ = 0;
    mode_ = MciMode::kStopped;
  }

  std::uint64_t ToFrames(std::uint64_t value) const {
    switch (timeFormat_) {
      case TimeFormat::kMilliseconds:
        return value * format_.samplesPerSecond / 1000;
      case TimeFormat::kSamples:
        return value;
      case TimeFormat::kBytes:
        return value / format_.blockAlign;
    }
    return value;
  }
  std::uint64_t FromFrames(std::uint64_t frames) const {
    switch (timeFormat_) {
      case TimeFormat::kMilliseconds:
        return frames * 1000 / format_.samplesPerSecond;
      case TimeFormat::kSamples:
        return frames;
      case TimeFormat::kBytes:
        return frames * format_.blockAlign;
    }
    return frames;
  }

  std::uint32_t Play(const std::vector<std::string>& words) {
    std::uint64_t from = Position(), to = frames_;
    // Words come in pairs: "from" or "to", and a position.
    for (std::size_t i = 0; i < words.size(); i += 2) {
      if (!Is(words[i], "from") && !Is(words[i], "to")) return kMciBadParameter;
      if (i + 1 >= words.size()) return kMciMissingParameter;
      const std::optional<std::uint64_t> value = ParseNumber(words[i + 1]);
      if (!value) return kMciBadParameter;
      const std::uint64_t frame = ToFrames(*value);
      if (frame > frames_) return kMciBadParameter;
      (Is(words[i], "from") ? from : to) = frame;
    }
    if (to < from) return kMciBadParameter;
    StopAudioStream(stream_);
    stream_ = 0;
    position_ = from;
    auto source = MakePcmSource(bytes_, chunks_.dataOffset, chunks_.dataSize, format_, from, to);
    const AudioStreamId stream =
        StartAudioStream(source, {.framesPerSecond = format_.samplesPerSecond, .channels = format_.channels});
    if (stream == 0) {
      mode_ = MciMode::kStopped;
      return kMciNoDevice;
    }
    stream_ = stream;
    playStart_ = from;
    playEnd_ = to;
    mode_ = MciMode::kPlaying;
    ApplyGain();
    return kMciOk;
  }

  std::uint32_t Seek(const std::vector<std::string>& words) {
    if (words.size() < 2 || !Is(words[0], "to")) return words.empty() ? kMciMissingParameter : kMciBadParameter;
    std::uint64_t frame = 0;
    if (Is(words[1], "start")) {
      frame = 0;
    } else if (Is(words[1], "end")) {
      frame = frames_;
    } else {
      const std::optional<std::uint64_t> value = ParseNumber(words[1]);
      if (!value || ToFrames(*value) > frames_) return kMciBadParameter;
      frame = ToFrames(*value);
    }
    Halt();
    position_ = frame;
    return kMciOk;
  }

  std::uint32_t Status(const std::vector<std::string>& words, std::string& reply) {
    if (words.empty()) return kMciMissingParameter;
    std::string item;
    for (const std::string& word : words) item += (item.empty() ? "" : " ") + word;
    for (char& c : item)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    std::string answer;
    if (item == "mode") {
      answer = std::string(MciModeName(mode_));
    } else if (item == "position") {
      answer = std::to_string(FromFrames(Position()));
    } else if (item == "length") {
      answer = std::to_string(FromFrames(frames_));
    } else if (item == "ready" || item == "media present") {
      answer = std::string("true");
    } else if (item == "number of tracks" || item == "current track") {
      answer = std::string("1");
    } else if (item == "time format") {
      answer = std::string(timeFormat_ == TimeFormat::kMilliseconds ? "milliseconds"
                           : timeFormat_ == TimeFormat::kSamples    ? "samples"
                                                                    : "bytes");
    } else if (item == "channels") {
      answer = std::to_string(format_.channels);
    } else if (item == "samplespersec" || item == "samples per second") {
      answer = std::to_string(format_.samplesPerSecond);
    } else if (item == "bitspersample" || item == "bits per sample") {
      answer = std::to_string(format_.bitsPerSample);
    } else if (item == "alignment" || item == "block align") {
      answer = std::to_string(format_.blockAlign);
    } else if (item == "bytespersec" || item == "average bytes per second") {
      answer = std::to_string(format_.averageBytesPerSecond);
    } else if (item == "format tag") {
      answer = std::string("pcm");
    } else {
      return kMciBadParameter;
    }
    reply.swap(answer);
    return kMciOk;
  }

  std::uint32_t Set(const std::vector<std::string>& words) {
    if (words.empty()) return kMciMissingParameter;
    if (Is(words[0], "time") && words.size() == 3 && Is(words[1], "format")) {
      const std::string& name = words[2];
      if (Is(name, "milliseconds") || Is(name, "ms"))
        timeFormat_ = TimeFormat::kMilliseconds;
      else if (Is(name, "samples"))
        timeFormat_ = TimeFormat::kSamples;
      else if (Is(name, "bytes"))
        timeFormat_ = TimeFormat::kBytes;
      else
        return kMciBadParameter;
      return kMciOk;
    }
    if (Is(words[0], "audio")) {
      // "set audio [all|left|right] on|off"
      if (words.size() < 2 || words.size() > 3) return kMciMissingParameter;
      const std::string& channel = words.size() == 3 ? words[1] : std::string("all");
      const std::string& state = words.back();
      if (!Is(state, "on") && !Is(state, "off")) return kMciBadParameter;
      const bool on = Is(state, "on");
      if (Is(channel, "all")) {
        leftOn_ = rightOn_ = on;
      } else if (Is(channel, "left")) {
        leftOn_ = on;
      } else if (Is(channel, "right")) {
        rightOn_ = on;
      } else {
        return kMciBadParameter;
      }
      ApplyGain();
      return kMciOk;
    }
    if (Is(words[0], "door")) return kMciUnsupportedFunction;
    return kMciBadParameter;
  }

  void ApplyGain() { SetAudioStreamGain(stream_, leftOn_ ? 1.0f : 0.0f, rightOn_ ? 1.0f : 0.0f); }

  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  WaveChunks chunks_;
  WaveFormat format_;
  std::uint64_t frames_;
  TimeFormat timeFormat_ = TimeFormat::kMilliseconds;
  MciMode mode_ = MciMode::kStopped;
  AudioStreamId stream_ = 0;
  std::uint64_t position_ = 0;
  std::uint64_t playStart_ = 0, playEnd_ = 0;
  bool leftOn_ = true, rightOn_ = true;
};

std::unique_ptr<MciDevice> MakeWaveAudioDevice(const MciOpenRequest& request, std::uint32_t& error) {
  if (request.element.empty()) {
    error = kMciMissingParameter;
    return nullptr;
  }
  if (CountAudioOutputs() == 0) {
    error = kMciNoDevice;
    return nullptr;
  }
  std::ifstream file(request.element, std::ios::binary);
  if (!file) {
    error = kMciCannotOpenFile;
    return nullptr;
  }
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(file),
                                                           std::istreambuf_iterator<char>());
  const std::optional<WaveChunks> chunks = FindWaveChunks(*bytes);
  if (!chunks || !IsPlayablePcm(ReadWaveFormat(std::span(*bytes).subspan(chunks->formatOffset, 16)))) {
    error = kMciCannotOpenFile;
    return nullptr;
  }
  return std::make_unique<WaveAudioDevice>(std::move(bytes), *chunks);
}

}  // namespace

void RegisterWaveAudioDevice() { RegisterMciDeviceType("waveaudio", {"wav"}, MakeWaveAudioDevice); }

}  // namespace vantora::host
