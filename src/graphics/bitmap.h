// Bitmap: the one picture type of the program and the script object of type "Bitmap". Every loaded image, every
// animation frame and the off-screen picture of every graphics window is a Bitmap: pixels in one of the formats
// of pixel_format.h, an optional palette, a transparent colour, and the conversion state that the pixel
// routines, the transfers between pictures and the palette manager work on.
//
// Pixel memory is one block of height x stride bytes (stride = row bytes rounded up to 4), bottom-up by default:
// the row of y = height - 1 lies first. Every operation that reaches pixels checks that the block holds the
// whole picture; a picture without pixels (an own-compositing animation, a closed window) is empty to them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "graphics/geometry.h"
#include "graphics/pixel_format.h"
#include "script/objects/object.h"

namespace vantora {

class Bitmap;
class Texture;
class AreaBuffer;
class WindowPalette;

// The graphics window as pictures see it: displaying a picture, capturing from the screen and borrowing the
// window's colours go through these few operations. The window class implements them and the window layer
// registers the current window (SetCurrentPictureWindow); without one, those operations do nothing.
class PictureWindow {
 public:
  virtual ~PictureWindow() = default;
  // The window's own picture.
  virtual Bitmap& Picture() = 0;
  // Installs a palette on the window (the palette manager decides how it is shared).
  virtual void SetPalette(const Palette& palette) = 0;
  // Gives the window's shared palette slots of one palette client back.
  virtual void ReleasePaletteClientSlots(std::uint16_t client) = 0;
  // Shows a picture at (x, y) with the named transition; false when no transition can run now, and the caller
  // then draws the picture plainly.
  virtual bool ShowWithTransition(Bitmap& picture, std::int32_t x, std::int32_t y, std::string_view name) = 0;
  // The colour depth of the display (tests substitute it).
  virtual std::int32_t ScreenBitsPerPixel() = 0;
  // The window's palette and shared colour slots (palette_manager.h); null for a window that has none.
  virtual WindowPalette* Palettes() { return nullptr; }
  // Realises the palette after its slots changed, so that what reaches the screen takes the new colours.
  virtual void RealizePalette();
};

// The current graphics window, or null while none is open.
PictureWindow* CurrentPictureWindow();
// The current window's picture, or null.
Bitmap* CurrentWindowPicture();
void SetCurrentPictureWindow(PictureWindow* window);
// The clip rectangle of the current window's picture, or null when no window is open.
const ClipRect* CurrentWindowClipRect();

// The nearest entry of a palette to a colour: components cut to five bits, squared distance, the lowest index
// wins ties.
std::uint8_t NearestIndexIn(const Palette& palette, Rgb color);

// The colour in which the platform draws on a window showing the picture (text, borders, charts): on an
// 8-bit display an 8-bit picture's colours are palette entries, PALETTEINDEX(i) = 0x010000ii, the index also
// becoming the drawing index; otherwise RGB(r, g, b) = 0x00BBGGRR.
std::uint32_t MakeColorRef(Bitmap& picture, Rgb color, std::int32_t displayBitsPerPixel);
// The same for the picture's current drawing colour.
std::uint32_t DrawColorRef(const Bitmap& picture, std::int32_t displayBitsPerPixel);

// The axes of Flip, as the script constants FLIP_X and FLIP_Y give them.
inline constexpr std::int32_t kFlipX = 0;
inline constexpr std::int32_t kFlipY = 1;

class Bitmap : public Object {
 public:
  Bitmap();
  ~Bitmap() override;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // ---- Geometry and memory ----------------------------------------------------------------------------------

  // Sets the size and format, the float sizes and the clip rectangle (0, 0, width, height); allocates nothing.
  // False, leaving an empty 0 x 0 geometry of no format, for a negative size, a side beyond 32767 (a picture
  // side is a signed 16-bit word in every stored format) or a format that is not a picture format (1 to 4; 0
  // is accepted and means no picture).
  bool SetGeometry(std::int32_t width, std::int32_t height, PixelFormat format);
  // Every field to its empty value except bottom-up, which becomes true.
  void ResetFields();
  // Frees what the bitmap holds: pixels, palette, header, remap and marks tables, row buffers, colour cache.
  // Geometry, format and transparency stay.
  void FreeBuffers();

