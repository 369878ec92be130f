// AnimationView: the "Animation", an animation file played at the element's place in the current graphics
// window. It plays to its end inside the call that starts it (the screen waits), or in the background on a
// script timer while the screen goes on; it can be paced by "frame_rate", catch up by skipping frames, and
// display the screen's next elements at its "stop_frames". Animations of one "series" replace each other.
//
// The display steps and the cue test are shared with the animation that follows a sound.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "graphics/animation.h"
#include "presentation/element_view.h"

namespace vantora {

class AnimationView : public ElementView {
 public:
  explicit AnimationView(Element& element) : ElementView(element) {}
  // Leaves the series too: a view whose display failed is deleted without being undisplayed.
  ~AnimationView() override;

  std::int32_t Display() override;
  void Undisplay(bool erase) override;
  std::int32_t Play() override;
  bool IsPlaying() override { return ElementView::IsPlaying(); }
  std::int32_t GetFrame() override;
  void Stop() override;

  // One background frame; 0 lets the timer go.
  std::int32_t OnFrameTimer(std::int32_t value);

  AnimatedBitmap* Animation() const { return animation_.Get(); }

 private:
  std::int32_t PlayPaced(std::int32_t period, bool skip, bool cues);
  std::int32_t PlayUnpaced(bool cues);
  // The cue at the frame: nothing while the play goes on, else what the play answers as it ends there.
  std::optional<std::int32_t> EndAtCue(std::int32_t frame);

  Ref<AnimatedBitmap> animation_;
  std::int32_t timerId_ = 0;
  std::int32_t frame_ = 0;
  bool inSeries_ = false;
};

// The display steps of an animation view up to its first frame: opens the element's file, maps its colours,
// runs the hook (false fails the display), joins the "series", places it, writes "xlen" and "ylen", saves the
// area under it unless "no_undisplay", and shows frame 0. Null when a step failed.
Ref<AnimatedBitmap> ShowFirstAnimationFrame(ElementView& view, bool& inSeries,
                                            const std::function<bool()>& afterColors);
// The series forgets the view.
void LeaveAnimationSeries(ElementView& view, bool& inSeries);

// One step of paced play, after a frame was shown and the tick count read: the reference time of the next frame,
// how far the frame counter advances, and the ticks to wait first (a frame that came early; none without a
// tick count). A late frame either skips whole periods to catch up or moves the timeline to now.
struct PaceStep {
  std::uint32_t reference = 0;
  std::int32_t advance = 1;
  std::int32_t wait = 0;
};
PaceStep NextPaceStep(std::uint32_t reference, std::uint32_t count, std::int32_t period, bool skip);

// What a cue frame found: go on, the screen is being left (the play ends quietly), or the element the cue
// displayed failed.
enum class CueResult { kGoOn, kLeaving, kFailed };
CueResult TestCueFrame(ElementView& view, std::int32_t frame);

}  // namespace vantora
