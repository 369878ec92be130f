// Sounds: a Sound (script type "Sound") is the format block and sample bytes of a RIFF WAVE file, loaded from and
// saved to ".wav" files and played through the sound device. The program keeps one list of the sounds it started,
// each held by the list, so that it can stop them, wait for them and reclaim them once they have ended; only one
// plays at a time. Without a sound device plays fail quietly and waits return at once.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio_output.h"
#include "platform/wave_file.h"
#include "script/objects/file_object.h"
#include "script/objects/ref.h"

namespace vantora {

class Sound : public FileObject {
 public:
  Sound();
  ~Sound() override;

  // PCM; block align = channels x bits / 8, average bytes per second = rate x block align.
  void SetFormat(std::uint16_t bits, std::uint16_t channels, std::uint32_t samplesPerSecond);
  // A zero-filled sample buffer of that many bytes.
  bool AllocSamples(std::uint32_t byteCount);
  // Sample count := byte count / block align.
  void CountSamples();

  // The format block as loaded (16 bytes or more) and what its first 16 bytes say.
  std::span<const std::uint8_t> FormatBlock() const { return formatBlock_; }
  host::WaveFormat Format() const;
  std::span<const std::uint8_t> Samples() const;
  std::uint32_t ByteCount() const { return byteCount_; }
  std::uint32_t SampleCount() const { return sampleCount_; }
  // Above 1 the sound plays that many times over; its position runs on through the repeats.
  std::int32_t LoopCount() const { return loopCount_; }
  void SetLoopCount(std::int32_t count) { loopCount_ = count; }
  // Percent of the saved wave volume set before each play; -1 leaves the volume alone. 100 for a new sound.
  std::int16_t Volume() const { return volume_; }
  void SetVolume(std::int16_t percent) { volume_ = percent; }
  // Subtracted from GetFramePosition, for a view that keeps frames in step with the sound.
  std::int32_t FrameOffset() const { return frameOffset_; }
  void SetFrameOffset(std::int32_t offset) { frameOffset_ = offset; }
  // Set between Play and Stop, also once the sound has ended by itself: Play does nothing then.
  bool IsStarted() const { return started_; }

  Ref<Object> Clone() override;  // a new, empty sound
  // The "NEW_SOUND" dialog: an empty sound of the chosen format and buffer size in bytes.
  bool CreateInteractively() override;
  bool LoadFromFile(std::string_view name) override;
  // Takes the format block and samples from the bytes of a WAV file; false, changing nothing, when its tags
  // cannot be found or its format block is unusable.
  bool ReadWaveFile(std::span<const std::uint8_t> file);
  bool SaveToFile(std::string_view name) override;
  // 1 when playing started (or had started already); 0 without a device, samples or a playable format.
  bool Play() override;
  void Stop() override;
  // "samples", "channels", "sample_rate" and "sample_bits"; other names are the object's.
  bool GetNumberProperty(std::string_view name, float& out) override;

  // True while the device still plays the sound.
  bool IsPlaying() const;
  // Frames of the sound heard so far, counted on through repeats; -1 when not playing.
  std::int32_t GetSamplePosition() const;
  // The sample position at another rate (a frame rate), less the frame offset and never below 0; -1 when not
  // playing.
  std::int32_t GetFramePosition(std::int32_t framesPerSecond) const;
  // Waits, pumping, until the sound ends (seconds 0 or less) or has played that many seconds; returns early on
  // a break. Does nothing when the sound is not playing.
  void WaitUntil(std::int32_t seconds);

 private:
  std::vector<std::uint8_t> formatBlock_;
  std::shared_ptr<std::vector<std::uint8_t>> samples_;
  std::uint32_t byteCount_ = 0;
  std::uint32_t sampleCount_ = 0;
  std::int32_t loopCount_ = 0;
  std::int16_t volume_ = 100;
  bool started_ = false;
  host::AudioStreamId stream_ = 0;
  std::int32_t frameOffset_ = 0;
};

// What sounds need of the presentation: the pump of their waits and the preloaded sounds. Without one, waits
// only sleep (ending when scripts must stop) and nothing is preloaded.
class SoundHost {
 public:
  virtual ~SoundHost() = default;
  // Pumps once, then sleeps until the deadline (monotonic clock) unless a message is waiting; true when the wait
  // is broken off (a key the policy consumed, or scripts must stop).
  virtual bool PumpAndCheckBreak(std::int64_t deadlineNanoseconds) = 0;
  // The preloaded sound of that file name, or null.
  virtual Ref<Object> FindPreloadedSound(std::string_view name) = 0;
};
// Not owned; null removes it.
void SetSoundHost(SoundHost* host);

// The preloaded sound of that name, else a new sound loaded from the file; null when it fails to load.
Ref<Sound> LoadSound(std::string_view name);
// Stops and lets go of every listed sound (without a device: only those that have ended), lists this one and
// plays it. False for null or when the play fails.
bool StartSound(Sound* sound);
// For click sounds: reclaims the sounds that have ended and starts this one only when none is left playing.
void StartSoundIfIdle(Sound* sound);
// Waits until the sound (null: the sound started last, while one is listed) has ended; at once without a device.
void WaitSound(Sound* sound);
// Takes the sound (null: the sound started last) off the list, stops it and lets it go; a sound that is not
// listed is left alone.
void StopSound(Sound* sound);
// Stops and lets go of every listed sound, and closes the sound device; the next play opens it again.
void StopAllSounds();
// The sound started last that is still listed, or null.
Sound* LastStartedSound();

}  // namespace vantora
