// Copies between pictures: every row goes through one converter that handles any pair of formats, 8-bit
// remapping, colour keys and alpha, meeting in a 24-bit row buffer where no direct converter exists. Every
// rectangle is clipped in 64-bit arithmetic before a row is touched.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "core/memory.h"
#include "graphics/bitmap.h"
#include "graphics/pixels.h"
#include "graphics/progress.h"

namespace vantora {

namespace {

const Palette kBlackPalette{};
// The bits a colour key can have.
constexpr std::uint16_t kRgb555KeyBits = MaskRgb555Key(0xFFFF);

// Cuts [start, start + length) to [low, high); what is cut at the start is added to skipped. False when empty.
bool ClipSpan(std::int64_t& start, std::int64_t& length, std::int64_t low, std::int64_t high, std::int64_t& skipped) {
  // With start -10, length 50 and bounds 0 to 30, the first cut leaves start 0, length 40 and adds
  // 10 to skipped; the second leaves length 30. A span wholly outside ends with a length of 0 or
  // less.
  if (start < low) {
    length -= low - start;
    skipped += low - start;
    start = low;
  }
  if (start + length > high) length = high - start;
  return length > 0;
}

// Clips both axes on 64-bit copies and moves the source position along with a cut left or top
// edge. The source position is written back only on success; on failure area becomes empty and
// srcX and srcY keep their values.
bool ClipRectTo(PixelRect& area, std::int32_t& srcX, std::int32_t& srcY, std::int64_t left, std::int64_t top,
                std::int64_t right, std::int64_t bottom) {
  std::int64_t x = area.x, y = area.y, w = area.width, h = area.height, sx = srcX, sy = srcY;
  const bool any = ClipSpan(x, w, left, right, sx) && ClipSpan(y, h, top, bottom, sy);
  if (!any) {
    area = {};
    return false;
  }
  area = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(w),
          static_cast<std::int32_t>(h)};
  srcX = static_cast<std::int32_t>(sx);
  srcY = static_cast<std::int32_t>(sy);
  return true;
}

// Restores a pointer member when a transfer that borrowed it ends.
template <typename T>
class Restore {
 public:
  explicit Restore(T& member) : member_(member), saved_(member) {}
  ~Restore() { member_ = saved_; }
  // A copied guard would write the saved value back a second time, at the end of its own scope.
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& member_;
  T saved_;
};

}  // namespace

// srcX and srcY are pure outputs here, counted from the source's top left corner. A further clip
// has to come after this call, as in DrawShownClipped, since the reset to 0 would lose its
// offsets.
bool Bitmap::ClipToBitmap(PixelRect& destination, std::int32_t& srcX, std::int32_t& srcY) const {
  srcX = srcY = 0;
  return ClipRectTo(destination, srcX, srcY, 0, 0, width_, height_);
}

// Three bytes for each pixel, so 100 pixels need 300. The buffer is not shrunk here, but growing
// may move it, so pointers into it must be taken after this call.
bool Bitmap::EnsureRowBuffer(std::int32_t pixels) {
  const std::int64_t bytes = std::int64_t{std::max(pixels, 0)} * 3;
  return static_cast<std::int64_t>(rowBuffer_.size()) >= bytes || ResizeBlock(rowBuffer_, bytes);
}

bool Bitmap::EnsureMaskRow(std::int32_t pixels) {
  const std::int64_t bytes = std::max(pixels, 0);
  return static_cast<std::int64_t>(maskRow_.size()) >= bytes || ResizeBlock(maskRow_, bytes);
}

// Picks the colours for 8-bit rows: the palette set for the transfer, else this picture's own,
// else the one ColorSourcePalette finds, else black. Falling back to the own palette also stores
// it in sourcePalette_, where it stays for later rows, so a transfer with other needs must set
// that member first.
const Palette& Bitmap::SourcePaletteForRows() {
  if (!sourcePalette_) sourcePalette_ = palette_;
  if (sourcePalette_) return *sourcePalette_;
  const Palette* window = ColorSourcePalette();
  return window ? *window : kBlackPalette;
}

