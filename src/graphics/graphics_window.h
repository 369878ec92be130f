// GraphicsWindow: the picture of one video window, the target of every drawing command. It is a Bitmap whose
// pixels the drawing operations write, and it reaches the screen by copying changed rectangles onto the video
// window's screen surface, through the colour table as last realised. Platform drawing (lines, charts, frames)
// goes to the screen surface only, never into the picture.
//
// The first window of a presentation is top-level; scripts open children over it, and the chain of windows
// holds a reference to each. A closed window gives back everything it held and lives on as an empty 0 x 0
// bitmap until the last variable that took it lets go.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/palette_manager.h"
#include "graphics/palette_optimiser.h"
#include "graphics/update_modes.h"
#include "platform/display_types.h"
#include "platform/screen_surface.h"

namespace vantora {

class AnimationFrameCache;
class SpriteManager;
namespace host {
struct PictureView;
}

// What a presentation keeps per top-level window (its display state, sprites, 3D world and frame cache) lives
// above this layer. A top-level window owns one; its children share it.
class WindowCompanion {
 public:
  virtual ~WindowCompanion() = default;
  // A child window opened over the window: views displayed from now on come down with the child.
  virtual void PushLevel() = 0;
  virtual void PopLevel() = 0;
  // Views marked "repaint" or "redraw" draw themselves again over the area just copied to the screen.
  virtual void RepaintViews(const host::Rect& area) = 0;
  // The owning window closes: every view comes down and the state is left.
  virtual void Close() = 0;
  // Cached animation frames refer to the window's palette.
  virtual void ClearFrameCache() = 0;
  // The decoded frames of the window's animations (animation.h); none without a presentation.
  virtual AnimationFrameCache* FrameCache() { return nullptr; }
};
// Makes the companion of a new top-level window; the presentation plugs it in. Without it windows have none.
using WindowCompanionFactory = std::function<std::shared_ptr<WindowCompanion>(std::int32_t width, std::int32_t height)>;
void SetWindowCompanionFactory(WindowCompanionFactory factory);

// What the 3D layer keeps for a top-level window (its world and lights). The window holds it until it closes;
// its children reach their parent's.
class WindowScene {
 public:
  virtual ~WindowScene() = default;
};

// How the host lays out rows of pixels of this format (screen surfaces and printed pages alike).
host::PictureFormat HostPictureFormat(PixelFormat format);

class GraphicsWindow;

// Transitions belong to the presentation, which plugs in how a window shows a picture through a named one
// ("project bitmap ... wipe"). It answers false when no transition can run now, and the picture is then drawn
// plainly, as it always is without one.
using TransitionShower =
    std::function<bool(GraphicsWindow& window, Bitmap& picture, std::int32_t x, std::int32_t y, std::string_view name)>;
void SetTransitionShower(TransitionShower shower);

// The pixel format of a graphics mode: 1 8-bit, 2 RGB555, 3 24-bit, 4 by the display's depth; none otherwise.
PixelFormat PixelFormatForGraphicsMode(std::int32_t mode, std::int32_t displayBitsPerPixel);

// How a window's rectangles reach the screen. Both end in the same copy onto the screen surface; the label is
// what the old output paths were called.
enum class OutputPath { kNone, kWinG, kDrawDib, kDib };

class GraphicsWindow : public Bitmap, public PictureWindow {
 public:
  // A top-level window; the width is rounded up to a multiple of 4.
  GraphicsWindow(std::int32_t width, std::int32_t height, std::int32_t graphicsMode);
  // A child of parent, in the parent's pixel format, sharing its palette and companion.
  GraphicsWindow(GraphicsWindow& parent, std::int32_t width, std::int32_t height);
  ~GraphicsWindow() override;

  // Binds the picture to its video window and chooses the output path; false when an error stopped the scripts.
  bool AttachToWindow(host::WindowId window);
  // Gives back everything the window holds and empties it: the picture becomes 0 x 0 and has no video window.
  void Close();
  bool IsOpen() const { return window_ != 0; }

  host::WindowId WindowHandle() const { return window_; }
  GraphicsWindow* Parent() const { return parent_; }
  GraphicsWindow* Child() const { return child_.Get(); }
  void SetChild(Ref<GraphicsWindow> child) { child_ = std::move(child); }
  bool IsTopLevel() const { return ownsCompanion_; }
  WindowCompanion* Companion() const { return companion_.get(); }
  // The colour analysis and the settings that "analyze" and "optimize" leave in the window.
  PaletteOptimiser& Optimiser() { return *optimiser_; }
  // The sprites of the top-level window, shared by its children; null once closed.
  SpriteManager* Sprites() const { return sprites_.get(); }
  // The scene of the top-level window; null until the 3D layer made one, and once the window closed.
  std::shared_ptr<WindowScene> Scene() const { return scene_; }
  // The same without taking a share, for the marks that run around every procedure.
  WindowScene* SceneIfAny() const { return scene_.get(); }
  void SetScene(std::shared_ptr<WindowScene> scene) { scene_ = std::move(scene); }

  OutputPath Output() const { return output_; }
  std::string_view OutputLabel() const { return outputLabel_; }
  std::int32_t DisplayDepth() const { return displayDepth_; }
  bool Dithering() const { return dither_; }
  bool NoWinG() const { return noWinG_; }

