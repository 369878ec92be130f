// The "digitalvideo" device of the media control interpreter: a video file played in a window of its own, its
// picture decoded on a thread of its own and its sound through the sound device, the picture following the
// sound (or the clock when there is no sound or no sound device).
//
// Open words: "parent N" makes the window a child of window N (otherwise it is a framed window of its own,
// shown when play starts); "style ..." is taken and ignored. Verbs: play [from F] [to T] [fullscreen],
// pause, resume, stop, seek to F|start|end, set time format frames|milliseconds, set audio all on|off,
// status mode|position|length|start position|ready|time format|window handle|frame rate|nominal frame rate|
// media present|audio, where source|destination, put destination|window [at X Y W H], window state
// show|hide, window handle N, realize [background|normal], update, info file.
// Positions are in milliseconds until "set time format frames". Full-screen play shows the video in a
// borderless window over the screen, scaled to fit, until the play ends or Escape or a click stops it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/mci.h"

namespace vantora::host {

// The maker registered for the device type; kMciNoDevice without the video module, kMciCannotOpenFile for a
// file without a picture that can be decoded.
std::unique_ptr<MciDevice> MakeDigitalVideoDevice(const MciOpenRequest& request, std::uint32_t& error);

// The extensions that select the device when "open" names a file and no type.
inline void RegisterDigitalVideoDevice() {
  RegisterMciDeviceType("digitalvideo", {"avi", "mpg", "mpeg", "mov", "mp4", "m4v", "mkv", "wmv", "asf", "flv", "ogv"},
                        MakeDigitalVideoDevice);
}

}  // namespace vantora::host
