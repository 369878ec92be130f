/*
 * Plays an animation against a sound whose position decides when the next frame is due. Display
 * loads both and, unless only the first frame is wanted, goes on to Play. Play starts the sound
 * and then either loops until the end or returns and leaves the same step to Tick. Both ways go
 * through CatchUp, which moves the sound's frame offset on with each frame, so that the next
 * position read is again the distance the animation lags behind.
 */
#include "elements/media/animation_sound_view.h"

#include "elements/animation/animation_view.h"
#include "elements/element_reads.h"
#include "elements/timed/view_calls.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "presentation/presentation_pump.h"
#include "presentation/timer_service.h"

namespace vantora {

namespace {

// Between two looks at the sound's position: the position moves on at least every tick.
void WaitForTick() {
  if (TimerService* timers = GetTimerService()) timers->WaitTicks(1, false);
}

}  // namespace

AnimationSoundView::~AnimationSoundView() {
  AnimationSoundView::Stop();
  LeaveAnimationSeries(*this, inSeries_);
}

std::int32_t AnimationSoundView::Display() {
  const auto keep = KeepAlive();
  Element& element = GetElement();
  animation_ = ShowFirstAnimationFrame(*this, inSeries_, [&] {
    if (!IsRunning()) return true;
    SoundService* service = GetSoundService();
    // Without the sound layer there is no output, and the play shows the first frame only.
    if (!service) return true;
    sound_ = service->LoadSound(ReadText(element, "sound_file").View());
    if (!sound_) return false;
    // A preloaded sound keeps the offset of its last showing.
    sound_->SetFrameOffset(0);
    return true;
  });
  if (!animation_) return 0;
  frame_ = 0;
  owed_ = 0;
  if (ReadFlag(element, "first_frame") || !IsRunning()) return 1;
  return Play();
}

void AnimationSoundView::Undisplay(bool erase) {
  Stop();
  ElementView::Undisplay(erase);
  LeaveAnimationSeries(*this, inSeries_);
}

// Only the low 16 bits are answered, so frame 65537 reads as 1, and -1 is kept for a view that is
// not playing.
std::int32_t AnimationSoundView::GetFrame() { return IsPlaying() ? (frame_ & 0xFFFF) : -1; }

void AnimationSoundView::Stop() {
  if (sound_)
    if (SoundService* service = GetSoundService()) service->StopSound(sound_);
  SetPlaying(false);
}

// Example with skip: frame_ is 10 and three frames are owed. Frame 10 is shown, and the position
// read afresh says 2. Record 11 is then read without being shown, which leaves frame_ at 12 and
// one frame owed.
bool AnimationSoundView::CatchUp(ElementSound& sound, std::int32_t rate, bool skip) {
  if (owed_ <= 0) return false;
  animation_->ShowFrame(frame_);
  ++frame_;
  sound.SetFrameOffset(sound.FrameOffset() + 1);
  --owed_;
  if (!skip) return true;
  // Read again because showing the frame took time in which the sound went on. An answer of -1
  // skips the loop below.
  owed_ = sound.GetFramePosition(rate);
  // Stops at one owed frame, so that the next call has a frame to show instead of skipping it too.
  while (animation_->RecordAvailable() && sound.IsPlaying() && owed_ > 1) {
    animation_->ReadNextRecord();
    sound.SetFrameOffset(sound.FrameOffset() + 1);
    ++frame_;
    --owed_;
  }
  return true;
}

std::int32_t AnimationSoundView::Play() {
  if (IsPlaying()) return 1;
  if (!animation_ || Undisplayed()) return 1;
  const auto keep = KeepAlive();
  Element& element = GetElement();
  const std::int32_t rate = ReadInteger(element, "frame_rate");
  const bool skip = ReadFlag(element, "skip_frames");
  const std::int32_t offset = ReadInteger(element, "sync_offset");
  const bool cues = !ReadText(element, "stop_frames").Empty();
  const bool background = ReadFlag(element, "mode");
  // A zero rate is refused before the playing flag is set, so the failed call leaves the view's
  // state as it was.
  if (rate == 0) return 0;
  SetPlaying(true);
  if (!IsRunning()) return animation_->ShowFrame(0) ? 1 : 0;
  SoundService* service = GetSoundService();
  if (!service || !service->HasWaveOutput()) {
    animation_->ShowFrame(0);
    return 1;
  }
  // A background play that ended let its sound go: there is nothing to keep in step with.
  const std::shared_ptr<ElementSound> sound = sound_;
  // The local pointer shares ownership, so the sound lives through the loops below even if a Tick
  // run from the pump lets sound_ go.
  if (!sound) {
    animation_->ShowFrame(0);
    SetPlaying(false);
    return 1;
  }
  // A cue that found the screen being left ends the play quietly; one whose element failed fails the play.
  const auto cueStops = [&](std::int32_t& result) {
    if (!cues) return false;
    switch (TestCueFrame(*this, frame_)) {
      case CueResult::kGoOn:
        // The cue may have taken the view off the screen, so even a go-on ends the play then, with
        // result still 1.
        return Undisplayed();
      case CueResult::kLeaving:
        Stop();
        result = 1;
        return true;
      case CueResult::kFailed:
        result = 0;
        return true;
    }
    return false;
  };
  std::int32_t result = 1;

  // With -5 the sound plays alone until five frames' worth have passed. The offset then becomes 5,
  // so a sound seven frames in means two frames owed. A position of -1, a break or an undisplay
  // ends the wait early.
  if (offset < 0) {
    service->StartSound(sound);
    for (;;) {
      owed_ = sound->GetFramePosition(rate);
      if (owed_ >= -offset || owed_ == -1 || PumpAndCheckBreak() != 0 || Undisplayed()) break;
      WaitForTick();
    }
    sound->SetFrameOffset(-offset);
  } else if (offset > 0) {
    if (animation_->RecordAvailable()) {
      // With an offset of 5 and frame_ at 0, frames 0 to 4 are shown before the sound starts. The
      // sound's own offset is not moved for them, so they stay a lead over it.
      while (frame_ < offset && PumpAndCheckBreak() == 0 && animation_->RecordAvailable() && !Undisplayed()) {
        if (cueStops(result)) return result;
        animation_->ShowFrame(frame_);
        ++frame_;
      }
    }
    service->StartSound(sound);
  } else {
    service->StartSound(sound);
  }
  owed_ = 0;
  // The playing flag stays set here, and Tick carries on from frame_.
  if (background) return 1;

  // Ends when either the records or the sound run out. A sound that outlasts the animation is
  // waited for afterwards, with the last frame left standing.
  while (animation_->RecordAvailable() && sound->IsPlaying() && !Undisplayed()) {
    if (cueStops(result)) return result;
    const std::int32_t position = sound->GetFramePosition(rate);
    if (position == -1) break;
    // The position is already what the animation is behind the sound.
    owed_ = position;
    const bool shown = CatchUp(*sound, rate, skip);
    if (PumpAndCheckBreak() != 0) break;
    if (!shown) WaitForTick();
  }
  while (sound->IsPlaying() && !Undisplayed() && PumpAndCheckBreak() == 0) WaitForTick();
  SetPlaying(false);
  return 1;
}

void AnimationSoundView::Finish() {
  // The action runs before the playing flag is cleared, so it still finds the view marked as
  // playing.
  RunViewAction(*this, "finish_action");
  SetPlaying(false);
}

void AnimationSoundView::Tick() {
  if (!sound_ || !animation_ || Undisplayed()) return;
  const auto keep = KeepAlive();
  const std::shared_ptr<ElementSound> sound = sound_;
  if (!sound->IsPlaying()) {
    // Let go before Finish, so that a tick arriving during the finish action returns at the top
    // and does not finish a second time.
    sound_.reset();
    Finish();
    return;
  }
  if (!animation_->RecordAvailable()) return;
  const std::int32_t rate = ReadInteger(GetElement(), "frame_rate");
  if (rate <= 0) return;
  const std::int32_t position = sound->GetFramePosition(rate);
  if (position == -1) {
    Finish();
    return;
  }
  owed_ = position;
  // Shows at most one frame per tick, so without "skip_frames" a lag is worked off one frame at a
  // time.
  CatchUp(*sound, rate, ReadFlag(GetElement(), "skip_frames"));
}

}  // namespace vantora