// Loads rowBuffer_ in blue, green, red order, the meeting format of all indirect conversions. The
// caller must have made room with EnsureRowBuffer, as no size is checked here.
void Bitmap::RowToBuffer24(const std::uint8_t* row, PixelFormat format, std::int32_t count) {
  std::uint8_t* buffer = rowBuffer_.data();
  switch (format) {
    case PixelFormat::kIndex8:
      ExpandRow8To24(count, SourcePaletteForRows(), row, buffer);
      break;
    case PixelFormat::kRgb555:
      ExpandRow555To24(count, row, buffer);
      break;
    case PixelFormat::kRgb565:
      ExpandRow565To24(count, row, buffer);
      break;
    case PixelFormat::kBgr24:
      std::memcpy(buffer, row, static_cast<std::size_t>(count) * 3);
      break;
    case PixelFormat::kRgb24:
      SwapRow24(count, row, buffer);
      break;
    case PixelFormat::kBgra32:
      // Alpha is dropped here; a source that is to be blended goes through BlendRow32 instead.
      for (std::int32_t i = 0; i < count; ++i, row += 4, buffer += 3) std::memcpy(buffer, row, 3);
      break;
    case PixelFormat::kNone:
      break;
  }
}

// The way back from rowBuffer_. For 8-bit rows the nearest index is looked up by this picture,
// even when CopyAreaTo has it write into another one.
void Bitmap::BufferToRow(std::uint8_t* row, PixelFormat format, std::int32_t count) {
  const std::uint8_t* buffer = rowBuffer_.data();
  switch (format) {
    case PixelFormat::kIndex8:
      for (std::int32_t i = 0; i < count; ++i, buffer += 3)
        row[i] = CachedNearestIndex({buffer[2], buffer[1], buffer[0]});
      break;
    case PixelFormat::kRgb555:
      for (std::int32_t i = 0; i < count; ++i, buffer += 3, row += 2)
        StoreWord(row, PackRgb555(buffer[2], buffer[1], buffer[0]));
      break;
    case PixelFormat::kRgb565:
      for (std::int32_t i = 0; i < count; ++i, buffer += 3, row += 2)
        StoreWord(row, PackRgb565(buffer[2], buffer[1], buffer[0]));
      break;
    case PixelFormat::kBgr24:
      std::memcpy(row, buffer, static_cast<std::size_t>(count) * 3);
      break;
    case PixelFormat::kRgb24:
      SwapRow24(count, buffer, row);
      break;
    case PixelFormat::kBgra32:
      for (std::int32_t i = 0; i < count; ++i, buffer += 3, row += 4) {
        std::memcpy(row, buffer, 3);
        // The buffer carries no alpha, so the pixels written become opaque.
        row[3] = 255;
      }
      break;
    case PixelFormat::kNone:
      break;
  }
}

// Writes a pixel where its mask byte is not 0 and leaves the rest of the row alone. A null mask
// means maskRow_, which MaskRowFromBuffer must have filled for this row; RestoreAreaMasked passes
// rows of a mask picture instead.
void Bitmap::BufferToRowMasked(std::uint8_t* row, PixelFormat format, std::int32_t count, const std::uint8_t* mask) {
  const std::uint8_t* buffer = rowBuffer_.data();
  if (!mask) mask = maskRow_.data();
  switch (format) {
    case PixelFormat::kIndex8:
      for (std::int32_t i = 0; i < count; ++i, buffer += 3)
        if (mask[i]) row[i] = CachedNearestIndex({buffer[2], buffer[1], buffer[0]});
      break;
    case PixelFormat::kRgb555:
      // The lowest bit of each component is dropped, as keyed copies always wrote it.
      for (std::int32_t i = 0; i < count; ++i, buffer += 3, row += 2)
        if (mask[i]) StoreWord(row, MaskRgb555Key(PackRgb555(buffer[2], buffer[1], buffer[0])));
      break;
    case PixelFormat::kBgr24:
      for (std::int32_t i = 0; i < count; ++i, buffer += 3, row += 3)
        if (mask[i]) std::memcpy(row, buffer, 3);
      break;
    default:
      break;  // 32-bit and the row formats take no masked writes
  }
}

