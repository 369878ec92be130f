/*
 * Plays 8-bit palette animations by walking frame records one after another from a position given
 * in the header. Opening reads the header and then runs through records until one yields a colour
 * table. After that, each frame is read into one shared record buffer, its picture chunk is
 * located there, and a decoder for that chunk type writes rows through a target that is either the
 * current window or the animation's own pixels. The reader position and frame count move together,
 * and a flag tells whether the own pixels still match them; every path that moves the reader
 * without painting those pixels must clear it.
 */
#include "graphics/flc.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/file_access.h"
#include "core/status_log.h"

namespace vantora {

namespace {

constexpr std::uint16_t kMagic = 0xAF12;
constexpr std::size_t kHeaderBytes = 128;
constexpr std::uint32_t kFrameHeaderBytes = 16;
constexpr std::uint32_t kChunkHeaderBytes = 6;
constexpr std::uint16_t kColorChunk = 4;
// A record of unknown length is read in pieces, so that memory grows only with the bytes that really come.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

// Built from single bytes, so neither the alignment of the pointer nor the byte order of the
// machine matters: the bytes 12 AF (hex) give 0xAF12.
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | static_cast<std::uint32_t>(Le16(p + 2)) << 16; }

}  // namespace

FlcAnimation::FlcAnimation() = default;

bool FlcAnimation::Open(std::string_view name) { return OpenDataFile(name) && ReadHeader(name); }

bool FlcAnimation::OpenBytes(std::vector<std::uint8_t> bytes, std::string_view name) {
  OpenDataBytes(std::move(bytes), name);
  return ReadHeader(name);
}

bool FlcAnimation::ReadHeader(std::string_view name) {
  std::array<std::uint8_t, kHeaderBytes> header{};
  const std::size_t got = ReadAt(0, header);
  // Six bytes are the least that hold the magic at offset 4. A file that has the right magic but
  // fewer than 128 bytes gets past this test and is refused below with the other message.
  if (got < 6 || Le16(&header[4]) != kMagic) {
    BeginError("File version error: ");
    AppendAndShow(name);
    return false;
  }
  frames_ = Le16(&header[6]);
  if (got < kHeaderBytes || !SetGeometry(Le16(&header[8]), Le16(&header[10]), PixelFormat::kIndex8)) {
    BeginError("Bad file format: ");
    AppendAndShow(name);
    return false;
  }
  firstRecord_ = Le32(&header[80]);
  // The palette must exist before the colour table is read, because ApplyColorChunk dereferences
  // it without a test.
  if (!AllocPalette()) return false;
  ReadColorTable();
  // ReadColorTable has moved the reader past one or more records, so position and count go back to
  // the first frame.
  currentRecord_ = firstRecord_;
  currentFrame_ = 0;
  recordAvailable_ = false;
  ownPixelsCurrent_ = false;
  return true;
}

void FlcAnimation::ReadColorTable() {
  currentRecord_ = firstRecord_;
  currentFrame_ = 0;
  // The first frame that holds a colour table gives the palette; a file without one keeps it black.
  while (ReadFrame()) {
    if (color_.type != kColorChunk) continue;
    ApplyColorChunk(std::span(record_).subspan(color_.offset, color_.length));
    break;
  }
  // The chunk offsets point into record_, so the picture chunk is forgotten together with the
  // buffer.
  record_.clear();
  image_ = {};
}

// The body is a packet count, then packets of a skip byte, a count byte and three bytes per
// colour. Skips add up on top of the entries already passed: skip 10 with count 2 sets entries 10
// and 11, and a following skip of 3 continues at 15.
void FlcAnimation::ApplyColorChunk(std::span<const std::uint8_t> body) {
  ByteReader in(body);
  Palette& palette = *GetPalette();
  std::size_t index = 0;
  for (std::uint16_t packets = in.U16(); packets > 0 && in.Ok(); --packets) {
    index += in.U8();
    std::size_t count = in.U8();
    // A byte cannot hold 256, so zero stands for a full table, 768 bytes of colours.
    if (count == 0) count = 256;
    const std::span<const std::uint8_t> colors = in.Take(3 * count);
    // An incomplete triple at the end of cut data is dropped. Entries past the palette are passed
    // over but still counted.
    for (std::size_t i = 0; i + 2 < colors.size(); i += 3, ++index)
      if (index < palette.size()) palette[index] = {colors[i], colors[i + 1], colors[i + 2]};
  }
}

