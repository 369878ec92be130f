#include "media/sound_volumes.h"

#include <algorithm>
#include <array>

namespace vantora {

namespace {

std::array<host::AudioLevels, 3>& Saved() {
  static std::array<host::AudioLevels, 3> saved{};
  return saved;
}

std::uint16_t Scaled(std::uint16_t level, std::int32_t percent) {
  const std::int64_t value = static_cast<std::int64_t>(level) * percent / 100;
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(value, 0, 0xFFFF));
}

void SetVolume(host::AudioVolume kind, std::int32_t percent) {
  if (host::CountAudioOutputs() == 0) return;
  const host::AudioLevels saved = SavedAudioVolume(kind);
  host::SetAudioVolume(kind, {Scaled(saved.left, percent), Scaled(saved.right, percent)});
}

constexpr host::AudioVolume kKinds[] = {host::AudioVolume::kWave, host::AudioVolume::kMidi, host::AudioVolume::kAux};

}  // namespace

void SetWaveVolume(std::int32_t percent) { SetVolume(host::AudioVolume::kWave, percent); }
void SetMidiVolume(std::int32_t percent) { SetVolume(host::AudioVolume::kMidi, percent); }
void SetAuxVolume(std::int32_t percent) { SetVolume(host::AudioVolume::kAux, percent); }

void SaveAudioVolumes() {
  for (host::AudioVolume kind : kKinds) Saved()[static_cast<std::size_t>(kind)] = host::GetAudioVolume(kind);
}

void RestoreAudioVolumes() {
  for (host::AudioVolume kind : kKinds) host::SetAudioVolume(kind, Saved()[static_cast<std::size_t>(kind)]);
}

host::AudioLevels SavedAudioVolume(host::AudioVolume kind) { return Saved()[static_cast<std::size_t>(kind)]; }

}  // namespace vantora
