/*
 * Reads icon and cursor files held in memory and writes a picture out as a file of one image.
 * Opening keeps the bytes and scans the directory for a first geometry. Decoding a frame then
 * walks the directory again from the start, follows the entry's offset to its info header, and
 * sets geometry, palette and pixels from there. Decoding needs only the stored bytes, not the
 * frame shown before, so frames can be asked for in any order. The encoder lays out the same
 * structure field by field, and both directions share the row padding rule.
 */
#include "graphics/icon.h"

#include <cstring>

#include "core/file_name.h"
#include "core/status_log.h"
#include "core/string.h"
#include "graphics/byte_reader.h"

namespace vantora {

namespace {

constexpr std::size_t kDirectoryHeaderBytes = 6;
constexpr std::size_t kEntryBytes = 16;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::int32_t kMaxSide = 32767;

// The picture format of a depth: up to 8 bits indexed, 16 RGB555, 24 BGR; none for any other.
PixelFormat FormatOfDepth(std::int32_t bits) {
  if (bits <= 8) return PixelFormat::kIndex8;
  if (bits == 16) return PixelFormat::kRgb555;
  if (bits == 24) return PixelFormat::kBgr24;
  return PixelFormat::kNone;
}

// Bytes of a file row: bits rounded up to whole bytes, then to a multiple of 4. A 24-bit row of 10
// pixels has 30 bytes and takes 32; a 1-bit row of 33 pixels has 5 and takes 8.
std::int64_t PaddedRow(std::int64_t width, std::int32_t bits) {
  return ((width * bits + 7) / 8 + 3) & ~std::int64_t{3};
}

void PutLe16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first, so 0x12345678 goes out as 78 56 34 12.
void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutLe16(out, v);
  PutLe16(out, v >> 16);
}

}  // namespace

bool IconAnimation::Open(std::string_view name) {
  SetName(name);
  std::int64_t start = 0, size = 0;
  const FileHandle file = OpenInputFileWithExtent(name, start, size, true);
  if (file == kNoFile) return false;
  // The whole file (or member) is read once; reads are placed from its own start.
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[16384];
  for (std::int32_t n; (n = ReadFileBytes(sizeof chunk, chunk, file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
  CloseFile(file);
  return OpenBytes(std::move(bytes), name);
}

bool IconAnimation::OpenBytes(std::vector<std::uint8_t> bytes, std::string_view name) {
  SetName(name);
  SetOpenedName(name);
  bytes_ = std::move(bytes);
  dataStart_ = 0;
  dataSize_ = static_cast<std::int64_t>(bytes_.size());
  ByteReader in(bytes_);
  in.Skip(4);
  const std::uint16_t count = in.U16();
  std::int32_t width = 0, height = 0;
  PixelFormat format = PixelFormat::kNone;
  for (std::uint16_t i = 0; i < count && in.Ok(); ++i) {
    const std::uint8_t w = in.U8(), h = in.U8();
    in.Skip(4);
    const std::uint16_t bits = in.U16();
    in.Skip(8);
    // An entry cut off by the end of the bytes is dropped whole, before it can affect the maxima.
    if (!in.Ok()) break;
    width = std::max<std::int32_t>(width, w);
    height = std::max<std::int32_t>(height, h);
    // A directory depth of 0, which EncodeIcon writes, counts as 8-bit here; DecodeFrame later
    // takes the depth from the image's own header. The comparison below relies on the PixelFormat
    // values rising with depth.
    const PixelFormat entryFormat = FormatOfDepth(bits);
    if (static_cast<std::int32_t>(entryFormat) > static_cast<std::int32_t>(format)) format = entryFormat;
  }
  SetGeometry(width, height, format);
  return true;
}

bool IconAnimation::DecodeFrame(std::int32_t image) {
  FreeBuffers();
  ByteReader in(bytes_);
  in.Skip(4);
  const std::uint16_t count = in.U16();
  if (image < 0 || image >= count) {
    ReportError("End of icon resource");
    return false;
  }
  // Six header bytes are already read, so this lands on the last field of the entry: for image 2
  // at byte 6 + 32 + 12 = 50.
  in.Skip(kEntryBytes * static_cast<std::size_t>(image) + 12);
  const std::uint32_t offset = in.U32();
  in.Seek(std::min<std::size_t>(offset, bytes_.size()));
  in.Skip(4);
  const std::int32_t width = in.I32();
  const std::int32_t fullHeight = in.I32();
  in.Skip(2);
  const std::int32_t bits = in.U16();
  // Sixteen bytes of the info header are consumed by now; skipping the other 24 puts the reader on
  // the colour table, or on the pixels when there is none.
  in.Skip(kInfoHeaderBytes - 16);
  const PixelFormat format = FormatOfDepth(bits);
  // FormatOfDepth takes any value up to 8 as indexed, so depths such as 0 or 3 must be refused
  // here, before bits is used as a divisor below.
  if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24) {
    ReportError("Color depth not supported");
    return false;
  }
  // The header's height covers the colour rows and the mask rows.
  const std::int32_t height = fullHeight / 2;
  if (width < 0 || width > kMaxSide || height < 0 || height > kMaxSide || !SetGeometry(width, height, format)) {
    BeginError("Bad file format: ");
    AppendAndShow(GetName().View());
    return false;
  }
  if (bits <= 8) {
    if (!AllocPalette()) return false;
    Palette& palette = *GetPalette();
    // The table has one four-byte entry per possible index, 16 entries for 4 bits, stored blue
    // first with an unused fourth byte.
    for (std::int32_t i = 0; i < (1 << bits); ++i) {
      const std::uint8_t blue = in.U8(), green = in.U8(), red = in.U8();
      in.Skip(1);
      palette[static_cast<std::size_t>(i)] = {red, green, blue};
    }
  }
  if (!AllocPixels()) return false;
  if (!HasPixels()) return true;
  const std::int64_t rowLength = PaddedRow(width, bits);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rowLength));
  const std::int32_t perByte = bits < 8 ? 8 / bits : 1;
  const std::uint8_t mask = static_cast<std::uint8_t>((1 << std::min(bits, 8)) - 1);
  // Rows are stored bottom first, so the first one read fills the lowest picture row.
  for (std::int32_t y = height - 1; y >= 0; --y) {
    // A file cut short gives zeros for the rows it lacks.
    in.Read(row);
    std::uint8_t* out = PixelAddress(0, y);
    if (bits >= 8) {
      std::memcpy(out, row.data(), static_cast<std::size_t>(RowBytes()));
      continue;
    }
    for (std::int32_t x = 0; x < width; ++x) {
      // The leftmost pixel sits in the highest bits. With 4 bits, x = 2 takes byte 1 shifted by 4,
      // and x = 3 takes the same byte shifted by 0.
      const std::int32_t shift = 8 - bits * (x % perByte + 1);
      out[x] = static_cast<std::uint8_t>(row[static_cast<std::size_t>(x / perByte)] >> shift & mask);
    }
  }
  return true;
}

