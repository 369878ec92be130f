/*
 * Plays a video file in a window of its own, with the picture and the sound decoded separately.
 * Commands run on the caller's thread through DigitalVideo, while one decoding thread in
 * RunPlayback posts whichever frame the clock has reached. The two meet in Playback: a command
 * changes its fields under the lock and wakes the thread, and the thread marks an ended play as
 * finished for the next command to tidy up. The sound comes from a second decoder on the same
 * file, and its position steers the clock when there is a sound track. Slow or outside work such
 * as decoding and window calls is done with the playback lock released.
 */
#include "platform/mci_digitalvideo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/audio_output.h"
#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/screen_surface.h"
#include "platform/video_backend.h"
#include "platform/video_surface.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"

namespace vantora::host {

namespace {

bool Is(std::string_view word, std::string_view keyword) { return EqualsIgnoringAsciiCase(word, keyword); }

// The whole word must be a number: "12" and "-3" pass, while "12a", an empty word, "+5" and a
// value beyond 64 bits give nothing.
std::optional<std::int64_t> ParseNumber(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (fault != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The video's sound track, pulled by the sound device from a decoder of its own.
class VideoSound : public AudioSource {
 public:
  // Takes over the decoder, which the destructor closes; whoever opened it must not close it after
  // this.
  VideoSound(const VideoBackend* backend, VideoDecoder* decoder) : backend_(backend), decoder_(decoder) {}
  ~VideoSound() override { backend_->close(decoder_); }
  std::size_t Fill(std::int16_t* samples, std::size_t frames) override {
    return backend_->readSound(decoder_, samples, frames);
  }

 private:
  const VideoBackend* backend_;
  VideoDecoder* decoder_;
};

// What the device and its decoding thread share. The decoder has a lock of its own, so that decoding never
// holds up a status query.
struct Playback {
  const VideoBackend* backend = nullptr;
  // Taken with the other lock released: both callers of Decode let go of it first. Keep it so, or
  // a slow frame would block every command that needs the state.
  std::mutex decoderLock;
  VideoDecoder* picture = nullptr;
  // This and the length are set before the thread starts and stay fixed afterwards, so both sides
  // read them without the lock. 25 stands when the file gives no usable rate.
  double framesPerSecond = 25;
  std::int64_t length = 0;  // frames

  // Guards the fields from here down. It is not recursive, so helpers that take it themselves,
  // such as StopSound and ShowStill, must be called with it released.
  std::mutex lock;
  std::condition_variable wake;
  bool quit = false;
  bool running = false;   // playing and not paused
  bool finished = false;  // the thread reached the end; the engine's side tidies up
  MciMode mode = MciMode::kStopped;
  std::int64_t position = 0;  // the frame shown last, or the one to start from
  // -1 means that whatever is on the surface is out of date, so the thread must post the frame
  // again even if its number has not changed.
  std::int64_t shown = -1;    // the frame on the surface
  std::int64_t startFrame = 0;
  // One past the last frame to show: a play from 0 to 50 ends on frame 49.
  std::int64_t endFrame = 0;
  // The device's own window or the full-screen one; the destination rectangle belongs to whichever
  // it is and changes together with it.
  WindowId target = 0;
  Rect destination;

  // The clock of a play, in seconds since it started at startFrame: the sound's position when it plays,
  // else the monotonic clock. The sound's position is sampled on the engine's thread, at every command, and
  // carried on by the monotonic clock in between, so that the picture also moves while a script runs.
  double clockBase = 0;        // seconds counted before the last resume
  std::int64_t resumedAt = 0;  // monotonic nanoseconds, 0 while paused
  bool soundClock = false;
  double soundSeconds = 0;  // at soundSampledAt
  std::int64_t soundSampledAt = 0;

  // The caller holds the lock. With a sound sampled at 2.0 s and 30 ms gone since, the result is
  // 2.03; while paused resumedAt is 0 and the value stands still.
  double Elapsed(std::int64_t now) const {
    if (soundClock) return soundSeconds + (resumedAt ? (now - soundSampledAt) * 1e-9 : 0);
    return clockBase + (resumedAt ? (now - resumedAt) * 1e-9 : 0);
  }
};

// Runs on the decoding thread for a play and on the caller's thread for a still, hence the lock
// around the shared decoder. The bytes are copied before it is released, so the next decode cannot
// disturb a picture already handed on. Null when the frame cannot be had; the callers then leave
// the surface as it is.
std::shared_ptr<const PostedPicture> Decode(Playback& playback, std::int64_t frame, const Rect& destination) {
  std::lock_guard hold(playback.decoderLock);
  std::size_t size = 0;
  const std::uint8_t* dib = playback.backend->frame(playback.picture, frame, &size);
  if (!dib) return nullptr;
  auto picture = std::make_shared<PostedPicture>();
  picture->dib.assign(dib, dib + size);
  picture->destination = destination;
  return picture;
}

// The decoding thread: shows the frame the clock has reached, then sleeps until the next one is due.
void RunPlayback(Playback& playback) {
  std::unique_lock lock(playback.lock);
  while (!playback.quit) {
    // Idle without a timeout until a command notifies; a stray wake-up only runs through the
    // checks again.
    if (!playback.running) {
      playback.wake.wait(lock);
      continue;
    }
    const std::int64_t now = MonotonicNanoseconds();
    const double elapsed = std::max(playback.Elapsed(now), 0.0);
    // The frame follows from the clock, not from a counter, so slow decoding skips frames instead
    // of falling behind. Started at frame 100 with 25 frames a second, 0.5 s gives floor(12.5) =
    // 12 and so frame 112.
    std::int64_t due = playback.startFrame + static_cast<std::int64_t>(std::floor(elapsed * playback.framesPerSecond));
    const bool atEnd = due >= playback.endFrame;
    // endFrame itself is not shown: the clock may have run past it, and the last frame before it
    // is what stays on the surface.
    if (atEnd) due = std::max(playback.endFrame - 1, playback.startFrame);
    if (due != playback.shown) {
      const WindowId target = playback.target;
      const Rect destination = playback.destination;
      // A command may stop, seek or change windows while the lock is open for the decoding, so
      // target and running are looked at again afterwards.
      lock.unlock();
      std::shared_ptr<const PostedPicture> picture = Decode(playback, due, destination);
      lock.lock();
      // The window may have been left for another in the meantime; a picture scaled for the old
      // one is dropped.
      if (picture && target && target == playback.target) PostSurfacePicture(target, std::move(picture));
      playback.shown = due;
      // A seek during the decoding has already written its own position with running off, and a
      // late frame must not overwrite it.
      if (playback.running) playback.position = due;
    }
    if (atEnd && playback.running) {
      playback.running = false;
      playback.finished = true;
      playback.mode = MciMode::kStopped;
      // One past the frame on the surface, so that a play without "from" goes on there: after
      // "play to 50" the next one starts at frame 50.
      playback.position = playback.endFrame;
      continue;
    }
    // The sound's clock moves in steps: look again soon rather than sleep to a time that may shift.
    const double next = (static_cast<double>(due + 1 - playback.startFrame) / playback.framesPerSecond);
    // The clock is read again because the decoding took time. In the example above frame 113 is
    // due at 13 / 25 = 0.52 s, which leaves 20 ms at most, cut to 10 ms under the sound's clock.
    // The lower bound of 1 ms keeps a late thread from spinning on a negative wait.
    double wait = next - playback.Elapsed(MonotonicNanoseconds());
    wait = std::clamp(wait, 0.001, playback.soundClock ? 0.01 : 0.5);
    playback.wake.wait_for(lock, std::chrono::duration<double>(wait));
  }
}

// The windows, the sound stream and the settings in this class belong to the thread that sends
// commands. The decoding thread is given the Playback alone, so anything it needs must be copied
// there under the lock.
class DigitalVideo : public MciDevice {
 public:
  DigitalVideo(const VideoBackend* backend, VideoDecoder* picture, std::string path, WindowId parent)
      : playback_(std::make_shared<Playback>()), path_(std::move(path)), parent_(parent) {
    VideoInfo info;
    backend->info(picture, &info);
    playback_->backend = backend;
    playback_->picture = picture;
    if (info.rateNumerator > 0 && info.rateDenominator > 0)
      playback_->framesPerSecond = static_cast<double>(info.rateNumerator) / info.rateDenominator;
    // At least one frame, because the last frame is taken as length - 1 and the clamp in ShowStill
    // needs an upper bound that is not below 0.
    playback_->length = std::max<std::int64_t>(info.frameCount, 1);
    width_ = info.width;
    height_ = info.height;
    destination_ = Rect{0, 0, width_, height_};
    WindowSpec look{.kind = parent ? WindowKind::kChild : WindowKind::kFramed,
                    .parent = parent,
                    .bounds = Rect::FromSize(0, 0, width_, height_),
                    .title = std::filesystem::path(path_).filename().string()};
    window_ = CreateHostWindow(look);
    playback_->target = window_;
    playback_->destination = destination_;
    // Started once the fields above are filled in, since they are written without the lock. The
    // thread holds its own share of the Playback.
    thread_ = std::thread([playback = playback_] { RunPlayback(*playback); });
    ShowStill(0);
  }

  // The order matters. The thread is joined first, so nothing else decodes or posts to the
  // windows. Leaving full screen draws a still in the device's window, so that window and the
  // picture decoder must outlast it; the decoder is closed last.
  ~DigitalVideo() override {
    {
      std::lock_guard hold(playback_->lock);
      playback_->quit = true;
      playback_->running = false;
    }
    playback_->wake.notify_all();
    thread_.join();
    StopSound();
    LeaveFullScreen();
    DropSurfacePicture(window_);
    DestroyHostWindow(window_);
    playback_->backend->close(playback_->picture);
  }

  std::uint32_t Run(const MciRequest& request, std::string& reply) override {
    // Comes before every verb, so that a play which ended since the last command has its sound and
    // full-screen window cleared away before the new one acts.
    Tidy();
    const std::string& verb = request.verb;
    const std::vector<std::string>& words = request.words;
    if (verb == "play") return Play(words);
    if (verb == "pause" || verb == "stop") return Pause(verb == "stop");
    if (verb == "resume") return Resume();
    if (verb == "seek") return Seek(words);
    if (verb == "set") return Set(words);
    if (verb == "status") return Status(words, reply);
    if (verb == "where") return Where(words, reply);
    if (verb == "put") return Put(words);
    if (verb == "window") return WindowCommand(words);
    if (verb == "realize") return kMciOk;  // surfaces hold every colour: there is no palette to realise
    // Does nothing during a play, when ShowStill returns at once and the thread keeps the surface
    // up to date.
    if (verb == "update") return ShowStill(Position()), kMciOk;
    if (verb == "info") {
      if (words.empty() || !Is(words[0], "file")) return kMciBadParameter;
      reply = path_;
      return kMciOk;
    }
    return kMciUnrecognizedCommand;
  }

 private:
  // ---- Positions ---------------------------------------------------------------------------------------------

  std::int64_t ToFrames(std::int64_t value) const {
    if (framesFormat_) return value;
    return static_cast<std::int64_t>(std::floor(static_cast<double>(value) * playback_->framesPerSecond / 1000.0));
  }
  std::int64_t FromFrames(std::int64_t frames) const {
    if (framesFormat_) return frames;
    return static_cast<std::int64_t>(std::llround(static_cast<double>(frames) * 1000.0 / playback_->framesPerSecond));
  }
  // Nothing when the word is missing, is not a number, is negative or lies past the end. The
  // length itself is allowed, as the end of a play.
  std::optional<std::int64_t> PositionWord(const std::vector<std::string>& words, std::size_t at) const {
    if (at >= words.size()) return std::nullopt;
    const std::optional<std::int64_t> value = ParseNumber(words[at]);
    if (!value || *value < 0 || ToFrames(*value) > playback_->length) return std::nullopt;
    return ToFrames(*value);
  }
  std::int64_t Position() {
    std::lock_guard hold(playback_->lock);
    return playback_->position;
  }

  // ---- The engine's side of a play ---------------------------------------------------------------------------

  // What the thread left for the engine's thread: a play that ended stops its sound and leaves full screen.
  // The sound's position is sampled here too, for the thread's clock.
  void Tidy() {
    bool finished = false;
    {
      // The flag is taken and cleared under the lock, but acted on after it is released, since
      // StopSound and LeaveFullScreen lock for themselves.
      std::lock_guard hold(playback_->lock);
      finished = playback_->finished;
      playback_->finished = false;
      if (sound_ && playback_->running) SampleSound();
    }
    if (finished) {
      StopSound();
      LeaveFullScreen();
    }
  }

  // Holds the playback lock.
  void SampleSound() {
    Playback& p = *playback_;
    const std::int64_t now = MonotonicNanoseconds();
    if (AudioStreamEnded(sound_)) {
      // A sound shorter than the picture: the clock carries on from where it ended.
      if (p.soundClock) {
        // Elapsed must be read while soundClock is still set, to give the sound's time; from here
        // the monotonic clock counts on without a jump.
        p.clockBase = p.Elapsed(now);
        p.resumedAt = now;
        p.soundClock = false;
      }
      return;
    }
    // The stream begins at the play's first frame, so its position is already the time since
    // startFrame: 22050 sample frames at 44100 a second are 0.5 s.
    const double heard = static_cast<double>(AudioStreamPosition(sound_)) / soundRate_;
    p.soundClock = true;
    p.soundSeconds = heard;
    p.soundSampledAt = now;
  }

  // Opens a new decoder for each play, placed at the sample that belongs to the frame: frame 50 at
  // 25 frames a second and 44100 Hz is sample 88200. When sound is off, missing or cannot be
  // reached, sound_ stays 0 and the play runs silently on the monotonic clock.
  void StartSound(std::int64_t fromFrame) {
    StopSound();
    if (!soundOn_) return;
    char reason[64] = {};
    VideoDecoder* decoder = playback_->backend->open(path_.c_str(), kVideoSound, reason, sizeof reason);
    if (!decoder) return;
    VideoInfo info;
    playback_->backend->info(decoder, &info);
    const auto rate = static_cast<double>(info.audioRate);
    if (!info.hasAudio || rate <= 0 ||
        !playback_->backend->seekSound(decoder,
                                       static_cast<std::int64_t>(fromFrame * rate / playback_->framesPerSecond))) {
      playback_->backend->close(decoder);
      return;
    }
    // From here the source owns the decoder; the exits above had to close it themselves.
    auto source = std::make_shared<VideoSound>(playback_->backend, decoder);
    sound_ =
        StartAudioStream(source, AudioFormat{.framesPerSecond = info.audioRate, .channels = info.audioChannels}, true);
    soundRate_ = rate;
  }

  // Harmless without a stream. Clearing soundClock puts a running play back on clockBase and
  // resumedAt, which are kept up while the sound leads, so the picture carries on after "set audio
  // off".
  void StopSound() {
    if (sound_) StopAudioStream(sound_);
    sound_ = 0;
    std::lock_guard hold(playback_->lock);
    playback_->soundClock = false;
  }

  // All words are checked before anything changes, so a wrong one leaves a running play untouched.
  std::uint32_t Play(const std::vector<std::string>& words) {
    std::optional<std::int64_t> from, to;
    bool fullScreen = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (Is(words[i], "from") || Is(words[i], "to")) {
        const std::optional<std::int64_t> value = PositionWord(words, i + 1);
        if (!value) return kMciBadParameter;
        (Is(words[i], "from") ? from : to) = value;
        ++i;
      } else if (Is(words[i], "fullscreen")) {
        fullScreen = true;
      } else if (!Is(words[i], "window") && !Is(words[i], "repeat")) {
        return kMciBadParameter;
      }
    }
    Playback& p = *playback_;
    std::int64_t start = from.value_or(Position());
    if (start >= p.length) start = 0;  // play at the end starts again
    const std::int64_t end = to.value_or(p.length);
    // Without "to" the end is the length, which is past any start by now, so just a given end can
    // be too early: "play from 40 to 40" is refused.
    if (end <= start && to) return kMciBadParameter;
    {
      std::lock_guard hold(p.lock);
      // Halts the thread before the sound and the windows are exchanged, so that it does not go on
      // showing frames by the old play's clock.
      p.running = false;
    }
    StartSound(start);
    if (fullScreen) {
      EnterFullScreen();
    } else {
      LeaveFullScreen();
      // A window hidden with "window state hide" stays hidden, and a child window is not shown
      // from here.
      if (!parent_ && !hidden_) ShowHostWindow(window_, ShowCommand::kShow);
    }
    {
      std::lock_guard hold(p.lock);
      p.startFrame = start;
      p.endFrame = std::max(end, start + 1);
      p.position = start;
      p.shown = -1;
      p.clockBase = 0;
      p.resumedAt = MonotonicNanoseconds();
      // The sound must have been opened by now, since this decides which clock leads. The stream
      // is let run after this block, when the clock fields are in place.
      p.soundClock = sound_ != 0;
      p.soundSeconds = 0;
      p.soundSampledAt = p.resumedAt;
      p.running = true;
      p.finished = false;
      p.mode = MciMode::kPlaying;
    }
    if (sound_) PauseAudioStream(sound_, false);
    p.wake.notify_all();
    return kMciOk;
  }

  // Stop and pause both keep the position, so a later play can go on from it. They differ in the
  // mode and in the sound, which a stop closes and a pause holds. A device that is already stopped
  // stays so when paused.
  std::uint32_t Pause(bool stop) {
    Playback& p = *playback_;
    {
      std::lock_guard hold(p.lock);
      if (p.running) {
        const std::int64_t now = MonotonicNanoseconds();
        // Elapsed depends on resumedAt, so the time is taken before that is cleared. Both clocks
        // get the same value, and either can carry on at resume.
        p.clockBase = p.soundSeconds = p.Elapsed(now);
        p.resumedAt = 0;
        p.running = false;
      }
      if (p.mode == MciMode::kPlaying || p.mode == MciMode::kPaused)
        p.mode = stop ? MciMode::kStopped : MciMode::kPaused;
    }
    p.wake.notify_all();
    if (stop) {
      StopSound();
      LeaveFullScreen();
    } else if (sound_) {
      PauseAudioStream(sound_, true);
    }
    return kMciOk;
  }

  std::uint32_t Resume() {
    Playback& p = *playback_;
    {
      std::lock_guard hold(p.lock);
      if (p.mode != MciMode::kPaused) return kMciOk;
      // Counting starts anew from this moment, so the time spent paused is left out: paused at 2.0
      // s for five seconds, the clock goes on from 2.0.
      p.resumedAt = p.soundSampledAt = MonotonicNanoseconds();
      p.running = true;
      p.mode = MciMode::kPlaying;
    }
    if (sound_) PauseAudioStream(sound_, false);
    p.wake.notify_all();
    return kMciOk;
  }

  // Leaves the device stopped on the frame, even in the middle of a play. "end", or a position
  // equal to the length, means the last frame, since there is no picture beyond it.
  std::uint32_t Seek(const std::vector<std::string>& words) {
    if (words.size() < 2 || !Is(words[0], "to")) return kMciMissingParameter;
    std::int64_t frame = 0;
    if (Is(words[1], "start")) {
      frame = 0;
    } else if (Is(words[1], "end")) {
      frame = playback_->length - 1;
    } else if (const std::optional<std::int64_t> value = PositionWord(words, 1)) {
      frame = std::min(*value, playback_->length - 1);
    } else {
      return kMciBadParameter;
    }
    // Stops first, as the position written below would otherwise be replaced by the running
    // thread.
    Pause(true);
    {
      std::lock_guard hold(playback_->lock);
      playback_->position = frame;
      playback_->mode = MciMode::kStopped;
    }
    ShowStill(frame);
    return kMciOk;
  }

  // Shows a frame while nothing plays.
  void ShowStill(std::int64_t frame) {
    Rect destination;
    WindowId target;
    {
      std::lock_guard hold(playback_->lock);
      if (playback_->running) return;
      destination = playback_->destination;
      target = playback_->target;
      playback_->shown = -1;
    }
    const std::shared_ptr<const PostedPicture> picture =
        Decode(*playback_, std::clamp<std::int64_t>(frame, 0, playback_->length - 1), destination);
    if (picture && target) PostSurfacePicture(target, picture);
  }

  // ---- Full screen -------------------------------------------------------------------------------------------

  void EnterFullScreen() {
    if (fullScreen_) return;
    // The window's procedure holds the playback weakly and not the device, so a message neither
    // keeps the state alive nor reaches a device that is gone.
    const std::weak_ptr<Playback> weak = playback_;
    WindowSpec look{.kind = WindowKind::kFull, .visible = true};
    // Escape or a click ends the play, as it did on the old system's full-screen video.
    look.procedure = [weak](const Message& message) -> std::int64_t {
      const bool escape = message.message == kWmKeyDown && message.wParam == kVkEscape;
      if (escape || message.message == kWmLButtonDown) {
        if (const std::shared_ptr<Playback> p = weak.lock()) {
          std::lock_guard hold(p->lock);
          if (p->running) {
            // Just marks the play as ended. The window cannot be destroyed from within its own
            // procedure here; Tidy does that, and stops the sound, at the next command.
            p->running = false;
            p->finished = true;
            p->mode = MciMode::kStopped;
          }
        }
        return 0;
      }
      return DefaultWindowProc(message);
    };
    fullScreen_ = CreateHostWindow(look);
    // Without a full-screen window the target is unchanged and the play goes on in the device's
    // own window.
    if (!fullScreen_) return;
    const Rect screen = ClientRect(fullScreen_);
    FillSurfaceRect(fullScreen_, screen, Rgb{0, 0, 0});
    // As large as the screen allows, keeping the picture's shape, in the middle.
    const double scale = std::min(static_cast<double>(screen.Width()) / std::max(width_, 1),
                                  static_cast<double>(screen.Height()) / std::max(height_, 1));
    const auto w = static_cast<std::int32_t>(width_ * scale), h = static_cast<std::int32_t>(height_ * scale);
    std::lock_guard hold(playback_->lock);
    playback_->target = fullScreen_;
    playback_->destination = Rect::FromSize((screen.Width() - w) / 2, (screen.Height() - h) / 2, w, h);
    playback_->shown = -1;
  }

  void LeaveFullScreen() {
    if (!fullScreen_) return;
    {
      std::lock_guard hold(playback_->lock);
      // Changed before the window goes, since the thread compares the target under this lock and
      // so stops posting to the old one.
      playback_->target = window_;
      playback_->destination = destination_;
      playback_->shown = -1;
    }
    DropSurfacePicture(fullScreen_);
    DestroyHostWindow(fullScreen_);
    fullScreen_ = 0;
    ShowStill(Position());
  }

  // ---- Settings and status -----------------------------------------------------------------------------------

  std::uint32_t Set(const std::vector<std::string>& words) {
    if (words.size() >= 3 && Is(words[0], "time") && Is(words[1], "format")) {
      if (Is(words[2], "frames")) {
        framesFormat_ = true;
      } else if (Is(words[2], "milliseconds") || Is(words[2], "ms")) {
        framesFormat_ = false;
      } else {
        return kMciBadParameter;
      }
      return kMciOk;
    }
    if (words.size() >= 2 && Is(words[0], "audio")) {
      // The last word decides, so words between "audio" and the state are passed over. "off"
      // silences a running play at once, while "on" is read when the next play opens its sound.
      const std::string& state = words.back();
      if (!Is(state, "on") && !Is(state, "off")) return kMciBadParameter;
      soundOn_ = Is(state, "on");
      if (!soundOn_) StopSound();
      return kMciOk;
    }
    return kMciBadParameter;
  }

  // Items of one or more words, compared without regard to case.
  std::uint32_t Status(const std::vector<std::string>& words, std::string& reply) {
    // Both the number of words and each word must match, so "position" and "start position" stay
    // apart.
    const auto item = [&](std::initializer_list<std::string_view> names) {
      if (names.size() != words.size()) return false;
      std::size_t i = 0;
      for (const std::string_view name : names)
        if (!Is(words[i++], name)) return false;
      return true;
    };
    Playback& p = *playback_;
    std::string answer;
    if (item({"mode"})) {
      std::lock_guard hold(p.lock);
      answer = MciModeName(p.mode);
    } else if (item({"position"})) {
      answer = std::to_string(FromFrames(Position()));
    } else if (item({"length"})) {
      answer = std::to_string(FromFrames(p.length));
    } else if (item({"start", "position"})) {
      answer = std::to_string(0);
    } else if (item({"ready"}) || item({"media", "present"})) {
      answer = std::string_view("true");
    } else if (item({"time", "format"})) {
      answer = std::string_view(framesFormat_ ? "frames" : "milliseconds");
    } else if (item({"window", "handle"})) {
      answer = std::to_string(window_);
    } else if (item({"frame", "rate"}) || item({"nominal", "frame", "rate"})) {
      // 25 frames a second answer 25000, and a rate of 30000 / 1001 answers 29970.
      answer = std::to_string(std::llround(p.framesPerSecond * 1000));  // in thousandths
    } else if (item({"audio"})) {
      answer = std::string_view(soundOn_ ? "on" : "off");
    } else {
      return kMciBadParameter;
    }
    reply = std::move(answer);
    return kMciOk;
  }

  // Width and height rather than right and bottom, in the order in which Put reads them, so an
  // answer from "where" can be given back to "put".
  static std::string RectText(const Rect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.Width()) + " " +
           std::to_string(r.Height());
  }

  std::uint32_t Where(const std::vector<std::string>& words, std::string& reply) {
    if (words.empty() || Is(words[0], "source")) {
      reply = RectText(Rect{0, 0, width_, height_});
    } else if (Is(words[0], "destination")) {
      reply = RectText(destination_);
    } else if (Is(words[0], "window")) {
      reply = RectText(WindowBounds(window_));
    } else {
      return kMciBadParameter;
    }
    return kMciOk;
  }

  // "put destination|window [at] x y w h": the rectangle is left, top, width and height.
  std::uint32_t Put(const std::vector<std::string>& words) {
    if (words.empty()) return kMciMissingParameter;
    const bool window = Is(words[0], "window");
    if (!window && !Is(words[0], "destination")) return kMciBadParameter;
    std::size_t at = 1;
    if (at < words.size() && Is(words[at], "at")) ++at;
    Rect rect;
    if (at == words.size()) {
      // Without numbers the window returns to the video's own size at 0, 0, and the destination
      // fills the window's client area.
      rect = window ? Rect{0, 0, width_, height_} : ClientRect(window_);
    } else {
      std::array<std::int64_t, 4> v{};
      if (words.size() - at != 4) return kMciMissingParameter;
      for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<std::int64_t> n = ParseNumber(words[at + i]);
        // Coordinates keep to 16 bits, so left plus width stays far inside 32 bits; a size may be
        // zero but not negative.
        if (!n || *n < -32768 || *n > 32767 || (i >= 2 && *n < 0)) return kMciBadParameter;
        v[i] = *n;
      }
      rect = Rect::FromSize(static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]),
                            static_cast<std::int32_t>(v[2]), static_cast<std::int32_t>(v[3]));
    }
    if (window) {
      MoveHostWindow(window_, rect);
      destination_ = ClientRect(window_);
    } else {
      destination_ = rect;
    }
    {
      std::lock_guard hold(playback_->lock);
      // During full screen the new rectangle waits in destination_, and LeaveFullScreen puts it to
      // use.
      if (!fullScreen_) playback_->destination = destination_;
      playback_->shown = -1;  // shown again where it now goes
    }
    // Blackens what the picture covered before, as the new rectangle may be smaller. A running
    // play is drawn again by the thread, anything else by ShowStill.
    FillSurfaceRect(window_, ClientRect(window_), Rgb{0, 0, 0});
    ShowStill(Position());
    return kMciOk;
  }

  std::uint32_t WindowCommand(const std::vector<std::string>& words) {
    if (words.size() >= 2 && Is(words[0], "state")) {
      static constexpr std::pair<std::string_view, ShowCommand> kStates[] = {
          {"show", ShowCommand::kShow},          {"hide", ShowCommand::kHide},
          {"normal", ShowCommand::kShowNormal},  {"minimize", ShowCommand::kMinimize},
          {"maximized", ShowCommand::kMaximize}, {"no action", ShowCommand::kShowNoActivate},
      };
      for (const auto& [name, command] : kStates) {
        // Compares the first word of each name: "no action" arrives as two words and is matched by
        // "no". For a name without a blank, find returns npos and substr keeps all of it.
        if (!Is(words[1], name.substr(0, name.find(' ')))) continue;
        ShowHostWindow(window_, command);
        hidden_ = command == ShowCommand::kHide;
        return kMciOk;
      }
      return kMciBadParameter;
    }
    if (words.size() >= 2 && Is(words[0], "text")) return SetWindowTitle(window_, words[1]) ? kMciOk : kMciBadParameter;
    return kMciBadParameter;
  }

  std::shared_ptr<Playback> playback_;
  std::thread thread_;
  std::string path_;
  WindowId parent_ = 0;
  WindowId window_ = 0;
  WindowId fullScreen_ = 0;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  Rect destination_;
  bool framesFormat_ = false;
  bool soundOn_ = true;
  bool hidden_ = false;
  AudioStreamId sound_ = 0;
  // Sample frames a second of the current stream, set together with sound_ and used to turn its
  // position into seconds.
  double soundRate_ = 0;
};

}  // namespace

