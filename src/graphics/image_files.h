// Opening picture files by name: the preload cache is asked first, then the file's type picks the picture class
// that reads it. Every picture format is read in this layer; the animation formats whose classes live above it
// (flc, vdo, wdo, xdo) and the preload cache come in through ImageFormats, which the program plugs in at start.
#pragma once

#include <cstdint>
#include <string_view>

#include "graphics/bitmap.h"

namespace vantora {

class ImageFormats {
 public:
  virtual ~ImageFormats() = default;
  // The picture the preload cache holds for the name, or null.
  virtual Ref<Bitmap> FindPreloadedPicture(std::string_view name) = 0;
  // A new, empty picture of a file type this layer does not read itself (flc, vdo, wdo, xdo), or null.
  virtual Ref<Bitmap> CreatePicture(std::int32_t fileType) = 0;
};

void SetImageFormats(ImageFormats* formats);

// The picture of frame of the file, or null after "Unknown file format: " + name or the format's own message.
Ref<Bitmap> OpenImageFile(std::string_view name, std::int32_t frame);
// Gives back a picture from OpenImageFile. It lives on while anyone else (the preload cache, a variable, a
// sprite, another view) still holds it, and dies with its last holder.
void ReleaseImage(Ref<Bitmap>& image);
// What writers of formats the player does not write report: "Not supported in player". Answers false.
bool ReportNotSupportedInPlayer(std::string_view name, const Bitmap& bitmap);

// "fif" names: fractal pictures, which nothing here decodes.
class FifBitmap : public Bitmap {
 public:
  bool LoadFile(std::string_view name, std::int32_t frame) override;
  bool SaveFile(std::string_view name) override;
};

}  // namespace vantora
