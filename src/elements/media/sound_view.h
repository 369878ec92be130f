// SoundView: the "Sound", a wave file played while its screen is shown. It plays on in the background, or the
// screen waits for it; while it waits, "stop_times" (whole seconds) display the screen's next elements at those
// points of the sound. Its "finish_action" runs once per play: when the end is noticed or the view is stopped
// while playing, which deleting the view does.
#pragma once

#include <cstdint>
#include <memory>

#include "elements/media/sound_service.h"
#include "presentation/element_view.h"

namespace vantora {

class SoundView : public ElementView {
 public:
  explicit SoundView(Element& element) : ElementView(element) {}
  ~SoundView() override { Stop(); }

  std::int32_t Display() override;
  std::int32_t Play() override;
  bool IsPlaying() override;
  void Stop() override;

  bool HoldsSound() const { return sound_ != nullptr; }

 private:
  // The waiting form of the display: the cues, then the end of the sound. 0 when a cue's element failed.
  std::int32_t WaitForCues();

  std::shared_ptr<ElementSound> sound_;
};

}  // namespace vantora
