// The body of the VDO and WDO fuzz targets: any bytes behind the format's magic are opened as a file, decoded
// forwards and backwards and played into windows of 8, 16 and 24 bits. A damaged file may give its message or
// a wrong picture, never a read or write outside a buffer, an endless loop or a picture it did not ask for.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/status_log.h"
#include "graphics/animation.h"
#include "graphics/bitmap.h"
#include "quiet_host.h"

namespace vantora::fuzzing {

class Window : public PictureWindow {
 public:
  explicit Window(PixelFormat format) : picture_(new Bitmap) {
    picture_->SetGeometry(64, 48, format);
    picture_->AllocPixels();
    picture_->AllocPalette();
    SetCurrentPictureWindow(this);
  }
  ~Window() override { SetCurrentPictureWindow(nullptr); }
  Bitmap& Picture() override { return *picture_; }
  void SetPalette(const Palette&) override {}
  void ReleasePaletteClientSlots(std::uint16_t) override {}
  bool ShowWithTransition(Bitmap&, std::int32_t, std::int32_t, std::string_view) override { return false; }
  std::int32_t ScreenBitsPerPixel() override { return 24; }

 private:
  Ref<Bitmap> picture_;
};

// The input gives the header after the magic and then the records; a palette of paletteBytes is put between.
inline int FuzzRunCoded(const std::uint8_t* data, std::size_t size, const char* magic, const char* extension,
                        std::size_t paletteBytes) {
  std::string bytes(magic, 8);
  const std::size_t header = std::min<std::size_t>(size, 8);
  bytes.append(reinterpret_cast<const char*>(data), header);
  if (size >= 8) bytes.append(paletteBytes, '\x40');
  bytes.append(reinterpret_cast<const char*>(data) + header, size - header);
  // A header may ask for a picture of up to 1 GB, which is allowed; the fuzzer keeps to small ones.
  if (bytes.size() >= 14) {
    const auto word = [&](std::size_t at) {
      return std::int64_t{static_cast<std::uint8_t>(bytes[at])} | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
    };
    if (word(10) * word(12) > 1 << 16) return 0;
  }
  static QuietHost host;
  GetStatusLog().SetHost(&host);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("vantora-fuzz-" + std::to_string(getpid()) + extension);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  const LenientMode lenient;
  if (const Ref<AnimatedBitmap> animation = CreateAnimationForFile("Z:" + path.string())) {
    for (std::int32_t frame = 0; frame < 16 && animation->DecodeFrame(frame); ++frame) {
    }
    animation->DecodeFrame(1);
    animation->DecodeFrame(-1);
    for (const PixelFormat format : {PixelFormat::kIndex8, PixelFormat::kRgb555, PixelFormat::kBgr24}) {
      const Window window(format);
      animation->SetPosition(size % 7, size % 5);
      animation->Rewind();
      for (std::int32_t frame = 0; frame < 16 && animation->ShowFrame(-1); ++frame) {
      }
      animation->ShowFrame(2);
    }
  }
  std::filesystem::remove(path);
  GetStatusLog().Reset();
  return 0;
}

}  // namespace vantora::fuzzing
