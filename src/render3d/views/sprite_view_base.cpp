#include "render3d/views/sprite_view_base.h"

#include <algorithm>

#include "core/status_log.h"
#include "elements/element_reads.h"
#include "elements/timed/view_calls.h"
#include "graphics/presentation_windows.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "presentation/presentation_pump.h"
#include "presentation/timer_service.h"

namespace vantora {

SpriteViewBase::~SpriteViewBase() {
  EndPlay();
  animation_.Reset();
  frames_.clear();
}

void SpriteViewBase::Stop() { EndPlay(); }

void SpriteViewBase::EndPlay() {
  SetPlaying(false);
  if (timerId_ != 0)
    if (TimerService* timers = GetTimerService()) timers->RemoveTimer(timerId_);
  timerId_ = 0;
}

void SpriteViewBase::Undisplay(bool erase) {
  Stop();
  ElementView::Undisplay(erase);
  if (animation_) animationArea_.Restore(true);
}

void SpriteViewBase::DropAnimation() {
  if (!animation_) return;
  animationArea_.Restore(true);
  animation_.Reset();
}

bool SpriteViewBase::OpenAnimation() {
  DropAnimation();
  Element& element = GetElement();
  animation_ = CreateAnimationForFile(ReadText(element, "animation_name").View());
  if (!animation_) {
    if (!IsRunning()) element.WriteNumberProperty("play_animation", 0);
    return false;
  }
  animation_->MapAllColorsToSharedSlots(PaletteClient());
  return true;
}

void SpriteViewBase::PlaySynchronously(std::int32_t rate) {
  // Every pump may undisplay and free the view: the hold keeps it until the loop has looked.
  const auto keep = KeepAlive();
  auto goOn = [this] { return IsPlaying() && !Undisplayed(); };
  const std::int32_t ticksPerFrame = rate > 0 ? 100 / rate : 0;
  if (ticksPerFrame == 0) {
    while (goOn() && PlayAnimation(frameCounter_) != 0 && PumpAndCheckBreak() == 0) ++frameCounter_;
    return;
  }
  std::uint32_t next = GetTicks() + 1;
  while (goOn() && GetTimerService() && PlayAnimation(frameCounter_) != 0 && PumpAndCheckBreak() == 0) {
    TimerService* timers = GetTimerService();
    if (!timers || !goOn()) break;
    const std::uint32_t target = next + static_cast<std::uint32_t>(ticksPerFrame);
    const std::uint32_t now = timers->Ticks();
    // Signed differences keep the comparison right across the wrap of the count.
    if (const auto ahead = static_cast<std::int32_t>(target - now); ahead > 0) {
      timers->WaitTicks(static_cast<std::uint16_t>(std::min(ahead, 0xFFFF)), false);
      next = target;
    } else {
      // A late frame is not made up.
      next = now;
    }
    ++frameCounter_;
    if (next == 0) break;
  }
}

std::int32_t SpriteViewBase::StartPlay(std::int32_t rate) {
  if (Undisplayed()) return 1;
  SetPlaying(true);
  if (ReadFlag(GetElement(), "mode") && rate != 0) {
    if (timerId_ == 0) {
      TimerService* timers = GetTimerService();
      if (!timers) {
        SetPlaying(false);
        return 1;
      }
      timerId_ = timers->AddTimer(ViewTimerCallback(*this, &SpriteViewBase::OnFrameTimer), 1000 / rate, frameCounter_);
    }
    return 1;
  }
  PlaySynchronously(rate);
  SetPlaying(false);
  return 1;
}

std::int32_t SpriteViewBase::OnFrameTimer(std::int32_t frame) {
  if (Undisplayed() || timerId_ == 0) return 0;
  frameCounter_ = frame;
  if (PlayAnimation(frame) != 0) return 1;
  if (Undisplayed()) return 0;
  if (ReadFlag(GetElement(), "repeat")) {
    PlayAnimation(0);
    if (TimerService* timers = GetTimerService(); timers && timerId_ != 0) timers->SetTimerCount(timerId_, 1);
    return 1;
  }
  // The play is over before its end is told: what that runs may play the view again, or remove it, after which
  // nothing here touches the view.
  EndPlay();
  PlayFinished();
  return 0;
}

std::int32_t SpriteViewBase::ShowAnimationFrame(std::int32_t frame) {
  if (!animation_) return 0;
  const Ref<AnimatedBitmap> animation = animation_;
  return animation->ShowFrame(frame) ? 1 : 0;
}

std::vector<float> KeyframeKnots(std::int32_t keyframes, std::int32_t frames) {
  std::vector<float> knots;
  if (keyframes < 2) return knots;
  const double step = (static_cast<double>(frames) - 1) / (static_cast<double>(keyframes) - 1);
  for (std::int32_t i = 0; i < keyframes; ++i) knots.push_back(static_cast<float>(step * i));
  // The last knot is exactly the last frame, whatever the rounding did: that frame must lie on the curve.
  knots.back() = static_cast<float>(frames - 1);
  return knots;
}

}  // namespace vantora
