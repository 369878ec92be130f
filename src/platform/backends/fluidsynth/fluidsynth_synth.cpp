// The MIDI synthesiser module: a FluidSynth synthesiser without an audio driver of its own, rendered into the
// caller's buffers.
#include <fluidsynth.h>

#include <cstdio>

#include "platform/mci_sequencer_backend.h"

namespace vantora::host {

// Pairs a synthesiser with the settings it was made from. Create fills both and Destroy releases
// both, so the pointers must not be deleted elsewhere.
struct Synthesizer {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
};

namespace {

// Takes null and half-made objects, because Create calls it when a step fails. The synthesiser
// goes first, as its settings must outlive it.
void Destroy(Synthesizer* synth) {
  if (!synth) return;
  if (synth->synth) delete_fluid_synth(synth->synth);
  if (synth->settings) delete_fluid_settings(synth->settings);
  delete synth;
}

// On failure returns null, leaves a message cut to errorSize in error and frees what was made so
// far; on success the caller owns the result until destroy.
Synthesizer* Create(const char* soundFont, std::uint32_t framesPerSecond, char* error, std::size_t errorSize) {
  // The library's messages would go to the terminal; failures are reported by the caller instead.
  for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
  auto* made = new Synthesizer;
  made->settings = new_fluid_settings();
  if (made->settings) {
    // The rate has to be in the settings before the synthesiser is made from them.
    fluid_settings_setnum(made->settings, "synth.sample-rate", static_cast<double>(framesPerSecond));
    made->synth = new_fluid_synth(made->settings);
  }
  if (!made->synth) {
    std::snprintf(error, errorSize, "the synthesiser cannot be made");
    Destroy(made);
    return nullptr;
  }
  if (fluid_synth_sfload(made->synth, soundFont, 1) == FLUID_FAILED) {
    std::snprintf(error, errorSize, "the sound font %s cannot be loaded", soundFont);
    Destroy(made);
    return nullptr;
  }
  return made;
}

// Expects one whole message with its status byte first. The high half of that byte picks the call
// and the low half the channel: 0x93 is a note on for channel 3.
void Send(Synthesizer* synth, const std::uint8_t* message, std::size_t size) {
  if (size == 0) return;
  fluid_synth_t* s = synth->synth;
  const int status = message[0] & 0xF0, channel = message[0] & 0x0F;
  // Data bytes that are absent count as 0, so a short message never reads past its end.
  const int a = size > 1 ? message[1] & 0x7F : 0, b = size > 2 ? message[2] & 0x7F : 0;
  switch (status) {
    case 0x80:
      fluid_synth_noteoff(s, channel, a);
      break;
    case 0x90:
      fluid_synth_noteon(s, channel, a, b);  // velocity 0 is a note off
      break;
    case 0xA0:
      fluid_synth_key_pressure(s, channel, a, b);
      break;
    case 0xB0:
      fluid_synth_cc(s, channel, a, b);
      break;
    case 0xC0:
      fluid_synth_program_change(s, channel, a);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(s, channel, a);
      break;
    case 0xE0:
      // The low seven bits come first: data bytes 0x00 0x40 give 0 | (64 << 7) = 8192, the centre
      // position.
      fluid_synth_pitch_bend(s, channel, a | (b << 7));
      break;
    case 0xF0:
      if (message[0] == 0xF0 && size >= 2) {
        // The library takes the bytes between F0 and F7.
        const std::size_t length = message[size - 1] == 0xF7 ? size - 2 : size - 1;
        fluid_synth_sysex(s, reinterpret_cast<const char*>(message + 1), static_cast<int>(length), nullptr, nullptr,
                          nullptr, 0);
      }
      break;
    default:
      break;
  }
}

void Reset(Synthesizer* synth) { fluid_synth_system_reset(synth->synth); }

void Render(Synthesizer* synth, std::int16_t* samples, std::size_t frames) {
  // Left starts at sample 0 and right at sample 1, each stepping by 2, so the buffer must hold 2 *
  // frames samples.
  fluid_synth_write_s16(synth->synth, static_cast<int>(frames), samples, 0, 2, samples, 1, 2);
}

constexpr SynthBackend kBackend = {
    .version = kSynthBackendVersion,
    .create = Create,
    .destroy = Destroy,
    .send = Send,
    .reset = Reset,
    .render = Render,
};

}  // namespace

}  // namespace vantora::host

// C linkage keeps the name unmangled, so that it can be looked up by name in the loaded module.
extern "C" __attribute__((visibility("default"))) const vantora::host::SynthBackend* VantoraSynthBackend() {
  return &vantora::host::kBackend;
}