// Only looks at the record and leaves the reader where it is; the callers advance by size once
// they have succeeded. A negative dataSize_ means the length is unknown, and then only the lower
// limit on size is checked. With 1000 bytes of data and a record at 900, a size of 100 passes and
// 101 does not.
bool FlcAnimation::ReadFrameHeader(std::uint32_t& size, std::uint16_t& chunks) {
  std::array<std::uint8_t, kFrameHeaderBytes> header{};
  if ((dataSize_ >= 0 && currentRecord_ >= dataSize_) || ReadAt(currentRecord_, header) < header.size()) return false;
  size = Le32(&header[0]);
  chunks = Le16(&header[6]);
  // A record that does not move the reader on, or that ends beyond the data, ends the file.
  return size >= kFrameHeaderBytes && (dataSize_ < 0 || static_cast<std::int64_t>(size) <= dataSize_ - currentRecord_);
}

// Steps over a record by its header alone. The own pixels miss that frame's changes, so they no
// longer count as current.
bool FlcAnimation::ReadNextRecord() {
  std::uint32_t size = 0;
  std::uint16_t chunks = 0;
  ownPixelsCurrent_ = false;
  if (!ReadFrameHeader(size, chunks)) {
    recordAvailable_ = false;
    return false;
  }
  currentRecord_ += size;
  ++currentFrame_;
  return true;
}

// Loads the record at the reader's position and notes where its chunks lie, without decoding
// anything. Position and frame count change only at the very end, so a failed read leaves the
// reader on the same record.
bool FlcAnimation::ReadFrame() {
  image_ = {};
  color_ = {};
  std::uint32_t size = 0;
  std::uint16_t chunks = 0;
  if (!ReadFrameHeader(size, chunks)) {
    recordAvailable_ = false;
    return false;
  }
  const std::size_t bodySize = size - kFrameHeaderBytes;
  const std::int64_t bodyStart = currentRecord_ + kFrameHeaderBytes;
  if (dataSize_ >= 0) {
    // The header check has already limited the size to what the data holds, so the buffer can be
    // sized in one go.
    record_.resize(bodySize);
    if (ReadAt(bodyStart, record_) < bodySize) {
      recordAvailable_ = false;
      return false;
    }
  } else {
    record_.clear();
    while (record_.size() < bodySize) {
      const std::size_t at = record_.size(), want = std::min(kReadPiece, bodySize - at);
      record_.resize(at + want);
      if (ReadAt(bodyStart + static_cast<std::int64_t>(at), std::span(record_).subspan(at)) < want) {
        recordAvailable_ = false;
        return false;
      }
    }
  }
  std::size_t at = 0;
  // at never exceeds bodySize, since each chunk is checked against the rest before it is added;
  // the unsigned subtraction therefore cannot wrap.
  for (std::uint16_t i = 0; i < chunks && bodySize - at >= kChunkHeaderBytes; ++i) {
    const std::uint32_t chunkSize = Le32(&record_[at]);
    const std::uint16_t type = Le16(&record_[at + 4]);
    // A chunk that holds less than its header, or runs out of the frame, ends the frame's chunks.
    if (chunkSize < kChunkHeaderBytes || chunkSize > bodySize - at) break;
    const ImageChunk chunk{type, at + kChunkHeaderBytes, chunkSize - kChunkHeaderBytes};
    // A later picture chunk replaces an earlier one, while the first colour chunk is kept.
    if (type == kDeltaChunk || type == kByteRunChunk || type == kCopyChunk) {
      image_ = chunk;
      recordLength_ = chunk.length;
    } else if (type == kColorChunk && color_.type == 0) {
      color_ = chunk;
    }
    at += chunkSize;
  }
  currentRecord_ += size;
  ++currentFrame_;
  recordAvailable_ = true;
  return true;
}

// Gives the writer for one animation line, limited to the columns that fall on the picture. With
// the animation 320 wide at x = -10 and a picture 200 wide, low is 10 and high is 210. A line
// above or below the picture gets a null row, yet the decoders still read its bytes so that the
// next line starts at the right place.
RunRow FlcAnimation::Row(Target& target, std::int32_t line) const {
  Bitmap& picture = *target.picture;
  const std::int32_t y = target.y + line;
  std::uint8_t* row = y >= 0 && y < picture.Height() ? picture.PixelAddress(0, y) : nullptr;
  const std::int32_t low = std::max(0, -target.x);
  const std::int32_t high =
      static_cast<std::int32_t>(std::min<std::int64_t>(Width(), std::int64_t{picture.Width()} - target.x));
  return RunRow(row, target.x, low, high, target.writer);
}

