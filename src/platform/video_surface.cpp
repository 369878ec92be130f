/*
 * Passes finished pictures from other threads to the thread that draws, through one locked map
 * holding at most one picture per window. PostSurfacePicture fills the map and wakes the engine,
 * and ApplyPostedPictures empties it and draws each picture with DrawPackedBitmap. That function
 * reads the bitmap header itself and can also be called directly.
 */
#include "platform/video_surface.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/screen_surface.h"
#include "platform/window_system.h"

namespace vantora::host {

namespace {

struct Mailbox {
  std::mutex lock;
  std::map<WindowId, std::shared_ptr<const PostedPicture>> waiting;
  // Lets ApplyPostedPictures skip the lock when nothing was posted. It may stay true over an empty
  // map after a drop, which costs one needless look.
  std::atomic<bool> any{false};
};

Mailbox& Posted() {
  static Mailbox* mailbox = new Mailbox;  // reached from threads that may outlive static destruction
  return *mailbox;
}

std::uint32_t Le32(const std::uint8_t* p) {
  // The top byte is converted before its shift, since shifting it as an int could reach the sign
  // bit. Bytes 28 01 00 00 in hex give 40 + 256 = 296.
  return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace

void PostSurfacePicture(WindowId window, std::shared_ptr<const PostedPicture> picture) {
  Mailbox& mailbox = Posted();
  {
    std::lock_guard hold(mailbox.lock);
    mailbox.waiting[window] = std::move(picture);
    mailbox.any.store(true);
  }
  RequestService();
  WakeToPresent();
}

void DropSurfacePicture(WindowId window) {
  Mailbox& mailbox = Posted();
  std::lock_guard hold(mailbox.lock);
  mailbox.waiting.erase(window);
}

bool ApplyPostedPictures() {
  Mailbox& mailbox = Posted();
  if (!mailbox.any.load()) return false;
  std::map<WindowId, std::shared_ptr<const PostedPicture>> taken;
  {
    std::lock_guard hold(mailbox.lock);
    // Swapping keeps the lock short: drawing runs without it, so posting threads need not wait. A
    // picture posted from here on sets the flag again and is taken next time.
    taken.swap(mailbox.waiting);
    mailbox.any.store(false);
  }
  for (const auto& [window, picture] : taken)
    if (IsHostWindow(window)) DrawPackedBitmap(window, picture->dib, picture->destination);
  return !taken.empty();
}

bool DrawPackedBitmap(WindowId window, const std::vector<std::uint8_t>& dib, const Rect& destination) {
  if (dib.size() < 40) return false;
  const std::int32_t width = static_cast<std::int32_t>(Le32(dib.data() + 4));
  const std::int32_t height = static_cast<std::int32_t>(Le32(dib.data() + 8));
  const std::uint32_t bits = dib[14] | dib[15] << 8;
  PictureView view{.width = width, .height = height};
  std::size_t start = 40;
  std::vector<Rgb> colours;
  switch (bits) {
    case 8:
      view.format = PictureFormat::kIndexed8;
      if (dib.size() < 40 + 4 * 256) return false;
      colours.resize(256);
      for (std::size_t i = 0; i < 256; ++i) {
        const std::uint8_t* q = dib.data() + 40 + 4 * i;
        // Colour entries are stored as blue, green, red and an unused byte.
        colours[i] = Rgb{q[2], q[1], q[0]};
      }
      view.colours = colours;
      // Pixels of an 8-bit picture start at 40 + 1024 = 1064, those of the others at 40.
      start += 4 * 256;
      break;
    case 16:
      view.format = PictureFormat::kRgb555;
      break;
    case 24:
      view.format = PictureFormat::kBgr24;
      break;
    default:
      return false;
  }
  // A negative height, which marks a top-down bitmap, is refused here too.
  if (width <= 0 || height <= 0) return false;
  view.pixels = std::span(dib).subspan(start);
  return CopyPictureToSurface(window, view, Rect{0, 0, width, height}, destination);
}

}  // namespace vantora::host
