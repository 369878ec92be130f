// The script commands on Bitmap objects: taking the window's picture, loading, saving as animation frames,
// transparency, showing in the current graphics window (plainly, through a transition or through shared
// palette slots), capturing from it, subtracting, remapping and flipping. Each reads its arguments from the
// frame and calls the Bitmap or window operation that does the work.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantora {

class Bitmap;
class Object;
class Script;

// The save modes of "save ... bitmap".
inline constexpr std::int32_t kSaveSimple = 0;
inline constexpr std::int32_t kSaveDelta = 1;
inline constexpr std::int32_t kSaveOverlay = 2;
inline constexpr std::int32_t kSaveSprite = 3;

// Appends the bitmap as a frame of the animation file of that name. The animation formats that take frames
// (avi, flc, vdo, wdo) write nothing in this system; every other name reports "Not supported in player".
bool SaveBitmapToAnimation(std::string_view name, Bitmap& frame, Bitmap* background, std::int32_t mode);
// The same for a video frame with a sound: only avi names are taken, any other gives "Video file format not
// supported: " + name, unless the last save chose a writer for that very name, which then takes it.
bool SaveBitmapToAvi(std::string_view name, Bitmap& frame, Object* sound);
// Forgets the file the save commands last wrote to; play calls it when it ends.
void CloseAnimationSave();

// "@bitmap_handle = window bitmap": the variable holds the window itself, which lives on, empty, once closed.
void CmdWindowBitmap(Script& script);
// "load &filename bitmap @bitmap_handle (frame #anim_frame=0)": the variable keeps its value when the load fails.
void CmdLoadBitmap(Script& script);
// "save &filename bitmap !bitmap_handle (mode #anim_mode=0){background !bitmap_handle}"
void CmdSaveBitmap(Script& script);
// "save &filename bitmap !bitmap_handle {sound !sound_handle}"
void CmdSaveBitmapSound(Script& script);
// "bitmap !bitmap_handle transparency #red,#green,#blue"
void CmdBitmapTransparency(Script& script);
// "display bitmap !bitmap_handle (at #xpos=0,#ypos=0)(mode #display_mode=0)": DISPLAY_PALETTE 0,
// DISPLAY_REMAP 1, DISPLAY_DIRECT 2; any other mode does nothing.
void CmdDisplayBitmap(Script& script);
// "project bitmap !bitmap_handle (at #xpos=0,#ypos=0){wipe &transition}": without a wipe, "Snap on".
void CmdProjectBitmap(Script& script);
// "capture bitmap @bitmap_handle (area #xpos=0,#ypos=0,#xlen=0,#ylen=0)(mode #capture_mode=0)": sizes of 0 are
// the window's, mode COPY 0 its format; PAL 1, RGB16 2, RGB24 3 (and 4, 32 bits) name one.
void CmdCaptureBitmap(Script& script);
// "subtract bitmap !bitmap_handle color #red,#green,#blue (at #xpos=0,#ypos=0)"
void CmdSubtractBitmap(Script& script);
// "remap bitmap !bitmap_handle"
void CmdRemapBitmap(Script& script);
// "compose bitmap !bitmap_handle"
void CmdComposeBitmap(Script& script);
// "flip # bitmap !bitmap_handle": FLIP_X 0, FLIP_Y 1.
void CmdFlipBitmap(Script& script);

}  // namespace vantora
