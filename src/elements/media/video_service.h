// What the Video element asks of the video player: a video opened in a window of its own over a rectangle,
// played, paused, asked for its mode and frame, waited for and closed, each by its device id. The program
// plugs the player in at start; without it no video opens.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/display_types.h"
#include "platform/mci.h"

namespace vantora {

class VideoService {
 public:
  virtual ~VideoService() = default;
  // Stops every sound and shows the video at the rectangle (stretched to it, or at its own size at its top
  // left): the device id, 0 after "Unable to open video: " and the file.
  virtual std::uint16_t Open(std::string_view file, const host::Rect& rect, bool stretch, bool backgroundPalette) = 0;
  // Stops every sound, then resumes a paused video or plays on from where it stands.
  virtual void Play(std::uint16_t device, bool fullScreen) = 0;
  virtual void Pause(std::uint16_t device) = 0;
  virtual void Close(std::uint16_t device) = 0;
  virtual host::MciMode Mode(std::uint16_t device) = 0;
  // The current frame while playing, 0 while not ready or seeking, -1 otherwise.
  virtual std::int32_t Frame(std::uint16_t device) = 0;
  // Pumps until the video stops or the presentation is interrupted.
  virtual void Wait(std::uint16_t device) = 0;
};

// Not owned; null removes it.
void SetVideoService(VideoService* service);
VideoService* GetVideoService();

}  // namespace vantora