  // A zero-filled pixel block of the image size, made the bitmap's own. A block it owns already is kept (and
  // grown when the geometry has since grown, so that the block always holds the picture). False after the
  // memory layer has reported.
  bool AllocPixels();
  // A zero-filled palette of its own; one it owns already is kept.
  bool AllocPalette();
  // Shows the other bitmap's palette, not owned: a child window and its parent have one palette.
  void SharePaletteOf(const Bitmap& other) { palette_ = other.palette_, ownsPalette_ = false; }

  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }
  PixelFormat Format() const { return format_; }
  std::int32_t BytesPerPixel() const { return bytesPerPixel_; }
  std::int32_t RowBytes() const { return rowBytes_; }
  std::int32_t Stride() const { return stride_; }
  std::int64_t ImageSize() const { return imageSize_; }
  bool BottomUp() const { return bottomUp_; }
  // Row order of the pixel memory; changing it reorders nothing.
  void SetBottomUp(bool bottomUp) { bottomUp_ = bottomUp; }
  float WidthValue() const { return widthValue_; }
  float HeightValue() const { return heightValue_; }
  const ClipRect& Clip() const { return clip_; }
  // Where an animation shows its frames in the window (set by the element that shows it).
  std::int32_t Left() const { return left_; }
  std::int32_t Top() const { return top_; }
  void SetPosition(std::int32_t left, std::int32_t top) {
    left_ = left;
    top_ = top;
  }

  // True when the picture has a size, a format and a pixel block that holds all of it.
  bool HasPixels() const {
    return pixels_ && format_ != PixelFormat::kNone && width_ > 0 && height_ > 0 &&
           static_cast<std::int64_t>(pixels_->size()) >= imageSize_;
  }
  // The whole pixel memory (empty without pixels).
  std::span<std::uint8_t> Pixels() {
    if (!HasPixels()) return {};
    return {pixels_->data(), static_cast<std::size_t>(imageSize_)};
  }
  std::span<const std::uint8_t> Pixels() const;
  bool OwnsPixels() const { return ownsPixels_; }
  // Makes the given bytes the bitmap's own pixel memory; false (nothing changes) unless they hold the image.
  bool AdoptPixels(std::vector<std::uint8_t> pixels);

  // Byte offset of a pixel in the pixel memory (row(y) x stride + x x bytes per pixel, row(y) = height - 1 - y
  // when bottom-up); no bounds check. RowOffset is the offset of x = 0.
  std::int64_t RowOffset(std::int32_t y) const;
  std::int64_t PixelOffset(std::int32_t x, std::int32_t y) const {
    return RowOffset(y) + std::int64_t{x} * bytesPerPixel_;
  }
  // The address of a pixel, or null when (x, y) lies outside the picture or it has no pixels.
  std::uint8_t* PixelAddress(std::int32_t x, std::int32_t y);
  const std::uint8_t* PixelAddress(std::int32_t x, std::int32_t y) const;
  // The step in memory from the row of y to the row of y + 1: minus the stride when bottom-up.
  std::int64_t RowStep() const { return bottomUp_ ? -std::int64_t{stride_} : std::int64_t{stride_}; }

  // FLIP_X mirrors every row, FLIP_Y reverses the order of the rows; any other axis, or a picture without
  // pixels, changes nothing and gives false. False also when the new block cannot be allocated.
  bool Flip(std::int32_t axis);
  // A new 8-bit picture of the same size: 0 where this one has its transparent colour, 0xFF elsewhere. The
  // stored transparent index and key are used whether transparency is on or not. Null without pixels.
  Ref<Bitmap> CreateTransparencyMask();

  // Shows the source's picture without owning it: geometry, pixels, palette, header and transparency. For a
  // bitmap that holds nothing of its own (a writer looking at a frame).
  void CopyGeometryFrom(const Bitmap& source);
  // The target (a new bitmap that holds nothing) gets the geometry and its own copies of pixels and palette.
  // False when this bitmap has no pixels or memory runs out.
  bool CopyPictureTo(Bitmap& target) const;

  // ---- Palette -----------------------------------------------------------------------------------------------

