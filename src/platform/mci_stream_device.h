// What the media control devices that play through the sound device share: the transport verbs (play from and
// to, pause, resume, stop, seek to the start, the end or a position), the mode, the status items every such
// device answers and the choice of its time formats. A device says how positions read and show in its time
// formats, what it plays between two positions, and adds the status items and settings of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_output.h"
#include "platform/mci.h"

namespace vantora::host {

// A time format's name in "set ... time format" and "status ... time format"; "ms" also names milliseconds.
struct MciTimeFormat {
  std::string_view name;
};

// Whether a word is the keyword, without regard to case.
bool IsMciWord(std::string_view word, std::string_view keyword);

// A number written in digits alone, with at most maxDigits of them.
std::optional<std::uint64_t> ParseMciDigits(std::string_view word, std::size_t maxDigits);

// What opening a device of a file asks before the file is read: a file named, and a sound device to play it
// on. kMciOk, or the error.
std::uint32_t CheckStreamFileOpen(const MciOpenRequest& request);

class StreamMciDevice : public MciDevice {
 public:
  ~StreamMciDevice() override { StopStream(); }
  std::uint32_t Run(const MciRequest& request, std::string& reply) final;

 protected:
  // formats lists the device's time formats (it must outlive the device), the first one chosen at the start.
  // A device whose "play" without positions resumes a paused play says so; otherwise such a play starts again
  // from where the device stands and goes to the end.
  StreamMciDevice(std::span<const MciTimeFormat> formats, bool playResumesPause)
      : formats_(formats), playResumesPause_(playResumesPause) {}

  // Positions are frames of the device's stream.
  virtual std::int64_t StartFrame() const { return 0; }
  virtual std::int64_t EndFrame() const = 0;
  // A position in the time format as a frame; nothing when it is not one or lies past the end.
  virtual std::optional<std::int64_t> ParsePosition(const std::string& word) const = 0;
  virtual std::string FormatPosition(std::int64_t frame) const = 0;
  virtual std::string FormatLength(std::int64_t frames) const = 0;
  virtual int TrackCount() const { return 1; }
  virtual int TrackAt(std::int64_t /*frame*/) const { return 1; }
  // Whether the transport verbs and the status items of the medium may run (a drive needs a disc).
  virtual bool Ready() const { return true; }
  // What plays from one frame to another; null when there is nothing to play, and the play ends at once.
  virtual std::shared_ptr<AudioSource> MakeSource(std::int64_t from, std::int64_t to) = 0;
  virtual AudioFormat StreamFormat() const = 0;
  virtual void StreamStarted() {}
  // The status items and settings of the device's own: 0 and the reply, or an error code (kMciBadParameter
  // for what the device does not know). A status item comes both as written and as one lower-case text.
  virtual std::uint32_t OwnStatus(const std::string& /*item*/, const std::vector<std::string>& /*words*/,
                                  std::string& /*reply*/) const {
    return kMciBadParameter;
  }
  virtual std::uint32_t OwnSet(const std::vector<std::string>& /*words*/) { return kMciBadParameter; }

  std::size_t TimeFormatIndex() const { return timeFormat_; }
  // Where a device that was never played stands.
  void PlaceAt(std::int64_t frame) { position_ = frame; }
  std::int64_t Position() const;
  AudioStreamId Stream() const { return stream_; }
  // Ends the stream; a device whose source uses what it owns calls this before that goes.
  void StopStream() {
    StopAudioStream(stream_);
    stream_ = 0;
  }

 private:
  void Update();
  void Halt();
  void Pause(bool paused);
  std::uint32_t Play(const std::vector<std::string>& words);
  std::uint32_t Seek(const std::vector<std::string>& words);
  std::uint32_t Status(const std::vector<std::string>& words, std::string& reply) const;
  std::uint32_t Set(const std::vector<std::string>& words);

  std::span<const MciTimeFormat> formats_;
  bool playResumesPause_;
  std::size_t timeFormat_ = 0;
  MciMode mode_ = MciMode::kStopped;
  AudioStreamId stream_ = 0;
  std::int64_t position_ = 0;
  std::int64_t playStart_ = 0, playEnd_ = 0;
};

}  // namespace vantora::host
