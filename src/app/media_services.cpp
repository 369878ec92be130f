/*
 * Joins the sound and MCI code to the platform and to the presentation's message pump, by way of
 * small adapter objects. InstallMediaServices registers the platform's devices and hands out the
 * adapters, after which calls arrive through their interfaces. A sound loaded for an element
 * travels as a shared wrapper round a counted Sound, and the service unwraps it again before it
 * starts or stops it. Waits of both sounds and MCI commands run through the same pump step, so
 * either can be broken off.
 */
#include "app/media_services.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/system_utils.h"
#include "elements/media/sound_service.h"
#include "graphics/xdo.h"
#include "media/sound.h"
#include "media/sound_volumes.h"
#include "platform/audio_output.h"
#include "platform/mci.h"
#include "platform/mci_cdaudio.h"
#include "platform/mci_sequencer.h"
#include "platform/window_system.h"
#include "presentation/preload.h"
#include "presentation/presentation_pump.h"

namespace vantora {

namespace {

class InterpreterMciHost : public MciHost {
 public:
  std::uint32_t SendString(std::string_view command, std::string& reply) override {
    return host::SendMciString(command, reply);
  }
  std::string ErrorText(std::uint32_t error) override { return host::MciErrorText(error); }
};

// The waits of sounds and of MCI commands: one pump step, then sleep until the deadline.
bool PumpAndWait(std::int64_t deadlineNanoseconds) {
  // A nonzero result ends the wait at once, without sleeping, and true tells the caller to break
  // off. False means only that one step is over, not that the deadline has been reached.
  if (PumpAndCheckBreak() != 0) return true;
  host::WaitForMessage(deadlineNanoseconds);
  return false;
}

class PresentationSoundHost : public SoundHost {
 public:
  bool PumpAndCheckBreak(std::int64_t deadlineNanoseconds) override { return PumpAndWait(deadlineNanoseconds); }
  // The qualifier is needed: a bare FindPreloadedSound would find this member first and call
  // itself without end.
  Ref<Object> FindPreloadedSound(std::string_view name) override { return vantora::FindPreloadedSound(name); }
};

class SoundPreloader : public PreloadMediaLoader {
 public:
  Ref<Object> LoadSound(std::string_view name) override {
    // Only the file itself: a sound of the same name already cached is not the one asked to be read.
    Ref<Sound> sound(new Sound);
    if (!sound->LoadFromFile(name)) return {};
    // Makes a second reference to the same object under its base type; the local one goes at the
    // return, and the sound lives on through the result.
    return Ref<Object>(sound.Get());
  }
  bool PreloadXdoFile(std::string_view name) override {
    std::vector<Ref<Bitmap>> pictures;
    // The pictures are gathered in a local list and cached only once the whole file has loaded, so
    // a failed load adds none of them here.
    if (!vantora::PreloadXdoFile(name, pictures)) return false;
    for (const Ref<Bitmap>& picture : pictures) CachePreloadedPicture(picture);
    return true;
  }
};

// A sound as the elements hold it: the view's share of the Sound.
class ElementSoundOf : public ElementSound {
 public:
  // Takes over a reference, so the Sound lives at least as long as the wrapper. The methods below
  // use it without a test, so it must not be empty.
  explicit ElementSoundOf(Ref<Sound> sound) : sound_(std::move(sound)) {}
  Sound* Get() const { return sound_.Get(); }

  bool IsPlaying() override { return sound_->IsPlaying(); }
  std::int32_t GetFramePosition(std::int32_t framesPerSecond) override {
    return sound_->GetFramePosition(framesPerSecond);
  }
  std::int32_t FrameOffset() const override { return sound_->FrameOffset(); }
  void SetFrameOffset(std::int32_t offset) override { sound_->SetFrameOffset(offset); }
  void SetLoopCount(std::int32_t count) override { sound_->SetLoopCount(count); }
  void SetVolume(std::int32_t percent) override {
    // Clamped before narrowing, so that large values stop at the limit instead of changing sign:
    // 40000 becomes 32767, where the bare cast would give -25536.
    sound_->SetVolume(static_cast<std::int16_t>(std::clamp<std::int32_t>(percent, -32768, 32767)));
  }
  void WaitUntil(std::int32_t seconds) override { sound_->WaitUntil(seconds); }

 private:
  Ref<Sound> sound_;
};

// Gives null both for an empty pointer and for an ElementSound of another class, so callers have
// to expect null.
Sound* SoundOf(const std::shared_ptr<ElementSound>& sound) {
  auto* ours = dynamic_cast<ElementSoundOf*>(sound.get());
  return ours ? ours->Get() : nullptr;
}

class MediaSoundService : public SoundService {
 public:
  bool HasWaveOutput() override { return host::CountAudioOutputs() > 0; }
  // Asks whether the device type is registered, not how many outputs exist, so the answer depends
  // on the registrations in InstallMediaServices having run.
  bool HasMidiOutput() override { return host::IsMciDeviceTypeRegistered("sequencer"); }
  std::shared_ptr<ElementSound> LoadSound(std::string_view name) override {
    Ref<Sound> sound = vantora::LoadSound(name);
    // A failed load becomes a null pointer here, which keeps an empty reference out of the
    // wrapper.
    if (!sound) return nullptr;
    return std::make_shared<ElementSoundOf>(std::move(sound));
  }
  void StartSound(const std::shared_ptr<ElementSound>& sound) override { vantora::StartSound(SoundOf(sound)); }
  void StartSoundIfIdle(const std::shared_ptr<ElementSound>& sound) override {
    if (Sound* ours = SoundOf(sound)) vantora::StartSoundIfIdle(ours);
  }
  void StopSound(const std::shared_ptr<ElementSound>& sound) override {
    if (Sound* ours = SoundOf(sound)) vantora::StopSound(ours);
  }
  void SetMidiVolume(std::int32_t percent) override { vantora::SetMidiVolume(percent); }
  void SetAuxVolume(std::int32_t percent) override { vantora::SetAuxVolume(percent); }
};

}  // namespace

// The adapters are static because the setters receive their bare addresses, which must stay valid
// after this function returns. A second call would hand over the same objects again.
void InstallMediaServices() {
  static InterpreterMciHost mciHost;
  static PresentationSoundHost soundHost;
  static SoundPreloader preloader;
  static MediaSoundService sounds;
  host::RegisterWaveAudioDevice();
  host::RegisterSequencerDevice();
  host::RegisterCdAudioDevice();
  host::SetMciWaitStep(PumpAndWait);
  SetMciHost(&mciHost);
  SetSoundHost(&soundHost);
  SetPreloadMediaLoader(&preloader);
  SetSoundService(&sounds);
}

}  // namespace vantora
