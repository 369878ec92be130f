// MIDI files from anywhere: any bytes read or are refused without harm, and what is read is in time order with
// every message inside the byte pool and led by a status byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/mci_sequencer_midi.h"

using namespace vantora::host;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<MidiSequence> sequence = ReadMidiFile(std::span(data, size));
  if (!sequence) return 0;
  std::uint64_t last = 0;
  for (const MidiMessage& message : sequence->messages) {
    if (message.microseconds < last) std::abort();
    last = message.microseconds;
    if (message.size == 0 || std::size_t{message.offset} + message.size > sequence->bytes.size()) std::abort();
    if (!(sequence->bytes[message.offset] & 0x80)) std::abort();
  }
  return 0;
}
