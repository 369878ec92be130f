// The video player of the "Video" element: a digital-video file opened through the media control interpreter
// in a window of its own over the current graphics window, then started, paused, resumed, watched and closed
// by its device id (0 is none). Decoding, drawing and sound are the device's; these functions send commands
// and read its status.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/display_types.h"

namespace vantora {

// What the player's waits need of the presentation: one pump step that sleeps until the deadline (monotonic
// nanoseconds) when nothing is queued; true when the wait must end (a key the policy consumed, or scripts must
// stop). Without one the waits only sleep, and end when scripts must stop.
class VideoHost {
 public:
  virtual ~VideoHost() = default;
  virtual bool PumpAndCheckBreak(std::int64_t deadlineNanoseconds) = 0;
};
// Not owned; null removes it.
void SetVideoHost(VideoHost* host);

// Stops every sound, then opens the file (resolved against the project directory) over the rectangle, given in the
// current graphics window's client coordinates; without fit the window takes the video's own size at the rectangle's
// top left. 0 after "Unable to open video: " + the file.
std::uint16_t OpenMciVideo(std::string_view file, const host::Rect& rectangle, bool fitToRectangle,
                           bool backgroundPalette);
// Stops every sound, then resumes a paused video, else plays from the current position (full screen when asked). The
// command's result.
std::uint32_t PlayMciVideo(std::uint16_t device, bool fullScreen);
std::uint32_t PauseMciVideo(std::uint16_t device);
// The device's mode as its number (525 stopped, 526 playing, 529 paused ...); stopped when it cannot be read.
std::int32_t GetMciVideoMode(std::uint16_t device);
// The current frame while playing; 0 while not ready or seeking; -1 in every other mode.
std::int32_t GetMciVideoFrame(std::uint16_t device);
// Returns when the video no longer plays or the presentation is interrupted.
void WaitMciVideo(std::uint16_t device);
// Closes the device and its window, repaints the graphics window and dispatches what is pending.
void CloseMciVideo(std::uint16_t device);

}  // namespace vantora
