// TransitionCanvas: what a transition needs of a graphics window. The window's picture already holds the final
// state; a transition only copies parts of it to the screen in its own order, moves what the screen shows, and
// paces its steps on the 10 ms tick count. The presentation's window implements it; tests use a fake.
#pragma once

#include <cstdint>
#include <optional>

#include "core/rect.h"
#include "graphics/pixel_format.h"

namespace vantora {

class Bitmap;

class TransitionCanvas {
 public:
  virtual ~TransitionCanvas() = default;

  // The size of the window's picture, which is also the size of the screen area it shows on.
  virtual std::int32_t Width() const = 0;
  virtual std::int32_t Height() const = 0;
  // The window's picture, into which a picture shown through a transition is copied first.
  virtual Bitmap& Picture() = 0;

  // True when effects may run now: a timing service exists and the window's output neither reduces colours
  // nor needs the 8-bit palette path. Otherwise every transition is a plain update.
  virtual bool EffectsAvailable() const = 0;

  // Copies the picture area onto the screen with its top-left corner at `to`, without telling the views.
  // Callers pass areas that lie inside the picture and land inside the screen.
  virtual void PaintPicture(const PixelRect& area, Point to) = 0;
  // Copies a screen area to another place on the screen, overlapping areas as if through a buffer. Callers pass
  // areas that lie inside the screen on both sides.
  virtual void CopyScreen(const PixelRect& area, Point to) = 0;
  // Marks an area for the next repaint from the picture, which also draws again the views that ask for it.
  virtual void Invalidate(const PixelRect& area) = 0;
  // Lets what was drawn so far reach the display; called before every pause.
  virtual void Present() = 0;

  // The 32-bit count of 10 ms ticks, or nothing while no timing library counts them (pauses then end at once).
  virtual std::optional<std::uint32_t> Ticks() = 0;
  // Sleeps until the tick count reaches `tick`, or a little later; never pumps messages, though a window's canvas
  // hands on a request to close the window.
  virtual void SleepUntilTick(std::uint32_t tick) = 0;
};

}  // namespace vantora