void FlcAnimation::DecodeByteRun(Target& target, ByteReader in) {
  const std::int32_t width = Width();
  for (std::int32_t line = 0; line < Height() && !in.AtEnd(); ++line) {
    const RunRow row = Row(target, line);
    in.Skip(1);  // the packet count, which the width makes needless
    for (std::int32_t column = 0; column < width && !in.AtEnd();) {
      // The signed count selects the packet: 0xFD is -3 and copies the next three bytes, while 5
      // repeats the next byte five times. Subtracting the negative count moves the column to the
      // right.
      const std::int32_t count = static_cast<std::int8_t>(in.U8());
      if (count < 0) {
        const std::span<const std::uint8_t> bytes = in.Take(static_cast<std::size_t>(-count));
        row.Copy(column, bytes.data(), static_cast<std::int64_t>(bytes.size()));
        column -= count;
      } else {
        row.Fill(column, count, in.U8());
        column += count;
      }
    }
  }
}

PixelRect FlcAnimation::DecodeDelta(Target& target, ByteReader in) {
  const std::int32_t width = Width(), height = Height();
  // The area starts inside out, so a delta that paints nothing fails the test at the end and gives
  // an empty rectangle.
  std::int64_t left = width, right = 0, top = height, bottom = 0;
  std::int64_t line = 0;
  std::array<std::uint8_t, 256> pairs{};
  for (std::uint16_t lines = in.U16(); lines > 0 && in.Ok(); --lines) {
    std::uint16_t word = in.U16();
    while ((word & 0xC000) == 0xC000 && in.Ok()) {
      // Both top bits set mark a negative line skip: 0xFFFE moves down two lines. Several skips
      // may follow each other before the line's own word.
      line += 0x10000 - word;
      word = in.U16();
    }
    if (!in.Ok() || line >= height) break;
    const RunRow row = Row(target, static_cast<std::int32_t>(line));
    bool changed = false;
    // Top bits 10 carry a colour in the low byte: 0x8005 puts colour 5 in the last column. The
    // word after it is then the packet count.
    if ((word & 0xC000) == 0x8000) {
      // The last pixel of an odd-width line.
      row.Fill(width - 1, 1, static_cast<std::uint8_t>(word));
      left = std::min<std::int64_t>(left, width - 1);
      right = width;
      changed = true;
      word = in.U16();
    }
    std::int64_t column = 0;
    for (std::uint16_t packets = word; packets > 0 && in.Ok(); --packets) {
      // The skip is counted in pixels but the packet in pairs: skip 10 and count 3 copy six bytes
      // to columns 10 to 15, and right becomes 16.
      column += in.U8();
      const std::int32_t count = static_cast<std::int8_t>(in.U8());
      std::int64_t pixels = 0;
      if (count > 0) {
        const std::span<const std::uint8_t> bytes = in.Take(2 * static_cast<std::size_t>(count));
        pixels = static_cast<std::int64_t>(bytes.size());
        row.Copy(column, bytes.data(), pixels);
      } else if (count < 0) {
        const std::uint8_t a = in.U8(), b = in.U8();
        // The lowest count, -128, gives 256 pixels, which is exactly the size of pairs.
        pixels = -2 * count;
        for (std::int64_t i = 0; i < pixels; i += 2)
          pairs[static_cast<std::size_t>(i)] = a, pairs[static_cast<std::size_t>(i + 1)] = b;
        row.Copy(column, pairs.data(), pixels);
      }
      if (pixels > 0 && column < width) {
        left = std::min(left, column);
        right = std::max(right, std::min<std::int64_t>(width, column + pixels));
        changed = true;
      }
      column += pixels;
    }
    if (changed) {
      top = std::min(top, line);
      bottom = line + 1;
    }
    ++line;
  }
  if (left >= right || top >= bottom) return {};
  return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right - left),
          static_cast<std::int32_t>(bottom - top)};
}

void FlcAnimation::DecodeCopy(Target& target, ByteReader in) {
  for (std::int32_t line = 0; line < Height() && !in.AtEnd(); ++line) {
    const std::span<const std::uint8_t> bytes = in.Take(static_cast<std::size_t>(Width()));
    Row(target, line).Copy(0, bytes.data(), static_cast<std::int64_t>(bytes.size()));
  }
}