  bool HasPalette() const { return palette_ != nullptr; }
  bool OwnsPalette() const { return ownsPalette_; }
  // The palette, or null.
  Palette* GetPalette() { return palette_.get(); }
  const Palette* GetPalette() const { return palette_.get(); }
  // The palette that 8-bit colours come from: the bitmap's own, else the current window's; null without both.
  const Palette* ColorSourcePalette() const;
  // A new "Byte Array" [256][3] holding the palette; null without one.
  Ref<Object> PaletteAsByteArray() const;

  // The nearest entry of the palette (the bitmap's, or the current window's when it has none): components cut to
  // five bits, squared distance, the lowest index wins ties, 0 without any palette.
  std::uint8_t NearestPaletteIndex(Rgb color) const;
  // The same through a cache of one answer per RGB555 colour, which lives until ClearColorCache.
  std::uint8_t CachedNearestIndex(Rgb color);
  void ClearColorCache() { nearestCache_.clear(); }

  // ---- Remapping (palette manager) ---------------------------------------------------------------------------

  // Prepares this bitmap (in practice a window) to show pictures of the given palette: an 8-bit bitmap remaps
  // their indices to its nearest own colours, an RGB555 one gets the words of the given colours; the given
  // palette becomes the palette copy through which a window expands 8-bit pictures.
  void BuildRemapFromPalette(const Palette* palette);
  // Remap through the given table from now on (copied, so the caller keeps its own).
  void SetRemapTable(const RemapTable& table);
  // Installs this picture's palette on the current window and adopts the window's remap table.
  void UseWindowRemap();
  bool Remapping() const { return remap_; }
  void SetRemapping(bool remap) { remap_ = remap; }
  const RemapTable& ActiveRemapTable() const { return activeRemap_; }
  const RemapTable& RemapTableOfCopy() const { return remapTable_; }
  // A remap table of this picture's own, made by UseWindowRemap; null without one.
  const RemapTable* OwnRemapTable() const { return ownRemap_.get(); }
  // The palette copy last installed with BuildRemapFromPalette; null before.
  const Palette* PaletteCopy() const { return paletteCopy_.get(); }
  // Rewrites an 8-bit picture that owns a palette into the current window's palette (palette_manager.cpp).
  virtual void RemapToDisplayPalette();
  // Shared palette slots of the current window for this picture's colours, under a palette client handle.
  void PreparePaletteMapping(std::uint16_t client);
  void MapUsedColorsToSharedSlots(std::uint16_t client);
  void MapAllColorsToSharedSlots(std::uint16_t client);
  // The marks of the shared-palette mapping (256 bytes; null until the palette manager makes it).
  std::vector<std::uint8_t>& MarksTable() { return marks_; }
  // A graphics window keeps an RGB555 table for expanding 8-bit pictures into an RGB555 picture.
  void SetRgb555Table(const Rgb555Table& table) {
    rgb555Table_ = table;
    hasRgb555Table_ = true;
  }
  // The palette through which 8-bit rows expand to 24 bits; null means the bitmap's own palette.
  void SetSourcePalette(std::shared_ptr<const Palette> palette) { sourcePalette_ = std::move(palette); }

  // ---- Transparency ------------------------------------------------------------------------------------------

  // Transparency on, with this colour: its key (RGB555, lowest bit of each component cleared) and its nearest
  // palette index.
  void SetTransparentColor(Rgb color);
  void SetTransparency(bool on) { transparent_ = on; }
  bool Transparent() const { return transparent_; }
  Rgb TransparentColor() const { return transparentColor_; }
  std::uint8_t TransparentIndex() const { return transparentIndex_; }
  std::uint16_t TransparentKey() const { return transparentKey_; }
  // Makes this bitmap (the target of a transfer) skip the source's transparent pixels; the index and key are
  // computed once per colour.
  void InheritTransparency(const Bitmap& source);
  // The colour that subtraction writes: stored as the transparent colour with its index and its key (not
  // masked); transparency is not touched.
  void SetKeyColor(Rgb color);
  void InvalidateTransparentIndex() { transparentIndexValid_ = false; }

  // ---- Pixels as colours -------------------------------------------------------------------------------------

