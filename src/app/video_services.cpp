#include "app/video_services.h"

#include "elements/media/video_service.h"
#include "graphics/animation.h"
#include "media/avi_animation.h"
#include "media/mci_video.h"
#include "platform/mci_digitalvideo.h"
#include "platform/window_system.h"
#include "presentation/presentation_pump.h"

namespace vantora {

namespace {

class PresentationVideoHost : public VideoHost {
 public:
  bool PumpAndCheckBreak(std::int64_t deadlineNanoseconds) override {
    if (vantora::PumpAndCheckBreak() != 0) return true;
    host::WaitForMessage(deadlineNanoseconds);
    return false;
  }
};

class MciVideoService : public VideoService {
 public:
  std::uint16_t Open(std::string_view file, const host::Rect& rect, bool stretch, bool backgroundPalette) override {
    return OpenMciVideo(file, rect, stretch, backgroundPalette);
  }
  void Play(std::uint16_t device, bool fullScreen) override { PlayMciVideo(device, fullScreen); }
  void Pause(std::uint16_t device) override { PauseMciVideo(device); }
  void Close(std::uint16_t device) override { CloseMciVideo(device); }
  host::MciMode Mode(std::uint16_t device) override { return static_cast<host::MciMode>(GetMciVideoMode(device)); }
  std::int32_t Frame(std::uint16_t device) override { return GetMciVideoFrame(device); }
  void Wait(std::uint16_t device) override { WaitMciVideo(device); }
};

}  // namespace

void InstallVideoServices() {
  static PresentationVideoHost host;
  static MciVideoService service;
  RegisterAnimationType(1, MakeAviAnimation);
  host::RegisterDigitalVideoDevice();
  SetVideoHost(&host);
  SetVideoService(&service);
}

}  // namespace vantora