// Tests the colours now in rowBuffer_, so the buffer must hold its final contents, blending
// included, before this runs.
void Bitmap::MaskRowFromBuffer(std::int32_t count) {
  MaskRowFromRgb(transparentKey_, count, rowBuffer_.data(), maskRow_.data());
}

// Without a remap, memmove lets source and destination overlap, as they may when a picture is
// drawn onto itself.
void Bitmap::CopyRow8Remapped(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst) const {
  if (remap_)
    MapRow8(count, activeRemap_, src, dst);
  else if (count > 0)
    std::memmove(dst, src, static_cast<std::size_t>(count));
}

// The transparent index is compared before remapping. If it is 7, a source pixel of 7 is skipped
// whatever activeRemap_ holds for it, while another index that maps to 7 is still written.
void Bitmap::CopyRow8Transparent(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst) const {
  const std::uint8_t skip = transparentIndex_;
  if (remap_) {
    for (std::int32_t i = 0; i < count; ++i)
      if (src[i] != skip) dst[i] = activeRemap_[src[i]];
  } else {
    for (std::int32_t i = 0; i < count; ++i)
      if (src[i] != skip) dst[i] = src[i];
  }
}

void Bitmap::CopyRow24Keyed(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst) {
  const std::uint16_t key = transparentKey_;
  const std::size_t length = static_cast<std::size_t>(count) * 3;
  // A key with bits that no 24-bit colour's key has (one set by SetKeyColor) matches nothing.
  if ((key & ~kRgb555KeyBits) != 0) {
    std::memmove(dst, src, length);
    return;
  }
  // The top four bits of blue, green and red, as the key holds them, in the bytes' order.
  const std::uint32_t keyed = std::uint32_t{(key << 3) & 0xF0u} | std::uint32_t{(key >> 2) & 0xF0u} << 8 |
                              std::uint32_t{(key >> 7) & 0xF0u} << 16;
  // With the key 0x7BDE, keyed is 0xF0F0F0, so a pixel whose three bytes are all 240 or more
  // counts as transparent. The low four bits of each byte play no part.
  const auto isKey = [keyed](const std::uint8_t* p) {
    return ((std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16) & 0xF0F0F0u) == keyed;
  };
  // The runs below use memcpy, which must not be given overlapping ranges, so overlapping rows go
  // pixel by pixel through memmove.
  const bool overlapping = src < dst + length && dst < src + length;
  if (overlapping) {
    for (std::size_t i = 0; i < length; i += 3)
      if (!isKey(src + i)) std::memmove(dst + i, src + i, 3);
    return;
  }
  // The kept pixels go over in runs: a row without the key is one copy, a keyed band none.
  std::size_t run = 0;
  // Copies the kept bytes from run up to end. In a row of five pixels with the key at the third,
  // keep(6) copies bytes 0 to 5, run becomes 9, and the last keep(15) copies bytes 9 to 14. Two
  // keys in a row give end == run, and nothing is copied.
  const auto keep = [&](std::size_t end) {
    if (end == run + 3)
      std::memcpy(dst + run, src + run, 3);  // a lone pixel between keys, copied in place
    else if (end > run)
      std::memcpy(dst + run, src + run, end - run);
  };
  std::size_t i = 0;
  // Only in little-endian order does the loaded word have blue in its lowest byte, as keyed does.
  if constexpr (std::endian::native == std::endian::little) {
    // Four bytes read at once where the fourth is still in the row; the mask drops it.
    for (; i + 3 < length; i += 3) {
      std::uint32_t word;
      std::memcpy(&word, src + i, 4);
      if ((word & 0xF0F0F0u) == keyed) {
        keep(i);
        run = i + 3;
      }
    }
  }
  // Takes the last pixel, where a four-byte read would pass the end of the row, or the whole row
  // on a big-endian machine.
  for (; i < length; i += 3)
    if (isKey(src + i)) {
      keep(i);
      run = i + 3;
    }
  // Nothing after the last key has been copied yet; without this call a row that has no key would
  // not be copied at all.
  keep(length);
}

