/*
 * Decodes GIF animations into one 8-bit composite picture and writes 8-bit pictures as GIF files.
 * Opening reads the header and rewinds; after that DecodeNextImage walks the blocks, and each
 * image is painted over what the earlier ones left. A mask beside the pixels tells which are still
 * holes, and MarkHoles gives these one palette index of their own after every image. Because
 * frames build on each other, going back means restarting at the first record. Writing runs from
 * EncodeGif or AppendFrame through PutControl and PutImage to EncodeGifLzw.
 */
#include "graphics/gif.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/file_name.h"
#include "core/settings_cache.h"
#include "core/status_log.h"
#include "graphics/pixels.h"
#include "graphics/progress.h"

namespace vantora {

namespace {

// Header sizes are 16-bit fields and could reach 65535; OpenBytes refuses a screen with a side
// above this limit.
constexpr std::int32_t kMaxSide = 32767;
// GIF codes are at most 12 bits wide, which makes 4096 the size of the string table in both
// directions.
constexpr std::int32_t kMaxCodes = 4096;
// Added to each delay read from a graphic control extension, in its unit of hundredths of a
// second.
constexpr std::int32_t kDelayBias = 20;

// The rows of an interlaced image in the order its data gives them: four passes.
constexpr std::array<std::int32_t, 4> kPassStart{0, 4, 2, 1};
// For a height of 10 the passes give rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
constexpr std::array<std::int32_t, 4> kPassStep{8, 8, 4, 2};

// Walks the rows of an image in data order.
class RowOrder {
 public:
  RowOrder(std::int32_t height, bool interlaced) : height_(height), interlaced_(interlaced) {}
  std::int32_t Row() const { return row_; }
  // Moves to the next row, skipping passes that have no row in a low image: a height of 3 gives 0,
  // 2, 1. After the last row Row() lies at or beyond the height, so callers must count rows
  // themselves.
  void Next() {
    if (!interlaced_) {
      ++row_;
      return;
    }
    row_ += kPassStep[static_cast<std::size_t>(pass_)];
    while (row_ >= height_ && pass_ < 3) row_ = kPassStart[static_cast<std::size_t>(++pass_)];
  }

