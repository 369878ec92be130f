// The program's one sound device. It is opened on first use and mixes any number of streams; each stream pulls
// 16-bit samples from its source at the source's own rate, so that its position counts frames of the sound
// itself, whatever rate the device runs at. Gains are applied here, in software: the system mixer is never
// touched. Without a device every start fails quietly and the caller goes on as on a machine without sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vantora::host {

// The three volumes that projects set: wave output (sounds, videos), MIDI and auxiliary (CD audio). Each is a
// left and a right level from 0 (silent) to 0xFFFF (as recorded), which the mixer applies to every stream of its
// kind on top of the stream's own gain.
enum class AudioVolume : std::uint8_t { kWave, kMidi, kAux };
struct AudioLevels {
  std::uint16_t left = 0xFFFF;
  std::uint16_t right = 0xFFFF;
  bool operator==(const AudioLevels&) const = default;
};
void SetAudioVolume(AudioVolume kind, AudioLevels levels);
AudioLevels GetAudioVolume(AudioVolume kind);

// Samples are signed 16-bit, interleaved when there are two channels.
struct AudioFormat {
  std::uint32_t framesPerSecond = 22050;
  std::uint16_t channels = 1;  // 1 or 2
  AudioVolume volume = AudioVolume::kWave;
};

// What a stream plays. Fill runs on the sound thread, never beside another Fill of the same source.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Writes up to frames frames into samples and answers how many it wrote; fewer than asked ends the stream
  // once they have been heard.
  virtual std::size_t Fill(std::int16_t* samples, std::size_t frames) = 0;
};

// A stream's handle: a small number that is never given out again; 0 is no stream.
using AudioStreamId = std::uint32_t;

// The number of output devices (0 or 1: the host's default output). Counting opens nothing: it looks for a
// sound server or a sound card, or an SDL_AUDIODRIVER chosen in the environment.
int CountAudioOutputs();
// Opens the device when it is not open yet; false when there is none or it cannot be opened. Starting a
// stream opens it too.
bool OpenAudioOutput();
// Ends every stream and closes the device; the next start opens it again.
void CloseAudioOutput();
// Closes the device only when no stream is still playing (music, CD audio or a video's sound may be).
void CloseAudioOutputWhenIdle();
// Whether the device is open now.
bool AudioOutputIsOpen();

// Starts a stream, opening the device when it is not open yet; paused streams start silent. 0 when no device
// can be opened or the format is not one the mixer takes.
AudioStreamId StartAudioStream(std::shared_ptr<AudioSource> source, AudioFormat format, bool paused = false);
// Ends a stream at once; its source is let go of on the engine's thread. An unknown id does nothing.
void StopAudioStream(AudioStreamId stream);
void PauseAudioStream(AudioStreamId stream, bool paused);
// Software gain for each channel, 0 (silent) to 1 (as recorded).
void SetAudioStreamGain(AudioStreamId stream, float left, float right);

// Frames of the source heard so far (at the source's rate). It advances at least every 10 ms while the stream
// plays and stops at the last frame; 0 for an unknown stream.
std::uint64_t AudioStreamPosition(AudioStreamId stream);
// True once the source has ended and its last frame has been heard, or the stream is unknown.
bool AudioStreamEnded(AudioStreamId stream);

}  // namespace vantora::host