void Bitmap::CopyRow555Keyed(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst) const {
  // Through the row buffer a word becomes c x 8 + 7, whose top four bits are those of c, and goes back with
  // its lowest bit dropped.
  const std::uint16_t key = transparentKey_;
  for (std::int32_t i = 0; i < count; ++i, src += 2, dst += 2) {
    // The unused top bit is cleared so that it cannot spoil the comparison. Kept pixels are stored
    // in this masked form too: 0x7FFF arrives as 0x7BDE. A key with the lowest bit of a component
    // set matches no word, and the whole row is copied.
    const std::uint16_t word = MaskRgb555Key(LoadWord(src) & 0x7FFF);
    if (word != key) StoreWord(dst, word);
  }
}

// Tries the direct converters first and falls back to the 24-bit buffer. The order of the tests
// matters, since each one relies on the cases already taken above it. For a 32-bit source with
// another target format, dst is read as the background and must hold valid pixels.
void Bitmap::ConvertRow(const std::uint8_t* src, std::uint8_t* dst, PixelFormat srcFormat, PixelFormat dstFormat,
                        std::int32_t count) {
  // If a buffer cannot be had, the row is left as it was and the caller is not told.
  if (count <= 0 || !EnsureRowBuffer(count) || !EnsureMaskRow(count)) return;
  using F = PixelFormat;
  if (!transparent_) {
    if (srcFormat == F::kIndex8 && dstFormat == F::kIndex8 && remap_) return CopyRow8Remapped(count, src, dst);
    if (srcFormat == F::kIndex8 && dstFormat == F::kRgb555 && hasRgb555Table_)
      return ExpandRow8To16(count, rgb555Table_, src, dst);
    if (srcFormat == F::kIndex8 && dstFormat == F::kBgr24)
      return ExpandRow8To24(count, SourcePaletteForRows(), src, dst);
    if (srcFormat == F::kRgb555 && dstFormat == F::kBgr24) return ExpandRow555To24(count, src, dst);
    // An 8-bit row that needs remapping has already returned above, so a byte copy is right here.
    // Two 32-bit rows are copied with their alpha, not blended.
    if (srcFormat == dstFormat) {
      std::memmove(dst, src,
                   static_cast<std::size_t>(count) * static_cast<std::size_t>(vantora::BytesPerPixel(srcFormat)));
      return;
    }
    if (srcFormat == F::kBgra32) {
      // The destination row is the background: it is loaded first, the source is blended over it,
      // and the result goes back in the destination's format.
      RowToBuffer24(dst, dstFormat, count);
      BlendRow32(rowBuffer_.data(), src, count);
      return BufferToRow(dst, dstFormat, count);
    }
    RowToBuffer24(src, srcFormat, count);
    return BufferToRow(dst, dstFormat, count);
  }
  // Between 8-bit rows the transparent index decides, not the colour key used by the cases below.
  if (srcFormat == F::kIndex8 && dstFormat == F::kIndex8) return CopyRow8Transparent(count, src, dst);
  // Keyed copies within 24 or 16 bits in one pass; the results equal those through the row buffer.
  if (srcFormat == F::kBgr24 && dstFormat == F::kBgr24) return CopyRow24Keyed(count, src, dst);
  if (srcFormat == F::kRgb555 && dstFormat == F::kRgb555) return CopyRow555Keyed(count, src, dst);
  if (srcFormat == F::kBgra32) {
    // The key is tested on the blended colours.
    RowToBuffer24(dst, dstFormat, count);
    BlendRow32(rowBuffer_.data(), src, count);
  } else {
    RowToBuffer24(src, srcFormat, count);
  }
  // Mask and write come last, when the buffer holds the final colours for either kind of source.
  MaskRowFromBuffer(count);
  BufferToRowMasked(dst, dstFormat, count);
}

