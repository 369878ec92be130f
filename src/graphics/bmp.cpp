/*
 * Turns uncompressed BMP data into a Bitmap and a Bitmap into BMP bytes. ReadBmp loads a whole
 * file and hands it to ReadBmpBytes, which checks the header before it frees what the bitmap held,
 * so a refused header leaves the old picture in place. Geometry, palette and pixels are then set
 * in that order. File bytes are read through BmpBytes, so a truncated file gives zeros instead of
 * an error. In the other direction EncodeBmp builds the complete file in memory and WriteBmp
 * stores it.
 */
#include "graphics/bmp.h"

#include <cstring>
#include <string>

#include "core/file_access.h"
#include "core/memory.h"
#include "core/status_log.h"

namespace vantora {

namespace {

constexpr std::int64_t kFileHeaderBytes = 14;
constexpr std::int64_t kInfoHeaderBytes = 40;
// The largest picture side a Bitmap holds.
constexpr std::int64_t kMaxSide = 32767;

// Little-endian fields of the file; whatever lies beyond its end reads as zero.
class BmpBytes {
 public:
  // Only a view is kept, so the bytes must outlive this object.
  explicit BmpBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint8_t U8(std::int64_t at) const {
    return at >= 0 && at < static_cast<std::int64_t>(bytes_.size()) ? bytes_[static_cast<std::size_t>(at)] : 0;
  }
  std::uint16_t U16(std::int64_t at) const { return static_cast<std::uint16_t>(U8(at) | U8(at + 1) << 8); }
  std::uint32_t U32(std::int64_t at) const { return U16(at) | static_cast<std::uint32_t>(U16(at + 2)) << 16; }
  // count bytes from at into out, zeros where the file has none.
  void Copy(std::int64_t at, std::uint8_t* out, std::int64_t count) const {
    // Zeroing first covers whatever the file lacks: 8 bytes asked for at 96 of a 100-byte file
    // give 4 file bytes and then 4 zeros.
    std::memset(out, 0, static_cast<std::size_t>(count));
    const auto size = static_cast<std::int64_t>(bytes_.size());
    if (at >= size || at + count <= 0) return;
    const std::int64_t from = std::max<std::int64_t>(at, 0), to = std::min(at + count, size);
    std::memcpy(out + (from - at), bytes_.data() + from, static_cast<std::size_t>(to - from));
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

struct BmpHeader {
  std::int64_t pixelOffset = 0;
  std::int64_t headerSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative for a top-down file
  std::int32_t bits = 0;
  std::uint32_t compression = 0;
};

// Offsets count from the start of the file, so the information header begins at 14. Width and
// height pass through a signed 32-bit type, which turns 0xFFFFFFFF into -1 and lets a negative
// height mark a top-down file.
BmpHeader ReadHeader(const BmpBytes& in) {
  return {.pixelOffset = in.U32(10),
          .headerSize = in.U32(14),
          .width = static_cast<std::int32_t>(in.U32(18)),
          .height = static_cast<std::int32_t>(in.U32(22)),
          .bits = in.U16(28),
          .compression = in.U32(30)};
}

void BadFormat(std::string_view prefix, std::string_view name) {
  BeginError(prefix);
  AppendAndShow(name);
}

// Unpacks a row of 1, 2 or 4 bits per pixel, the most significant bits first.
void UnpackIndices(const std::uint8_t* row, std::uint8_t* out, std::int32_t width, std::int32_t bits) {
  const std::int32_t perByte = 8 / bits;
  const std::uint8_t mask = static_cast<std::uint8_t>((1 << bits) - 1);
  for (std::int32_t x = 0; x < width; ++x) {
    // With 4 bits, pixel 0 has a shift of 4 and takes the high half of the byte; pixel 1 has a
    // shift of 0 and takes the low half.
    const std::int32_t shift = 8 - bits * (x % perByte + 1);
    out[x] = static_cast<std::uint8_t>(row[x / perByte] >> shift & mask);
  }
}

void StoreLe16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void StoreLe32(std::uint8_t* p, std::uint32_t v) {
  StoreLe16(p, v);
  StoreLe16(p + 2, v >> 16);
}

}  // namespace

bool ReadBmpBytes(Bitmap& bitmap, std::span<const std::uint8_t> bytes, std::string_view name) {
  const BmpBytes in(bytes);
  if (in.U8(0) != 'B' || in.U8(1) != 'M') {
    BadFormat("Bad file format: ", name);
    return false;
  }
  const BmpHeader header = ReadHeader(in);
  // Older headers keep their fields elsewhere; read as this one, they would be taken from the pixels.
  if (header.headerSize < kInfoHeaderBytes) {
    BadFormat("Bad file format: ", name);
    return false;
  }
  // This also refuses 16-bit files that bring their own colour masks, so the 16-bit case below can
  // assume five bits per component.
  if (header.compression != 0) {
    BadFormat("Compression not supported: ", name);
    return false;
  }
  PixelFormat format;
  switch (header.bits) {
    case 1:
    case 2:
    case 4:
    case 8:
      format = PixelFormat::kIndex8;
      break;
    case 16:
      format = PixelFormat::kRgb555;
      break;
    case 24:
      format = PixelFormat::kBgr24;
      break;
    default:
      ReportError("Color depth not supported");
      return false;
  }
  const bool topDown = header.height < 0;
  const std::int64_t height = topDown ? -header.height : header.height;
  // Zero passes and gives an empty picture further down. The height is tested without its sign,
  // which was removed in 64 bits and so cannot overflow.
  if (header.width < 0 || header.width > kMaxSide || height > kMaxSide) {
    BadFormat("Bad file format: ", name);
    return false;
  }
  // From here on the old picture is gone, even if an allocation below fails.
  bitmap.FreeBuffers();
  bitmap.SetGeometry(static_cast<std::int32_t>(header.width), static_cast<std::int32_t>(height), format);
  const std::int32_t width = bitmap.Width();
  // File rows are padded to a multiple of 4 bytes: 10 pixels of 4 bits fill 5 bytes and take 8.
  const std::int64_t rowLength = ((std::int64_t{width} * header.bits + 7) / 8 + 3) & ~std::int64_t{3};

  if (header.bits <= 8) {
    bitmap.AllocPalette();
    Palette& palette = *bitmap.GetPalette();
    // The colour table follows the information header, whatever its size.
    const std::int64_t table = kFileHeaderBytes + header.headerSize;
    // A depth of 4 bits reads 16 entries; the rest of the palette stays as AllocPalette left it.
    // Entries are four bytes with blue first, hence red at at + 2.
    for (std::int64_t i = 0; i < (std::int64_t{1} << header.bits); ++i) {
      const std::int64_t at = table + 4 * i;
      palette[static_cast<std::size_t>(i)] = {in.U8(at + 2), in.U8(at + 1), in.U8(at)};
    }
  }
  if (!bitmap.AllocPixels()) return false;
  if (!bitmap.HasPixels()) return true;  // a picture 0 pixels wide or high

  std::vector<std::uint8_t> row;
  if (!ResizeBlock(row, rowLength)) return false;
  std::span<std::uint8_t> pixels = bitmap.Pixels();
  for (std::int32_t i = 0; i < bitmap.Height(); ++i) {
    in.Copy(header.pixelOffset + i * rowLength, row.data(), rowLength);
    // The first row in the file is the bottom one unless the file is top-down.
    const std::int32_t y = topDown ? i : bitmap.Height() - 1 - i;
    std::uint8_t* out = pixels.data() + bitmap.RowOffset(y);
    if (header.bits < 8)
      UnpackIndices(row.data(), out, width, header.bits);
    else
      std::memcpy(out, row.data(), static_cast<std::size_t>(bitmap.RowBytes()));
  }
  return true;
}

bool ReadBmp(Bitmap& bitmap, std::string_view name, std::int32_t frame) {
  // A BMP file holds one picture, so 0 is the only valid frame.
  if (frame != 0) {
    ReportError("Single frame format");
    return false;
  }
  const std::optional<WholeFile> file = ReadWholeFile(name);
  return file && ReadBmpBytes(bitmap, file->Bytes(), name);
}

// An empty result means that there were no pixels or no memory, and WriteBmp takes it as failure.
std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap) {
  if (!bitmap.HasPixels()) return {};
  const bool indexed = bitmap.Format() == PixelFormat::kIndex8;
  // 14 + 40 bytes of headers make 54; a colour table of 256 entries of 4 bytes adds 1024.
  const std::int64_t pixelOffset = indexed ? 1078 : 54;
  const std::int64_t stride = bitmap.Stride();
  const std::int64_t size = pixelOffset + stride * bitmap.Height();
  std::vector<std::uint8_t> out;
  if (!ResizeBlock(out, size)) return {};
  std::uint8_t* h = out.data();
  h[0] = 'B';
  h[1] = 'M';
  StoreLe32(h + 2, static_cast<std::uint32_t>(size));
  StoreLe32(h + 10, static_cast<std::uint32_t>(pixelOffset));
  StoreLe32(h + 14, 40);
  StoreLe32(h + 18, static_cast<std::uint32_t>(bitmap.Width()));
  // A positive height declares the rows bottom-up, which is why the loop at the end starts from
  // the last row.
  StoreLe32(h + 22, static_cast<std::uint32_t>(bitmap.Height()));
  StoreLe16(h + 26, 1);
  StoreLe16(h + 28, static_cast<std::uint32_t>(8 * bitmap.BytesPerPixel()));
  if (indexed) {
    const Palette* palette = bitmap.ColorSourcePalette();
    // Without a palette the loop does not run and the colour table is left as allocated.
    for (std::size_t i = 0; palette && i < 256; ++i) {
      std::uint8_t* entry = h + 54 + 4 * i;
      entry[0] = (*palette)[i].blue;
      entry[1] = (*palette)[i].green;
      entry[2] = (*palette)[i].red;
    }
  }
  std::span<const std::uint8_t> pixels = bitmap.Pixels();
  for (std::int32_t i = 0; i < bitmap.Height(); ++i)
    std::memcpy(h + pixelOffset + i * stride, pixels.data() + bitmap.RowOffset(bitmap.Height() - 1 - i),
                static_cast<std::size_t>(bitmap.RowBytes()));
  return out;
}

bool WriteBmp(const Bitmap& bitmap, std::string_view name) {
  const std::vector<std::uint8_t> bytes = EncodeBmp(bitmap);
  return !bytes.empty() && WriteDiskFile(name, bytes, true);
}

}  // namespace vantora
