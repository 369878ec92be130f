// The music elements, which show nothing:
// - MidiView, the "MIDI": a MIDI file on the sequencer under the alias "midi", the program's one sequence, so
//   that displaying another closes it; undisplaying leaves it playing.
// - CdAudioView, the "CD Audio": tracks of an audio disc on a "cdaudio" device of its own; a missing drive or
//   disc is only a warning.
// - ModView, the "MOD": accepted, never displayed.
// Both players notice the end of their music when polled (IsPlaying), and then start again with "repeat" or run
// "finish_action"; while that runs a poll answers 0 and does nothing.
#pragma once

#include <cstdint>
#include <string>

#include "presentation/element_view.h"

namespace vantora {

class MidiView : public ElementView {
 public:
  explicit MidiView(Element& element) : ElementView(element) {}

  std::int32_t Display() override;
  std::int32_t Play() override;
  void Stop() override;
  bool IsPlaying() override;

 private:
  bool finishing_ = false;
};

class CdAudioView : public ElementView {
 public:
  explicit CdAudioView(Element& element) : ElementView(element) {}
  ~CdAudioView() override;

  std::int32_t Display() override;
  std::int32_t Play() override;
  void Stop() override;
  bool IsPlaying() override;
  // Stops and closes the device; what lay under the element was never covered.
  void Undisplay(bool erase) override;

  // The alias of the open device, empty when none is open.
  const std::string& Device() const { return alias_; }

 private:
  void Close();

  std::string alias_;
  bool finishing_ = false;
};

class ModView : public ElementView {
 public:
  explicit ModView(Element& element) : ElementView(element) {}

  std::int32_t Display() override;
  std::int32_t Play() override { return 0; }
  bool IsPlaying() override { return false; }
  void Stop() override {}
};

}  // namespace vantora
