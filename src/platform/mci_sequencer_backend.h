// The MIDI synthesiser: a module of its own (libvantora-fluidsynth.so), loaded when the first MIDI file is
// opened, so that a program that plays no music never loads the synthesis library and a missing library costs
// only MIDI. The module hands out one table of plain functions; it plays into buffers the caller hands it and
// never opens a sound device of its own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantora::host {

struct Synthesizer;

inline constexpr std::uint32_t kSynthBackendVersion = 1;

struct SynthBackend {
  std::uint32_t version;
  // A synthesiser with a sound font (a host path) at a sample rate; null when it cannot be made, with the reason
  // in error.
  Synthesizer* (*create)(const char* soundFont, std::uint32_t framesPerSecond, char* error, std::size_t errorSize);
  void (*destroy)(Synthesizer* synth);
  // One message: a channel message (its status byte and one or two data bytes), or a system-exclusive message
  // from its F0 to its F7.
  void (*send)(Synthesizer* synth, const std::uint8_t* message, std::size_t size);
  // Silences every voice at once and puts every channel back as it was at start.
  void (*reset)(Synthesizer* synth);
  // Renders frames of interleaved 16-bit stereo.
  void (*render)(Synthesizer* synth, std::int16_t* samples, std::size_t frames);
};

// The function the module exports, by this name.
using SynthBackendEntry = const SynthBackend* (*)();
inline constexpr const char* kSynthBackendEntryName = "VantoraSynthBackend";
inline constexpr const char* kSynthBackendFileName = "libvantora-fluidsynth.so";

// The module's table, loaded on the first call; null (quietly) when the module or its libraries are missing.
const SynthBackend* LoadSynthBackend();

}  // namespace vantora::host
