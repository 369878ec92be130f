// What the sound elements ask of the sound layer: whether wave and MIDI output exist, the sounds themselves
// (loaded, started, stopped, asked how far they have played) and the MIDI and CD volumes. The program plugs
// the sound layer in at start; without it there is no wave or MIDI output, so the sound elements stay silent
// and an animation with sound shows only its first frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace vantora {

// A sound as a view holds it: one reference for as long as the pointer lives.
class ElementSound {
 public:
  virtual ~ElementSound() = default;
  // True while the sound is queued and not done.
  virtual bool IsPlaying() = 0;
  // Frames of the given rate played so far, less the frame offset and never below 0; -1 when not playing.
  virtual std::int32_t GetFramePosition(std::int32_t framesPerSecond) = 0;
  virtual std::int32_t FrameOffset() const = 0;
  virtual void SetFrameOffset(std::int32_t offset) = 0;
  // Above 1, the sample plays that many times.
  virtual void SetLoopCount(std::int32_t count) = 0;
  // Percent of the saved wave volume.
  virtual void SetVolume(std::int32_t percent) = 0;
  // Pumps until that many whole seconds have played, or for 0 or less until the end; a break or the end ends
  // it early.
  virtual void WaitUntil(std::int32_t seconds) = 0;
};

class SoundService {
 public:
  virtual ~SoundService() = default;
  virtual bool HasWaveOutput() = 0;
  virtual bool HasMidiOutput() = 0;
  // The preloaded sound of the name, else one loaded from the file; null after the loader's message.
  virtual std::shared_ptr<ElementSound> LoadSound(std::string_view name) = 0;
  // Stops every other sound and plays this one.
  virtual void StartSound(const std::shared_ptr<ElementSound>& sound) = 0;
  // Plays this one only while no other sound plays (a button's click).
  virtual void StartSoundIfIdle(const std::shared_ptr<ElementSound>& sound) = 0;
  virtual void StopSound(const std::shared_ptr<ElementSound>& sound) = 0;
  // Percent of the MIDI and auxiliary (CD) volumes saved at start.
  virtual void SetMidiVolume(std::int32_t percent) = 0;
  virtual void SetAuxVolume(std::int32_t percent) = 0;
};

// Not owned; null removes it.
void SetSoundService(SoundService* service);
SoundService* GetSoundService();

// Closes the program's one MIDI sequence (the alias "midi") when there is MIDI output.
void CloseMidi();

}  // namespace vantora
