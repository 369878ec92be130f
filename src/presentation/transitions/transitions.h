// Transitions: the manner in which a rectangle of a graphics window catches up on the screen after its picture
// has changed. Revealing ones (a Background, Picture or Rectangle element's "transition", a picture shown with
// a transition) bring the new picture up in cells, rings, rows, bands, wipes or slides; removing ones (a
// screen's "transition_off") do the same after the content has left the picture, and their slides carry the
// old screen content out of the window. Names are compared byte for byte; an unknown name, or none, is a plain
// update. Effects never pump messages: their steps are paced on the tick count alone.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/pixel_format.h"
#include "presentation/transitions/transition_canvas.h"

namespace vantora {

class Bitmap;

enum class TransitionDirection { kOn, kOff };

// True when the name is a transition of that direction.
bool IsTransitionName(std::string_view name, TransitionDirection direction);

// Whether effects can run on the window now; element views choose between a transition and a plain undisplay.
bool TransitionsAvailable(const TransitionCanvas& canvas);

// Clips the rectangle to the window's picture (an empty result does nothing at all), runs the named effect when
// effects are available and the name is a revealing one, and then invalidates the whole clipped rectangle, so
// that the next repaint leaves the screen exactly equal to the picture whatever the effect left behind.
void RunTransitionOn(const PixelRect& area, std::string_view name, TransitionCanvas& canvas);
// The same with the removing effects. The caller has already taken the content out of the picture while screen
// updates were held, so the screen still shows it.
void RunTransitionOff(const PixelRect& area, std::string_view name, TransitionCanvas& canvas);

// Shows a picture at (x, y) through a revealing transition: its rows inside the window are converted into the
// window's picture (its transparent pixels left out while its transparency is on) and revealed with the name.
// False, with nothing done, when effects are not available: the caller then draws the picture plainly.
bool ShowBitmapWithTransition(Bitmap& bitmap, std::int32_t x, std::int32_t y, std::string_view name,
                              TransitionCanvas& canvas);

}  // namespace vantora