 private:
  std::int32_t height_;
  bool interlaced_;
  std::int32_t pass_ = 0;
  std::int32_t row_ = 0;
};

std::int32_t SquaredDistance(Rgb a, Rgb b) {
  const std::int32_t dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
  return dr * dr + dg * dg + db * db;
}

// The first entry of the table with the colour, else the nearest one.
std::uint8_t SameOrNearest(std::span<const Rgb> table, Rgb color) {
  // Only a strictly smaller distance replaces the best, so the lowest index wins a tie. An empty
  // table gives 0.
  std::int32_t best = INT32_MAX;
  std::uint8_t result = 0;
  for (std::size_t i = 0; i < table.size() && i < 256; ++i) {
    const std::int32_t d = SquaredDistance(table[i], color);
    if (d < best) {
      best = d;
      result = static_cast<std::uint8_t>(i);
      if (d == 0) break;
    }
  }
  return result;
}

// Low byte first, as GIF stores numbers: 0x1234 goes out as 34 12. Higher bits are dropped.
void PutLe16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Writes the graphic control extension that belongs to the image after it, or nothing when there
// is neither transparency nor a rate to tell.
void PutControl(std::vector<std::uint8_t>& out, const Bitmap& picture, std::int32_t rate, bool restore) {
  if (!picture.Transparent() && rate == 0) return;
  out.insert(out.end(), {0x21, 0xF9, 0x04});
  // Bit 0 announces a transparent index; the value 8 is disposal method 2, restore to background,
  // in its place from bit 2 on.
  out.push_back(static_cast<std::uint8_t>((picture.Transparent() ? 1 : 0) | (restore ? 8 : 0)));
  // The delay is in hundredths of a second, rounded down: rate 15 gives 6, and a rate above 100
  // gives 0.
  PutLe16(out, rate > 0 ? static_cast<std::uint32_t>(100 / rate) : 0);
  out.push_back(picture.Transparent() ? picture.TransparentIndex() : 0);
  out.push_back(0);
}

// The area's position is written as the image's place on the screen. No local colour table goes
// with it, so the pixels are read through the file's global table.
void PutImage(std::vector<std::uint8_t>& out, const Bitmap& picture, const PixelRect& area) {
  const bool interlaced = GetSettingNumber("Options", "BitmapGifInterlace", 0) != 0;
  out.push_back(',');
  PutLe16(out, static_cast<std::uint32_t>(area.x));
  PutLe16(out, static_cast<std::uint32_t>(area.y));
  PutLe16(out, static_cast<std::uint32_t>(area.width));
  PutLe16(out, static_cast<std::uint32_t>(area.height));
  // The flag and the order in which EncodeGifLzw takes the rows must agree, so both come from the
  // same setting read once.
  out.push_back(interlaced ? 0x40 : 0);
  EncodeGifLzw(picture, area, interlaced, out);
}

// The bounds of the pixels in which two pictures of one geometry differ; empty when none does.
PixelRect ChangedArea(const Bitmap& now, const Bitmap& before) {
  // A top of -1 means that no differing row has been found yet; right and bottom are exclusive.
  // Only indices are compared, not palettes. Changes in rows 3 to 5 and columns 10 to 12 give {10,
  // 3, 3, 3}.
  std::int32_t left = now.Width(), right = 0, top = -1, bottom = 0;
  for (std::int32_t y = 0; y < now.Height(); ++y) {
    const std::uint8_t* a = now.PixelAddress(0, y);
    const std::uint8_t* b = before.PixelAddress(0, y);
    if (std::memcmp(a, b, static_cast<std::size_t>(now.Width())) == 0) continue;
    // The row is known to differ, so both scans stop inside it without a bounds check.
    std::int32_t l = 0, r = now.Width();
    while (a[l] == b[l]) ++l;
    while (a[r - 1] == b[r - 1]) --r;
    left = std::min(left, l);
    right = std::max(right, r);
    if (top < 0) top = y;
    bottom = y + 1;
  }
  if (top < 0) return {};
  return {left, top, right - left, bottom - top};
}

}  // namespace

GifAnimation::GifAnimation() = default;

void GifAnimation::BadFormat() {
  BeginError("Bad format: ");
  AppendAndShow(GetName().View());
}

// The empty WholeFile is only a placeholder: file_ is loaded by now, and OpenBytes then keeps it
// and ignores its argument.
bool GifAnimation::Open(std::string_view name) {
  SetName(name);
  if (!file_.Load(name)) return false;
  return OpenBytes(WholeFile(), name);
}

bool GifAnimation::OpenBytes(WholeFile bytes, std::string_view name) {
  // The bytes are taken over only while nothing is loaded.
  if (!file_.IsLoaded()) file_.Assign(std::move(bytes));
  SetName(name);
  SetOpenedName(name);
  in_ = ByteReader(file_.Bytes());
  const std::span<const std::uint8_t> signature = in_.Take(6);
  screenWidth_ = in_.U16();
  screenHeight_ = in_.U16();
  const std::uint8_t flags = in_.U8();
  in_.Skip(2);  // background colour and aspect ratio, which the program ignores
  // Only the letters GIF are tested, not the version after them. The size test comes first so that
  // a file shorter than three bytes is not indexed.
  if (signature.size() < 3 || signature[0] != 'G' || signature[1] != 'I' || signature[2] != 'F' ||
      screenWidth_ > kMaxSide || screenHeight_ > kMaxSide) {
    BeginError("Bad format: ");
    AppendAndShow(name);
    // With the file freed, ShowFrame, ReadNextRecord and DecodeFrame all answer false at their
    // first test.
    file_.Free();
    return false;
  }
  globalTable_.clear();
  if (flags & 0x80) {
    // The low three bits give the table size: 7 means 3 << 8 = 768 bytes, that is 256 colours. The
    // loop ignores an incomplete last triple.
    const std::span<const std::uint8_t> table = in_.Take(std::size_t{3} << ((flags & 7) + 1));
    for (std::size_t i = 0; i + 2 < table.size(); i += 3)
      globalTable_.push_back({table[i], table[i + 1], table[i + 2]});
  }
  // The first record follows the header and global table; Restart seeks back to this position.
  firstRecord_ = currentRecord_ = static_cast<std::int64_t>(in_.Position());
  dataSize_ = static_cast<std::int64_t>(in_.Size());
  // The palette and pixels have to exist before Restart, which clears the pixels and writes the
  // global table into the palette.
  if (!SetGeometry(screenWidth_, screenHeight_, PixelFormat::kIndex8) || !AllocPalette() || !AllocPixels())
    return false;
  Restart();
  return true;
}

// Brings the decoder back to the state before the first image. It is needed for any step
// backwards, because the composite cannot be undone.
void GifAnimation::Restart() {
  in_.ClearFailed();
  in_.Seek(static_cast<std::size_t>(firstRecord_));
  currentFrame_ = 0;
  currentRecord_ = firstRecord_;
  control_ = {};
  clearPending_ = false;
  fresh_ = true;
  ended_ = false;
  anyHoles_ = false;
  holeCount_ = 0;
  std::span<std::uint8_t> pixels = Pixels();
  std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
  SetTransparency(false);
  // Forgetting the table makes UseTable write the palette anew even if the global table was in
  // force, since MarkHoles may have changed one of its entries. All pixels are 0 now, so nothing
  // is to be remapped.
  tableKnown_ = false;
  UseTable(globalTable_, false);
}

// Runs through extensions until an image has been decoded or the data stops. The trailer is
// reported once as kTrailer; after that ended_ makes every further call answer kEnd until Restart.
GifAnimation::Step GifAnimation::DecodeNextImage() {
  for (;;) {
    if (ended_ || in_.AtEnd()) {
      ended_ = true;
      return Step::kEnd;
    }
    switch (in_.U8()) {
      case ',':
        return DecodeImage() ? Step::kImage : Step::kError;
      case '!':
        ReadExtension();
        break;
      case ';':
        // Whatever follows the trailer is not part of the file.
        ended_ = true;
        return Step::kTrailer;
      default:
        BadFormat();
        return Step::kError;
    }
  }
}

// Each sub-block starts with its length, and a length of 0 ends the chain. The test of the reader
// ends the loop when the file is cut off.
void GifAnimation::SkipSubBlocks() {
  for (std::uint8_t length; (length = in_.U8()) != 0 && in_.Ok();) in_.Skip(length);
}

// Only the graphic control extension, label 0xF9, is interpreted. Its first sub-block is taken
// here, and SkipSubBlocks reads on to the terminator; for other labels it passes over the whole
// content.
void GifAnimation::ReadExtension() {
  const std::uint8_t label = in_.U8();
  if (label == 0xF9) {
    const std::span<const std::uint8_t> block = in_.Take(in_.U8());
    if (block.size() >= 4) {
      control_.transparent = (block[0] & 1) != 0;
      // Disposal methods 2 (restore to background) and 3 (restore to previous) alike.
      control_.dispose = (block[0] & 8) != 0;
      control_.transparentIndex = block[3];
      // The delay has its low byte first: bytes 10 and 0 give 10 + 20 = 30. It is kept apart from
      // control_ and so is not reset after an image.
      delay_ = (block[1] | block[2] << 8) + kDelayBias;
    }
  }
  SkipSubBlocks();
}

// Paints one image onto the composite. The order counts: the old image's area is cleared, then the
// colour table changes, then the new pixels are painted, and last the holes are marked. Damaged
// pixel data is reported by DecodeLzw, but what could be painted stays and the answer is still
// true.
bool GifAnimation::DecodeImage() {
  ImageRect rect;
  rect.left = in_.U16();
  rect.top = in_.U16();
  rect.width = in_.U16();
  rect.height = in_.U16();
  const std::uint8_t flags = in_.U8();
  std::vector<Rgb> local;
  if (flags & 0x80) {
    const std::span<const std::uint8_t> table = in_.Take(std::size_t{3} << ((flags & 7) + 1));
    for (std::size_t i = 0; i + 2 < table.size(); i += 3) local.push_back({table[i], table[i + 1], table[i + 2]});
  }
  // The graphic control extension holds for this image only.
  const Control control = control_;
  control_ = {};

  if (fresh_) {
    // Unpainted pixels are holes when the first image leaves some of its own unpainted; otherwise the area
    // outside it stays the opaque index 0.
    fresh_ = false;
    if (control.transparent && HasPixels()) {
      // Every screen pixel starts as a hole, so a 4 by 3 screen begins with a count of 12. The
      // pixels have no hole index yet; the invalid flag makes MarkHoles choose one and write it.
      holes_.assign(static_cast<std::size_t>(screenWidth_) * static_cast<std::size_t>(screenHeight_), 1);
      holeCount_ = static_cast<std::int64_t>(holes_.size());
      anyHoles_ = true;
      holeIndexValid_ = false;
    }
  }
  // The previous image's disposal is carried out only now, so that its picture stays visible until
  // the next one comes. It precedes UseTable because cleared pixels no longer claim a palette
  // entry there.
  if (clearPending_) {
    clearPending_ = false;
    ClearRect(pendingClear_);
  }
  // Has to run before the pixels are decoded: the kept pixels are translated to the new table,
  // while those of the new image are already indices into it.
  UseTable(local.empty() ? std::span<const Rgb>(globalTable_) : std::span<const Rgb>(local), true);

  DecodeLzw(rect, (flags & 0x40) != 0, control);
  // From here on currentFrame_ is the number of the next image, one more than that of the image
  // shown in the composite.
  ++currentFrame_;
  currentRecord_ = static_cast<std::int64_t>(in_.Position());
  // The clearing is only noted here and applied at the start of the next image.
  if (control.dispose && control.transparent) {
    clearPending_ = true;
    pendingClear_ = rect;
  }
  MarkHoles();
  return true;
}

// Makes the table the palette of the composite. With remapKept the pixels painted earlier are
// given new indices, so that they keep their look although the palette changes under them.
void GifAnimation::UseTable(std::span<const Rgb> table, bool remapKept) {
  if (table.empty()) return;
  // An identical table changes nothing, which saves the remapping and keeps the colour of the hole
  // index.
  if (tableKnown_ && std::equal(table.begin(), table.end(), tableInForce_.begin(), tableInForce_.end())) return;
  Palette& palette = *GetPalette();
  Palette next{};
  const std::size_t size = std::min<std::size_t>(table.size(), 256);
  std::copy_n(table.begin(), size, next.begin());
  if (tableKnown_ && remapKept && HasPixels()) {
    // Kept pixels keep their colours: each goes to the same colour of the new table or, failing that, to an
    // entry the table leaves free; only when none is left, to the nearest colour.
    std::array<bool, 256> used{};
    // Counts only indices that painted pixels hold; a hole's index stands for no colour and must
    // not use up an entry.
    for (std::int32_t y = 0; y < screenHeight_; ++y) {
      const std::uint8_t* row = PixelAddress(0, y);
      const std::uint8_t* hole =
          anyHoles_ ? holes_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(screenWidth_) : nullptr;
      for (std::int32_t x = 0; x < screenWidth_; ++x)
        if (!hole || !hole[x]) used[row[x]] = true;
    }
    RemapTable map{};
    bool identity = true;
    // Entries from the table's size upwards are free for old colours. If old index 3 is red and a
    // new table of 4 colours has no red, entry 4 becomes red and map[3] is 4.
    std::size_t free = size;
    for (std::size_t v = 0; v < 256; ++v) {
      if (!used[v]) continue;
      const Rgb color = palette[v];
      std::size_t found = 256;
      // The search also covers entries added in earlier turns, so two old indices of the same
      // colour share one.
      for (std::size_t i = 0; i < free && found == 256; ++i)
        if (next[i] == color) found = i;
      if (found == 256 && free < 256) {
        found = free++;
        next[found] = color;
      }
      map[v] = found < 256 ? static_cast<std::uint8_t>(found) : SameOrNearest(std::span(next).first(free), color);
      identity = identity && map[v] == v;
    }
    if (!identity) {
      // Holes go through the map as well and lose their index, which is why it is declared invalid
      // afterwards and MarkHoles writes it again.
      for (std::int32_t y = 0; y < screenHeight_; ++y) {
        std::uint8_t* row = PixelAddress(0, y);
        for (std::int32_t x = 0; x < screenWidth_; ++x) row[x] = map[row[x]];
      }
      holeIndexValid_ = false;
    }
  }
  tableInForce_.assign(table.begin(), table.end());
  tableKnown_ = true;
  palette = next;
  // The hole index's colour has to be made unique again.
  if (anyHoles_) holeColorValid_ = false;
}

// Turns the part of the rectangle on the screen into holes, creating the mask if there were none
// so far.
void GifAnimation::ClearRect(const ImageRect& rect) {
  if (!HasPixels()) return;
  if (!anyHoles_) {
    holes_.assign(static_cast<std::size_t>(screenWidth_) * static_cast<std::size_t>(screenHeight_), 0);
    anyHoles_ = true;
    holeCount_ = 0;
    holeIndexValid_ = false;
  }
  const std::int32_t right = std::min(rect.left + rect.width, screenWidth_);
  const std::int32_t bottom = std::min(rect.top + rect.height, screenHeight_);
  for (std::int32_t y = rect.top; y < bottom; ++y) {
    std::uint8_t* hole = holes_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(screenWidth_);
    std::uint8_t* pixel = PixelAddress(0, y);
    for (std::int32_t x = rect.left; x < right; ++x) {
      // Only pixels that were not holes yet raise the count; otherwise overlapping clearings would
      // count them twice and MarkHoles would go on seeing holes in a full picture.
      if (!hole[x]) {
        hole[x] = 1;
        ++holeCount_;
      }
      // If the index is invalid at this point the value is provisional, and MarkHoles overwrites
      // it.
      pixel[x] = holeIndex_;
    }
  }
}

// Paints one decoded row of an image, cut at the right and bottom of the screen. A count below the
// image's width is a row cut short and paints only its beginning. Mask, hole count and hole index
// are kept in step with the pixels.
void GifAnimation::EmitRow(const std::uint8_t* src, std::int32_t count, std::int32_t y, const ImageRect& rect,
                           const Control& control) {
  const std::int32_t screenY = rect.top + y;
  if (screenY >= screenHeight_ || rect.left >= screenWidth_ || !HasPixels()) return;
  const std::int32_t n = std::min(count, screenWidth_ - rect.left);
  std::uint8_t* dst = PixelAddress(rect.left, screenY);
  std::uint8_t* hole = anyHoles_ ? holes_.data() +
                                       static_cast<std::size_t>(screenY) * static_cast<std::size_t>(screenWidth_) +
                                       static_cast<std::size_t>(rect.left)
                                 : nullptr;
  if (!control.transparent) {
    std::memcpy(dst, src, static_cast<std::size_t>(n));
    if (hole) {
      std::int64_t filled = 0;
      // The mask holds only 0 and 1, so the sum is the number of holes this row fills.
      for (std::int32_t i = 0; i < n; ++i) filled += hole[i];
      if (filled) {
        holeCount_ -= filled;
        std::memset(hole, 0, static_cast<std::size_t>(n));
      }
      // A painted pixel with the hole index would look like a hole; marking the index invalid
      // makes MarkHoles choose another.
      if (holeIndexValid_ && std::memchr(src, holeIndex_, static_cast<std::size_t>(n))) holeIndexValid_ = false;
    }
    return;
  }
  const std::uint8_t skip = control.transparentIndex;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint8_t v = src[i];
    // A transparent pixel leaves both the picture and the mask alone, so an earlier image or a
    // hole shows through.
    if (v == skip) continue;
    dst[i] = v;
    if (hole) {
      holeCount_ -= hole[i];
      hole[i] = 0;
      if (v == holeIndex_) holeIndexValid_ = false;
    }
  }
}