// Both pictures must have pixels and area must already be clipped to both, because no bounds are
// checked from here on. One block copy, a table of ready-made pixels and the row converter are
// tried in that order, from the fastest to the most general.
void Bitmap::TransferRows(Bitmap& source, const PixelRect& area, std::int32_t srcX, std::int32_t srcY) {
  std::uint8_t* const to = pixels_->data();
  const std::uint8_t* const from = source.pixels_->data();
  using F = PixelFormat;
  const bool plain = !transparent_ && source.format_ == format_ && !(format_ == F::kIndex8 && remap_);
  if (plain && area.height > 1 && area.x == 0 && srcX == 0 && area.width == width_ && area.width == source.width_ &&
      stride_ == source.stride_ && bottomUp_ == source.bottomUp_) {
    // Whole rows of the same layout lie in one block on both sides: one copy.
    const std::int32_t first = bottomUp_ ? area.height - 1 : 0;
    // In a bottom-up picture the last row comes first in memory, so a block of ten rows begins at
    // the offset of its row 9.
    std::memmove(to + PixelOffset(0, area.y + first), from + source.PixelOffset(0, srcY + first),
                 static_cast<std::size_t>(area.height) * static_cast<std::size_t>(stride_));
    return;
  }
  if (!transparent_ && source.format_ == F::kIndex8 && format_ == F::kBgr24) {
    // Each colour as four bytes, so that a pixel is one store; the fourth byte is overwritten by the next pixel.
    const Palette& palette = SourcePaletteForRows();
    std::array<std::array<std::uint8_t, 4>, 256> colours{};
    for (std::size_t i = 0; i < 256; ++i) colours[i] = {palette[i].blue, palette[i].green, palette[i].red, 0};
    for (std::int32_t i = 0; i < area.height; ++i) {
      const std::uint8_t* src = from + source.PixelOffset(srcX, srcY + i);
      std::uint8_t* dst = to + PixelOffset(area.x, area.y + i);
      std::int32_t x = 0;
      // Stops one pixel early: with a width of 10, nine pixels are stored as four bytes and the
      // tenth as three, so the byte after the area is not touched.
      for (; x + 1 < area.width; ++x, dst += 3) std::memcpy(dst, colours[src[x]].data(), 4);
      if (x < area.width) std::memcpy(dst, colours[src[x]].data(), 3);
    }
    return;
  }
  for (std::int32_t i = 0; i < area.height; ++i)
    ConvertRow(from + source.PixelOffset(srcX, srcY + i), to + PixelOffset(area.x, area.y + i), source.format_, format_,
               area.width);
}

// Copies without reporting a changed area, unlike DrawBitmapShown.
void Bitmap::DrawBitmap(Bitmap& source, std::int32_t x, std::int32_t y) {
  if (!HasPixels() || !source.HasPixels()) return;
  PixelRect area{x, y, source.width_, source.height_};
  std::int32_t srcX = 0, srcY = 0;
  if (!ClipToBitmap(area, srcX, srcY)) return;
  InheritTransparency(source);
  // The indices of an 8-bit source refer to its own palette. If it has none, SourcePaletteForRows
  // falls back to this picture's. The member stays set after the call.
  sourcePalette_ = source.palette_;
  TransferRows(source, area, srcX, srcY);
}

// Returns the area whose rows were copied, for the caller to invalidate. No value means that
// nothing was left after clipping, that pixels were lacking, or that the source drew itself.
std::optional<PixelRect> Bitmap::DrawShownClipped(Bitmap& source, std::int32_t x, std::int32_t y,
                                                  const PixelRect* clip) {
  PixelRect area{x, y, source.width_, source.height_};
  std::int32_t srcX = 0, srcY = 0;
  if (!ClipToBitmap(area, srcX, srcY)) return std::nullopt;
  // The second clip adds to the offsets of the first: with x = -5 and a clip starting at 20, srcX
  // goes from 5 to 25. The edges are summed in 64 bits, as position plus width may pass the 32-bit
  // range.
  if (clip && !ClipRectTo(area, srcX, srcY, clip->x, clip->y, std::int64_t{clip->x} + clip->width,
                          std::int64_t{clip->y} + clip->height))
    return std::nullopt;
  // Comes before the pixel check, so a source that does its own compositing is drawn even if
  // either picture has no pixels.
  if (source.ownCompositing_) {
    source.DrawIntoWindow(srcX, srcY, area.x, area.y, area.width, area.height);
    return std::nullopt;
  }
  if (!HasPixels() || !source.HasPixels()) return std::nullopt;
  InheritTransparency(source);
  TransferRows(source, area, srcX, srcY);
  return area;
}

