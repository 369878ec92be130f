// Colour look-up and remapping on a Bitmap: nearest palette entries, the per-colour cache, and the remap
// tables through which a window shows pictures of other palettes.
#include "core/memory.h"
#include "graphics/bitmap.h"
#include "graphics/pixels.h"

namespace vantora {

// Components are compared at five bits, so red 200 and 207 both count as 25. On a tie the lowest
// index wins, because only a strictly smaller distance replaces the best.
std::uint8_t NearestIndexIn(const Palette& palette, Rgb color) {
  const int r = color.red >> 3, g = color.green >> 3, b = color.blue >> 3;
  // Larger than any distance of five-bit components (3 x 31 x 31).
  int best = 0x3000;
  std::uint8_t result = 0;
  for (int i = 0; i < 256; ++i) {
    const int dr = (palette[i].red >> 3) - r, dg = (palette[i].green >> 3) - g, db = (palette[i].blue >> 3) - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < best) {
      result = static_cast<std::uint8_t>(i);
      if (d == 0) break;
      best = d;
    }
  }
  return result;
}

std::uint8_t Bitmap::NearestPaletteIndex(Rgb color) const {
  const Palette* palette = ColorSourcePalette();
  return palette ? NearestIndexIn(*palette, color) : 0;
}

std::uint8_t Bitmap::CachedNearestIndex(Rgb color) {
  if (nearestCache_.empty() && !ResizeBlock(nearestCache_, 32768)) return 0;
  std::uint16_t& entry = nearestCache_[PackRgb555(color)];
  // Entries hold the index plus one, leaving zero to mean "not looked up yet". Index 255 is stored
  // as 256, which is why an entry needs more than a byte.
  if (entry == 0) entry = static_cast<std::uint16_t>(NearestPaletteIndex(color) + 1);
  return static_cast<std::uint8_t>(entry - 1);
}

// Null only switches remapping off; the tables and the source palette stay as they were.
void Bitmap::BuildRemapFromPalette(const Palette* palette) {
  if (!palette) {
    remap_ = false;
    return;
  }
  if (bytesPerPixel_ == 1) {
    // Entry i is the closest index in this bitmap's ColorSourcePalette() to colour i of the given
    // palette, or 0 when there is no such palette.
    for (int i = 0; i < 256; ++i) remapTable_[i] = NearestPaletteIndex((*palette)[i]);
    remap_ = true;
    activeRemap_ = remapTable_;
  }
  if (format_ == PixelFormat::kRgb555) {
    for (int i = 0; i < 256; ++i) rgb555Table_[i] = PackRgb555((*palette)[i]);
    hasRgb555Table_ = true;
  }
  // Holding a copy keeps later changes to the caller's palette out of this bitmap.
  paletteCopy_ = std::make_shared<Palette>(*palette);
  sourcePalette_ = paletteCopy_;
  transparentIndexValid_ = false;
}

// Leaves remapTable_ untouched; on a one-byte bitmap the next BuildRemapFromPalette with a palette
// replaces the table set here.
void Bitmap::SetRemapTable(const RemapTable& table) {
  remap_ = true;
  transparentIndexValid_ = false;
  activeRemap_ = table;
}

void Bitmap::UseWindowRemap() {
  PictureWindow* window = CurrentPictureWindow();
  if (!palette_ || !window) return;
  // The window gets the palette first, so the remap state read below is the one in force after
  // that call.
  window->SetPalette(*palette_);
  const Bitmap& picture = window->Picture();
  // Without a remap in the window's picture, this bitmap keeps its own remap state.
  if (!picture.remap_) return;
  if (!ownRemap_) ownRemap_ = std::make_unique<RemapTable>();
  *ownRemap_ = picture.activeRemap_;
  activeRemap_ = *ownRemap_;
  remap_ = true;
}

}  // namespace vantora