// Unpacks the pixel data of one image and passes each row to EmitRow as soon as it is complete.
// Errors are reported, but rows already painted stay.
void GifAnimation::DecodeLzw(const ImageRect& rect, bool interlaced, const Control& control) {
  const std::int32_t minimumCodeSize = in_.U8();
  // The data sub-blocks, gathered; the reader is left after the zero-length block that ends them, wherever the
  // end code lay.
  lzwData_.clear();
  bool terminated = false;
  for (;;) {
    const std::uint8_t length = in_.U8();
    if (in_.Failed()) break;
    if (length == 0) {
      terminated = true;
      break;
    }
    const std::span<const std::uint8_t> block = in_.Take(length);
    lzwData_.insert(lzwData_.end(), block.begin(), block.end());
  }
  // Tested only after the sub-blocks have been read, so the reader stands at the next record even
  // when this image is refused.
  if (minimumCodeSize < 2 || minimumCodeSize > 8) {
    ReportError("Gif decoder");
    return;
  }
  if (rect.width == 0 || rect.height == 0) return;

  // A minimum code size of 8 makes 256 the clear code, 257 the end code and 258 the first string,
  // with codes starting at 9 bits.
  const std::int32_t clear = 1 << minimumCodeSize, end = clear + 1;
  // A string is that of its prefix code plus one suffix byte. Its first byte and length are stored
  // too, so new entries need no walk along the chain. Entries are read only after being set, hence
  // no initial values.
  std::array<std::uint16_t, kMaxCodes> prefix;
  std::array<std::uint8_t, kMaxCodes> suffix;
  std::array<std::uint8_t, kMaxCodes> first;
  std::array<std::uint16_t, kMaxCodes> length;
  for (std::int32_t c = 0; c < clear; ++c) {
    suffix[static_cast<std::size_t>(c)] = first[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
    length[static_cast<std::size_t>(c)] = 1;
  }

  // Strings are written into a line buffer, rows are handed out as they complete.
  const std::size_t width = static_cast<std::size_t>(rect.width);
  // Fewer than width bytes wait after rows have been handed out, and no string is longer than 4096
  // bytes, so moving the rest to the front always makes room. A width of 100 gives 8392 bytes.
  const std::size_t capacity = 2 * (width + kMaxCodes);
  if (line_.size() < capacity) line_.resize(capacity);
  std::uint8_t* const line = line_.data();
  std::size_t start = 0, fill = 0;
  std::int32_t rowsDone = 0;
  RowOrder rows(rect.height, interlaced);

  // A previous of -1 says that no string has come since the last clear code.
  std::int32_t codeSize = minimumCodeSize + 1, next = clear + 2, previous = -1;
  std::uint32_t mask = (1u << codeSize) - 1;
  std::uint64_t bits = 0;
  std::int32_t bitCount = 0;
  std::size_t at = 0;
  const std::uint8_t* const data = lzwData_.data();
  const std::size_t size = lzwData_.size();
  bool failed = false;

  while (rowsDone < rect.height) {
    if (bitCount < codeSize) {
      // Codes are packed from the lowest bit up. Refilling stops above 56 bits, because another
      // byte would no longer fit into the 64.
      while (bitCount <= 56 && at < size) {
        bits |= std::uint64_t{data[at++]} << bitCount;
        bitCount += 8;
      }
      // The data ended before a whole code could be read.
      if (bitCount < codeSize) {
        failed = true;
        break;
      }
    }
    const std::int32_t code = static_cast<std::int32_t>(bits & mask);
    bits >>= codeSize;
    bitCount -= codeSize;
    if (code == clear) {
      codeSize = minimumCodeSize + 1;
      mask = (1u << codeSize) - 1;
      next = clear + 2;
      previous = -1;
      continue;
    }
    if (code == end) break;
    // A code may be at most the next free one, and that one only if a string came before it. Right
    // after a clear only a single pixel value is allowed. With next = 258, code 258 is valid after
    // a previous string, and 259 is an error.
    if (code > next || (code == next && previous < 0) || (previous < 0 && code > end)) {
      failed = true;
      break;
    }
    // A full table takes no more entries; the codes stay 12 bits wide and the old strings remain
    // usable until a clear code.
    if (previous >= 0 && next < kMaxCodes) {
      const auto n = static_cast<std::size_t>(next), p = static_cast<std::size_t>(previous);
      prefix[n] = static_cast<std::uint16_t>(previous);
      first[n] = first[p];
      // A code equal to next names the string being made just now: the previous one plus its own
      // first byte. Pixels 5 5 5 can arrive as codes 5 and 258, and 258 becomes 5 5 here.
      suffix[n] = code == next ? first[p] : first[static_cast<std::size_t>(code)];
      length[n] = static_cast<std::uint16_t>(length[p] + 1);
      // The width grows as soon as the next free code no longer fits: when next reaches 512, codes
      // go from 9 to 10 bits.
      if (++next == (1 << codeSize) && codeSize < 12) {
        ++codeSize;
        mask = (1u << codeSize) - 1;
      }
    }
    previous = code;

    // Moves the unfinished row to the front only when the longest possible string might not fit,
    // so most strings need no copying.
    if (fill + kMaxCodes > capacity) {
      std::memmove(line, line + start, fill - start);
      fill -= start;
      start = 0;
    }
    // The string is written from its last byte back to its first.
    std::size_t c = static_cast<std::size_t>(code);
    const std::size_t stringLength = length[c];
    std::uint8_t* out = line + fill + stringLength - 1;
    while (c >= static_cast<std::size_t>(clear)) {
      *out-- = suffix[c];
      c = prefix[c];
    }
    *out = static_cast<std::uint8_t>(c);
    fill += stringLength;

    // A single string can complete several rows. Pixels beyond the image's last row are ignored.
    while (fill - start >= width && rowsDone < rect.height) {
      EmitRow(line + start, rect.width, rows.Row(), rect, control);
      start += width;
      rows.Next();
      ++rowsDone;
    }
  }
  // What came of an image cut short stays: the last row in part.
  if (rowsDone < rect.height && fill > start)
    EmitRow(line + start, static_cast<std::int32_t>(fill - start), rows.Row(), rect, control);
  // An end code before the last row is accepted quietly if the sub-blocks were properly ended; a
  // bad code, or data that stops before the image is full, is reported.
  if (failed || (!terminated && rowsDone < rect.height)) ReportError("Gif decoder");
}

// Gives all holes one index that no painted pixel uses, and that index a colour of its own, then
// declares the colour transparent. Work is done only where a valid flag has been cleared. Without
// holes the picture becomes opaque.
void GifAnimation::MarkHoles() {
  if (!anyHoles_ || holeCount_ <= 0) {
    anyHoles_ = false;
    holeCount_ = 0;
    SetTransparency(false);
    return;
  }
  if (!holeIndexValid_) {
    // An index that no painted pixel holds; failing that, the least used one, whose pixels move to their
    // nearest other colour (only a composite of more than 256 colours comes to this).
    std::array<std::int64_t, 256> used{};
    const std::span<std::uint8_t> pixels = Pixels();
    for (std::int32_t y = 0; y < screenHeight_; ++y) {
      const std::uint8_t* row = PixelAddress(0, y);
      const std::uint8_t* hole = holes_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(screenWidth_);
      for (std::int32_t x = 0; x < screenWidth_; ++x)
        if (!hole[x]) ++used[row[x]];
    }
    // Runs from 255 down and replaces only on a strictly smaller count, so the highest of the
    // least used indices is taken.
    std::size_t pick = 255;
    for (std::size_t i = 256; i-- > 0;)
      if (used[i] < used[pick]) pick = i;
    if (used[pick] != 0) {
      const Palette& palette = *GetPalette();
      const Rgb color = palette[pick];
      std::uint8_t replacement = 0;
      std::int32_t best = INT32_MAX;
      for (std::size_t i = 0; i < 256; ++i)
        if (i != pick && SquaredDistance(palette[i], color) < best) {
          best = SquaredDistance(palette[i], color);
          replacement = static_cast<std::uint8_t>(i);
        }
      // Painted pixels must leave the index before the holes get it, or the two could not be told
      // apart. Holes moved along with them are rewritten just below.
      for (std::size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i] == pick) pixels[i] = replacement;
    }
    holeIndex_ = static_cast<std::uint8_t>(pick);
    for (std::int32_t y = 0; y < screenHeight_; ++y) {
      std::uint8_t* row = PixelAddress(0, y);
      const std::uint8_t* hole = holes_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(screenWidth_);
      for (std::int32_t x = 0; x < screenWidth_; ++x)
        if (hole[x]) row[x] = holeIndex_;
    }
    holeIndexValid_ = true;
    holeColorValid_ = false;
  }
  if (!holeColorValid_) {
    // A colour that no other entry shares even in the four top bits of a component, so that transfers by
    // colour key and by nearest index both find the hole index alone.
    Palette& palette = *GetPalette();
    // Packs the top four bits of each component into a 12-bit key, so that similar colours count
    // as the same.
    auto cut = [](Rgb c) { return (c.red >> 4) << 8 | (c.green >> 4) << 4 | (c.blue >> 4); };
    std::array<bool, 4096> taken{};
    for (std::size_t i = 0; i < 256; ++i)
      if (i != holeIndex_) taken[static_cast<std::size_t>(cut(palette[i]))] = true;
    // The other 255 entries take at most 255 of the 4096 keys, and the odd step passes through all
    // of them, so the search ends.
    std::int32_t key = 0xF0F;  // magenta first
    while (taken[static_cast<std::size_t>(key)]) key = (key + 0x2A5) & 0xFFF;
    // Puts the four bits back on top and adds 8, the middle of their range: key 0xF0F becomes
    // (248, 8, 248).
    auto component = [](std::int32_t bits) { return static_cast<std::uint8_t>(bits << 4 | 8); };
    palette[holeIndex_] = {component(key >> 8), component(key >> 4 & 15), component(key & 15)};
    holeColorValid_ = true;
  }
  SetTransparentColor((*GetPalette())[holeIndex_]);
}

