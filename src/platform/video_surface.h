// Pictures that a video thread hands to a window's surface. The window layer belongs to the engine's thread,
// so a decoding thread only posts its latest frame here; the layer puts it on the surface, on its own thread,
// just before it presents (in every wait, and whenever a running script services the display). Only the
// newest picture of a window is kept: a frame that was never shown is simply replaced.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display_types.h"

namespace vantora::host {

// A packed bottom-up bitmap (video_backend.h) and where on the window's surface it goes, stretched.
struct PostedPicture {
  std::vector<std::uint8_t> dib;
  Rect destination;
};

// Any thread: replaces the picture waiting for the window and wakes the engine to present it.
void PostSurfacePicture(WindowId window, std::shared_ptr<const PostedPicture> picture);
// Forgets what waits for the window (before it is destroyed).
void DropSurfacePicture(WindowId window);
// The engine's thread, from the window layer: puts every waiting picture on its surface; true when any was.
bool ApplyPostedPictures();
// Draws a packed bitmap on the surface now (the engine's thread); false when it is not one.
bool DrawPackedBitmap(WindowId window, const std::vector<std::uint8_t>& dib, const Rect& destination);

}  // namespace vantora::host
