/*
 * Shows an animation's first frame and then plays it in one of three ways. Play chooses a
 * background timer that calls OnFrameTimer, a paced loop or an unpaced loop; the loops return only
 * when the play ends, pumping messages after each frame. All three continue from frame_, which
 * Display sets to 0. The loops also test cue frames, while the background play uses neither
 * "stop_frames" nor "skip_frames".
 */
#include "elements/animation/animation_view.h"

#include "core/status_log.h"
#include "elements/element_reads.h"
#include "elements/timed/view_calls.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "presentation/presentation_pump.h"
#include "presentation/timer_service.h"

namespace vantora {

Ref<AnimatedBitmap> ShowFirstAnimationFrame(ElementView& view, bool& inSeries,
                                            const std::function<bool()>& afterColors) {
  Element& element = view.GetElement();
  Ref<AnimatedBitmap> animation = CreateAnimationForFile(element.GetFileName().View());
  if (!animation) return {};
  animation->MapAllColorsToSharedSlots(view.PaletteClient());
  // The hook runs before the series is joined, so a refusal here leaves no registration behind.
  if (afterColors && !afterColors()) return {};
  if (const std::int32_t series = ReadInteger(element, "series"); series != 0)
    if (DisplayState* display = GetDisplayState()) {
      const auto keepDisplay = display->Keep();
      display->SetSeriesView(&view, series);
      inSeries = true;
    }
  animation->SetPosition(view.Left(), view.Top());
  element.WriteNumberProperty("xlen", static_cast<float>(animation->Width()));
  element.WriteNumberProperty("ylen", static_cast<float>(animation->Height()));
  if (!ReadFlag(element, "no_undisplay")) view.Invalidate();
  // The series may already be joined when this fails; inSeries tells the owner to leave it later.
  if (!animation->Rewind()) return {};
  return animation;
}

void LeaveAnimationSeries(ElementView& view, bool& inSeries) {
  // Clearing the flag in the same step makes a second call harmless, as when the destructor
  // follows Undisplay.
  if (!std::exchange(inSeries, false)) return;
  if (DisplayState* display = GetDisplayState()) display->SetSeriesView(&view, -1);
}

// With reference 100 and period 10 the next frame is due at 110. At count 104 it is early: wait 6,
// advance 1, reference 110. At count 135 with skip, 35 / 10 gives 3 periods: advance 3, reference
// 130, so the timeline keeps its rhythm. Without skip the reference becomes 135 and the advance is
// 1, so no frame is lost but the play runs longer. The period must not be 0, because the skip case
// divides by it.
PaceStep NextPaceStep(std::uint32_t reference, std::uint32_t count, std::int32_t period, bool skip) {
  const std::uint32_t due = reference + static_cast<std::uint32_t>(period);
  // Signed differences keep the comparisons right across the wrap of the count.
  const auto ahead = static_cast<std::int32_t>(due - count);
  if (ahead >= 0) return {.reference = due, .advance = 1, .wait = count != 0 ? ahead : 0};
  if (!skip) return {.reference = count, .advance = 1};
  const std::int32_t periods = static_cast<std::int32_t>(count - reference) / period;
  return {.reference = reference + static_cast<std::uint32_t>(periods * period), .advance = periods};
}

CueResult TestCueFrame(ElementView& view, std::int32_t frame) {
  if (view.CheckStopFrame(frame) != 0) return CueResult::kGoOn;
  // Leaving the screen (an arrow key during the play) is no failure of the element: the screen that shows it
  // would take one for the end of the presentation.
  const DisplayState* display = GetDisplayState();
  return display && display->LeaveFlag() ? CueResult::kLeaving : CueResult::kFailed;
}

AnimationView::~AnimationView() {
  AnimationView::Stop();
  LeaveAnimationSeries(*this, inSeries_);
}

std::int32_t AnimationView::Display() {
  const auto keep = KeepAlive();
  animation_ = ShowFirstAnimationFrame(*this, inSeries_, {});
  if (!animation_) return 0;
  frame_ = 0;
  // With "first_frame" the animation stays on its opening picture until Play is called.
  if (ReadFlag(GetElement(), "first_frame") || !IsRunning()) return 1;
  return Play();
}

void AnimationView::Undisplay(bool erase) {
  Stop();
  ElementView::Undisplay(erase);
  LeaveAnimationSeries(*this, inSeries_);
}

// Only the low 16 bits are reported, so frame 65536 reads as 0. In background play frame_ is
// already the number of the next frame.
std::int32_t AnimationView::GetFrame() { return IsPlaying() ? (frame_ & 0xFFFF) : -1; }

void AnimationView::Stop() {
  if (timerId_ != 0)
    if (TimerService* timers = GetTimerService()) timers->RemoveTimer(timerId_);
  // Zeroed so that a repeated Stop removes nothing twice. frame_ is kept, so a later Play goes on
  // from there.
  timerId_ = 0;
  SetPlaying(false);
}

std::int32_t AnimationView::Play() {
  if (IsPlaying()) return 1;
  if (!animation_ || Undisplayed()) return 1;
  const auto keep = KeepAlive();
  Element& element = GetElement();
  const std::int32_t rate = ReadInteger(element, "frame_rate");
  const bool skip = ReadFlag(element, "skip_frames");
  const bool cues = !ReadText(element, "stop_frames").Empty();

  if (ReadFlag(element, "mode") && rate != 0) {
    // A timer still held belongs to a background play that has ended: it stays until a stop removes it, and
    // a play now would set a flag that nothing clears.
    if (timerId_ != 0) return 1;
    TimerService* timers = GetTimerService();
    if (!timers) return 1;
    SetPlaying(true);
    timerId_ = timers->AddTimer(ViewTimerCallback(*this, &AnimationView::OnFrameTimer), 1000 / rate,
                                animation_->CurrentFrame());
    return 1;
  }

  SetPlaying(true);
  // Rates from 1 to 100 give a period in whole ticks, 30 giving 3. Other rates give 0 and play as
  // fast as frames can be shown.
  const std::int32_t period = rate > 0 && rate <= 100 ? 100 / rate : 0;
  return period != 0 ? PlayPaced(period, skip, cues) : PlayUnpaced(cues);
}

std::optional<std::int32_t> AnimationView::EndAtCue(std::int32_t frame) {
  switch (TestCueFrame(*this, frame)) {
    case CueResult::kGoOn:
      return std::nullopt;
    case CueResult::kLeaving:
      SetPlaying(false);
      return 1;
    case CueResult::kFailed:
      return 0;
  }
  return std::nullopt;
}

std::int32_t AnimationView::PlayPaced(std::int32_t period, bool skip, bool cues) {
  TimerService* timers = GetTimerService();
  std::uint32_t reference = GetTicks() + 1;
  while (reference != 0) {
    // Pumping and cues can both take the view off the screen, so Undisplayed() is checked after
    // each of them, before any wait or further drawing.
    if (!animation_->ShowFrame(frame_) || PumpAndCheckBreak() != 0 || Undisplayed()) break;
    if (cues)
      if (const std::optional<std::int32_t> end = EndAtCue(frame_)) return *end;
    if (Undisplayed()) break;
    const PaceStep step = NextPaceStep(reference, GetTicks(), period, skip);
    if (step.wait > 0 && timers) timers->WaitTicks(static_cast<std::uint16_t>(step.wait), false);
    reference = step.reference;
    // When skipping, this can jump over several numbers; the cue test is made only for frames that
    // were shown.
    frame_ += step.advance;
  }
  SetPlaying(false);
  return 1;
}

std::int32_t AnimationView::PlayUnpaced(bool cues) {
  for (;;) {
    const std::int32_t frame = frame_++;
    if (!animation_->ShowFrame(frame) || PumpAndCheckBreak() != 0 || Undisplayed()) break;
    if (cues)
      if (const std::optional<std::int32_t> end = EndAtCue(frame_)) return *end;
    if (Undisplayed()) break;
  }
  SetPlaying(false);
  return 1;
}

std::int32_t AnimationView::OnFrameTimer(std::int32_t /*value*/) {
  if (!animation_ || Undisplayed()) return 0;
  const std::int32_t frame = frame_++;
  // A frame that cannot be shown counts as the end. With "repeat" this tick draws nothing and
  // frame 0 follows on the next one.
  if (animation_->ShowFrame(frame)) return 1;
  if (ReadFlag(GetElement(), "repeat")) {
    frame_ = 0;
    return 1;
  }
  // The action runs while the view still counts as playing, so a Play called from it returns at
  // once instead of starting again.
  RunViewAction(*this, "finish_action");
  SetPlaying(false);
  return 0;
}

}  // namespace vantora
