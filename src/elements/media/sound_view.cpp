/*
 * Loads a wave through the sound service, starts it and, with "mode" set, holds the caller until
 * it ends, showing further elements at cue times. The state the methods share is sound_: Display
 * fills it, Play needs it, and Stop empties it, whether called directly, by the poll that finds
 * the end or by the destructor. After that Play answers 0 until Display loads the sound again.
 */
#include "elements/media/sound_view.h"

#include "core/number.h"
#include "elements/element_reads.h"
#include "elements/timed/view_calls.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/play_state.h"

namespace vantora {

std::int32_t SoundView::Display() {
  SoundService* service = GetSoundService();
  if (!service || !service->HasWaveOutput() || !IsRunning()) return 1;
  Element& element = GetElement();
  sound_ = service->LoadSound(element.GetFileName().View());
  if (!sound_) return 0;
  const auto keep = KeepAlive();
  if (Play() == 0) return 0;
  if (!ReadFlag(element, "mode")) return 1;
  return WaitForCues();
}

std::int32_t SoundView::WaitForCues() {
  Element& element = GetElement();
  if (!ReadText(element, "stop_times").Empty()) {
    std::int32_t last = 0;
    for (std::int32_t i = 0; IsPlaying(); ++i) {
      const std::int32_t cue = TruncateToInt32(element.GetNumberItem("stop_times", i));
      if (cue < last) break;
      last = cue;
      // The wait pumps, and a Stop meanwhile empties sound_; the local copy keeps the object alive
      // until WaitUntil returns.
      if (const std::shared_ptr<ElementSound> sound = sound_) sound->WaitUntil(cue);
      DisplayState* display = GetDisplayState();
      if (Undisplayed() || !display) return 1;
      const auto keepDisplay = display->Keep();
      if (display->DisplayNextElement() == 0) {
        // Leaving the screen is no failure of the element; the rest of the cues and the wait are skipped.
        return display->LeaveFlag() ? 1 : 0;
      }
    }
  }
  // The poll of the cue loop may have found the end and let the sound go.
  if (const std::shared_ptr<ElementSound> sound = sound_) sound->WaitUntil(0);
  return 1;
}

std::int32_t SoundView::Play() {
  SoundService* service = GetSoundService();
  if (!sound_ || !service) return 0;
  Element& element = GetElement();
  sound_->SetLoopCount(ReadInteger(element, "loop_count"));
  if (ReadFlag(element, "set_volume")) sound_->SetVolume(ReadInteger(element, "volume"));
  SetPlaying(true);
  service->StartSound(sound_);
  return 1;
}

bool SoundView::IsPlaying() {
  if (!sound_) return false;
  if (sound_->IsPlaying()) return true;
  // The sound is over but the base flag still says playing, so this is the first poll to see the
  // end; Stop then runs the action.
  if (ElementView::IsPlaying()) Stop();
  return false;
}

void SoundView::Stop() {
  if (!sound_) return;
  // Emptied before anything is called, so a Stop or poll made from the action returns at once and
  // the action cannot run twice.
  const std::shared_ptr<ElementSound> sound = std::move(sound_);
  if (SoundService* service = GetSoundService()) service->StopSound(sound);
  if (!ElementView::IsPlaying()) return;
  SetPlaying(false);
  RunViewAction(*this, "finish_action");
}

}  // namespace vantora
