// The program's one sound device. It is opened on first use and mixes any number of streams; each stream pulls
// 16-bit samples from its source at the source's own rate, so that its position counts frames of the sound
// itself, whatever rate the device runs at. Gains are applied here, in software: the system mixer is never
// touched. Without a device every start fails quietly and the caller goes on as on a machine without sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vantora::host {

// Samples are signed 16-bit, interleaved when there are two channels.
struct AudioFormat {
  std::uint32_t framesPerSecond = 22050;
  std::uint16_t channels = 1;  // 1 or 2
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

// The number of output devices. Counting opens nothing.
int CountAudioOutputs();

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
