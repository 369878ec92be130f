// The colours of a graphics window: its palette as the display is given it, the default palette, the translation
// of pictures into it, and the shared colour slots that screen elements, scripts and the window itself take
// from it. On an 8-bit display the entries 0-9 and 246-255 belong to the display's static colours, so pictures
// share the 236 entries 10-245; on deeper displays all 256 entries are the window's, and the palette decides how
// 8-bit pictures expand.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/palette_slots.h"
#include "graphics/pixel_format.h"

namespace vantora {

// Told when the window's colours changed in a way that views showing pictures must follow. The presentation
// plugs it in; without it nothing is told.
class PaletteObserver {
 public:
  virtual ~PaletteObserver() = default;
  virtual void NotifyPaletteChanged() = 0;
  // In debug mode every installed palette is told, not only changed slots.
  virtual bool IsDebugMode() = 0;
};

PaletteObserver* GetPaletteObserver();
void SetPaletteObserver(PaletteObserver* observer);
void NotifyPaletteChanged();

// Greys 0 to 250 in steps of 10, the 6 x 6 x 6 cube of 20, 66, 112, 158, 204, 250 without its greys (green
// slowest, blue fastest), then white.
const Palette& DefaultPalette();
// The display's 20 static colours at 0-9 and 246-255; the entries between them are black.
const Palette& StaticSystemPalette();

// The palette state a graphics window holds, working on the window's picture. A top-level window has a slot
// table of its own; a child shares its parent's table and shareable range.
class WindowPalette {
 public:
  explicit WindowPalette(PictureWindow& window);
  WindowPalette(const WindowPalette&) = delete;
  WindowPalette& operator=(const WindowPalette&) = delete;

  // Makes this a child's state: the parent's slot table and shareable range, none of them owned.
  void ShareFrom(const WindowPalette& parent);

  // The palette of a top-level window when it is attached: the picture gets the display's colours, the window's
  // own client (the picture's palette client) a reference to black, and then the default palette is installed.
  bool CreateWindowPalette();
  // Installs a picture's palette. On an 8-bit display only entries 10-245 change: a palette whose first 10
  // colours are the display's keeps its indices, any other one moves up by 10 and pictures of it are remapped.
  // Null does nothing.
  void SetPalette(const Palette* palette);
  // Hands the palette to the display, only while this window is the current one. reserved marks the entries as
  // the window's own.
  void RealizeWindowPalette(bool reserved);
  // Every shareable entry that no client holds becomes black.
  void ClearUnusedPaletteEntries();

  // ---- Shared colour slots (handle 0 stands for no client: every allocation then answers 0) ----

  // A new client of an 8-bit window picture; 0 for other windows.
  std::uint16_t OpenPaletteClient(std::uint16_t ownerTag);
  // The client and the colours that the next allocations take their colour from; handle 0 does nothing.
  void SelectPaletteClient(std::uint16_t handle, std::span<const Rgb> colourSource);
  // The entry that shows colour sourceIndex of the selected source, cut to five bits: one the client holds
  // already, a shared one of the same colour, a free one given that colour, or when the shareable range is
  // full the nearest entry. 0 without a client or source.
  std::uint8_t AllocSharedSlot(std::size_t sourceIndex);
  std::uint8_t AllocSharedColor(std::uint16_t handle, Rgb color);
  // Three 16-bit values whose low bytes are red, green, blue.
  std::uint8_t AllocSharedColorWords(std::uint16_t handle, std::span<const std::uint16_t, 3> words);
  // A colour reference 0x00BBGGRR.
  std::uint8_t AllocSharedColorRef(std::uint16_t handle, std::uint32_t colorRef);
  void ReleasePaletteClientSlots(std::uint16_t handle);
  void ClosePaletteClient(std::uint16_t handle);

  // What the window's destruction does to its palette state: its own client is closed; the owner of the slot
  // table forgets every client and tells the views.
  void ReleaseResources();

  // ---- State ----

  PictureWindow& Window() { return window_; }
  Bitmap& Picture() { return window_.Picture(); }
  std::int32_t FirstShareable() const { return firstShareable_; }
  std::int32_t ShareableCount() const { return shareableCount_; }
  // Set when an allocation gave a shared entry a new colour; callers realise once after a batch.
  bool PaletteChanged() const { return paletteChanged_; }
  void SetPaletteChanged(bool changed) { paletteChanged_ = changed; }
  // DrawDib dithers a picture deeper than the display, and then owns the display's palette.
  void SetDithering(bool on) { dithering_ = on; }
  PaletteSlotTable* Slots() { return slots_.get(); }
  // The display's palette as last realised (the static colours stay at 0-9 and 246-255 on an 8-bit display):
  // what a copy to an 8-bit screen shows. Null before the window palette exists.
  const Palette* RealizedColors() const { return realized_.get(); }

 private:
  bool EightBitDisplay() { return window_.ScreenBitsPerPixel() == 8; }

  PictureWindow& window_;
  std::shared_ptr<PaletteSlotTable> slots_;
  bool ownsSlots_ = true;
  std::int32_t firstShareable_ = 0;
  std::int32_t shareableCount_ = 256;
  // Work fields of an allocation batch. The handle is kept rather than the client, which may be closed
  // between two allocations.
  std::uint16_t currentClient_ = 0;
  std::vector<Rgb> colourSource_;
  bool paletteChanged_ = false;
  bool dithering_ = false;
  std::shared_ptr<Palette> realized_;
};

}  // namespace vantora