  // The pixel's colour: 8-bit through the palette (the current window's when the bitmap has none), RGB555 with
  // each component shifted left by 3, 24 and 32 bits as stored. Nothing outside or without pixels.
  std::optional<Rgb> GetPixelRgb(std::int32_t x, std::int32_t y) const;
  // The raw byte at (x, y) of an 8-bit picture (a mask value); 1 outside.
  std::uint8_t GetMaskByte(std::int32_t x, std::int32_t y) const;
  // Makes the pixel's colour the drawing colour of the current window; false outside.
  bool UsePixelAsDrawColor(std::int32_t x, std::int32_t y) const;

  // ---- Drawing colour and the pixel cursor (pixels.cpp) -----------------------------------------------------

  // Stores the drawing colour; 8-bit pictures also store and answer its cached nearest index, RGB555 pictures its
  // word. Other formats answer 0.
  std::uint16_t SetDrawColor(Rgb color);
  Rgb DrawColor() const { return drawColor_; }
  std::uint8_t DrawIndex() const { return drawIndex_; }
  void SetDrawIndex(std::uint8_t index) { drawIndex_ = index; }
  std::uint16_t DrawRgb555() const { return draw555_; }

  // The cursor of plotting loops: a pixel whose colour is read or written. Reads and writes at a cursor outside
  // the picture do nothing.
  void SetPixelCursor(std::int32_t x, std::int32_t y);
  // Loads the drawing colour from the pixel under the cursor (32-bit pixels composited over grey 192).
  Rgb ReadPixelAtCursor();
  void WritePixelAtCursor();
  void AdvancePixelCursor() { pixelCursor_ += bytesPerPixel_; }

  // count pixels of the drawing colour from (x, y) on, clipped to the row of y and the picture (32-bit pictures
  // are not filled). A stipple writes every pixel whose byte offset is odd, shifted by y: a checkerboard at 8 and
  // 24 bits, the rows of odd y at RGB555 (as projects always showed it).
  void FillSpan(std::int32_t x, std::int32_t y, std::int32_t count);
  void FillSpanClipped(std::int32_t x, std::int32_t y, std::int32_t count, bool stipple);

  // ---- Drawing in the drawing colour (drawing.cpp) ----------------------------------------------------------

  // Each takes its points in picture coordinates, draws only what the clip rectangle shows and invalidates the
  // points' bounds. A coordinate that is not finite or lies beyond 32000 either way draws nothing.

  // One pixel at the point.
  void PlotPixel(float x, float y);
  // A one-pixel line by whole pixels. The end with the larger coordinate on the longer axis (x when both are
  // as long) is left out, however the line is written and also where clipping moved it; coinciding ends draw
  // nothing.
  void DrawLine(float x1, float y1, float x2, float y2);
  // Fills each row between the outermost crossings of the edges, both included: right and bottom edges are
  // filled, and so are the gaps of a concave polygon.
  void FillPolygon(std::span<const PointF> points);
  // Fills the quadrilateral from the texture as two triangles, points 0, 1, 3 and 1, 2, 3; the second is
  // mapped as the parallelogram that completes it. Stops when scripts must stop.
  void DrawTexturedQuad(const std::array<PointF, 4>& points, Texture& texture);

  // ---- Transfers (bitmap_transfer.cpp) ----------------------------------------------------------------------

  // Clips a destination rectangle at (x, y) of size (w, h) to this picture; src becomes what was cut on the left
  // and top. False when nothing is left.
  bool ClipToBitmap(PixelRect& destination, std::int32_t& srcX, std::int32_t& srcY) const;

