/*
 * Supplies what palette-index animations add to the shared record reader: loading the palette,
 * filling with the key colour and turning run-coded indices into pixels. ReadAfterHeader runs
 * while the base class opens the file and leaves the palette that FillWithKey changes and
 * PaintRecord reads. PaintRecord serves both the animation's own picture and a window.
 */
#include "graphics/vdo.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/file_access.h"
#include "graphics/run_coding.h"

namespace vantora {

namespace {

constexpr std::size_t kPaletteBytes = 768;

// The base class keeps only a reference to this, so it must outlive the animations. Records start
// at byte 16 + 768 = 784.
constexpr RecordFormat kVdoFormat{
    .magic = "Kestrel",
    .pixels = PixelFormat::kIndex8,
    .firstRecord = 16 + kPaletteBytes,
    .formatError = "VDO file format error",
    .endOfRecords = "End of VDO file",
    .negativeFrame = "End of file",
    .outsideWindow = "VDO must be positioned inside window",
    .resetsStatusLog = true,
};

}  // namespace

VdoAnimation::VdoAnimation() : RunCodedAnimation(kVdoFormat) {}

bool VdoAnimation::ReadAfterHeader(std::uint16_t) {
  if (!AllocPalette()) return false;
  std::array<std::uint8_t, kPaletteBytes> bytes{};
  if (ReadFileBytes(static_cast<std::int32_t>(bytes.size()), bytes.data(), readHandle_) !=
      static_cast<std::int32_t>(bytes.size()))
    return false;
  Palette& palette = *GetPalette();
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
  return true;
}

// Entry 255 of the palette is overwritten, so a record's own pixels of index 255 take the key
// colour in this picture too.
void VdoAnimation::FillWithKey(Rgb key) {
  std::ranges::fill(Pixels(), std::uint8_t{255});
  if (Palette* palette = GetPalette()) (*palette)[255] = key;
}

void VdoAnimation::PaintRecord(Bitmap& target, std::int64_t x, std::int64_t y, bool ownPixels) {
  // With remapping on, each index is read as its entry of the remap table, in the window's palette when the
  // window is 8-bit and through this palette otherwise.
  if (!HasPalette()) return;
  const Palette& own = *GetPalette();
  const RemapTable* remap = Remapping() ? &ActiveRemapTable() : nullptr;
  Palette palette = own;
  // If entry 5 of the remap table is 9, index 5 takes the colour own[9].
  if (remap)
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = own[(*remap)[i]];
  IndexPixelWriter writer;
  if (!writer.Prepare(ownPixels ? PixelFormat::kIndex8 : target.Format(), palette, remap)) return;
  const std::int64_t width = target.Width();
  // Rows outside the target come with null memory but must still be run, since running their codes
  // brings the reader to the next row.
  ForEachRow(target, y, [&](ByteReader& in, std::int64_t count, std::uint8_t* row) {
    DrawRunCodes(in, count,
                 RunRow(row, static_cast<std::int32_t>(x), static_cast<std::int32_t>(-x),
                        static_cast<std::int32_t>(width - x), writer),
                 0, std::numeric_limits<std::int64_t>::max());
  });
}

}  // namespace vantora