// Saves the window's pixels in the area, row after row without padding, together with the window,
// place and format they belong to. The area must already be clipped to the window.
void GifAnimation::CaptureUnder(Bitmap& window, const PixelRect& area) {
  underWindow_ = &window;
  underArea_ = area;
  underFormat_ = window.Format();
  const std::size_t rowBytes = static_cast<std::size_t>(area.width) * static_cast<std::size_t>(window.BytesPerPixel());
  under_.resize(rowBytes * static_cast<std::size_t>(area.height));
  for (std::int32_t i = 0; i < area.height; ++i)
    std::memcpy(under_.data() + rowBytes * static_cast<std::size_t>(i), window.PixelAddress(area.x, area.y + i),
                rowBytes);
}

void GifAnimation::DrawComposite() {
  Bitmap* window = CurrentWindowPicture();
  if (!window || !HasPixels() || !window->HasPixels()) return;
  PixelRect area{Left(), Top(), Width(), Height()};
  std::int32_t srcX = 0, srcY = 0;
  if (!window->ClipToBitmap(area, srcX, srcY)) return;
  // What lay under the animation is saved once and reused while window, place, size and format
  // stay the same. Saving it for each frame would pick up the pixels of the frame before.
  if (underWindow_ != window || underFormat_ != window->Format() || underArea_.x != area.x || underArea_.y != area.y ||
      underArea_.width != area.width || underArea_.height != area.height)
    CaptureUnder(*window, area);

  const Palette& palette = *GetPalette();
  const PixelFormat format = window->Format();
  // An 8-bit window shows the colours through the nearest of its own.
  RemapTable remap{};
  // The table is built once per drawing. Without a window palette the indices pass through
  // unchanged.
  if (format == PixelFormat::kIndex8) {
    const Palette* windowPalette = window->ColorSourcePalette();
    for (std::size_t i = 0; i < 256; ++i)
      remap[i] = windowPalette ? NearestIndexIn(*windowPalette, palette[i]) : static_cast<std::uint8_t>(i);
  }
  const bool holes = Transparent();
  const std::int32_t bytes = window->BytesPerPixel();
  const std::size_t underRow = static_cast<std::size_t>(area.width) * static_cast<std::size_t>(bytes);
  for (std::int32_t i = 0; i < area.height; ++i) {
    const std::uint8_t* src = PixelAddress(srcX, srcY + i);
    std::uint8_t* dst = window->PixelAddress(area.x, area.y + i);
    const std::uint8_t* under = under_.data() + underRow * static_cast<std::size_t>(i);
    for (std::int32_t x = 0; x < area.width; ++x, dst += bytes, under += bytes) {
      const std::uint8_t v = src[x];
      if (holes && v == holeIndex_) {
        // Puts back what was there before the animation, so no remains of the previous frame show
        // in a hole.
        std::memcpy(dst, under, static_cast<std::size_t>(bytes));
        continue;
      }
      const Rgb c = palette[v];
      switch (format) {
        case PixelFormat::kIndex8:
          *dst = remap[v];
          break;
        case PixelFormat::kRgb555:
          StoreWord(dst, PackRgb555(c));
          break;
        case PixelFormat::kBgr24:
          dst[0] = c.blue, dst[1] = c.green, dst[2] = c.red;
          break;
        case PixelFormat::kBgra32:
          dst[0] = c.blue, dst[1] = c.green, dst[2] = c.red, dst[3] = 255;
          break;
        default:
          break;
      }
    }
  }
  window->InvalidateArea(area);
}

