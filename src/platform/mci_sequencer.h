// The "sequencer" driver of the media control interpreter: MIDI files (.mid, and .rmi in a RIFF wrapper) played
// by the synthesiser module with the General MIDI sound font into a stream of the sound device, at the MIDI
// volume. Positions are in milliseconds.
#pragma once

namespace vantora::host {

// Registers the driver when MIDI can sound here: a sound device, the synthesiser module and its library, and
// the sound font are all there. Nothing is loaded to find out; the module loads with the first file opened.
void RegisterSequencerDevice();

// Whether the synthesiser module has been loaded into this process.
bool SynthBackendIsLoaded();

}  // namespace vantora::host
