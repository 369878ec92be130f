/*
 * Turns a file name into a loaded bitmap: a preloaded picture wins, otherwise the name's type
 * number picks a class and that object's LoadFile does the reading. The cache is reached through
 * one shared pointer, and while that is null files still open, just without the lookup.
 */
#include "graphics/image_files.h"

#include "core/file_name.h"
#include "core/status_log.h"
#include "graphics/bmp.h"
#include "graphics/flc.h"
#include "graphics/gif.h"
#include "graphics/jpeg.h"
#include "graphics/vdo.h"
#include "graphics/wdo.h"
#include "graphics/xdo.h"

namespace vantora {

namespace {

// Borrowed, as nothing here deletes it: the object must outlive every OpenImageFile call made
// while it is set.
ImageFormats* imageFormats = nullptr;

// The file types of the program's list that open as pictures.
enum FileType : std::int32_t {
  // These values must match what GetFileTypeNumber returns, since its result goes straight into
  // the switch below.
  kBmp = 2,
  kFlc = 3,
  kGif = 4,
  kJpg = 5,
  kVdo = 9,
  kWdo = 10,
  kFif = 18,
  kXdo = 19,
};

Ref<Bitmap> CreatePictureFor(std::int32_t fileType) {
  switch (fileType) {
    case kBmp:
      return Ref<Bitmap>(new BmpBitmap);
    case kFif:
      return Ref<Bitmap>(new FifBitmap);
    case kVdo:
      return Ref<Bitmap>(new VdoAnimation);
    case kWdo:
      return Ref<Bitmap>(new WdoAnimation);
    case kGif:
      return Ref<Bitmap>(new GifAnimation);
    case kXdo:
      return Ref<Bitmap>(new XdoAnimation);
    case kFlc:
      return Ref<Bitmap>(new FlcAnimation);
    case kJpg:
      return Ref<Bitmap>(new JpegBitmap);
    default:
      return {};
  }
}

}  // namespace

void SetImageFormats(ImageFormats* formats) { imageFormats = formats; }

Ref<Bitmap> OpenImageFile(std::string_view name, std::int32_t frame) {
  // The lookup gets the name alone, so a hit is returned whatever frame was asked for.
  if (imageFormats)
    if (Ref<Bitmap> preloaded = imageFormats->FindPreloadedPicture(name)) return preloaded;
  Ref<Bitmap> picture = CreatePictureFor(GetFileTypeNumber(name));
  if (!picture) {
    BeginError("Unknown file format: ");
    AppendAndShow(name);
    return {};
  }
  // On failure the local reference goes out of scope, so callers never see a half-loaded picture.
  if (!picture->LoadFile(name, frame)) return {};
  return picture;
}

void ReleaseImage(Ref<Bitmap>& image) { image.Reset(); }

bool ReportNotSupportedInPlayer(std::string_view, const Bitmap&) {
  ReportError("Not supported in player");
  return false;
}

bool FifBitmap::LoadFile(std::string_view, std::int32_t) { return false; }

bool FifBitmap::SaveFile(std::string_view) {
  ReportError("Fractal compression not supported in 16 bit version");
  return false;
}

}  // namespace vantora
