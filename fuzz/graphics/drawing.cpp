// Throws random coordinates, whole or not, finite or not, at every drawing primitive on pictures of every format
// and of sizes down to nothing: no pixel outside a picture or a texture may be touched.
#include <array>
#include <cstdint>
#include <cstring>

#include "core/status_log.h"
#include "graphics/bitmap.h"
#include "graphics/geometry.h"
#include "graphics/texture.h"
#include "quiet_host.h"

namespace {

using QuietHost = vantora::fuzzing::QuietHost;

// Reads the input as a stream of small numbers and floats; past its end everything reads 0.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Half of the floats are whole numbers near the picture, the rest any bit pattern (NaN, infinities, huge).
  float Coordinate() {
    const std::uint8_t kind = Byte();
    if (kind & 1) return static_cast<float>(static_cast<std::int8_t>(Byte())) * (kind & 2 ? 0.25f : 1.0f);
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | Byte();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  bool More() const { return at_ < size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

vantora::Ref<vantora::Bitmap> MakePicture(Input& in) {
  vantora::Ref<vantora::Bitmap> picture(new vantora::Bitmap);
  picture->SetGeometry(in.Byte() % 40, in.Byte() % 40, static_cast<vantora::PixelFormat>(in.Byte() % 5));
  picture->AllocPixels();
  if (picture->Format() == vantora::PixelFormat::kIndex8) picture->AllocPalette();
  if (in.Byte() & 1) picture->SetTransparentColor({in.Byte(), in.Byte(), in.Byte()});
  return picture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QuietHost host;
  vantora::GetStatusLog().SetHost(&host);
  Input in(data, size);
  const vantora::Ref<vantora::Bitmap> target = MakePicture(in);
  const vantora::Ref<vantora::Bitmap> picture = MakePicture(in);
  const vantora::Ref<vantora::Texture> texture(new vantora::Texture(*picture));
  texture->PrepareMask();
  target->SetDrawColor({in.Byte(), in.Byte(), in.Byte()});
  for (int step = 0; step < 16 && in.More(); ++step) {
    std::array<vantora::PointF, 8> points;
    for (vantora::PointF& p : points) p = {in.Coordinate(), in.Coordinate()};
    switch (in.Byte() % 5) {
      case 0:
        target->PlotPixel(points[0].x, points[0].y);
        break;
      case 1:
        target->DrawLine(points[0].x, points[0].y, points[1].x, points[1].y);
        break;
      case 2:
        target->FillPolygon(std::span(points.data(), 1 + in.Byte() % 8));
        break;
      case 3:
        target->DrawTexturedQuad({points[0], points[1], points[2], points[3]}, *texture);
        break;
      case 4:
        if (in.Byte() & 1) texture->SetCorner(in.Byte() % 5, in.Coordinate(), in.Coordinate());
        texture->SetScreenQuad({points[0], points[1], points[2], points[3]});
        texture->ComputeGradients();
        texture->FillQuadSpan(*target, static_cast<std::int32_t>(in.Byte()) - 128,
                              static_cast<std::int32_t>(in.Byte() % 48) - 4, static_cast<std::int8_t>(in.Byte()) * 4);
        break;
    }
  }
  vantora::GetStatusLog().Reset();
  return 0;
}
