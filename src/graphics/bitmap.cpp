/*
 * Keeps a picture's size, pixel memory, palette and transparency in step, and moves pictures into
 * and out of the current window, which one global pointer names. SetGeometry derives the sizes
 * that the rest relies on, then AllocPixels or AdoptPixels supplies a block, and HasPixels
 * compares the two before pixels are touched. Blocks and palettes may be shared between bitmaps,
 * with a flag telling whether this one owns them. The display functions prepare the window's
 * palette or remapping first and draw afterwards. The DIB functions translate between these fields
 * and the bytes of an information header.
 */
#include "graphics/bitmap.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "core/number.h"
#include "core/status_log.h"
#include "graphics/area_buffer.h"
#include "graphics/pixels.h"
#include "script/objects/arrays.h"

namespace vantora {

namespace {

// Not owned. Whoever registers a window has to replace it or set null before that window is
// destroyed, because the functions here use the pointer after a null test only.
PictureWindow* currentWindow = nullptr;

// A picture side is a signed 16-bit word in every stored format.
constexpr std::int32_t kMaxSide = 32767;

// Reads each row forwards and writes it backwards, a whole pixel at a time, so the bytes within a
// pixel keep their order. The two blocks must be different: in place, the second half of a row
// would read pixels already overwritten.
template <int kBytes>
void MirrorRows(const std::uint8_t* from, std::uint8_t* to, std::int32_t width, std::int32_t height,
                std::int32_t stride) {
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* src = from + std::int64_t{y} * stride;
    std::uint8_t* dst = to + std::int64_t{y} * stride + std::int64_t{width - 1} * kBytes;
    for (std::int32_t x = 0; x < width; ++x, src += kBytes, dst -= kBytes) std::memcpy(dst, src, kBytes);
  }
}

// Built byte by byte, so the address needs no alignment and the host's byte order does not matter.
// The casts come before the shifts to keep a high top byte out of the sign bit of an int.
std::int32_t ReadLe32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

void WriteLe32(std::uint8_t* p, std::int64_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

}  // namespace

PictureWindow* CurrentPictureWindow() { return currentWindow; }
Bitmap* CurrentWindowPicture() { return currentWindow ? &currentWindow->Picture() : nullptr; }
void SetCurrentPictureWindow(PictureWindow* window) { currentWindow = window; }
const ClipRect* CurrentWindowClipRect() {
  const Bitmap* picture = CurrentWindowPicture();
  return picture ? &picture->Clip() : nullptr;
}

Bitmap::Bitmap() {
  AddTypeName("Bitmap");
  ResetFields();
}

Bitmap::~Bitmap() = default;

void Bitmap::ResetFields() {
  FreeBuffers();
  width_ = height_ = 0;
  widthValue_ = heightValue_ = 0;
  clip_ = {};
  left_ = top_ = 0;
  format_ = PixelFormat::kNone;
  bytesPerPixel_ = rowBytes_ = stride_ = 0;
  imageSize_ = 0;
  bottomUp_ = true;
  ownCompositing_ = false;
  transparent_ = false;
  transparentColor_ = {};
  transparentIndex_ = 0;
  transparentKey_ = 0;
  transparentIndexValid_ = false;
  drawColor_ = {};
  drawIndex_ = 0;
  draw555_ = 0;
  pixelCursor_ = 0;
  remap_ = false;
  activeRemap_ = {};
  remapTable_ = {};
  paletteCopy_.reset();
  sourcePalette_.reset();
  hasRgb555Table_ = false;
  rgb555Table_ = {};
}

// Resetting the shared pointers drops only this bitmap's hold; another bitmap looking at the same
// pixels or palette keeps them alive. The sizes stay, so HasPixels turns false through the missing
// block alone.
void Bitmap::FreeBuffers() {
  pixels_.reset();
  ownsPixels_ = false;
  palette_.reset();
  ownsPalette_ = false;
  header_.clear();
  ownRemap_.reset();
  marks_.clear();
  nearestCache_.clear();
  rowBuffer_.clear();
  maskRow_.clear();
  paletteArray_.Reset();
}

// A width of 5 at 3 bytes gives 15 row bytes and, rounded up to a multiple of 4, a stride of 16.
// The image size is 64-bit because the largest 32-bit picture, 32767 rows of 131068 bytes, passes
// the 32-bit range. The pixel block is not touched: after growing, HasPixels is false until
// AllocPixels runs, and after shrinking, the old bytes are read with the new stride.
bool Bitmap::SetGeometry(std::int32_t width, std::int32_t height, PixelFormat format) {
  const bool valid = width >= 0 && height >= 0 && width <= kMaxSide && height <= kMaxSide && FormatCode(format) >= 0 &&
                     FormatCode(format) <= 4;
  if (!valid) width = height = 0, format = PixelFormat::kNone;
  width_ = width;
  height_ = height;
  widthValue_ = static_cast<float>(width);
  heightValue_ = static_cast<float>(height);
  clip_ = {0, 0, widthValue_, heightValue_};
  format_ = format;
  bytesPerPixel_ = vantora::BytesPerPixel(format);
  rowBytes_ = width * bytesPerPixel_;
  stride_ = (rowBytes_ + 3) & ~3;
  imageSize_ = std::int64_t{height} * stride_;
  return valid;
}

// A borrowed block is never resized or written to here: it is replaced by a new one, so the bitmap
// it came from keeps its picture. The new block is installed only once its memory is there, which
// leaves the old state intact on failure.
bool Bitmap::AllocPixels() {
  if (ownsPixels_ && pixels_) {
    if (static_cast<std::int64_t>(pixels_->size()) >= imageSize_) return true;
    return ResizeBlock(*pixels_, imageSize_);
  }
  auto block = std::make_shared<std::vector<std::uint8_t>>();
  if (!ResizeBlock(*block, imageSize_)) return false;
  pixels_ = std::move(block);
  ownsPixels_ = true;
  return true;
}

bool Bitmap::AllocPalette() {
  // A borrowed palette is let go and not copied, so its colours are gone from this bitmap
  // afterwards.
  if (ownsPalette_ && palette_) return true;
  palette_ = std::make_shared<Palette>();
  ownsPalette_ = true;
  return true;
}

std::span<const std::uint8_t> Bitmap::Pixels() const {
  if (!HasPixels()) return {};
  return {pixels_->data(), static_cast<std::size_t>(imageSize_)};
}

// Needs the geometry set beforehand, as the length is checked against the current image size.
// Extra bytes at the end are accepted, and Pixels leaves them out.
bool Bitmap::AdoptPixels(std::vector<std::uint8_t> pixels) {
  if (static_cast<std::int64_t>(pixels.size()) < imageSize_) return false;
  pixels_ = std::make_shared<std::vector<std::uint8_t>>(std::move(pixels));
  ownsPixels_ = true;
  return true;
}

// With 4 rows and a stride of 12, y = 0 starts at byte 36 when bottom-up and at 0 otherwise.
std::int64_t Bitmap::RowOffset(std::int32_t y) const {
  const std::int64_t row = bottomUp_ ? std::int64_t{height_} - 1 - y : y;
  return row * stride_;
}

std::uint8_t* Bitmap::PixelAddress(std::int32_t x, std::int32_t y) {
  if (!HasPixels() || x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  return pixels_->data() + PixelOffset(x, y);
}

const std::uint8_t* Bitmap::PixelAddress(std::int32_t x, std::int32_t y) const {
  return const_cast<Bitmap*>(this)->PixelAddress(x, y);
}

// Builds the result in a second block and swaps it in at the end, so a failure changes nothing and
// a bitmap sharing the old block does not see its picture flipped.
bool Bitmap::Flip(std::int32_t axis) {
  if ((axis != kFlipX && axis != kFlipY) || !HasPixels()) return false;
  std::vector<std::uint8_t> flipped;
  if (!ResizeBlock(flipped, imageSize_)) return false;
  const std::uint8_t* from = pixels_->data();
  if (axis == kFlipX) {
    switch (bytesPerPixel_) {
      case 1:
        MirrorRows<1>(from, flipped.data(), width_, height_, stride_);
        break;
      case 2:
        MirrorRows<2>(from, flipped.data(), width_, height_, stride_);
        break;
      case 3:
        MirrorRows<3>(from, flipped.data(), width_, height_, stride_);
        break;
      case 4:
        MirrorRows<4>(from, flipped.data(), width_, height_, stride_);
        break;
      default:
        return false;
    }
  } else {
    // Reversing the stored rows gives the same result for bottom-up and top-down pictures, so
    // RowOffset is not needed. With three rows, 0, 1 and 2 go to 2, 1 and 0.
    for (std::int32_t i = 0; i < height_; ++i)
      std::memcpy(flipped.data() + std::int64_t{height_ - 1 - i} * stride_, from + std::int64_t{i} * stride_,
                  static_cast<std::size_t>(rowBytes_));
  }
  // A picture that only looked at another's pixels gets its own.
  pixels_ = std::make_shared<std::vector<std::uint8_t>>(std::move(flipped));
  ownsPixels_ = true;
  return true;
}

// The mask is bottom-up whatever the order of this picture, so each side computes its own row
// offset. Indices are compared directly; every other format first goes through the 24-bit row
// buffer, which is why that buffer must be ensured before the loop.
Ref<Bitmap> Bitmap::CreateTransparencyMask() {
  if (!HasPixels()) return {};
  Ref<Bitmap> mask(new Bitmap);
  mask->SetGeometry(width_, height_, PixelFormat::kIndex8);
  if (!mask->AllocPixels() || !EnsureRowBuffer(width_)) return {};
  for (std::int32_t y = 0; y < height_; ++y) {
    const std::uint8_t* row = pixels_->data() + RowOffset(y);
    std::uint8_t* out = mask->pixels_->data() + mask->RowOffset(y);
    if (format_ == PixelFormat::kIndex8) {
      MaskRowFromIndices(transparentIndex_, width_, row, out);
    } else {
      RowToBuffer24(row, format_, width_);
      MaskRowFromRgb(transparentKey_, width_, rowBuffer_.data(), out);
    }
  }
  return mask;
}

// The ownership flags are left as they are. A bitmap that still owned a block would go on claiming
// ownership of the source's, and AllocPixels would then hand out the source's memory for writing.
// The clip rectangle and float sizes are not taken over.
void Bitmap::CopyGeometryFrom(const Bitmap& source) {
  width_ = source.width_;
  height_ = source.height_;
  left_ = source.left_;
  top_ = source.top_;
  format_ = source.format_;
  bytesPerPixel_ = source.bytesPerPixel_;
  rowBytes_ = source.rowBytes_;
  stride_ = source.stride_;
  imageSize_ = source.imageSize_;
  bottomUp_ = source.bottomUp_;
  header_ = source.header_;
  pixels_ = source.pixels_;
  palette_ = source.palette_;
  transparent_ = source.transparent_;
  transparentColor_ = source.transparentColor_;
  transparentIndex_ = source.transparentIndex_;
  transparentKey_ = source.transparentKey_;
}

// Borrows everything through CopyGeometryFrom, then drops the shared blocks and installs copies,
// so later changes to either picture do not reach the other. If memory runs out, the target is
// left with the geometry but no pixels.
bool Bitmap::CopyPictureTo(Bitmap& target) const {
  if (!HasPixels()) {
    // A picture without pixels of its own copies as an empty picture.
    target.ResetFields();
    return true;
  }
  target.CopyGeometryFrom(*this);
  target.widthValue_ = widthValue_;
  target.heightValue_ = heightValue_;
  target.clip_ = {0, 0, widthValue_, heightValue_};
  target.header_.clear();
  target.pixels_.reset();
  target.palette_.reset();
  target.ownsPixels_ = target.ownsPalette_ = false;
  std::vector<std::uint8_t> copy;
  if (!ResizeBlock(copy, imageSize_)) return false;
  std::memcpy(copy.data(), pixels_->data(), static_cast<std::size_t>(imageSize_));
  target.AdoptPixels(std::move(copy));
  if (palette_) {
    target.palette_ = std::make_shared<Palette>(*palette_);
    target.ownsPalette_ = true;
  }
  return true;
}

const Palette* Bitmap::ColorSourcePalette() const {
  if (palette_) return palette_.get();
  const Bitmap* window = CurrentWindowPicture();
  return window && window != this ? window->GetPalette() : nullptr;
}

Ref<Object> Bitmap::PaletteAsByteArray() const {
  if (!palette_) return {};
  Ref<ByteArray> array(new ByteArray);
  const std::int32_t sizes[] = {256, 3};
  if (!array->SetDimensions(sizes)) return {};
  // Relies on Palette being 256 packed entries of red, green and blue, the same layout as the
  // [256][3] array.
  std::memcpy(array->Data(), palette_->data(), sizeof(Palette));
  return array;
}

// White packs to 31 in each component and, with the lowest bits cleared, gives the key 0x7BDE. The
// index depends on the palette at hand now, so the palette should be in place before this call.
void Bitmap::SetTransparentColor(Rgb color) {
  transparent_ = true;
  transparentColor_ = color;
  transparentKey_ = MaskRgb555Key(PackRgb555(color));
  transparentIndex_ = NearestPaletteIndex(color);
}

void Bitmap::InheritTransparency(const Bitmap& source) {
  if (!source.transparent_) {
    transparent_ = false;
    return;
  }
  transparent_ = true;
  // The flag is needed beside the colour: a fresh bitmap already holds a default transparent
  // colour, and without the flag a source of that same colour would look as if its key had been
  // computed.
  if (transparentIndexValid_ && transparentColor_ == source.transparentColor_) return;
  transparentIndexValid_ = true;
  transparentColor_ = source.transparentColor_;
  transparentKey_ = MaskRgb555Key(PackRgb555(transparentColor_));
  if (bytesPerPixel_ == 1) {
    // Against the source's own indices, which are compared before any remapping.
    transparentIndex_ =
        source.palette_ ? NearestIndexIn(*source.palette_, transparentColor_) : NearestPaletteIndex(transparentColor_);
  }
}

void Bitmap::SetKeyColor(Rgb color) {
  transparentColor_ = color;
  transparentIndex_ = NearestPaletteIndex(color);
  transparentKey_ = PackRgb555(color);
}

// An 8-bit picture with no palette to be found gives black, not nothing. An RGB555 word of 0x7FFF
// gives 248 in each component, not 255. The default case serves both 3 and 4 bytes, as the fourth
// byte is ignored.
std::optional<Rgb> Bitmap::GetPixelRgb(std::int32_t x, std::int32_t y) const {
  const std::uint8_t* p = PixelAddress(x, y);
  if (!p) return std::nullopt;
  switch (bytesPerPixel_) {
    case 1: {
      const Palette* palette = ColorSourcePalette();
      return palette ? (*palette)[*p] : Rgb{};
    }
    case 2:
      return UnpackRgb555(LoadWord(p));
    default:
      return Rgb{p[2], p[1], p[0]};
  }
}

std::uint8_t Bitmap::GetMaskByte(std::int32_t x, std::int32_t y) const {
  // Pictures that are not 8-bit also answer 1, which counts as selected wherever a mask is tested
  // for non-zero.
  const std::uint8_t* p = bytesPerPixel_ == 1 ? PixelAddress(x, y) : nullptr;
  return p ? *p : 1;
}

bool Bitmap::UsePixelAsDrawColor(std::int32_t x, std::int32_t y) const {
  const std::optional<Rgb> color = GetPixelRgb(x, y);
  if (!color) return false;
  if (Bitmap* window = CurrentWindowPicture()) window->SetDrawColor(*color);
  return true;
}

// ---- Script forms ----

std::optional<Bitmap::ElementPixel> Bitmap::CheckElementIndex(IndexList indices) const {
  if (indices.size() != 3) {
    ReportError("Bitmap array takes the form b[y][x][rgb]");
    return std::nullopt;
  }
  // The message names the row first, but projects write the column first, as the range checks read it.
  const ElementPixel pixel{indices[0], indices[1], indices[2]};
  if (pixel.x < 0 || pixel.x >= width_) {
    ReportError("x index out of range");
    return std::nullopt;
  }
  if (pixel.y < 0 || pixel.y >= height_) {
    ReportError("y index out of range");
    return std::nullopt;
  }
  // The element functions use the component as an array index without testing it again, so this
  // check must stay ahead of them.
  if (pixel.component < 0 || pixel.component > 2) {
    ReportError("color index out of range (0 red, 1 green, 2 blue)");
    return std::nullopt;
  }
  return pixel;
}

bool Bitmap::GetNumberElement(IndexList indices, float& out) {
  const std::optional<ElementPixel> pixel = CheckElementIndex(indices);
  if (!pixel) return false;
  // A picture without pixels, or of 32 bits, has no colour to give.
  const std::optional<Rgb> color = bytesPerPixel_ <= 3 ? GetPixelRgb(pixel->x, pixel->y) : std::nullopt;
  if (!color) return false;
  const std::uint8_t components[] = {color->red, color->green, color->blue};
  out = components[pixel->component];
  return true;
}

bool Bitmap::SetNumberElement(IndexList indices, float value) {
  const std::optional<ElementPixel> pixel = CheckElementIndex(indices);
  if (!pixel) return false;
  std::uint8_t* p = bytesPerPixel_ <= 3 ? PixelAddress(pixel->x, pixel->y) : nullptr;
  // The whole colour is read first, so that the two components not being set keep their values.
  std::optional<Rgb> color = GetPixelRgb(pixel->x, pixel->y);
  if (!p || !color) return false;
  // The value is cut to a whole number and then wraps at 256: 300.7 is stored as 44 and -1 as 255.
  const auto byte = static_cast<std::uint8_t>(TruncateToInt32(value));
  std::uint8_t* components[] = {&color->red, &color->green, &color->blue};
  *components[pixel->component] = byte;
  switch (bytesPerPixel_) {
    // Only the index changes, never the palette, so reading the element back gives the nearest
    // colour's component, which may differ from what was set.
    case 1:
      *p = NearestPaletteIndex(*color);
      break;
    case 2:
      StoreWord(p, PackRgb555(*color));
      break;
    default:
      p[0] = color->blue;
      p[1] = color->green;
      p[2] = color->red;
      break;
  }
  return true;
}

bool Bitmap::GetNumberProperty(std::string_view name, float& out) {
  if (name == "xlen") {
    out = static_cast<float>(width_);
    return true;
  }
  if (name == "ylen") {
    out = static_cast<float>(height_);
    return true;
  }
  if (name == "mode") {
    out = static_cast<float>(FormatCode(format_));
    return true;
  }
  return Object::GetNumberProperty(name, out);
}

bool Bitmap::GetObjectProperty(std::string_view name, Object*& out) {
  if (name != "palette") return Object::GetObjectProperty(name, out);
  // A palette shared from another bitmap counts as none here, although drawing uses it.
  if (!ownsPalette_ || !palette_) {
    ReportError("Bitmap has no palette");
    return false;
  }
  // The array stays alive with the bitmap until the next request, as borrowed objects do.
  paletteArray_ = PaletteAsByteArray();
  out = paletteArray_.Get();
  return out != nullptr;
}

Ref<Object> Bitmap::Clone() {
  Ref<Bitmap> copy(new Bitmap);
  if (!CopyPictureTo(*copy)) return {};
  return copy;
}

// ---- Display in the current window ----

bool Bitmap::DisplayWithPalette(std::int32_t x, std::int32_t y) {
  PictureWindow* window = CurrentPictureWindow();
  if (!window) return true;
  // Installed before drawing, so that the pixels arrive in a window that already has their
  // colours.
  if (palette_) window->SetPalette(*palette_);
  window->Picture().DrawBitmap(*this, x, y);
  return true;
}

bool Bitmap::DisplayRemapped(std::int32_t x, std::int32_t y) {
  Bitmap* window = CurrentWindowPicture();
  if (!window) return true;
  // The remap table has to exist before DrawBitmap, which translates the indices while it copies
  // the rows.
  window->BuildRemapFromPalette(palette_.get());
  window->DrawBitmap(*this, x, y);
  return true;
}

bool Bitmap::DisplayDirect(std::int32_t x, std::int32_t y) {
  Bitmap* window = CurrentWindowPicture();
  if (!window) return true;
  PrepareDirectDisplay();
  window->DrawBitmap(*this, x, y);
  return true;
}

bool Bitmap::SaveUnderArea(std::int32_t x, std::int32_t y) {
  // The buffer outlives each restore, so saving again for the same size and format reuses its
  // bitmap.
  if (!underArea_) underArea_ = std::make_unique<AreaBuffer>();
  return underArea_->Capture(x, y, width_, height_);
}

bool Bitmap::RestoreUnderArea() { return underArea_ && underArea_->Restore(false); }

void Bitmap::PrepareDirectDisplay() {
  Bitmap* window = CurrentWindowPicture();
  if (!window) return;
  if (window->format_ != PixelFormat::kIndex8) UseWindowRemap();
  // Both flags are cleared last, because UseWindowRemap can set up remapping again.
  window->remap_ = false;
  remap_ = false;
}

bool Bitmap::ShowWithTransition(std::int32_t x, std::int32_t y, std::string_view transitionName) {
  PictureWindow* window = CurrentPictureWindow();
  if (!window) return true;
  Bitmap& picture = window->Picture();
  // A remap table of the picture's own takes precedence, and the window's palette is then left
  // alone.
  if (ownRemap_)
    picture.SetRemapTable(*ownRemap_);
  else if (palette_)
    window->SetPalette(*palette_);
  // An empty name or a refusal by the window ends in a plain draw, so the picture appears either
  // way and is drawn here only when no transition ran.
  if (transitionName.empty() || !window->ShowWithTransition(*this, x, y, transitionName))
    picture.DrawBitmap(*this, x, y);
  return true;
}

bool Bitmap::CaptureWindowArea(std::int32_t x, std::int32_t y, bool withPalette) {
  PictureWindow* window = CurrentPictureWindow();
  // Freeing comes before CreateDibHeader, which returns early when a header exists and would then
  // allocate no pixels. The geometry survives it and sets the size of the copy. The old picture is
  // lost even when no window is open.
  FreeBuffers();
  if (!window || !CreateDibHeader(true)) return false;
  Bitmap& picture = window->Picture();
  picture.CopyAreaTo(*this, x, y);
  if (withPalette) {
    // A window without a palette leaves this one as allocated, with every entry zero.
    AllocPalette();
    if (const Palette* source = picture.GetPalette()) *palette_ = *source;
    UpdateColorTable(window->ScreenBitsPerPixel());
  }
  return true;
}

bool Bitmap::DrawIntoWindow(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
  return false;
}

void Bitmap::ReleasePaletteSlots() {
  if (PictureWindow* window = CurrentPictureWindow()) window->ReleasePaletteClientSlots(PaletteClient());
}

bool Bitmap::LoadFile(std::string_view, std::int32_t) { return false; }
bool Bitmap::SaveFile(std::string_view) { return false; }

// ---- DIB header ----

namespace {
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::size_t kDibHeaderBytes = kInfoHeaderBytes + 256 * 4;
}  // namespace

// An existing header is kept as it is, even if the geometry has changed since; FreeBuffers clears
// the way for a new one. The header is stored last, so a failed allocation leaves none behind and
// the call can be repeated.
bool Bitmap::CreateDibHeader(bool withPixels) {
  if (!header_.empty()) return true;
  std::vector<std::uint8_t> header;
  if (!ResizeBlock(header, kDibHeaderBytes)) return false;
  if (withPixels && !AllocPixels()) return false;
  std::uint8_t* h = header.data();
  WriteLe32(h + 0, 40);
  WriteLe32(h + 4, width_);
  WriteLe32(h + 8, height_);
  h[12] = 1;
  // Bits per pixel, for instance 24 for 3 bytes. The largest value is 32, so the upper byte of
  // this 16-bit field stays zero.
  h[14] = static_cast<std::uint8_t>(8 * bytesPerPixel_);
  // The colour count is 256 for every format, matching the table that always follows, so the
  // pixels would start at byte 1064.
  WriteLe32(h + 32, 256);
  header_ = std::move(header);
  return true;
}

// Each size is checked before the bytes behind it are read. A negative height, which marks a
// top-down bitmap, is refused by SetGeometry, so the rows taken over are bottom-up. A side of
// 40000 read as a signed 16-bit word is -25536 and is refused too.
bool Bitmap::ImportDibHeader(std::span<const std::uint8_t> dib) {
  if (dib.size() < kInfoHeaderBytes) return false;
  const std::uint8_t* h = dib.data();
  if (ReadLe32(h + 16) != 0) return false;
  PixelFormat format;
  switch (h[14] | h[15] << 8) {
    case 8:
      format = PixelFormat::kIndex8;
      break;
    case 16:
      format = PixelFormat::kRgb555;
      break;
    case 24:
      format = PixelFormat::kBgr24;
      break;
    case 32:
      format = PixelFormat::kBgra32;
      break;
    default:
      ReportError("Color format not acceptable");
      return false;
  }
  // The low 16 bits of each size, as the header is read everywhere.
  if (!SetGeometry(static_cast<std::int16_t>(ReadLe32(h + 4)), static_cast<std::int16_t>(ReadLe32(h + 8)), format))
    return false;
  // Read as unsigned and kept in 64 bits, so a huge count puts the pixel start past the end of the
  // data, where the check below refuses it, and cannot overflow.
  std::int64_t colors = static_cast<std::uint32_t>(ReadLe32(h + 32));
  if (colors == 0 && format == PixelFormat::kIndex8) colors = 256;
  // An 8-bit bitmap with a count of 0 has its pixels at 40 + 4 * 256 = 1064; a 24-bit one with a
  // count of 0 has them at 40.
  const std::int64_t pixelStart = static_cast<std::int64_t>(kInfoHeaderBytes) + 4 * colors;
  if (pixelStart > static_cast<std::int64_t>(dib.size()) ||
      static_cast<std::int64_t>(dib.size()) - pixelStart < imageSize_)
    return false;
  if (format == PixelFormat::kIndex8) {
    AllocPalette();
    // Colours beyond 256 are skipped here but still counted in the pixel start. With fewer, the
    // remaining entries keep what the palette held, which is zero in a new one.
    for (std::int64_t i = 0; i < std::min<std::int64_t>(colors, 256); ++i) {
      const std::uint8_t* q = h + kInfoHeaderBytes + 4 * i;
      (*palette_)[static_cast<std::size_t>(i)] = {q[2], q[1], q[0]};
    }
  }
  // Only the 40 bytes without the colours are kept, so UpdateColorTable leaves an imported header
  // alone.
  header_.assign(dib.begin(), dib.begin() + static_cast<std::ptrdiff_t>(kInfoHeaderBytes));
  std::vector<std::uint8_t> pixels;
  if (!ResizeBlock(pixels, imageSize_)) return false;
  // An empty picture may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (imageSize_ > 0) std::memcpy(pixels.data(), h + pixelStart, static_cast<std::size_t>(imageSize_));
  return AdoptPixels(std::move(pixels));
}

void Bitmap::UpdateColorTable(std::int32_t screenBitsPerPixel) {
  // Headers shorter than the full 1064 bytes have no room for the table written below.
  if (header_.size() < kDibHeaderBytes || !palette_) return;
  // 248 is the largest component that RGB555 yields, 31 shifted left by 3, so full brightness
  // becomes 255 here while smaller values stay unchanged.
  const auto shown = [&](std::uint8_t c) -> std::uint8_t { return screenBitsPerPixel < 8 && c == 248 ? 255 : c; };
  for (std::size_t i = 0; i < 256; ++i) {
    // Entries are blue, green, red and a fourth byte, which is left as it is.
    std::uint8_t* q = header_.data() + kInfoHeaderBytes + 4 * i;
    q[0] = shown((*palette_)[i].blue);
    q[1] = shown((*palette_)[i].green);
    q[2] = shown((*palette_)[i].red);
  }
}

}  // namespace vantora
