/*
 * Runs the text commands of a device that plays through a sound stream. Run first notes whether
 * the stream has played out, then hands the verb to a private method, which asks the derived class
 * to read positions, build the source and format replies. While a stream exists, the position is
 * computed from its start frame and its progress; without one, position_ holds it. A method that
 * ends a stream and goes on therefore has to settle position_ as well.
 */
#include "platform/mci_stream_device.h"

#include <algorithm>

#include "platform/dos_path.h"

namespace vantora::host {

bool IsMciWord(std::string_view word, std::string_view keyword) { return EqualsIgnoringAsciiCase(word, keyword); }

// Accepts no sign, blank or empty word. Up to 19 digits fit in 64 bits whatever they are; a larger
// maxDigits would let the value wrap.
std::optional<std::uint64_t> ParseMciDigits(std::string_view word, std::size_t maxDigits) {
  if (word.empty() || word.size() > maxDigits) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

std::uint32_t CheckStreamFileOpen(const MciOpenRequest& request) {
  if (request.element.empty()) return kMciMissingParameter;
  if (CountAudioOutputs() == 0) return kMciNoDevice;
  return kMciOk;
}

std::uint32_t StreamMciDevice::Run(const MciRequest& request, std::string& reply) {
  // Comes first because a stream's end is noticed only here: without it, "status mode" would go on
  // saying playing after the last frame.
  Update();
  const std::string& verb = request.verb;
  // "status" and "set" go ahead of the Ready test, so a device without its medium still tells its
  // mode and takes a time format.
  if (verb == "status") return Status(request.words, reply);
  if (verb == "set") return Set(request.words);
  if (verb != "play" && verb != "stop" && verb != "pause" && verb != "resume" && verb != "seek")
    return kMciUnrecognizedCommand;
  if (!Ready()) return kMciNotReady;
  if (verb == "play") return Play(request.words);
  if (verb == "seek") return Seek(request.words);
  if (verb == "stop")
    Halt();
  else
    Pause(verb == "pause");
  return kMciOk;
}

// A stream that has played out leaves the device stopped at its end.
void StreamMciDevice::Update() {
  if (stream_ != 0 && mode_ == MciMode::kPlaying && AudioStreamEnded(stream_)) {
    // After "play to" a position the device stands exactly there, whatever count the stream
    // reached.
    position_ = playEnd_;
    StopStream();
    mode_ = MciMode::kStopped;
  }
}

std::int64_t StreamMciDevice::Position() const {
  if (stream_ == 0) return position_;
  // The stream counts from its own start: a play from frame 44100 that has advanced 11025 frames
  // stands at 55125. The cap keeps the position from passing the end asked for.
  return std::min(playStart_ + static_cast<std::int64_t>(AudioStreamPosition(stream_)), playEnd_);
}

void StreamMciDevice::Halt() {
  // Read before the stream goes; afterwards Position() would return the stored value, the frame
  // where the play began.
  position_ = Position();
  StopStream();
  mode_ = MciMode::kStopped;
}

// Pausing takes a playing device only, resuming a paused one only.
void StreamMciDevice::Pause(bool paused) {
  // In any other mode nothing happens, and Run still answers kMciOk.
  if (mode_ != (paused ? MciMode::kPlaying : MciMode::kPaused)) return;
  PauseAudioStream(stream_, paused);
  mode_ = paused ? MciMode::kPaused : MciMode::kPlaying;
}

std::uint32_t StreamMciDevice::Play(const std::vector<std::string>& words) {
  if (words.empty() && mode_ == MciMode::kPaused && playResumesPause_) {
    Pause(false);
    return kMciOk;
  }
  // Taken while the old stream still runs, so a play without "from" goes on from the frame now
  // reached.
  std::int64_t from = Position(), to = EndFrame();
  // Words come in pairs: "from" or "to", and a position.
  for (std::size_t i = 0; i < words.size(); i += 2) {
    if (!IsMciWord(words[i], "from") && !IsMciWord(words[i], "to")) return kMciBadParameter;
    if (i + 1 >= words.size()) return kMciMissingParameter;
    const std::optional<std::int64_t> frame = ParsePosition(words[i + 1]);
    if (!frame) return kMciBadParameter;
    (IsMciWord(words[i], "from") ? from : to) = *frame;
  }
  // All words have been checked before the old stream is touched, so a refused command leaves the
  // current play running.
  if (to < from) return kMciBadParameter;
  StopStream();
  // The device is put into a consistent stopped state at the new start first, because both returns
  // below leave it like that.
  position_ = from;
  mode_ = MciMode::kStopped;
  std::shared_ptr<AudioSource> source = MakeSource(from, to);
  if (!source) return kMciOk;
  const AudioStreamId stream = StartAudioStream(std::move(source), StreamFormat());
  if (stream == 0) return kMciNoDevice;
  // The stream's fields are set before StreamStarted, whose overrides may call Stream() or
  // Position().
  stream_ = stream;
  playStart_ = from;
  playEnd_ = to;
  mode_ = MciMode::kPlaying;
  StreamStarted();
  return kMciOk;
}

std::uint32_t StreamMciDevice::Seek(const std::vector<std::string>& words) {
  if (words.size() != 2 || !IsMciWord(words[0], "to")) return words.empty() ? kMciMissingParameter : kMciBadParameter;
  std::int64_t frame = 0;
  if (IsMciWord(words[1], "start")) {
    frame = StartFrame();
  } else if (IsMciWord(words[1], "end")) {
    frame = EndFrame();
  } else {
    const std::optional<std::int64_t> parsed = ParsePosition(words[1]);
    if (!parsed) return kMciBadParameter;
    frame = *parsed;
  }
  // Follows the parsing, so a bad position does not stop the play. Halt stores the old position,
  // hence the new one is written after it.
  Halt();
  position_ = frame;
  return kMciOk;
}

std::uint32_t StreamMciDevice::Status(const std::vector<std::string>& words, std::string& reply) const {
  if (words.empty()) return kMciMissingParameter;
  std::string item;
  for (const std::string& word : words) item += (item.empty() ? "" : " ") + word;
  for (char& c : item)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (item == "mode") {
    reply = std::string(MciModeName(Ready() ? mode_ : MciMode::kNotReady));
  } else if (item == "ready" || item == "media present") {
    reply = Ready() ? "true" : "false";
  } else if (item == "time format") {
    reply = std::string(formats_[timeFormat_].name);
  } else if (!Ready()) {
    // Items above this answer without a medium; those below, the device's own included, need one.
    return kMciNotReady;
  } else if (item == "position") {
    reply = FormatPosition(Position());
  } else if (item == "length") {
    reply = FormatLength(EndFrame() - StartFrame());
  } else if (item == "number of tracks") {
    reply = std::to_string(TrackCount());
  } else if (item == "current track") {
    reply = std::to_string(TrackAt(Position()));
  } else {
    return OwnStatus(item, words, reply);
  }
  return kMciOk;
}

std::uint32_t StreamMciDevice::Set(const std::vector<std::string>& words) {
  if (words.empty()) return kMciMissingParameter;
  if (words.size() == 3 && IsMciWord(words[0], "time") && IsMciWord(words[1], "format")) {
    for (std::size_t i = 0; i < formats_.size(); ++i) {
      const std::string_view name = formats_[i].name;
      if (IsMciWord(words[2], name) || (name == "milliseconds" && IsMciWord(words[2], "ms"))) {
        // Only the index is kept; the derived class reads it through TimeFormatIndex and gives it
        // its meaning.
        timeFormat_ = i;
        return kMciOk;
      }
    }
    return kMciBadParameter;
  }
  // The list is never empty here, which OwnSet overrides may rely on when they look at words[0].
  return OwnSet(words);
}

}  // namespace vantora::host