  // Copies the whole source into this picture with its top-left corner at (x, y), clipped; the source's
  // transparency is inherited and its palette becomes this bitmap's source palette. A window overrides it to
  // draw through DrawBitmapShown.
  virtual void DrawBitmap(Bitmap& source, std::int32_t x, std::int32_t y);
  // The window form: an own-compositing source draws itself, 8-bit sources expand through the palette last
  // installed on this picture, and the changed area is invalidated.
  void DrawBitmapShown(Bitmap& source, std::int32_t x, std::int32_t y);
  // The same, also clipped to left <= x < right, top <= y < bottom.
  void DrawBitmapInRect(Bitmap& source, std::int32_t x, std::int32_t y, std::int32_t left, std::int32_t top,
                        std::int32_t right, std::int32_t bottom);
  // Copies the area of this picture at (x, y) of the target's size into the target, converting to its format.
  // 8-bit pixels expand through this picture's own palette.
  void CopyAreaTo(Bitmap& target, std::int32_t x, std::int32_t y);
  // Writes the saved picture back at (x, y) where the 8-bit mask of the same size is non-zero; false when no
  // pixel lies in this picture. With invalidate, the current window refreshes the area.
  bool RestoreAreaMasked(const Bitmap& saved, const Bitmap& mask, std::int32_t x, std::int32_t y, bool invalidate);
  // Replaces the pixels of this picture that equal the source placed at (x, y) by the key colour
  // (SetKeyColor), reporting progress once per row.
  void SubtractBitmap(Bitmap& source, std::int32_t x, std::int32_t y);

  // Tells the screen that an area of this picture changed; a picture off screen has nothing to tell.
  virtual void InvalidateArea(const PixelRect& area);

  // One row of count pixels from one format into another, on this bitmap's conversion state.
  void ConvertRow(const std::uint8_t* src, std::uint8_t* dst, PixelFormat srcFormat, PixelFormat dstFormat,
                  std::int32_t count);
  // The 24-bit row buffer (blue, green, red) and the mask row that the general conversions meet in; both only
  // grow. False after the memory layer has reported.
  bool EnsureRowBuffer(std::int32_t pixels);
  bool EnsureMaskRow(std::int32_t pixels);
  void RowToBuffer24(const std::uint8_t* row, PixelFormat format, std::int32_t count);
  void BufferToRow(std::uint8_t* row, PixelFormat format, std::int32_t count);
  // Only where the mask row (the bitmap's own, or the one given) is non-zero.
  void BufferToRowMasked(std::uint8_t* row, PixelFormat format, std::int32_t count, const std::uint8_t* mask = nullptr);
  void MaskRowFromBuffer(std::int32_t count);
  void SubtractRow(std::uint8_t* row, PixelFormat format, std::int32_t count);
  void CopyRow8Remapped(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst) const;
  void CopyRow8Transparent(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst) const;

  // ---- Display in the current window ------------------------------------------------------------------------

  // DISPLAY_PALETTE: this picture's palette is installed on the window, then the picture is drawn.
  virtual bool DisplayWithPalette(std::int32_t x, std::int32_t y);
  // DISPLAY_REMAP: the window shows this picture's indices through its nearest own colours.
  virtual bool DisplayRemapped(std::int32_t x, std::int32_t y);
  // DISPLAY_DIRECT: the indices are copied unchanged into an 8-bit window.
  virtual bool DisplayDirect(std::int32_t x, std::int32_t y);
  void PrepareDirectDisplay();
  bool ShowWithTransition(std::int32_t x, std::int32_t y, std::string_view transitionName);
  // Copies the window area at (x, y) of this bitmap's size (set by SetGeometry first) into a new picture of its
  // format, with the window's palette when asked. False when no window is open or memory runs out.
  virtual bool CaptureWindowArea(std::int32_t x, std::int32_t y, bool withPalette);
  // Saves the area of the current window that this bitmap will cover at (x, y); RestoreUnderArea puts it back
  // and keeps it, so that it can be put back again. False when nothing could be saved or nothing is saved.
  bool SaveUnderArea(std::int32_t x, std::int32_t y);
  bool RestoreUnderArea();
  // The own-compositing draw of pictures that have no plain pixels; the base draws nothing.
  virtual bool DrawIntoWindow(std::int32_t srcX, std::int32_t srcY, std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height);
  bool OwnCompositing() const { return ownCompositing_; }
  void SetOwnCompositing(bool on) { ownCompositing_ = on; }
  // Gives back the window's shared palette slots held for this bitmap's palette client. A window overrides it
  // to clear its unused entries.
  virtual void ReleasePaletteSlots();

  // ---- Files -------------------------------------------------------------------------------------------------

  // Reads frame of the file into the picture; the base reads nothing. Non-zero on success.
  virtual bool LoadFile(std::string_view name, std::int32_t frame);
  virtual bool SaveFile(std::string_view name);

  // ---- DIB header --------------------------------------------------------------------------------------------

