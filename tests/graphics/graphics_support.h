// Test helpers for pictures: bitmaps filled from a rule, a stand-in graphics window that records what it is
// asked, and the exchange of pictures with ImageMagick through binary PPM files.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/pixels.h"

namespace vantora::testing {

// The geometry is set before the pixels are allocated, because it fixes how much memory they need.
// Only 8-bit pictures get a palette, and its colours are left for the caller to set.
inline Ref<Bitmap> MakeBitmap(std::int32_t width, std::int32_t height, PixelFormat format) {
  Ref<Bitmap> bitmap(new Bitmap);
  bitmap->SetGeometry(width, height, format);
  bitmap->AllocPixels();
  if (format == PixelFormat::kIndex8) bitmap->AllocPalette();
  return bitmap;
}

// Writes a colour into a pixel of any picture format (8-bit pictures take the nearest palette entry).
inline void PutRgb(Bitmap& bitmap, std::int32_t x, std::int32_t y, Rgb c) {
  // Nothing here checks x and y, so the caller keeps them inside the picture.
  std::uint8_t* p = bitmap.PixelAddress(x, y);
  switch (bitmap.Format()) {
    case PixelFormat::kIndex8:
      *p = NearestIndexIn(*bitmap.GetPalette(), c);
      break;
    case PixelFormat::kRgb555:
      StoreWord(p, PackRgb555(c));
      break;
    case PixelFormat::kBgr24:
      // Both true-colour formats store blue first, so the order is the reverse of Rgb's.
      p[0] = c.blue, p[1] = c.green, p[2] = c.red;
      break;
    case PixelFormat::kBgra32:
      p[0] = c.blue, p[1] = c.green, p[2] = c.red, p[3] = 255;
      break;
    // Any other format leaves the pixel as it was.
    default:
      break;
  }
}

// Calls the rule once for each pixel, row by row from y = 0. An 8-bit picture needs its palette
// set beforehand, since PutRgb looks up the nearest entry at once. No area is invalidated, so a
// window's screen does not follow by itself.
inline void Fill(Bitmap& bitmap, const std::function<Rgb(std::int32_t, std::int32_t)>& rule) {
  for (std::int32_t y = 0; y < bitmap.Height(); ++y)
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) PutRgb(bitmap, x, y, rule(x, y));
}

// A graphics window made of a picture, recording invalidated areas and installed palettes.
class FakeWindow : public PictureWindow {
 public:
  // Passes invalidated areas on to the window that made it. It keeps a plain reference, so it must
  // not be drawn to once that window is gone.
  class Picture_ : public Bitmap {
   public:
    explicit Picture_(FakeWindow& window) : window_(window) {}
    void InvalidateArea(const PixelRect& area) override { window_.invalidated.push_back(area); }
    void DrawBitmap(Bitmap& source, std::int32_t x, std::int32_t y) override { DrawBitmapShown(source, x, y); }

   private:
    FakeWindow& window_;
  };

  FakeWindow(std::int32_t width, std::int32_t height, PixelFormat format) : picture_(new Picture_(*this)) {
    picture_->SetGeometry(width, height, format);
    picture_->AllocPixels();
    picture_->AllocPalette();
    // The window becomes the current one only after its picture is complete. The destructor sets
    // the current window to null and does not bring back an earlier one, so tests use one
    // FakeWindow at a time.
    SetCurrentPictureWindow(this);
  }
  ~FakeWindow() override { SetCurrentPictureWindow(nullptr); }
  // Copies are ruled out because the picture refers back to this very window.
  FakeWindow(const FakeWindow&) = delete;
  FakeWindow& operator=(const FakeWindow&) = delete;

  Bitmap& Picture() override { return *picture_; }
  void SetPalette(const Palette& palette) override {
    *picture_->GetPalette() = palette;
    // The cache and the remap table depend on the palette's colours, so both are renewed after the
    // new colours are in place.
    picture_->ClearColorCache();
    picture_->BuildRemapFromPalette(&palette);
    ++palettesSet;
  }
  void ReleasePaletteClientSlots(std::uint16_t) override {}
  bool ShowWithTransition(Bitmap&, std::int32_t, std::int32_t, std::string_view) override { return false; }
  std::int32_t ScreenBitsPerPixel() override { return 24; }

  std::vector<PixelRect> invalidated;
  int palettesSet = 0;

 private:
  // Declared last, so it is built after the invalidated list it reports to and let go before it.
  Ref<Picture_> picture_;
};

// ---- ImageMagick ----

inline bool Run(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

// pixels must hold width * height entries, since At does no range check. In a picture 48 wide,
// At(2, 1) reads entry 50.
struct RgbImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<Rgb> pixels;  // top row first
  Rgb At(std::int32_t x, std::int32_t y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  friend bool operator==(const RgbImage&, const RgbImage&) = default;
};

inline void WritePpm(const std::filesystem::path& path, const RgbImage& image) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
  for (const Rgb& c : image.pixels)
    out.put(static_cast<char>(c.red)).put(static_cast<char>(c.green)).put(static_cast<char>(c.blue));
}

// Any file ImageMagick reads, as 8-bit RGB.
inline std::optional<RgbImage> ReadWithImageMagick(const std::filesystem::path& path) {
  // The converted picture goes beside the source with a longer name, as in a.gif.out.ppm, so the
  // source is never overwritten.
  const std::filesystem::path ppm = path.string() + ".out.ppm";
  if (!Run("convert '" + path.string() + "' -depth 8 '" + ppm.string() + "'")) return std::nullopt;
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  RgbImage image;
  int maximum = 0;
  in >> magic >> image.width >> image.height >> maximum;
  // Takes the single whitespace byte after the maximum. Left in place, it would be read as the
  // first red value and shift every colour by one byte.
  in.get();
  // A header that could not be read fails here too, because magic or maximum then lacks the
  // expected value. A maximum of 65535 would mean two bytes per colour.
  if (magic != "P6" || maximum != 255) return std::nullopt;
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
  for (Rgb& c : image.pixels) {
    c.red = static_cast<std::uint8_t>(in.get());
    c.green = static_cast<std::uint8_t>(in.get());
    c.blue = static_cast<std::uint8_t>(in.get());
  }
  // Reading past the end sets the stream's fail state, so a file that is too short gives no
  // picture.
  if (!in) return std::nullopt;
  return image;
}

// Turns a picture of any format into plain colours, so that pictures can be compared without
// regard to row layout or palette indices. A pixel without a colour counts as Rgb{}.
inline RgbImage ColorsOf(const Bitmap& bitmap) {
  RgbImage image{bitmap.Width(), bitmap.Height(), {}};
  for (std::int32_t y = 0; y < bitmap.Height(); ++y)
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) image.pixels.push_back(bitmap.GetPixelRgb(x, y).value_or(Rgb{}));
  return image;
}

inline bool HaveImageMagick() { return Run("convert -version >/dev/null"); }

}  // namespace vantora::testing
