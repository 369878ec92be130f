// The wave, MIDI and auxiliary (CD audio) volumes that projects set, as percentages of the volumes saved when
// the program or a play starts. They are software gains of the sound device (host::SetAudioVolume), never the
// system mixer; the MIDI and CD audio drivers read theirs with host::GetAudioVolume.
#pragma once

#include <cstdint>

#include "platform/audio_output.h"

namespace vantora {

// Each channel of the saved volume x percent / 100, limited to 0..0xFFFF. Nothing without a sound device.
void SetWaveVolume(std::int32_t percent);
void SetMidiVolume(std::int32_t percent);
void SetAuxVolume(std::int32_t percent);
// At start-up and at the start of play; opens nothing.
void SaveAudioVolumes();
// At the end of play.
void RestoreAudioVolumes();
// The saved volume of a kind.
host::AudioLevels SavedAudioVolume(host::AudioVolume kind);

}  // namespace vantora