void Bitmap::DrawBitmapShown(Bitmap& source, std::int32_t x, std::int32_t y) {
  if (const std::optional<PixelRect> area = DrawShownClipped(source, x, y, nullptr)) InvalidateArea(*area);
}

void Bitmap::DrawBitmapInRect(Bitmap& source, std::int32_t x, std::int32_t y, std::int32_t left, std::int32_t top,
                              std::int32_t right, std::int32_t bottom) {
  // right and bottom are exclusive. The differences are taken in 64 bits and capped, so edges at
  // -2000000000 and 2000000000 give a width of INT32_MAX instead of overflowing.
  const std::int64_t width = std::int64_t{right} - left, height = std::int64_t{bottom} - top;
  if (width <= 0 || height <= 0) return;
  const PixelRect clip{left, top, static_cast<std::int32_t>(std::min<std::int64_t>(width, INT32_MAX)),
                       static_cast<std::int32_t>(std::min<std::int64_t>(height, INT32_MAX))};
  if (const std::optional<PixelRect> area = DrawShownClipped(source, x, y, &clip)) InvalidateArea(*area);
}

void Bitmap::InvalidateArea(const PixelRect&) {}

// Copies from this picture into target, the opposite direction to DrawBitmap. x and y say where
// target's top left corner lies in this picture: with x = -10, copying starts at column 10 of
// target, and the columns before it keep their pixels. Remapping and transparency are switched off
// for good, not just for this call.
void Bitmap::CopyAreaTo(Bitmap& target, std::int32_t x, std::int32_t y) {
  remap_ = false;
  transparent_ = false;
  // Prepares the table that lets ConvertRow turn 8-bit rows into 16-bit ones directly.
  if (bytesPerPixel_ == 1 && target.bytesPerPixel_ == 2 && palette_) {
    for (int i = 0; i < 256; ++i) rgb555Table_[i] = PackRgb555((*palette_)[i]);
    hasRgb555Table_ = true;
  }
  if (!HasPixels() || !target.HasPixels()) return;
  PixelRect area{x, y, target.width_, target.height_};
  std::int32_t targetX = 0, targetY = 0;
  if (!ClipToBitmap(area, targetX, targetY)) return;
  // A window's own pixels are indices into its own palette, whatever picture was shown last.
  Restore keepSource(sourcePalette_);
  sourcePalette_ = palette_;
  std::uint8_t* const to = target.pixels_->data();
  const std::uint8_t* const from = pixels_->data();
  for (std::int32_t i = 0; i < area.height; ++i)
    ConvertRow(from + PixelOffset(area.x, area.y + i), to + target.PixelOffset(targetX, targetY + i), format_,
               target.format_, area.width);
}

// Puts saved's pixels back where the mask byte is not 0, with x and y as the place of both
// pictures in this one. Returns false when nothing could be restored, a position wholly outside
// included.
bool Bitmap::RestoreAreaMasked(const Bitmap& saved, const Bitmap& mask, std::int32_t x, std::int32_t y,
                               bool invalidate) {
  if (!HasPixels() || !saved.HasPixels() || !mask.HasPixels() || mask.format_ != PixelFormat::kIndex8) return false;
  // Only where both the saved picture and its mask have pixels.
  PixelRect area{x, y, std::min(saved.width_, mask.width_), std::min(saved.height_, mask.height_)};
  std::int32_t srcX = 0, srcY = 0;
  // One check serves all rows, as they have the same width. maskRow_ is not needed, because the
  // mask picture's own rows are passed.
  if (!ClipToBitmap(area, srcX, srcY) || !EnsureRowBuffer(area.width)) return false;
  {
    // The enclosing block ends before the window is told, so the borrowed palette has been put
    // back by then.
    Restore keepSource(sourcePalette_);
    sourcePalette_ = saved.palette_ ? saved.palette_ : palette_;
    const std::uint8_t* const from = saved.pixels_->data();
    const std::uint8_t* const masks = mask.pixels_->data();
    std::uint8_t* const to = pixels_->data();
    for (std::int32_t i = 0; i < area.height; ++i) {
      RowToBuffer24(from + saved.PixelOffset(srcX, srcY + i), saved.format_, area.width);
      BufferToRowMasked(to + PixelOffset(area.x, area.y + i), format_, area.width,
                        masks + mask.PixelOffset(srcX, srcY + i));
    }
  }
  if (invalidate)
    if (Bitmap* window = CurrentWindowPicture()) window->InvalidateArea(area);
  return true;
}

