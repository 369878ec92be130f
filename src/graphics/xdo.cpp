/*
 * Reads and plays animations made of tagged records, and draws their pictures straight from the
 * packed data into an 8-bit window picture. Opening reads the head up to the row dictionary; the
 * records after it are the frames, read forwards one at a time. A picture lists a dictionary entry
 * for each of its rows, and a row is a list of operations that set pixels, skip columns or draw a
 * span from the second dictionary. Drawing needs a frame record read beforehand, or a picture made
 * by the preloader, whose pictures share one set of dictionaries and one data block.
 */
#include "graphics/xdo.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/file_access.h"
#include "core/status_log.h"
#include "graphics/presentation_windows.h"
#include "graphics/update_modes.h"

namespace vantora {

namespace {

// The head reader acts on tags 0 and 2 to 5, the frame readers on 0, 6 and 7. Other tags are
// stepped over by their length.
constexpr std::uint8_t kEndTag = 0;
constexpr std::uint8_t kHeaderTag = 2;
constexpr std::uint8_t kPaletteTag = 3;
constexpr std::uint8_t kSpanTag = 4;
constexpr std::uint8_t kRowTag = 5;
constexpr std::uint8_t kPictureTag = 6;
constexpr std::uint8_t kNameTag = 7;
// One tag byte and a four-byte length. The length counts the body alone, so the next record starts
// at offset + 5 + length.
constexpr std::int64_t kRecordHeaderBytes = 5;

// A packed number: one, two or three bytes by the top bits of the first.
std::uint32_t ReadPacked(ByteReader& in) {
  // The low six bits belong to the value. 0x25 is 37 by itself, while 0x81 0x05 has the top bits
  // 10 and gives 1 * 256 + 5 = 261. Top bits 11 are read like 00, as a single byte.
  const std::uint8_t b = in.U8();
  const std::uint32_t high = b & 0x3Fu;
  switch (b >> 6) {
    case 2:
      return high << 8 | in.U8();
    case 1:
      return high << 8 | in.U16();
    default:
      return high;
  }
}

// The operand of a row operation of three widths (32, 16 or 8 bits) by the kind's place in its group.
std::uint32_t ReadWidth(ByteReader& in, std::uint8_t kind, std::uint8_t first) {
  // In the group starting at 0x8, kind 0x8 reads 32 bits, 0x9 reads 16 and 0xA reads 8.
  switch (kind - first) {
    case 0:
      return in.U32();
    case 1:
      return in.U16();
    default:
      return in.U8();
  }
}

// Kinds that set one pixel and are followed by its palette index. The remapper and DrawRow both
// ask here, so they agree on which byte is a colour.
bool IsPixelOperation(std::uint8_t kind) {
  return kind == 0x2 || kind == 0x3 || kind == 0x7 || kind == 0xB || kind == 0xF;
}

// Translates the palette indices of the dictionaries in place.
void RemapDictionaries(XdoDictionaries& d, std::vector<std::uint8_t>& spans, std::vector<std::uint8_t>& rows,
                       const RemapTable& table) {
  // Only colour bytes change and no length does, so the recorded starts stay valid. The walk must
  // step over operands exactly as DrawRow does, or a count would be taken for a colour.
  for (const std::size_t start : d.spanStarts) {
    ByteReader in(spans);
    in.Seek(start);
    ReadPacked(in);
    const std::uint32_t codes = ReadPacked(in);
    const std::size_t from = in.Position();
    // The code count is in bytes. It is capped because the last span may be cut off by the end of
    // its block.
    RemapRunCodes(std::span(spans).subspan(from, std::min<std::size_t>(codes, spans.size() - from)), table);
  }
  for (std::size_t i = 0; i < d.rowStarts.size(); ++i) {
    const std::span<std::uint8_t> ops = std::span(rows).subspan(d.rowStarts[i], d.rowLengths[i]);
    ByteReader in(ops);
    while (!in.AtEnd()) {
      const std::uint8_t kind = in.U8() >> 4;
      if (IsPixelOperation(kind)) {
        // The reader runs over ops itself, so after the kind byte its position is the index of the
        // colour to replace.
        if (!in.AtEnd()) ops[in.Position()] = table[ops[in.Position()]];
        in.Skip(1);
      } else if (kind >= 0x4 && kind <= 0x6) {
        ReadWidth(in, kind, 0x4);
      } else if (kind >= 0x8 && kind <= 0xA) {
        // The repeat count comes first and is only stepped over; the colour follows it.
        ReadWidth(in, kind, 0x8);
        if (!in.AtEnd()) ops[in.Position()] = table[ops[in.Position()]];
        in.Skip(1);
      } else if (kind >= 0xC && kind <= 0xE) {
        // The operand is a span number, not a colour. The span's own pixels were translated in the
        // first loop.
        ReadWidth(in, kind, 0xC);
      }
    }
  }
}

}  // namespace

XdoAnimation::XdoAnimation() = default;

bool XdoAnimation::Open(std::string_view name) {
  if (!OpenDataFile(name)) return false;
  // A stream that cannot tell its length is read whole, so that every record can be checked against it.
  if (dataSize_ < 0) ReadDataIntoMemory();
  return ReadHead(name);
}

bool XdoAnimation::OpenBytes(std::vector<std::uint8_t> bytes, std::string_view name) {
  OpenDataBytes(std::move(bytes), name);
  return ReadHead(name);
}

std::optional<XdoAnimation::Record> XdoAnimation::ReadRecordHeader(std::int64_t offset) {
  std::array<std::uint8_t, kRecordHeaderBytes> bytes{};
  if (offset >= dataSize_ || ReadAt(offset, bytes) < bytes.size()) return std::nullopt;
  ByteReader in(bytes);
  // The braces fix the order of the two reads: the tag first, then the length.
  Record record{in.U8(), in.U32()};
  // A record that ends beyond the data ends the file.
  if (static_cast<std::int64_t>(record.length) > dataSize_ - offset - kRecordHeaderBytes) return std::nullopt;
  return record;
}

bool XdoAnimation::ReadHead(std::string_view name) {
  // A new object is made rather than the old one emptied, so pictures that share the earlier
  // dictionaries keep them intact.
  dictionaries_ = std::make_shared<XdoDictionaries>();
  std::int64_t offset = 0;
  for (bool more = true; more;) {
    const std::optional<Record> record = ReadRecordHeader(offset);
    if (!record) break;
    const std::int64_t body = offset + kRecordHeaderBytes;
    // Moved on before the tag is looked at, so that when the loop ends the offset already points
    // behind the last record taken.
    offset = body + record->length;
    switch (record->tag) {
      case kHeaderTag: {
        // Zeroed first, so fields beyond a short record read as 0.
        header_.fill(0);
        ReadAt(body, std::span(header_).first(std::min<std::size_t>(record->length, header_.size())));
        ByteReader in(header_);
        in.Seek(8);
        const std::int32_t width = in.U16();
        in.Seek(12);
        const std::int32_t height = in.U16();
        in.Seek(16);
        const std::optional<PixelFormat> format = PixelFormatFromCode(in.U16());
        if (!format || !SetGeometry(width, height, *format)) {
          BeginError("Bad file format: ");
          AppendAndShow(name);
          return false;
        }
        break;
      }
      case kPaletteTag: {
        if (!AllocPalette()) return false;
        // Three bytes for each entry: entry 2 comes from bytes 6, 7 and 8. Entries beyond a short
        // record stay black.
        std::array<std::uint8_t, 768> colors{};
        ReadAt(body, std::span(colors).first(std::min<std::size_t>(record->length, colors.size())));
        Palette& palette = *GetPalette();
        for (std::size_t i = 0; i < 256; ++i) palette[i] = {colors[3 * i], colors[3 * i + 1], colors[3 * i + 2]};
        break;
      }
      case kSpanTag:
      case kRowTag: {
        std::vector<std::uint8_t>& block = record->tag == kSpanTag ? dictionaries_->spans : dictionaries_->rows;
        block.resize(record->length);
        // Sized to the bytes really read, so that no zero filling is later taken for dictionary
        // entries.
        block.resize(ReadAt(body, block));
        // The row dictionary ends the head, so spans and palette have to come before it.
        more = record->tag != kRowTag;
        break;
      }
      case kEndTag:
        more = false;
        break;
      default:
        break;
    }
  }
  // A file without a palette record still needs one, because drawing and remapping dereference it.
  if (!GetPalette() && !AllocPalette()) return false;
  IndexDictionaries();
  firstRecord_ = currentRecord_ = offset;
  currentFrame_ = 0;
  recordAvailable_ = false;
  return true;
}

// The blocks carry no table of entries, so one walk finds where each begins and entry numbers
// become plain vector indices.
void XdoAnimation::IndexDictionaries() {
  XdoDictionaries& d = *dictionaries_;
  ByteReader spans(d.spans);
  while (!spans.AtEnd()) {
    const std::size_t start = spans.Position();
    ReadPacked(spans);
    const std::uint32_t codes = ReadPacked(spans);
    if (spans.Failed()) break;
    // A span's start points at its own two packed numbers, which DrawRow reads again. A row's
    // start, below, points past the length at the first operation. Row bytes 03 a b c 02 d e give
    // starts 1 and 5 with lengths 3 and 2.
    d.spanStarts.push_back(start);
    spans.Skip(codes);
  }
  ByteReader rows(d.rows);
  while (!rows.AtEnd()) {
    const std::uint32_t length = ReadPacked(rows);
    if (rows.Failed()) break;
    d.rowStarts.push_back(rows.Position());
    // A last row that is cut off keeps the bytes that are there.
    d.rowLengths.push_back(std::min<std::size_t>(length, rows.Remaining()));
    rows.Skip(length);
  }
}

// Drops only this object's hold on the block; preloaded pictures sharing it keep it alive.
void XdoAnimation::ReleasePicture() {
  pictureBlock_.reset();
  pictureOffset_ = pictureLength_ = 0;
}

bool XdoAnimation::ReadFrameRecord() {
  // The remembered positions point into the rows of the picture before and mean nothing for the
  // next one.
  resume_.clear();
  while (const std::optional<Record> record = ReadRecordHeader(currentRecord_)) {
    const std::int64_t body = currentRecord_ + kRecordHeaderBytes;
    // The position stays on the end record, so asking again ends here again.
    if (record->tag == kEndTag) break;
    currentRecord_ = body + record->length;
    if (record->tag == kNameTag) {
      pictureName_.assign(std::min<std::size_t>(record->length, 255), '\0');
      ReadAt(body, std::span(reinterpret_cast<std::uint8_t*>(pictureName_.data()), pictureName_.size()));
    } else if (record->tag == kPictureTag) {
      // An empty picture record still counts as a frame but loads no data.
      if (record->length > 0) {
        auto block = std::make_shared<std::vector<std::uint8_t>>(record->length);
        block->resize(ReadAt(body, *block));
        pictureBlock_ = std::move(block);
        pictureOffset_ = 0;
        pictureLength_ = pictureBlock_->size();
      }
      ++currentFrame_;
      recordAvailable_ = true;
      return true;
    }
  }
  recordAvailable_ = false;
  return false;
}

// Passes one picture by reading record headers alone; its body is not loaded. This is how
// DecodeFrame steps over the frames before the wanted one.
bool XdoAnimation::ReadNextRecord() {
  while (const std::optional<Record> record = ReadRecordHeader(currentRecord_)) {
    if (record->tag == kEndTag) break;
    currentRecord_ += kRecordHeaderBytes + record->length;
    if (record->tag == kPictureTag) {
      ++currentFrame_;
      return true;
    }
  }
  recordAvailable_ = false;
  return false;
}

bool XdoAnimation::LoadFile(std::string_view name, std::int32_t frame) {
  SetName(name);
  return Open(name) && DecodeFrame(frame);
}

// Writing is not supported, so the answer is false for every name.
bool XdoAnimation::SaveFile(std::string_view) { return false; }

bool XdoAnimation::DecodeFrame(std::int32_t frame) {
  // Records are read forwards only, so an earlier frame means starting over. The counter holds the
  // pictures passed: after frame 3 it is 4, so frame 5 passes one record and reads the next, while
  // frame 3 goes back and passes three.
  if (currentFrame_ > frame || currentFrame_ < 0) {
    currentRecord_ = firstRecord_;
    currentFrame_ = 0;
  }
  while (currentFrame_ < frame && !ScriptsMustStop())
    if (!ReadNextRecord()) {
      ReportError("End of XDO file");
      return false;
    }
  if (frame < 0) ReportError("End of file");
  if (ScriptsMustStop()) return false;
  if (const Bitmap* window = CurrentWindowPicture(); window && window->Format() != PixelFormat::kIndex8) {
    ReportError("XDO requires 256 color graphics window");
    return false;
  }
  SetOwnCompositing(true);
  ReleasePicture();
  // Whether a record was found is kept in recordAvailable_, which DrawIntoWindow checks.
  ReadFrameRecord();
  return true;
}

bool XdoAnimation::ShowFrame(std::int32_t frame) {
  const std::int32_t seek = SeekFrame(frame);
  if (seek < 0) return false;
  if (seek == 1) return true;
  if (!ReadFrameRecord()) return false;
  SetOwnCompositing(true);
  {
    // Restoring the background only invalidates, and the guard does not paint when it ends, so the
    // bare background is not shown before the new picture is drawn over it.
    const UpdateModeGuard invalidate(GetCurrentGraphicsWindow(), UpdateMode::kInvalidate, false);
    under_.Restore(false);
    // The first frame saves the background, and only after the restore, so that pixels of the
    // picture shown before are not saved with it.
    if (frame == 0) under_.Capture(Left(), Top(), Width(), Height());
  }
  if (HasPicture()) {
    Display();
    // The first frame too reaches the screen.
    if (Bitmap* window = CurrentWindowPicture()) {
      PixelRect area{Left(), Top(), Width(), Height()};
      std::int32_t srcX = 0, srcY = 0;
      if (window->ClipToBitmap(area, srcX, srcY)) window->InvalidateArea(area);
    }
    // The data is needed only for this one drawing; the next frame loads its own.
    ReleasePicture();
  }
  return recordAvailable_;
}

bool XdoAnimation::Rewind() {
  currentFrame_ = 0;
  currentRecord_ = firstRecord_;
  return ShowFrame(0);
}

bool XdoAnimation::Display() { return DrawIntoWindow(0, 0, Left(), Top(), Width(), Height()); }

// Runs one row's operations from left to right, keeping the picture column as it goes; low and
// high bound the columns to draw. With a resume entry it starts at a remembered operation instead
// of the row's beginning.
void XdoAnimation::DrawRow(const RunRow& row, std::size_t entry, std::int64_t low, std::int64_t high,
                           Resume* resume) const {
  const XdoDictionaries& d = *dictionaries_;
  const bool shown = Remapping() && d.shownTable;
  const std::vector<std::uint8_t>& rows = shown ? d.shownRows : d.rows;
  const std::vector<std::uint8_t>& spans = shown ? d.shownSpans : d.spans;
  ByteReader in(std::span<const std::uint8_t>(rows).subspan(d.rowStarts[entry], d.rowLengths[entry]));
  std::int64_t column = 0;
  // A remembered place helps only if it is not past the left clip. When the clip has moved back
  // left of it, the entry is cleared and the row is read from its start.
  if (resume && resume->column <= low) {
    in.Seek(resume->operation);
    column = resume->column;
  } else if (resume) {
    *resume = {};
  }
  while (column < high && !in.AtEnd()) {
    const std::uint8_t kind = in.U8() >> 4;
    if (IsPixelOperation(kind)) {
      row.Fill(column, 1, in.U8());
      column += 1;
    } else if (kind >= 0x4 && kind <= 0x6) {
      column += ReadWidth(in, kind, 0x4);
    } else if (kind >= 0x8 && kind <= 0xA) {
      const std::int64_t count = ReadWidth(in, kind, 0x8);
      // Only the fill is cut at the right clip. The column still advances by the whole count,
      // which then ends the loop.
      row.Fill(column, std::min(count, high - column), in.U8());
      column += count;
    } else if (kind >= 0xC && kind <= 0xE) {
      const std::uint32_t number = ReadWidth(in, kind, 0xC) & 0xFFFF;
      // A span number outside the dictionary draws nothing and does not move the column.
      if (number < d.spanStarts.size()) {
        ByteReader span(spans);
        span.Seek(d.spanStarts[number]);
        const std::uint32_t width = ReadPacked(span);
        const std::uint32_t codes = ReadPacked(span);
        // A span ending at or before the left clip is passed by its width without decoding: at
        // column 10 with width 20 and low 40, the column just becomes 30.
        if (column + width > low) {
          ByteReader code(span.Take(codes));
          DrawRunCodes(code, codes, row, column, high);
        }
        column += width;
      }
    }
    // Operations wholly left of the clip are passed over at the next drawing.
    if (resume && column <= low && in.Ok()) *resume = {in.Position(), column};
  }
}

bool XdoAnimation::DrawIntoWindow(std::int32_t srcX, std::int32_t srcY, std::int32_t x, std::int32_t y,
                                  std::int32_t width, std::int32_t height) {
  if (!recordAvailable_) {
    ReportError("End of XDO file");
    return false;
  }
  Bitmap* window = CurrentWindowPicture();
  if (!window) return false;
  if (window->Format() != PixelFormat::kIndex8) {
    ReportError("XDO requires 256 color graphics window");
    return false;
  }
  // Nothing to draw is not an error.
  if (!HasPicture() || !window->HasPixels() || !dictionaries_) return true;
  XdoDictionaries& d = *dictionaries_;
  // The translated copies are rebuilt only when the active table differs from the one they were
  // made with. They live in the shared dictionaries, so one rebuild serves the pictures of the
  // same file, and the original indices stay untouched.
  if (Remapping() && (!d.shownTable || *d.shownTable != ActiveRemapTable())) {
    d.shownSpans = d.spans;
    d.shownRows = d.rows;
    RemapDictionaries(d, d.shownSpans, d.shownRows, ActiveRemapTable());
    d.shownTable = ActiveRemapTable();
  }
  // Exactly width x height pixels from (srcX, srcY), inside the picture and the window.
  std::int64_t left = srcX, top = srcY, right = std::int64_t{srcX} + width, bottom = std::int64_t{srcY} + height;
  // The clip is in picture columns, where window column 0 is srcX - x. With srcX 0, x -30, width
  // 100, a picture 100 wide and a window 50 wide, left is 30 and right is 80, which land on window
  // columns 0 to 49.
  left = std::max<std::int64_t>({left, 0, std::int64_t{srcX} - x});
  top = std::max<std::int64_t>({top, 0, std::int64_t{srcY} - y});
  right = std::min<std::int64_t>({right, Width(), std::int64_t{srcX} - x + window->Width()});
  bottom = std::min<std::int64_t>({bottom, Height(), std::int64_t{srcY} - y + window->Height()});
  if (left >= right || top >= bottom) return true;
  IndexPixelWriter writer;
  writer.Prepare(PixelFormat::kIndex8, *GetPalette(), nullptr);
  const std::int32_t origin = x - srcX;
  // Resuming pays only when columns are cut off at the left, so the entries, one for each picture
  // row, are made only then.
  if (left > 0 && resume_.size() != static_cast<std::size_t>(Height()))
    resume_.assign(static_cast<std::size_t>(Height()), {});

  ByteReader in(std::span<const std::uint8_t>(*pictureBlock_).subspan(pictureOffset_, pictureLength_));
  // Row numbers vary in size, so those above the clip must be read to find the first visible one.
  for (std::int64_t r = 0; r < top; ++r) ReadPacked(in);
  for (std::int64_t r = top; r < bottom && !in.AtEnd(); ++r) {
    const std::uint32_t entry = ReadPacked(in);
    // A row number outside the dictionary leaves that window row as it was.
    if (entry >= d.rowStarts.size()) continue;
    const std::int32_t windowY = static_cast<std::int32_t>(r - srcY + y);
    const RunRow row(window->PixelAddress(0, windowY), origin, left, right, writer);
    DrawRow(row, entry, left, right, left > 0 ? &resume_[static_cast<std::size_t>(r)] : nullptr);
  }
  return true;
}

void XdoAnimation::RemapToDisplayPalette() {
  // A preloaded picture shares its parent's dictionaries and palette, so the translation is done
  // once, by the parent.
  if (parent_) {
    parent_->RemapToDisplayPalette();
    return;
  }
  const Bitmap* window = CurrentWindowPicture();
  const Palette* target = window ? window->ColorSourcePalette() : nullptr;
  // Equal palettes end the work, which also keeps a second call from translating indices that were
  // already translated.
  if (!target || !GetPalette() || *target == *GetPalette() || !dictionaries_) return;
  RemapTable table{};
  // The table is built while the old palette is still in place, since the old colours are what is
  // being matched.
  for (std::size_t i = 0; i < 256; ++i) table[i] = window->NearestPaletteIndex((*GetPalette())[i]);
  XdoDictionaries& d = *dictionaries_;
  RemapDictionaries(d, d.spans, d.rows, table);
  // The translated copies were made from the old indices, so they are discarded and rebuilt when
  // next needed.
  d.shownTable.reset();
  SetRemapping(false);
  *GetPalette() = *target;
}

// Reads all frames at once and appends one picture for each picture record that has data. The
// parent supplies head, palette and dictionaries; the pictures differ in name and in their place
// in the shared block.
bool PreloadXdoFile(std::string_view name, std::vector<Ref<Bitmap>>& pictures) {
  const Ref<XdoAnimation> parent(new XdoAnimation);
  if (!parent->Open(name)) return false;
  // The rest of the file goes into one block. Each picture holds a reference to it with an offset
  // and a length, so no pixel data is copied for each picture.
  auto block = std::make_shared<std::vector<std::uint8_t>>(
      static_cast<std::size_t>(std::max<std::int64_t>(0, parent->dataSize_ - parent->firstRecord_)));
  block->resize(parent->ReadAt(parent->firstRecord_, *block));
  ByteReader in(*block);
  std::string pictureName;
  while (in.Remaining() >= kRecordHeaderBytes) {
    const std::uint8_t tag = in.U8();
    const std::uint32_t length = in.U32();
    // A length running past the block ends the loop, and the pictures found so far are kept.
    if (tag == kEndTag || length > in.Remaining()) break;
    const std::size_t at = in.Position();
    in.Skip(length);
    if (tag == kNameTag) {
      const std::span<const std::uint8_t> text = std::span(*block).subspan(at, std::min<std::size_t>(length, 255));
      // The name stays in force until the next name record, so several pictures in a row may carry
      // the same one.
      pictureName.assign(text.begin(), text.end());
    } else if (tag == kPictureTag && length > 0) {
      const Ref<XdoAnimation> picture(new XdoAnimation);
      picture->parent_ = parent;
      picture->dictionaries_ = parent->dictionaries_;
      picture->header_ = parent->header_;
      picture->SetGeometry(parent->Width(), parent->Height(), PixelFormat::kIndex8);
      picture->SharePaletteOf(*parent);
      picture->SetName(pictureName);
      picture->SetOwnCompositing(true);
      picture->pictureBlock_ = block;
      picture->pictureOffset_ = at;
      picture->pictureLength_ = length;
      // Set by hand because no frame record is read for these pictures; without it DrawIntoWindow
      // would report the end of the file.
      picture->recordAvailable_ = true;
      pictures.push_back(Ref<Bitmap>(picture.Get()));
    }
  }
  // The parent lives on through its pictures, but all its data is in memory by now. The handle is
  // set to 0 so that it does not go on naming a closed file.
  CloseFile(parent->readHandle_);
  parent->readHandle_ = 0;
  return true;
}

}  // namespace vantora
