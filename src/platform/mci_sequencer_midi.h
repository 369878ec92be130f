// MIDI files for the sequencer: a standard MIDI file (format 0, 1 or 2), bare or wrapped in a RIFF "RMID"
// file, read into one list of messages in time order, with times in microseconds after the tempo changes. A
// cut or damaged file gives what can be read of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vantora::host {

struct MidiMessage {
  std::uint64_t microseconds = 0;
  std::uint32_t offset = 0;  // into MidiSequence::bytes
  std::uint32_t size = 0;
  // Whether the message starts or ends a note; other messages set up channels and are replayed on a seek.
  bool IsNote(const std::vector<std::uint8_t>& bytes) const {
    const std::uint8_t status = bytes[offset] & 0xF0;
    return status == 0x80 || status == 0x90 || status == 0xA0;
  }
};

struct MidiSequence {
  std::vector<MidiMessage> messages;
  std::vector<std::uint8_t> bytes;  // the messages' bytes, each complete with its status byte
  // The time of the last track's end.
  std::uint64_t lengthMicroseconds = 0;
};

// Nothing when the bytes are no MIDI file: no header, or a header that names no time base.
std::optional<MidiSequence> ReadMidiFile(std::span<const std::uint8_t> file);

}  // namespace vantora::host