  // A 1064-byte information header (40 bytes and 256 colour entries) describing the picture, made once; with
  // withPixels the pixels are allocated too. False when memory runs out.
  bool CreateDibHeader(bool withPixels);
  // Takes the picture of a device-independent bitmap (information header, colours, pixels), as video frames come.
  // A compressed one fails silently; a bit count other than 8, 16, 24 or 32 reports "Color format not
  // acceptable". The pixels are copied.
  bool ImportDibHeader(std::span<const std::uint8_t> dib);
  // Copies the palette into the header's colour table; below 8 screen bits a component of 248 is written as 255.
  void UpdateColorTable(std::int32_t screenBitsPerPixel);
  std::span<const std::uint8_t> DibHeader() const { return header_; }

  // ---- Script forms ------------------------------------------------------------------------------------------

  Ref<Object> Clone() override;
  // b[x][y][c]: component c (0 red, 1 green, 2 blue) of the pixel at column x, row y.
  bool GetNumberElement(IndexList indices, float& out) override;
  bool SetNumberElement(IndexList indices, float value) override;
  // "xlen", "ylen", "mode".
  bool GetNumberProperty(std::string_view name, float& out) override;
  // "palette": a Byte Array [256][3].
  bool GetObjectProperty(std::string_view name, Object*& out) override;

 protected:
  // The conversion state a subclass (the window) sets up.
  bool hasRgb555Table_ = false;
  Rgb555Table rgb555Table_{};

 private:
  struct ElementPixel {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t component = 0;
  };
  std::optional<ElementPixel> CheckElementIndex(IndexList indices) const;
  const Palette& SourcePaletteForRows();
  void CopyRow24Keyed(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst);
  void CopyRow555Keyed(std::int32_t count, const std::uint8_t* src, std::uint8_t* dst) const;
  void TransferRows(Bitmap& source, const PixelRect& area, std::int32_t srcX, std::int32_t srcY);
  std::optional<PixelRect> DrawShownClipped(Bitmap& source, std::int32_t x, std::int32_t y, const PixelRect* clip);

  // Geometry.
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  float widthValue_ = 0;
  float heightValue_ = 0;
  ClipRect clip_;
  std::int32_t left_ = 0;
  std::int32_t top_ = 0;
  PixelFormat format_ = PixelFormat::kNone;
  std::int32_t bytesPerPixel_ = 0;
  std::int32_t rowBytes_ = 0;
  std::int32_t stride_ = 0;
  std::int64_t imageSize_ = 0;
  bool bottomUp_ = true;
  bool ownCompositing_ = false;

  // Memory. Pixels and palette are shared with bitmaps that only look at this one (CopyGeometryFrom).
  std::shared_ptr<std::vector<std::uint8_t>> pixels_;
  bool ownsPixels_ = false;
  std::shared_ptr<Palette> palette_;
  bool ownsPalette_ = false;
  std::vector<std::uint8_t> header_;

  // Transparency.
  bool transparent_ = false;
  Rgb transparentColor_;
  std::uint8_t transparentIndex_ = 0;
  std::uint16_t transparentKey_ = 0;
  bool transparentIndexValid_ = false;

  // Drawing colour and cursor.
  Rgb drawColor_;
  std::uint8_t drawIndex_ = 0;
  std::uint16_t draw555_ = 0;
  std::int64_t pixelCursor_ = 0;

  // Remapping and colour look-up.
  bool remap_ = false;
  RemapTable activeRemap_{};
  RemapTable remapTable_{};
  std::unique_ptr<RemapTable> ownRemap_;
  std::vector<std::uint8_t> marks_;
  std::shared_ptr<Palette> paletteCopy_;
  std::shared_ptr<const Palette> sourcePalette_;
  // One entry per RGB555 colour: the index + 1, or 0 until looked up.
  std::vector<std::uint16_t> nearestCache_;

  // Row buffers of the transfers.
  std::vector<std::uint8_t> rowBuffer_;
  std::vector<std::uint8_t> maskRow_;

  // What SaveUnderArea saved; made on first use.
  std::unique_ptr<AreaBuffer> underArea_;

  // The last "palette" array handed out, kept alive as borrowed objects are.
  Ref<Object> paletteArray_;
};

}  // namespace vantora