// Uses the chunk offsets in record_, so it is valid only until the next ReadFrame. Full pictures
// report the whole area; no picture chunk gives an empty one.
PixelRect FlcAnimation::Decode(Target& target) {
  const ByteReader in(std::span<const std::uint8_t>(record_).subspan(image_.offset, image_.length));
  const PixelRect whole{0, 0, Width(), Height()};
  switch (image_.type) {
    case kByteRunChunk:
      DecodeByteRun(target, in);
      return whole;
    case kDeltaChunk:
      return DecodeDelta(target, in);
    case kCopyChunk:
      DecodeCopy(target, in);
      return whole;
    default:
      return {};
  }
}

bool FlcAnimation::Display() {
  // Cleared first, so that the early returns do not leave the area of an earlier frame behind.
  changed_ = {};
  Bitmap* window = CurrentWindowPicture();
  if (!window || !window->HasPixels() || !GetPalette()) return true;
  Target target{window, Left(), Top(), {}};
  if (!target.writer.Prepare(window->Format(), *GetPalette(), Remapping() ? &ActiveRemapTable() : nullptr)) return true;
  const PixelRect area = Decode(target);
  if (area.Empty()) return true;
  PixelRect shown{area.x + Left(), area.y + Top(), area.width, area.height};
  std::int32_t srcX = 0, srcY = 0;
  if (!window->ClipToBitmap(shown, srcX, srcY)) return true;
  changed_ = shown;
  window->InvalidateArea(shown);
  return true;
}

bool FlcAnimation::Rewind() {
  currentFrame_ = 0;
  currentRecord_ = firstRecord_;
  ownPixelsCurrent_ = false;
  Bitmap* window = CurrentWindowPicture();
  if (!window) return false;
  // The sums are made in 64 bits, so a large position cannot overflow and pass the test.
  if (Left() < 0 || Top() < 0 || std::int64_t{Left()} + Width() > window->Width() ||
      std::int64_t{Top()} + Height() > window->Height()) {
    ReportError("FLC must be positioned inside window");
    return false;
  }
  return ShowFrame(0);
}

bool FlcAnimation::ShowFrame(std::int32_t frame) {
  if (frame >= frames_ || (frame == -1 && currentFrame_ >= frames_)) return false;
  // The reader is about to move while only the window is painted, so the next DecodeFrame must
  // start over unless the cache restores a frame.
  ownPixelsCurrent_ = false;
  const std::int32_t seek = SeekFrame(frame);
  if (seek < 0) return false;
  if (seek == 1) return true;
  if (!ReadFrame()) return false;
  if (image_.type != 0) Display();
  return recordAvailable_;
}

bool FlcAnimation::DecodeFrame(std::int32_t frame) {
  AnimationFrameCache* cache = CurrentFrameCache();
  if (cache && cache->RestoreFrame(*this)) ownPixelsCurrent_ = true;
  if (frame < 0 || frame >= frames_) return false;
  if (!AllocPixels()) return false;
  // currentFrame_ counts the frames already applied, and deltas cannot be undone. With 3 applied,
  // asking for frame 5 reads on through 3, 4 and 5; asking for frame 2 starts again from the
  // first.
  if (!ownPixelsCurrent_ || currentFrame_ > frame || currentFrame_ < 0) {
    // Frame n is the same however it is reached: a restart begins from a clear picture.
    currentRecord_ = firstRecord_;
    currentFrame_ = 0;
    const std::span<std::uint8_t> pixels = Pixels();
    std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
    ownPixelsCurrent_ = true;
  }
  Target target{this, 0, 0, {}};
  // The own pixels keep plain palette indices; a remap table is applied only when Display paints a
  // window.
  target.writer.Prepare(PixelFormat::kIndex8, *GetPalette(), nullptr);
  while (currentFrame_ <= frame) {
    // Stopping between frames leaves pixels and reader in step, so the flag stays set and a later
    // call can carry on from here.
    if (ScriptsMustStop()) return false;
    if (!ReadFrame()) {
      // The header promised more frames than the data holds.
      ReportError("End of FLC file");
      ownPixelsCurrent_ = false;
      return false;
    }
    Decode(target);
  }
  if (cache) cache->StoreFrame(*this);
  return true;
}

bool FlcAnimation::SaveFrame(std::string_view, Bitmap&, Bitmap*, std::int32_t) { return true; }

}  // namespace vantora
