#include "app/media_services.h"

#include <string>
#include <vector>

#include "core/system_utils.h"
#include "graphics/xdo.h"
#include "media/sound.h"
#include "platform/mci.h"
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
  if (PumpAndCheckBreak() != 0) return true;
  host::WaitForMessage(deadlineNanoseconds);
  return false;
}

class PresentationSoundHost : public SoundHost {
 public:
  bool PumpAndCheckBreak(std::int64_t deadlineNanoseconds) override { return PumpAndWait(deadlineNanoseconds); }
  Ref<Object> FindPreloadedSound(std::string_view name) override { return vantora::FindPreloadedSound(name); }
};

class SoundPreloader : public PreloadMediaLoader {
 public:
  Ref<Object> LoadSound(std::string_view name) override {
    // Only the file itself: a sound of the same name already cached is not the one asked to be read.
    Ref<Sound> sound(new Sound);
    if (!sound->LoadFromFile(name)) return {};
    return Ref<Object>(sound.Get());
  }
  bool PreloadXdoFile(std::string_view name) override {
    std::vector<Ref<Bitmap>> pictures;
    if (!vantora::PreloadXdoFile(name, pictures)) return false;
    for (const Ref<Bitmap>& picture : pictures) CachePreloadedPicture(picture);
    return true;
  }
};

}  // namespace

void InstallMediaServices() {
  static InterpreterMciHost mciHost;
  static PresentationSoundHost soundHost;
  static SoundPreloader preloader;
  host::RegisterWaveAudioDevice();
  host::SetMciWaitStep(PumpAndWait);
  SetMciHost(&mciHost);
  SetSoundHost(&soundHost);
  SetPreloadMediaLoader(&preloader);
}

}  // namespace vantora