// Replaces each pixel that equals the source pixel lying over it with the transparent colour,
// leaving only the differences.
void Bitmap::SubtractBitmap(Bitmap& source, std::int32_t x, std::int32_t y) {
  transparent_ = false;
  transparentIndexValid_ = false;
  if (!HasPixels() || !source.HasPixels()) return;
  PixelRect area{x, y, source.width_, source.height_};
  std::int32_t srcX = 0, srcY = 0;
  if (!ClipToBitmap(area, srcX, srcY)) return;
  // The progress procedure may draw, close the window or free the source: both stay alive for the loop, and
  // each row is found again from its y after the call.
  const Ref<Bitmap> keepThis(ReferenceCount() > 0 ? this : nullptr);
  // Only an object that is already counted is held; a temporary Ref to one with a count of 0 would
  // take it to 1 and back to 0.
  const Ref<Bitmap> keepSource(source.ReferenceCount() > 0 ? &source : nullptr);
  const auto unchanged = [&, width = width_, height = height_, format = format_, sourceFormat = source.format_,
                          sourceWidth = source.width_, sourceHeight = source.height_] {
    // area was clipped to the old sizes and the rows were chosen for the old formats, so a change
    // in any of them makes further offsets invalid.
    return HasPixels() && source.HasPixels() && width_ == width && height_ == height && format_ == format &&
           source.format_ == sourceFormat && source.width_ == sourceWidth && source.height_ == sourceHeight;
  };
  ProgressReporter* progress = GetProgressReporter();
  if (progress) progress->ShowStatus("Subtracting bitmap...");
  for (std::int32_t i = 0; i < area.height; ++i) {
    if (progress) progress->ReportProgress(i, area.height);
    // Tested after the progress call, since that is where pixels or buffers can change. On a break
    // the rows already done stay subtracted.
    if (!unchanged() || !EnsureRowBuffer(area.width)) break;
    RowToBuffer24(source.pixels_->data() + source.PixelOffset(srcX, srcY + i), source.format_, area.width);
    SubtractRow(pixels_->data() + PixelOffset(area.x, area.y + i), format_, area.width);
  }
  if (unchanged()) InvalidateArea(area);
  if (progress) progress->EndBusyStatus();
}

// Compares in the precision of the row's own format. In 8 bits two colours with the same nearest
// index count as equal, in 16 bits those with the same packed word, and in 24 or 32 bits all three
// bytes must match.
void Bitmap::SubtractRow(std::uint8_t* row, PixelFormat format, std::int32_t count) {
  const std::uint8_t* buffer = rowBuffer_.data();
  switch (format) {
    case PixelFormat::kIndex8:
      for (std::int32_t i = 0; i < count; ++i, buffer += 3)
        if (CachedNearestIndex({buffer[2], buffer[1], buffer[0]}) == row[i]) row[i] = transparentIndex_;
      break;
    case PixelFormat::kRgb555:
      for (std::int32_t i = 0; i < count; ++i, buffer += 3, row += 2)
        if (PackRgb555(buffer[2], buffer[1], buffer[0]) == LoadWord(row)) StoreWord(row, transparentKey_);
      break;
    case PixelFormat::kBgr24:
    case PixelFormat::kBgra32: {
      const std::int32_t step = vantora::BytesPerPixel(format);
      // The step of 4 for 32-bit rows passes over alpha, which is neither compared nor changed.
      for (std::int32_t i = 0; i < count; ++i, buffer += 3, row += step)
        if (std::memcmp(row, buffer, 3) == 0) {
          row[0] = transparentColor_.blue;
          row[1] = transparentColor_.green;
          row[2] = transparentColor_.red;
        }
      break;
    }
    default:
      break;
  }
}

}  // namespace vantora
