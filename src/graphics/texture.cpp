// Texture: the affine map of a picture onto a shape and the spans of textured quadrilaterals.
#include "graphics/texture.h"

#include <algorithm>
#include <cstring>

#include "core/number.h"
#include "core/status_log.h"
#include "graphics/pixels.h"

namespace vantora {

Texture::Texture(Bitmap& bitmap) : bitmap_(&bitmap) {
  AddTypeName("Texture");
  width_ = static_cast<float>(bitmap.Width());
  height_ = static_cast<float>(bitmap.Height());
  corners_ = {PointF{0, 0}, PointF{width_, 0}, PointF{width_, height_}, PointF{0, height_}};
  if (bitmap.OwnCompositing()) ReportError("Cannot use a compressed bitmap as a texture");
}

Texture::~Texture() = default;

void Texture::PrepareMask() {
  if (!bitmap_->Transparent()) return;
  mask_ = bitmap_->CreateTransparencyMask();
}

void Texture::SetCorner(std::int32_t corner, float s, float t) {
  if (corner >= 0 && corner < 4)
    corners_[static_cast<std::size_t>(corner)] = {static_cast<float>(double{s} * width_),
                                                  static_cast<float>(double{t} * height_)};
  explicitCorners_ = true;
}

void Texture::SetCornerTexels(std::int32_t corner, PointF texels) {
  if (corner >= 0 && corner < 4) corners_[static_cast<std::size_t>(corner)] = texels;
  explicitCorners_ = true;
}

void Texture::SetScreenQuad(const std::array<PointF, 4>& points) { points_ = points; }

void Texture::CompleteParallelogram() {
  points_[0] = {static_cast<float>(double{points_[1].x} + points_[3].x - points_[2].x),
                static_cast<float>(double{points_[1].y} + points_[3].y - points_[2].y)};
}

bool Texture::ComputeGradients() {
  // A failed computation leaves no map, so that no earlier shape's map is drawn with.
  mapValid_ = false;
  mapValid_ = explicitCorners_ ? ComputeExplicitMap() : ComputeDefaultMap();
  return mapValid_;
}

bool Texture::ComputeExplicitMap() {
  const double x0 = points_[0].x, y0 = points_[0].y;
  const double dx1 = points_[1].x - x0, dy1 = points_[1].y - y0;
  const double dx2 = points_[2].x - x0, dy2 = points_[2].y - y0;
  const double d = dy2 * dx1 - dx2 * dy1;
  if (d == 0 || !std::isfinite(d)) return false;
  auto solve = [&](double c0, double c1, double c2) {
    const double perX = (dy2 * (c1 - c0) - (c2 - c0) * dy1) / d;
    const double perY = (dx2 * (c1 - c0) - (c2 - c0) * dx1) / -d;
    return Map{static_cast<float>(perX), static_cast<float>(perY), static_cast<float>(c0 - perY * y0 - perX * x0)};
  };
  uMap_ = solve(corners_[0].x, corners_[1].x, corners_[2].x);
  vMap_ = solve(corners_[0].y, corners_[1].y, corners_[2].y);
  return true;
}

bool Texture::ComputeDefaultMap() {
  // The picture spans the parallelogram of points 0, 1 and 3: u from 0 at point 0 to the width at point 1, v
  // from 0 to the height at point 3. The two determinants always have opposite signs; the corners of an upright
  // picture on the screen (y growing downwards) give the second one positive, and that is the orientation that
  // has a map.
  const double x0 = points_[0].x, y0 = points_[0].y;
  const double x1 = points_[1].x, y1 = points_[1].y;
  const double x3 = points_[3].x, y3 = points_[3].y;
  const double w = (y0 - y3) * (x1 - x0) + (x3 - x0) * (y1 - y0);
  const double v = (x3 - x0) * (y0 - y1) + (x1 - x0) * (y3 - y0);
  if (!(v > 0) || w == 0 || !std::isfinite(v) || !std::isfinite(w)) return false;
  const double uPerX = width_ * (y0 - y3) / w;
  const double uPerY = width_ * (x3 - x0) / w;
  const double vPerX = height_ * (y0 - y1) / v;
  const double vPerY = height_ * (x1 - x0) / v;
  uMap_ = {static_cast<float>(uPerX), static_cast<float>(uPerY), static_cast<float>(-(uPerY * y0 + uPerX * x0))};
  vMap_ = {static_cast<float>(vPerX), static_cast<float>(vPerY), static_cast<float>(-(vPerY * y0 + vPerX * x0))};
  return true;
}

namespace {

// Texel positions carry 7 fractional bits. They are held in 64 bits and kept far from its limits, so that a
// map of any steepness walks without overflow; such texels simply lie outside the picture.
constexpr std::int64_t kFixedLimit = std::int64_t{1} << 40;
std::int64_t ToFixed(double value) { return TruncateClamped(value * 128.0, -kFixedLimit, kFixedLimit); }

// How a span reaches the target: texel by texel through the drawing colour, or by copying pixels between the
// formats that have a direct path.
enum class SpanPath { kGeneral, kIndexCopy, kWordCopy, kWordToBgr, kBgrToWord, kBgrCopy };

SpanPath ChoosePath(const Bitmap& texture, const Bitmap& target) {
  const PixelFormat from = texture.Format(), to = target.Format();
  if (from == PixelFormat::kIndex8 && to == PixelFormat::kIndex8) {
    // Indices copy unchanged only where they name the same colours; elsewhere the general path finds them.
    const Palette* a = texture.ColorSourcePalette();
    const Palette* b = target.ColorSourcePalette();
    if (a && b && (a == b || std::memcmp(a->data(), b->data(), sizeof(Palette)) == 0)) return SpanPath::kIndexCopy;
    return SpanPath::kGeneral;
  }
  if (from == PixelFormat::kRgb555 && to == PixelFormat::kRgb555) return SpanPath::kWordCopy;
  if (from == PixelFormat::kRgb555 && to == PixelFormat::kBgr24) return SpanPath::kWordToBgr;
  if (from == PixelFormat::kBgr24 && to == PixelFormat::kRgb555) return SpanPath::kBgrToWord;
  if (from == PixelFormat::kBgr24 && to == PixelFormat::kBgr24) return SpanPath::kBgrCopy;
  return SpanPath::kGeneral;
}

// A 5-bit component as the direct paths widen it.
constexpr std::uint8_t Widen5(std::uint32_t c) { return static_cast<std::uint8_t>((c & 0x1F) * 8 + 7); }

void CopyTexel(SpanPath path, const std::uint8_t* from, std::uint8_t* to) {
  switch (path) {
    case SpanPath::kIndexCopy:
      *to = *from;
      break;
    case SpanPath::kWordCopy:
      to[0] = from[0], to[1] = from[1];
      break;
    case SpanPath::kWordToBgr: {
      const std::uint16_t word = LoadWord(from);
      to[0] = Widen5(word), to[1] = Widen5(word >> 5u), to[2] = Widen5(word >> 10u);
      break;
    }
    case SpanPath::kBgrToWord:
      StoreWord(to, PackRgb555(from[2], from[1], from[0]));
      break;
    case SpanPath::kBgrCopy:
      to[0] = from[0], to[1] = from[1], to[2] = from[2];
      break;
    case SpanPath::kGeneral:
      break;
  }
}

}  // namespace

void Texture::FillQuadSpan(Bitmap& target, std::int32_t x, std::int32_t y, std::int32_t count) {
  if (!mapValid_ || !target.HasPixels() || y < 0 || y >= target.Height()) return;
  // Only the part of the span on the target is walked; its first texel is found from the map there.
  const std::int64_t first = std::max<std::int64_t>(x, 0);
  const std::int64_t end = std::min<std::int64_t>(std::int64_t{x} + count, target.Width());
  if (first >= end) return;
  const double column = static_cast<double>(first), row = y;
  std::int64_t u = ToFixed(uMap_.perX * column + uMap_.perY * row + uMap_.origin);
  std::int64_t v = ToFixed(vMap_.perX * column + vMap_.perY * row + vMap_.origin);
  const std::int64_t uStep = ToFixed(uMap_.perX);
  const std::int64_t vStep = ToFixed(vMap_.perX);

  Bitmap& texture = *bitmap_;
  const Bitmap* mask = mask_.Get();
  const SpanPath path = ChoosePath(texture, target);
  const std::int32_t targetBytes = target.BytesPerPixel();
  for (std::int64_t px = first; px < end; ++px, u += uStep, v += vStep) {
    // Texels beyond any picture side are outside; the narrowing below only sees values that fit.
    const std::int64_t tu = u >> 7, tv = v >> 7;
    if (tu < 0 || tv < 0 || tu > 32767 || tv > 32767) continue;
    const auto tx = static_cast<std::int32_t>(tu), ty = static_cast<std::int32_t>(tv);
    if (mask && mask->GetMaskByte(tx, ty) == 0) continue;
    if (path == SpanPath::kGeneral) {
      const std::optional<Rgb> color = texture.GetPixelRgb(tx, ty);
      if (!color) continue;
      target.SetDrawColor(*color);
      target.SetPixelCursor(static_cast<std::int32_t>(px), y);
      target.WritePixelAtCursor();
      continue;
    }
    const std::uint8_t* from = texture.PixelAddress(tx, ty);
    if (!from) continue;
    std::uint8_t* to = target.Pixels().data() + target.RowOffset(y) + px * targetBytes;
    CopyTexel(path, from, to);
  }
}

}  // namespace vantora