// Decodes up to the given frame and draws it, or with -1 draws the next image. Frames in between
// are composed but not drawn.
bool GifAnimation::ShowFrame(std::int32_t frame) {
  if (!file_.IsLoaded()) return false;
  if (currentFrame_ < 0) Restart();
  if (frame != -1) {
    // The frame is already in the composite, so it is neither decoded nor drawn again. With
    // currentFrame_ = 5, frame 4 ends here, while frame 2 restarts and decodes 0, 1 and 2.
    if (currentFrame_ - frame == 1) return true;
    if (currentFrame_ > frame) Restart();
  }
  for (;;) {
    // Taken before decoding, which raises currentFrame_.
    const std::int32_t index = currentFrame_;
    switch (DecodeNextImage()) {
      case Step::kImage:
        recordAvailable_ = true;
        if (frame == -1 || index >= frame) {
          DrawComposite();
          return true;
        }
        break;
      case Step::kTrailer:
        // Reaching the trailer counts as success though nothing is drawn; recordAvailable_ tells
        // the caller that there was no image.
        recordAvailable_ = false;
        return true;
      case Step::kEnd:
        recordAvailable_ = false;
        return false;
      case Step::kError:
        return false;
    }
  }
}

// Composes exactly one more image without drawing or rewinding; at the end it answers false.
bool GifAnimation::ReadNextRecord() {
  if (!file_.IsLoaded()) return false;
  switch (DecodeNextImage()) {
    case Step::kImage:
      recordAvailable_ = true;
      return true;
    case Step::kTrailer:  // the normal end of the animation, as when showing frames: no error
    case Step::kEnd:
      recordAvailable_ = false;
      return false;
    case Step::kError:
      return false;
  }
  return false;
}

