// AnimationSoundView: the "Animation+Sound", an animation kept in step with a wave file ("sound_file"). The
// sound is the clock: the view shows, skips or holds frames so that its frame counter follows the frames' worth
// of sound played so far. "sync_offset" starts the sound first (negative) or shows some frames before it
// (positive). It plays inside the call that starts it, or in the background, kept in step after every routed
// event. Display, series and the saved area are those of the Animation.
#pragma once

#include <cstdint>
#include <memory>

#include "elements/media/sound_service.h"
#include "graphics/animation.h"
#include "presentation/element_view.h"

namespace vantora {

class AnimationSoundView : public ElementView {
 public:
  explicit AnimationSoundView(Element& element) : ElementView(element) {}
  // Leaves the series too, as the Animation does.
  ~AnimationSoundView() override;

  std::int32_t Display() override;
  void Undisplay(bool erase) override;
  std::int32_t Play() override;
  std::int32_t GetFrame() override;
  void Tick() override;
  // Stops the sound but keeps it, so that a play starts it again.
  void Stop() override;

  bool HoldsSound() const { return sound_ != nullptr; }

 private:
  // Shows the next frame when the animation owes the sound one, then with "skip_frames" steps over the frames
  // it still owes; true when a frame was shown.
  bool CatchUp(ElementSound& sound, std::int32_t rate, bool skip);
  // The background play found the end of the sound.
  void Finish();

  Ref<AnimatedBitmap> animation_;
  std::shared_ptr<ElementSound> sound_;
  std::int32_t frame_ = 0;
  std::int32_t owed_ = 0;
  bool inSeries_ = false;
};

}  // namespace vantora
