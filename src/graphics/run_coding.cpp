/*
 * Turns palette indices into target pixels and walks the run codes that carry them. A writer is
 * prepared once per format, then a row clips each run and hands the remainder to it. Drawing and
 * remapping step through the same byte layout, so a change to the coding must be made in both.
 */
#include "graphics/run_coding.h"

#include <cstring>

#include "graphics/pixels.h"

namespace vantora {

// The pixel size stays 0 and the format becomes kNone on failure, so later fills and copies do
// nothing. RGB555 words are worked out here once: red 255, green 128, blue 0 gives 31 << 10 | 16
// << 5 = 0x7E00.
bool IndexPixelWriter::Prepare(PixelFormat format, const Palette& palette, const RemapTable* remap) {
  format_ = format;
  bytesPerPixel_ = 0;
  switch (format) {
    case PixelFormat::kIndex8:
      remap_ = remap != nullptr;
      if (remap) remapTable_ = *remap;
      break;
    case PixelFormat::kRgb555:
      for (std::size_t i = 0; i < 256; ++i) words_[i] = PackRgb555(palette[i]);
      break;
    case PixelFormat::kBgr24:
      palette_ = palette;
      break;
    default:
      format_ = PixelFormat::kNone;
      return false;
  }
  bytesPerPixel_ = vantora::BytesPerPixel(format);
  return true;
}

// The count must not be negative, as memset would take it as a huge size; RunRow passes only
// counts above 0.
void IndexPixelWriter::Fill(std::uint8_t* dst, std::int32_t count, std::uint8_t index) const {
  switch (format_) {
    case PixelFormat::kIndex8:
      std::memset(dst, remap_ ? remapTable_[index] : index, static_cast<std::size_t>(count));
      break;
    case PixelFormat::kRgb555: {
      const std::uint16_t word = words_[index];
      for (std::int32_t i = 0; i < count; ++i, dst += 2) StoreWord(dst, word);
      break;
    }
    case PixelFormat::kBgr24: {
      const Rgb c = palette_[index];
      for (std::int32_t i = 0; i < count; ++i, dst += 3) dst[0] = c.blue, dst[1] = c.green, dst[2] = c.red;
      break;
    }
    default:
      break;
  }
}

void IndexPixelWriter::Copy(std::uint8_t* dst, const std::uint8_t* src, std::int32_t count) const {
  switch (format_) {
    case PixelFormat::kIndex8:
      if (remap_)
        MapRow8(count, remapTable_, src, dst);
      else
        std::memcpy(dst, src, static_cast<std::size_t>(count));
      break;
    case PixelFormat::kRgb555:
      ExpandRow8To16(count, words_, src, dst);
      break;
    case PixelFormat::kBgr24:
      ExpandRow8To24(count, palette_, src, dst);
      break;
    default:
      break;
  }
}

// The column moves by the full count even when the drawing is cut, so the answer can pass stop: a
// fill of 5 at column 8 with stop 10 writes 2 pixels and answers 13.
std::int64_t DrawRunCodes(ByteReader& in, std::int64_t budget, const RunRow& row, std::int64_t column,
                          std::int64_t stop) {
  while (budget > 0 && column < stop && !in.AtEnd()) {
    const std::uint8_t code = in.U8();
    const std::int32_t count = RunCodeCount(code);
    switch (RunCodeKind(code)) {
      case RunCode::kFill:
        row.Fill(column, std::min<std::int64_t>(count, stop - column), in.U8());
        column += count;
        budget -= 2;
        break;
      case RunCode::kLiteral: {
        const std::span<const std::uint8_t> bytes = in.Take(static_cast<std::size_t>(count));
        // At the end of the data fewer bytes than count may come back, so the copy is bounded by
        // what was taken.
        row.Copy(column, bytes.data(), std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()), stop - column));
        column += count;
        budget -= 1 + count;
        break;
      }
      case RunCode::kSkip:
        column += count;
        budget -= 1;
        break;
      case RunCode::kNothing:
        budget -= 1;
        break;
    }
  }
  return column;
}

// In 03 07 42 01 02 the fill value 07 and the two literals 01 and 02 are translated, while 03 and
// 42 stay. A second call would translate them again.
void RemapRunCodes(std::span<std::uint8_t> codes, const RemapTable& table) {
  std::size_t at = 0;
  while (at < codes.size()) {
    const std::uint8_t code = codes[at++];
    const std::size_t count = static_cast<std::size_t>(RunCodeCount(code));
    switch (RunCodeKind(code)) {
      case RunCode::kFill:
        if (at < codes.size()) codes[at] = table[codes[at]];
        ++at;
        break;
      case RunCode::kLiteral:
        for (std::size_t end = std::min(codes.size(), at + count); at < end; ++at) codes[at] = table[codes[at]];
        break;
      default:
        break;
    }
  }
}

}  // namespace vantora
