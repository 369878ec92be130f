/*
 * Keeps the sound and video service pointers that the media views fetch, null until set and not
 * owned here, and closes the MIDI device.
 */
#include <string>

#include "core/system_utils.h"
#include "elements/media/sound_service.h"
#include "elements/media/video_service.h"

namespace vantora {

namespace {

SoundService* soundService = nullptr;
VideoService* videoService = nullptr;

}  // namespace

void SetSoundService(SoundService* service) { soundService = service; }
SoundService* GetSoundService() { return soundService; }
void SetVideoService(VideoService* service) { videoService = service; }
VideoService* GetVideoService() { return videoService; }

// The result is ignored, so callers may use this when nothing is open.
void CloseMidi() {
  if (!soundService || !soundService->HasMidiOutput()) return;
  std::string reply;
  SendMciCommand("close midi", reply);
}

}  // namespace vantora