// The parent is checked before the file is opened, so a wrong one leaves no decoder to close. Once
// made, the device owns the picture decoder and closes it in its destructor.
std::unique_ptr<MciDevice> MakeDigitalVideoDevice(const MciOpenRequest& request, std::uint32_t& error) {
  const VideoBackend* backend = LoadVideoBackend();
  if (!backend) {
    error = kMciNoDevice;
    return nullptr;
  }
  WindowId parent = 0;
  // Stops one short of the end, because "parent" needs a window id after it; if it is given twice,
  // the later one counts.
  for (std::size_t i = 0; i + 1 < request.words.size(); ++i) {
    if (!Is(request.words[i], "parent")) continue;
    const std::optional<std::int64_t> id = ParseNumber(request.words[i + 1]);
    if (!id || *id <= 0 || !IsHostWindow(static_cast<WindowId>(*id))) {
      error = kMciBadParameter;
      return nullptr;
    }
    parent = static_cast<WindowId>(*id);
  }
  char reason[128] = {};
  VideoDecoder* picture =
      request.element.empty() ? nullptr : backend->open(request.element.c_str(), kVideoPicture, reason, sizeof reason);
  if (!picture) {
    error = kMciCannotOpenFile;
    return nullptr;
  }
  error = kMciOk;
  return std::make_unique<DigitalVideo>(backend, picture, request.element, parent);
}

}  // namespace vantora::host