// Works like ShowFrame but draws nothing, and treats the trailer as failure. A negative frame
// takes the next image, whatever its number.
bool GifAnimation::DecodeFrame(std::int32_t frame) {
  if (!file_.IsLoaded()) return false;
  if (frame >= 0 && currentFrame_ == frame + 1) return true;
  if (currentFrame_ < 0 || (frame >= 0 && currentFrame_ > frame)) Restart();
  for (;;) {
    const std::int32_t index = currentFrame_;
    switch (DecodeNextImage()) {
      case Step::kImage:
        recordAvailable_ = true;
        if (index >= frame) return true;
        break;
      case Step::kTrailer:
      case Step::kEnd:
        recordAvailable_ = false;
        return false;
      case Step::kError:
        return false;
    }
  }
}

bool GifAnimation::LoadFile(std::string_view name, std::int32_t frame) {
  // Open has rewound to image 0, so a negative frame loads the first image.
  SetName(name);
  return Open(name) && DecodeFrame(frame);
}

bool GifAnimation::SaveFile(std::string_view name) { return WriteGif(*this, name, rate_, loop_, restoreToBackground_); }

// Adds a picture to the animation in the named file, or starts the file with it. Depending on the
// mode the whole picture is written or only the area that changed since the last one.
bool GifAnimation::AppendFrame(std::string_view name, Bitmap& source, std::int32_t mode, std::int32_t rate,
                               std::int32_t loop) {
  SetOpenedName(name);
  if (source.Format() != PixelFormat::kIndex8) {
    ReportError("GIF requires 256 color format");
    return false;
  }
  CopyGeometryFrom(source);
  loop_ = loop;
  rate_ = rate;
  if (mode == kSaveModeOverlay) restoreToBackground_ = true;
  // An overlay is reduced to its changes only if the source is opaque; a transparent one is
  // written whole.
  const bool difference = mode == kSaveModeDelta || (mode == kSaveModeOverlay && !source.Transparent());
  AnimationFrameCache* cache = difference ? CurrentFrameCache() : nullptr;
  // Keeps this frame for comparison with the next one appended. The frame number of -1 makes
  // ShowFrame and DecodeFrame start from the first record.
  auto remember = [&] {
    if (!cache) return;
    currentRecord_ = -1;
    currentFrame_ = -1;
    cache->StoreFrame(*this);
  };

  // Only a new file gets the header, colour table and loop block. Frames added later carry none of
  // these and go by what the file already has.
  if (!FileExists(name)) {
    if (!WriteGif(*this, name, rate_, loop_, restoreToBackground_)) return false;
    remember();
    return true;
  }
  std::vector<std::uint8_t> out;
  const PixelRect whole{0, 0, Width(), Height()};
  if (difference) {
    // The frame is written as its difference from the one before; without that one, whole.
    const Ref<Bitmap> previous(new Bitmap);
    previous->CopyGeometryFrom(*this);
    if (cache && cache->TakeFrame(CacheKey(), *previous)) {
      PutControl(out, *this, rate_, restoreToBackground_);
      const PixelRect changed = ChangedArea(*this, *previous);
      // With no differing pixel the width is 0 and no image is written.
      if (changed.width > 0) PutImage(out, *this, changed);
    } else {
      PutControl(out, *this, rate_, restoreToBackground_);
      PutImage(out, *this, whole);
    }
  } else {
    PutControl(out, *this, rate_, restoreToBackground_);
    PutImage(out, *this, whole);
  }
  out.push_back(';');
  // The old trailer is the last byte of the file; writing starts on it, and the new data brings
  // its own trailer at the end.
  const FileHandle file = OpenAppendFile(name);
  if (file == kNoFile) return false;
  // Over the trailer.
  const bool written = SeekFile(file, -1, SeekOrigin::kEnd) >= 0 &&
                       WriteFileBytes(static_cast<std::int32_t>(out.size()), out.data(), file) >= 0;
  CloseFile(file);
  if (difference) remember();
  return written;
}

