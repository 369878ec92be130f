// XDO files ("xdo"): the program's own dictionary-coded pictures for 8-bit windows. A file holds a header, a
// palette, a dictionary of spans (run-coded pixels), a dictionary of rows (operations that fill, skip or draw
// spans) and pictures, each one row-dictionary number per row; the pictures are the frames of the animation.
// A picture is never decoded into pixels of its own: it is drawn straight into the window whenever the bitmap
// is drawn, and its skipped pixels leave the window as it was, as a sprite does.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/animation.h"
#include "graphics/area_buffer.h"
#include "graphics/byte_reader.h"
#include "graphics/run_coding.h"

namespace vantora {

// The dictionaries of one file, shared by every picture made from it.
struct XdoDictionaries {
  // Indices in the palette of the file (or of the window it was last remapped to).
  std::vector<std::uint8_t> spans;
  std::vector<std::uint8_t> rows;
  // Where each span entry starts (its width number), and each row entry's operations with their length.
  std::vector<std::size_t> spanStarts;
  std::vector<std::size_t> rowStarts;
  std::vector<std::size_t> rowLengths;
  // The same translated through a remap table, made once for each table.
  std::vector<std::uint8_t> shownSpans;
  std::vector<std::uint8_t> shownRows;
  std::optional<RemapTable> shownTable;
};

class XdoAnimation : public AnimatedBitmap {
 public:
  XdoAnimation();

  // Reads the head of the file, up to the row dictionary; "Bad file format: " + name for a size or format the
  // picture cannot hold.
  bool Open(std::string_view name) override;
  // The same from bytes in memory; name is for the messages.
  bool OpenBytes(std::vector<std::uint8_t> bytes, std::string_view name);
  bool LoadFile(std::string_view name, std::int32_t frame) override;
  // No writer: false.
  bool SaveFile(std::string_view name) override;
  // Makes the picture current, to be drawn when the bitmap is: "End of XDO file" when the pictures run out
  // before it, "XDO requires 256 color graphics window" in another window.
  bool DecodeFrame(std::int32_t frame) override;
  // Puts back what the earlier frame covered and draws the picture into the window.
  bool ShowFrame(std::int32_t frame) override;
  bool Rewind() override;
  bool ReadNextRecord() override;
  // Draws the current picture at its position.
  bool Display() override;
  // Draws width x height pixels of the picture from its column srcX and row srcY at (x, y) of the window,
  // clipped to the window.
  bool DrawIntoWindow(std::int32_t srcX, std::int32_t srcY, std::int32_t x, std::int32_t y, std::int32_t width,
                      std::int32_t height) override;
  // Re-indexes the dictionaries (of every picture of the file) to the current window's palette.
  void RemapToDisplayPalette() override;

  // The name record read before the current picture.
  const std::string& PictureName() const { return pictureName_; }
  bool HasPicture() const { return pictureLength_ > 0; }

 private:
  friend bool PreloadXdoFile(std::string_view name, std::vector<Ref<Bitmap>>& pictures);

  struct Record {
    std::uint8_t tag = 0;
    std::uint32_t length = 0;
  };
  // Where a row's drawing can start again for a clip on the left: the operation and its picture column.
  struct Resume {
    std::size_t operation = 0;
    std::int64_t column = 0;
  };

  bool ReadHead(std::string_view name);
  // The record at the current offset, when it lies wholly inside the data.
  std::optional<Record> ReadRecordHeader(std::int64_t offset);
  void IndexDictionaries();
  bool ReadFrameRecord();
  void DrawRow(const RunRow& row, std::size_t entry, std::int64_t low, std::int64_t high, Resume* resume) const;
  void ReleasePicture();

  std::array<std::uint8_t, 18> header_{};
  std::shared_ptr<XdoDictionaries> dictionaries_;
  // The file whose dictionaries and palette a preloaded picture shares.
  Ref<XdoAnimation> parent_;
  std::shared_ptr<const std::vector<std::uint8_t>> pictureBlock_;
  std::size_t pictureOffset_ = 0;
  std::size_t pictureLength_ = 0;
  std::string pictureName_;
  std::vector<Resume> resume_;
  AreaBuffer under_;
};

// Reads every picture of the file as a picture of its own, named by its name record and sharing the file's
// dictionaries and palette, for the preload cache. False when the file cannot be read.
bool PreloadXdoFile(std::string_view name, std::vector<Ref<Bitmap>>& pictures);

}  // namespace vantora
