// What the run-coded animation formats have in common: runs of palette indices written into one row of a
// target picture (an animation's own 8-bit pixels or a graphics window of 8, 16 or 24 bits), clipped to the
// columns the row may take, and the code bytes of the program's own run coding (fill, literal, skip, nothing),
// which frame records and dictionary spans use. A crafted count can only make a run shorter, never a write
// outside the row or a read outside the coded bytes.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/byte_reader.h"
#include "graphics/pixel_format.h"

namespace vantora {

// How palette indices become pixels of one target format: 8-bit as they are or through a remap table, RGB555
// through a word table, 24-bit through the palette as blue, green, red.
class IndexPixelWriter {
 public:
  // False for a format that takes no indices; nothing is written then. The tables are copied.
  bool Prepare(PixelFormat format, const Palette& palette, const RemapTable* remap);
  std::int32_t BytesPerPixel() const { return bytesPerPixel_; }
  void Fill(std::uint8_t* dst, std::int32_t count, std::uint8_t index) const;
  void Copy(std::uint8_t* dst, const std::uint8_t* src, std::int32_t count) const;

 private:
  PixelFormat format_ = PixelFormat::kNone;
  std::int32_t bytesPerPixel_ = 0;
  bool remap_ = false;
  RemapTable remapTable_{};
  Rgb555Table words_{};
  Palette palette_{};
};

// One row of a target, addressed in the animation's columns: column 0 lies at target column origin, and only
// the columns from low to high (exclusive) are written. A row with no memory (above or below the target) takes
// every run and writes nothing.
class RunRow {
 public:
  RunRow(std::uint8_t* targetRow, std::int32_t origin, std::int32_t low, std::int32_t high,
         const IndexPixelWriter& writer)
      : row_(targetRow), origin_(origin), low_(low), high_(high), writer_(&writer) {}

  void Fill(std::int64_t column, std::int64_t count, std::uint8_t index) const {
    std::int64_t from = column, to = column + count;
    if (!Clip(from, to)) return;
    writer_->Fill(At(from), static_cast<std::int32_t>(to - from), index);
  }
  void Copy(std::int64_t column, const std::uint8_t* src, std::int64_t count) const {
    std::int64_t from = column, to = column + count;
    if (!Clip(from, to)) return;
    writer_->Copy(At(from), src + (from - column), static_cast<std::int32_t>(to - from));
  }

 private:
  bool Clip(std::int64_t& from, std::int64_t& to) const {
    if (!row_) return false;
    if (from < low_) from = low_;
    if (to > high_) to = high_;
    return from < to;
  }
  std::uint8_t* At(std::int64_t column) const {
    return row_ + (column + origin_) * static_cast<std::int64_t>(writer_->BytesPerPixel());
  }

  std::uint8_t* row_;
  std::int64_t origin_;
  std::int64_t low_;
  std::int64_t high_;
  const IndexPixelWriter* writer_;
};

// The kinds of a run code byte (its top two bits); its low six bits are a pixel count.
enum class RunCode : std::uint8_t { kFill = 0, kLiteral = 1, kSkip = 2, kNothing = 3 };
constexpr RunCode RunCodeKind(std::uint8_t code) { return static_cast<RunCode>(code >> 6); }
constexpr std::int32_t RunCodeCount(std::uint8_t code) { return code & 0x3F; }

// Executes run codes from the reader into the row from column on, while budget bytes remain and the column is
// below stop; an item whose bytes pass the budget is still taken whole (the reader bounds it). Answers the
// column reached.
std::int64_t DrawRunCodes(ByteReader& in, std::int64_t budget, const RunRow& row, std::int64_t column,
                          std::int64_t stop);
// Translates in place every palette index that the run codes of the bytes carry (fill values, literal bytes);
// code bytes stay.
void RemapRunCodes(std::span<std::uint8_t> codes, const RemapTable& table);

}  // namespace vantora