// Appends each composed frame and its delay to the two vectors, which stay parallel. Only a
// failure at the first frame answers false; a later one ends the list with the frames gathered so
// far.
bool LoadGifFrames(std::string_view name, std::vector<Ref<Bitmap>>& pictures, std::vector<std::int32_t>& delays) {
  const LenientMode lenient;
  const Ref<GifAnimation> gif(new GifAnimation);
  if (!gif->Open(name) || !gif->DecodeFrame(0)) return false;
  for (std::int32_t i = 1;; ++i) {
    const Ref<Bitmap> picture(new Bitmap);
    // The composite is copied because decoding the next image paints over it. The delay must
    // likewise be read before that.
    if (!gif->CopyPictureTo(*picture)) break;
    picture->CreateDibHeader(false);
    picture->UpdateColorTable(24);
    pictures.push_back(picture);
    delays.push_back(gif->Delay());
    if (!gif->DecodeFrame(i)) break;
  }
  return true;
}

// Builds a complete one-image GIF file in memory. An empty result means that the picture has the
// wrong format or no pixels.
std::vector<std::uint8_t> EncodeGif(const Bitmap& picture, std::int32_t rate, std::int32_t loop, bool restore) {
  if (picture.Format() != PixelFormat::kIndex8) {
    ReportError("GIF requires 256 color format");
    return {};
  }
  if (!picture.HasPixels()) return {};
  static const Palette kBlack{};
  const Palette& palette = picture.ColorSourcePalette() ? *picture.ColorSourcePalette() : kBlack;
  // Trailing entries equal to the last are left out, but the table covers every index in use.
  std::int32_t last = 0;
  // Looks for the last entry that differs from entry 255. If 16 to 255 are all the same and 15 is
  // not, last is 15.
  for (std::int32_t i = 254; i > 0; --i)
    if (!(palette[static_cast<std::size_t>(i)] == palette[255])) {
      last = i;
      break;
    }
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* row = picture.PixelAddress(0, y);
    // A pixel may use one of the entries left out, so the highest index in use raises the limit
    // again.
    last = std::max<std::int32_t>(last, *std::max_element(row, row + picture.Width()));
  }
  // The table size is a power of two, 2 << sizeCode: last = 15 gives code 3 and 16 entries, last =
  // 16 gives code 4 and 32.
  std::int32_t sizeCode = 0;
  while ((2 << sizeCode) <= last) ++sizeCode;

  std::vector<std::uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
  PutLe16(out, static_cast<std::uint32_t>(picture.Width()));
  PutLe16(out, static_cast<std::uint32_t>(picture.Height()));
  out.push_back(static_cast<std::uint8_t>(0x80 | sizeCode));
  out.push_back(0);
  out.push_back(0);
  for (std::int32_t i = 0; i < (2 << sizeCode); ++i) {
    const Rgb c = palette[static_cast<std::size_t>(i)];
    out.insert(out.end(), {c.red, c.green, c.blue});
  }
  // Any value but 0 writes the same looping extension with a repeat count of 0, which means
  // without end; the number itself is not stored.
  if (loop != 0) {
    out.insert(out.end(), {0x21, 0xFF, 0x0B});
    for (const char c : std::string_view("NETSCAPE2.0")) out.push_back(static_cast<std::uint8_t>(c));
    out.insert(out.end(), {0x03, 0x01, 0x00, 0x00, 0x00});
  }
  PutControl(out, picture, rate, restore);
  PutImage(out, picture, {0, 0, picture.Width(), picture.Height()});
  out.push_back(';');
  return out;
}

