/*
 * Paints run-coded 16-bit colour words into RGB555 or 24-bit pixels. The header's last word
 * settles once, at opening, how the file's words are laid out; PaintRecord hands that to a
 * WordPixelWriter, and DrawWordRunCodes runs each row's codes through it. Clipping happens in the
 * run loop, so the writer itself trusts the pointers and counts it gets.
 */
#include "graphics/wdo.h"

#include <algorithm>
#include <cstring>

#include "core/status_log.h"
#include "graphics/graphics_window.h"
#include "graphics/pixels.h"
#include "graphics/run_coding.h"

namespace vantora {

namespace {

constexpr RecordFormat kWdoFormat{
    .magic = "Vantora",
    .pixels = PixelFormat::kRgb555,
    .firstRecord = 16,
    .formatError = "WDO file format error",
    .endOfRecords = "End of WDO file",
    .negativeFrame = "End of WDO file",
    .outsideWindow = "WDO can not clip border",
    .resetsStatusLog = false,
};

// The shift moves red and green into place, and the mask removes green's lowest bit, which has
// slid into the blue field: 0x07E0 becomes 0x03F0, then 0x03E0. Blue is taken over unshifted.
constexpr std::uint16_t Rgb565To555(std::uint16_t v) {
  return static_cast<std::uint16_t>(((v >> 1) & ~0x1F) | (v & 0x1F));
}

// How the file's colour words become pixels of an RGB555 or 24-bit target. A fill of 24 bits gives each
// component c x 8 and a literal c x 8 + 7, as projects have always shown them.
class WordPixelWriter {
 public:
  // Must succeed before Fill or Copy is used, since they treat any target other than RGB555 as
  // 24-bit.
  bool Prepare(PixelFormat target, bool rgb565) {
    if (target != PixelFormat::kRgb555 && target != PixelFormat::kBgr24) return false;
    target_ = target;
    rgb565_ = rgb565;
    return true;
  }
  std::int32_t BytesPerPixel() const { return vantora::BytesPerPixel(target_); }

  void Fill(std::uint8_t* dst, std::int64_t count, std::uint16_t value) const {
    if (target_ == PixelFormat::kRgb555) {
      const std::uint16_t word = rgb565_ ? Rgb565To555(value) : value;
      for (std::int64_t i = 0; i < count; ++i, dst += 2) StoreWord(dst, word);
      return;
    }
    const Rgb c = rgb565_ ? UnpackRgb565(value) : UnpackRgb555(value);
    for (std::int64_t i = 0; i < count; ++i, dst += 3) dst[0] = c.blue, dst[1] = c.green, dst[2] = c.red;
  }
  void Copy(std::uint8_t* dst, const std::uint8_t* src, std::int64_t count) const {
    // The narrowing loses nothing, because the run has already been cut to the target's width.
    const auto n = static_cast<std::int32_t>(count);
    if (target_ == PixelFormat::kRgb555) {
      if (rgb565_)
        ConvertRow565To555(n, src, dst);
      else
        std::memcpy(dst, src, static_cast<std::size_t>(2 * count));
    } else if (rgb565_) {
      ExpandRow565To24(n, src, dst);
    } else {
      ExpandRow555To24(n, src, dst);
    }
  }

 private:
  PixelFormat target_ = PixelFormat::kNone;
  bool rgb565_ = false;
};

// Runs the run codes of one row with colour words: a fill takes 3 bytes, a literal 1 + 2k. Only the columns
// from low to high (exclusive) of a row with memory are written.
void DrawWordRunCodes(ByteReader& in, std::int64_t budget, std::uint8_t* row, std::int64_t origin, std::int64_t low,
                      std::int64_t high, const WordPixelWriter& writer) {
  const std::int64_t bytes = writer.BytesPerPixel();
  auto clip = [&](std::int64_t column, std::int64_t count, std::int64_t& from, std::int64_t& to) {
    // Columns count from the record's left edge. With x = -3, low is 3, so a run of 8 at column 0
    // keeps columns 3 to 7 and starts at pixel 3 + (-3) = 0.
    from = std::max(column, low);
    to = std::min(column + count, high);
    return row && from < to;
  };
  std::int64_t column = 0;
  // The budget counts bytes of code: 8 covers a fill (3) and a literal of two words (5). A row
  // with a count of 0 or less draws nothing.
  while (budget > 0 && !in.AtEnd()) {
    const std::uint8_t code = in.U8();
    const std::int64_t count = RunCodeCount(code);
    std::int64_t from = 0, to = 0;
    switch (RunCodeKind(code)) {
      case RunCode::kFill: {
        // Read before the clipping test, because a hidden run must still move the reader past its
        // value.
        const std::uint16_t value = in.U16();
        if (clip(column, count, from, to)) writer.Fill(row + (from + origin) * bytes, to - from, value);
        column += count;
        budget -= 3;
        break;
      }
      case RunCode::kLiteral: {
        // At the end of the data fewer bytes may come back than asked for, so the copy below is
        // limited by the words actually there.
        const std::span<const std::uint8_t> values = in.Take(static_cast<std::size_t>(2 * count));
        if (clip(column, static_cast<std::int64_t>(values.size() / 2), from, to))
          writer.Copy(row + (from + origin) * bytes, values.data() + 2 * (from - column), to - from);
        column += count;
        budget -= 1 + 2 * count;
        break;
      }
      // Leaves the target's pixels as they are, so what was there before shows through.
      case RunCode::kSkip:
        column += count;
        budget -= 1;
        break;
      case RunCode::kNothing:
        budget -= 1;
        break;
    }
  }
}

}  // namespace

WdoAnimation::WdoAnimation() : RunCodedAnimation(kWdoFormat) {}

// Reads nothing from the file, since the records follow the header directly at byte 16.
bool WdoAnimation::ReadAfterHeader(std::uint16_t lastWord) {
  rgb565_ = lastWord == 0;
  return true;
}

// The rectangle of four zeros stands for the whole picture.
void WdoAnimation::FillWithKey(Rgb key) { FillRectRgb(*this, 0, 0, 0, 0, key); }

void WdoAnimation::PaintRecord(Bitmap& target, std::int64_t x, std::int64_t y, bool ownPixels) {
  // The animation's own picture is RGB555, so only a window can fail this test; the message comes
  // before any row is run.
  if (!ownPixels && target.BytesPerPixel() == 1) {
    ReportError("WDO playback requires a 16 or 24 bit color graphics window");
    return;
  }
  WordPixelWriter writer;
  if (!writer.Prepare(target.Format(), rgb565_)) return;
  const std::int64_t width = target.Width();
  ForEachRow(target, y, [&](ByteReader& in, std::int64_t count, std::uint8_t* row) {
    // Moving both limits by -x turns the target's columns 0 to width into columns of the record.
    DrawWordRunCodes(in, count, row, x, -x, width - x, writer);
  });
}

}  // namespace vantora
