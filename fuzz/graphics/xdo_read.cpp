// Any bytes as an XDO file: each picture made current and drawn into an 8-bit window, whole and clipped.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/status_log.h"
#include "graphics/xdo.h"

namespace {

// The smallest window there is: a picture of its own.
class FuzzWindow : public vantora::PictureWindow {
 public:
  FuzzWindow() : picture_(new vantora::Bitmap) {
    picture_->SetGeometry(64, 48, vantora::PixelFormat::kIndex8);
    picture_->AllocPixels();
    picture_->AllocPalette();
  }
  vantora::Bitmap& Picture() override { return *picture_; }
  void SetPalette(const vantora::Palette&) override {}
  void ReleasePaletteClientSlots(std::uint16_t) override {}
  bool ShowWithTransition(vantora::Bitmap&, std::int32_t, std::int32_t, std::string_view) override { return false; }
  std::int32_t ScreenBitsPerPixel() override { return 8; }

 private:
  vantora::Ref<vantora::Bitmap> picture_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantora;
  const LenientMode lenient;
  FuzzWindow window;
  SetCurrentPictureWindow(&window);
  const Ref<XdoAnimation> xdo(new XdoAnimation);
  if (xdo->OpenBytes(std::vector<std::uint8_t>(data, data + size), "fuzz.xdo")) {
    for (std::int32_t frame = 0; frame < 16 && xdo->DecodeFrame(frame); ++frame) {
      xdo->DrawIntoWindow(0, 0, 3, 2, 64, 48);
      xdo->DrawIntoWindow(17, 1, 0, 0, 40, 30);
      xdo->DrawIntoWindow(5, 0, -9, 40, 64, 48);
    }
  }
  SetCurrentPictureWindow(nullptr);
  return 0;
}