// Nothing is written to disk when encoding gave no bytes.
bool WriteGif(const Bitmap& picture, std::string_view name, std::int32_t rate, std::int32_t loop, bool restore) {
  const std::vector<std::uint8_t> bytes = EncodeGif(picture, rate, loop, restore);
  return !bytes.empty() && WriteDiskFile(name, bytes, true);
}

// Compresses the area and appends it as minimum code size, sub-blocks and terminator. Its code
// widths must change at exactly the points where a decoder changes them.
void EncodeGifLzw(const Bitmap& picture, const PixelRect& area, bool interlaced, std::vector<std::uint8_t>& out) {
  constexpr std::int32_t kMinimumCodeSize = 8, kClear = 256, kEnd = 257, kFirstFree = 258;
  constexpr std::int32_t kHashSize = 5003;
  out.push_back(kMinimumCodeSize);

  std::vector<std::uint8_t> data;
  std::uint32_t pending = 0;
  std::int32_t pendingBits = 0, codeSize = kMinimumCodeSize + 1;
  // Packs codes from the lowest bit up and moves whole bytes out. Fewer than 8 bits stay behind,
  // so with a 12-bit code at most 19 of the 32 are in use.
  auto put = [&](std::int32_t code) {
    pending |= static_cast<std::uint32_t>(code) << pendingBits;
    pendingBits += codeSize;
    while (pendingBits >= 8) {
      data.push_back(static_cast<std::uint8_t>(pending));
      pending >>= 8;
      pendingBits -= 8;
    }
  };
  // Open addressing on (prefix, suffix); a key of -1 marks an empty slot.
  std::vector<std::int32_t> keys(kHashSize, -1);
  std::vector<std::uint16_t> codes(kHashSize);
  std::int32_t next = kFirstFree, limit = 1 << codeSize, sinceClear = 0;
  auto reset = [&] {
    std::fill(keys.begin(), keys.end(), -1);
    codeSize = kMinimumCodeSize + 1;
    next = kFirstFree;
    limit = 1 << codeSize;
    sinceClear = 0;
  };
  // The stream opens with a clear code, in 9 bits, so the decoder starts with an empty table.
  put(kClear);

  if (area.width > 0 && area.height > 0) {
    // The progress procedure is a script that may change or free the picture: the rows are taken first, in
    // the order they are written.
    const std::size_t width = static_cast<std::size_t>(area.width);
    std::vector<std::uint8_t> pixels(width * static_cast<std::size_t>(area.height));
    RowOrder order(area.height, interlaced);
    for (std::int32_t r = 0; r < area.height; ++r, order.Next()) {
      const std::uint8_t* row = picture.PixelAddress(area.x, area.y + order.Row());
      std::copy_n(row, width, pixels.begin() + static_cast<std::ptrdiff_t>(width * static_cast<std::size_t>(r)));
    }
    ProgressReporter* const progress = GetProgressReporter();
    if (progress) progress->ShowStatus("Saving GIF...");
    std::int32_t current = -1;
    for (std::int32_t r = 0; r < area.height; ++r) {
      if (progress) progress->ReportProgress(r, area.height);
      const std::uint8_t* row = pixels.data() + width * static_cast<std::size_t>(r);
      for (std::int32_t x = 0; x < area.width; ++x) {
        const std::int32_t pixel = row[x];
        // The very first pixel only starts a string; there is nothing to join it to yet.
        if (current < 0) {
          current = pixel;
          continue;
        }
        // The current code and the next pixel together name a string uniquely: 258 and 5 give 258
        // * 256 + 5 = 66053.
        const std::int32_t key = current << 8 | pixel;
        // The step grows by 2 on each collision, so the probes lie 1, 4, 9 and so on from the
        // first slot.
        std::int32_t h = ((pixel << 5) ^ current) % kHashSize, step = 1;
        while (keys[static_cast<std::size_t>(h)] != -1 && keys[static_cast<std::size_t>(h)] != key) {
          h = (h + step) % kHashSize;
          step += 2;
        }
        if (keys[static_cast<std::size_t>(h)] == key) {
          current = codes[static_cast<std::size_t>(h)];
          continue;
        }
        // The string cannot be extended by this pixel: its code goes out, the extended string gets
        // the next code, and a new string starts with the pixel. Pixels 5 5 5 put out 5, enter 258
        // for 5 5, and end with 258.
        put(current);
        ++sinceClear;
        std::int32_t reached = next;
        if (next < kMaxCodes) {
          keys[static_cast<std::size_t>(h)] = key;
          codes[static_cast<std::size_t>(h)] = static_cast<std::uint16_t>(next);
          reached = next++;
        }
        // A decoder enters each string one code later than this side does. The width therefore
        // rises when entry 512 is made, not 511, and both change after the same code.
        if (reached == limit) {
          if (codeSize < 12) {
            ++codeSize;
            limit <<= 1;
          } else {
            // The clear code must go out before the reset, since the decoder still reads it with
            // 12 bits.
            put(kClear);
            reset();
          }
        }
        current = pixel;
      }
    }
    if (progress) progress->EndBusyStatus();
    // The last string is still pending when the pixels run out.
    put(current);
    // The decoder adds an entry for that last string when another came before it since the clear, and may then
    // read the end code one bit wider.
    if (sinceClear > 0 && next == limit && codeSize < 12) ++codeSize;
  }
  put(kEnd);
  // The last incomplete byte is filled up with zero bits.
  if (pendingBits > 0) data.push_back(static_cast<std::uint8_t>(pending));
  // A sub-block holds at most 255 bytes: 600 bytes are written as 255, 255 and 90, each after its
  // length.
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  // The empty sub-block ends the image data; DecodeLzw and other readers look for it to find the
  // next record.
  out.push_back(0);
}

}  // namespace vantora
