// The record layer of the program's own run-coded animations, VDO (palette indices) and WDO (16-bit colours):
// a 16-byte header, then frame records back to back, each a rectangle of coded rows. Records are read from the
// open file one at a time, so a long animation holds one record in memory. Below version 3 every record paints
// over the picture the earlier ones left; from version 3 on each stands alone over the key colour.
//
// A record that does not move the reader forward or ends beyond the data is the end of the file, and every run
// is cut to the picture it paints, so a crafted file can give a wrong picture but never a write outside it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "graphics/animation.h"
#include "graphics/area_buffer.h"
#include "graphics/byte_reader.h"

namespace vantora {

inline constexpr std::int64_t kRecordHeaderBytes = 16;

// A frame record's header: the rectangle (in the animation's coordinates, moved into the window's when shown)
// and the length of the data after it.
struct FrameRecord {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t length = 0;
};

// What tells the two formats apart to the record layer.
struct RecordFormat {
  std::string_view magic;  // seven letters; the eighth byte of the file is NUL
  PixelFormat pixels;      // of the decoded picture
  std::int64_t firstRecord;
  std::string_view formatError;
  std::string_view endOfRecords;   // records ran out while skipping to a frame (version 3 and above)
  std::string_view negativeFrame;  // DecodeFrame of a frame below 0
  std::string_view outsideWindow;  // a record not inside the window
  bool resetsStatusLog;
};

class RunCodedAnimation : public AnimatedBitmap {
 public:
  // Opens the file and reads its header: the format's own message when it is not one or its size is not a
  // picture's.
  bool Open(std::string_view name) override;
  // Back to the first record, which is shown.
  bool Rewind() override;
  // Reads the record of the frame (-1 the next one) and draws it into the current graphics window; true also
  // when the frame is the one shown last.
  bool ShowFrame(std::int32_t frame) override;
  // Steps over a record without reading its data; false at the end.
  bool ReadNextRecord() override;
  // Decodes record number frame into the picture's own pixels: below version 3 over the records before it,
  // from version 3 on over the key colour ([Graphics] Red, Green, Blue; green by default).
  bool DecodeFrame(std::int32_t frame) override;
  // The format has no writer.
  bool SaveFrame(std::string_view, Bitmap&, Bitmap*, std::int32_t) override { return true; }
  // Draws the record last read into the current window and invalidates its rectangle; false (and the format's
  // message) when the rectangle is not inside the window, false without a window.
  bool Display() override;

  const FrameRecord& Record() const { return record_; }

 protected:
  explicit RunCodedAnimation(const RecordFormat& format) : format_(format) {}

  // Reads what follows the header (the palette) and takes what the header's last word says; false for a file
  // cut short.
  virtual bool ReadAfterHeader(std::uint16_t lastWord) = 0;
  // Fills the whole picture with the key colour of version 3 and above.
  virtual void FillWithKey(Rgb key) = 0;
  // Paints the record's rows into the target at (x, y), cut to the target; the format chooses how its values
  // become the target's pixels.
  virtual void PaintRecord(Bitmap& target, std::int64_t x, std::int64_t y, bool ownPixels) = 0;

  std::span<const std::uint8_t> RecordData() const { return data_; }
  // Walks the record's rows: rowStart gets each row's memory in the target (null above or below it) and the
  // reader at its items, with the row's item count.
  template <typename RowPainter>
  void ForEachRow(Bitmap& target, std::int64_t y, RowPainter&& paint) const;

 private:
  // The header of the next record, with the end of the file and a record that does not move the reader
  // forward or ends beyond the data both as false.
  bool ReadRecordHeader();
  // The next record with its data; false (and the record-available flag off) at the end.
  bool ReadRecord();
  void DecodeRecord();
  // Saves the window area under the record (version 3), to be put back before the next one.
  void CaptureBackground();

  const RecordFormat& format_;
  FrameRecord record_;
  std::vector<std::uint8_t> data_;
  // What the last version-3 frame covered in the window, put back before the next.
  AreaBuffer background_;
};

template <typename RowPainter>
void RunCodedAnimation::ForEachRow(Bitmap& target, std::int64_t y, RowPainter&& paint) const {
  ByteReader in(data_);
  for (std::int32_t row = 0; row < record_.height && !in.AtEnd(); ++row) {
    const std::int16_t count = in.I16();
    const std::int64_t at = y + row;
    std::uint8_t* memory =
        at >= 0 && at < target.Height() ? target.PixelAddress(0, static_cast<std::int32_t>(at)) : nullptr;
    paint(in, std::int64_t{count}, memory);
  }
}

}  // namespace vantora