bool IconAnimation::ShowFrame(std::int32_t image) {
  if (!DecodeFrame(image)) return false;
  // The counter is one ahead of the zero-based image number and moves only after a successful
  // decode.
  currentFrame_ = image + 1;
  DisplayWithPalette(Left(), Top());
  return true;
}

bool IconAnimation::ReadNextRecord() {
  ++currentFrame_;
  return true;
}

bool IconAnimation::SaveFile(std::string_view name) {
  const std::vector<std::uint8_t> bytes = EncodeIcon(*this, TextsEqualNoCase(GetPathExtension(name).View(), "cur"));
  // A picture without pixels encodes to nothing, and the file is then not written.
  if (bytes.empty()) return false;
  return WriteWholeFile(name, bytes, true);
}

std::vector<std::uint8_t> EncodeIcon(const Bitmap& picture, bool cursor) {
  if (!picture.HasPixels()) return {};
  const bool indexed = picture.Format() == PixelFormat::kIndex8;
  const std::int32_t bits = 8 * picture.BytesPerPixel();
  const std::int32_t width = picture.Width(), height = picture.Height();
  const std::int64_t xorRow = PaddedRow(width, bits), andRow = PaddedRow(width, 1);
  std::vector<std::uint8_t> out;
  PutLe16(out, 0);
  PutLe16(out, cursor ? 2 : 1);
  PutLe16(out, 1);
  out.push_back(static_cast<std::uint8_t>(width));
  out.push_back(static_cast<std::uint8_t>(height));
  out.insert(out.end(), {0, 0, 0, 0, 0, 0});
  // Size of the image data: the 40-byte header, 256 colours of 4 bytes when indexed (40 + 1024 =
  // 1064), and both row sets. An 8-bit 32 x 32 picture gives 1064 + (32 + 4) * 32 = 2216.
  PutLe32(out, static_cast<std::uint32_t>((indexed ? 1064 : 40) + (xorRow + andRow) * height));
  // The image follows directly after the header and the single entry, at byte 22.
  PutLe32(out, kDirectoryHeaderBytes + kEntryBytes);
  PutLe32(out, kInfoHeaderBytes);
  PutLe32(out, static_cast<std::uint32_t>(width));
  // Counts the colour rows and the mask rows together; DecodeFrame halves it again.
  PutLe32(out, static_cast<std::uint32_t>(2 * height));
  PutLe16(out, 1);
  PutLe16(out, static_cast<std::uint32_t>(bits));
  PutLe32(out, 0);
  PutLe32(out, static_cast<std::uint32_t>(height * xorRow));
  // Fills the info header up to its 40 bytes, 24 being written so far.
  out.resize(out.size() + 16, 0);
  if (indexed) {
    static const Palette kBlack{};
    const Palette& palette = picture.ColorSourcePalette() ? *picture.ColorSourcePalette() : kBlack;
    for (const Rgb& c : palette) out.insert(out.end(), {c.blue, c.green, c.red, 0});
  }
  for (std::int32_t y = height - 1; y >= 0; --y) {
    const std::uint8_t* row = picture.PixelAddress(0, y);
    out.insert(out.end(), row, row + picture.RowBytes());
    out.resize(out.size() + static_cast<std::size_t>(xorRow - picture.RowBytes()), 0);
  }
  // An all-zero mask marks every pixel as opaque.
  out.resize(out.size() + static_cast<std::size_t>(andRow * height), 0);
  return out;
}

}  // namespace vantora