  // Copies a rectangle of the picture onto the screen surface, widened to 4-pixel columns; with notify, the
  // views that ask for it are repainted over it.
  void BlitRectToScreen(const host::Rect& rect, bool notify);
  // Copies the rectangles of a paint, widened to columns, to the screen; repaints no views.
  void BlitRectsToScreen(std::span<const host::Rect> rects);
  // The colours through which 8-bit pixels reach the screen: the colour table as last realised.
  std::span<const host::Rgb> ScreenColours() const { return screenColours_; }
  // Hands the window's palette to the display: the copy to the screen takes its colours from now on.
  void RealizeWindowPalette(bool reserved);

  // ---- Update modes (update_modes.h) ------------------------------------------------------------------------

  void SetUpdateMode(UpdateMode mode) { updateModes_.Set(mode); }
  void PushUpdateMode(UpdateMode mode) { updateModes_.Push(mode); }
  // Pops the top and answers it; when REFRESH is then on top and refresh is asked, paints what waits at once.
  UpdateMode PopUpdateMode(bool refresh);
  UpdateMode CurrentUpdateMode() const { return updateModes_.Current(); }
  std::size_t UpdateModeDepth() const { return updateModes_.Depth(); }

  // ---- Invalidation, obeying the update mode -----------------------------------------------------------------

  void InvalidateRectangle(const host::Rect& rect);
  void InvalidateArea(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height);
  // The float rectangle is inclusive: right and bottom count one pixel more.
  void InvalidateFloatRect(float left, float top, float right, float bottom);
  void InvalidateArea(const PixelRect& area) override;

  // ---- Painting at once, whatever the update mode ------------------------------------------------------------

  // Clipped to the picture.
  void PaintArea(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, bool notify);
  void PaintRect(const host::Rect& rect, bool notify);
  // For the game layers, which clip themselves; the copy still reads nothing outside the picture.
  void PaintAreaUnclipped(std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height, bool notify);
  // One picture row shown on another screen row (transitions).
  void PaintRowSpan(std::int32_t destinationRow, std::int32_t sourceRow, std::int32_t x, std::int32_t width);
  // A picture area shown at another screen position (slides); only the part whose source lies in the picture.
  void PaintAreaMoved(std::int32_t destX, std::int32_t destY, std::int32_t sourceX, std::int32_t sourceY,
                      std::int32_t width, std::int32_t height);

  // ---- Platform drawing on the screen surface in the picture's drawing colour ----------------------------------

  void GdiLineTo(std::int32_t x, std::int32_t y, std::int32_t penWidth);
  void GdiFilledCircle(std::int32_t centreX, std::int32_t centreY, std::int32_t radius);
  // The wedge from angle a clockwise to angle b (radians, 0 straight up).
  void GdiPie(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, float a, float b);
  void GdiFillRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  void GdiRaisedFrame(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  // The colour the platform draws the picture's drawing colour in.
  host::Rgb ScreenDrawColour() const;

  // ---- Bitmap and PictureWindow ------------------------------------------------------------------------------

  void DrawBitmap(Bitmap& source, std::int32_t x, std::int32_t y) override { DrawBitmapShown(source, x, y); }
  // On a window it clears the shared entries that no client holds.
  void ReleasePaletteSlots() override;
  Bitmap& Picture() override { return *this; }
  void SetPalette(const Palette& palette) override;
  void ReleasePaletteClientSlots(std::uint16_t client) override;
  bool ShowWithTransition(Bitmap& picture, std::int32_t x, std::int32_t y, std::string_view name) override;
  std::int32_t ScreenBitsPerPixel() override;
  WindowPalette* Palettes() override { return palettes_.get(); }
  void RealizePalette() override { RealizeWindowPalette(true); }

 private:
  void ResetWindowFields();
  void TakeColourTable();
  bool TryWinGOutput();
  bool TryDrawDibOutput();
  void UseDibOutput();
  // Copies the source rectangle of the picture onto the destination of the same size, both cut so that no
  // pixel outside the picture is read.
  void CopyToScreen(host::Rect source, host::Point destination);
  // The window's pixels as the screen takes them, in its format and colours.
  host::PictureView ScreenPicture(std::span<const std::uint8_t> pixels) const;

  host::WindowId window_ = 0;
  // A top-level window has a slot table of its own; a child shares its parent's.
  std::unique_ptr<WindowPalette> palettes_;
  GraphicsWindow* parent_ = nullptr;
  Ref<GraphicsWindow> child_;
  std::shared_ptr<WindowCompanion> companion_;
  std::shared_ptr<SpriteManager> sprites_;
  std::shared_ptr<WindowScene> scene_;
  bool ownsCompanion_ = false;
  bool ownsPalette_ = false;
  OutputPath output_ = OutputPath::kNone;
  std::string_view outputLabel_;
  std::int32_t displayDepth_ = 0;
  bool dither_ = false;
  bool noWinG_ = false;
  UpdateModeStack updateModes_;
  std::vector<host::Rgb> screenColours_;
  std::vector<std::uint32_t> screenPixels_;  // screenColours_ as the screen surface stores them
  void SyncScreenPixels();
  std::unique_ptr<PaletteOptimiser> optimiser_;
};

// The video window of the current graphics window, 0 when none is open.
host::WindowId CurrentGraphicsWindowHandle();

// Fills a rectangle of any picture with a colour (a width or height of 0 means the whole width or height); 8-bit
// pictures take the nearest palette entry.
void FillRectRgb(Bitmap& bitmap, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, Rgb colour);
inline void ClearToBlack(Bitmap& bitmap) { FillRectRgb(bitmap, 0, 0, 0, 0, {}); }

}  // namespace vantora
