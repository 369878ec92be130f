#include "core/rect.h"

#include <algorithm>

namespace vantora {

namespace {

std::int32_t LowWord(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

// Results of the 64-bit arithmetic below, cut back as the 32-bit values they stand for.
std::int32_t Low32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

}  // namespace

Rect AsStoredWords(const Rect& rect) {
  return {LowWord(rect.left), LowWord(rect.top), LowWord(rect.right), LowWord(rect.bottom)};
}

bool PointInRect(std::int32_t x, std::int32_t y, const Rect& rect) {
  return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
}

bool RectsNested(const Rect& a, const Rect& b) {
  const auto inside = [](const Rect& inner, const Rect& outer) {
    return inner.left > outer.left && inner.right < outer.right && inner.top > outer.top && inner.bottom < outer.bottom;
  };
  return inside(a, b) || inside(b, a);
}

bool RectsTouch(const Rect& a, const Rect& b) {
  return a.right >= b.left && b.right >= a.left && a.bottom >= b.top && b.bottom >= a.top;
}

void FitRectToAspect(const Rect& model, Rect& rect) {
  const std::int64_t modelWidth = std::int64_t{model.right} - model.left;
  const std::int64_t modelHeight = std::int64_t{model.bottom} - model.top;
  if (modelWidth == 0 || modelHeight == 0) return;
  const std::int64_t width = std::int64_t{rect.right} - rect.left;
  const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
  const std::int64_t newHeight = width * modelHeight / modelWidth;
  if (newHeight < height) {
    rect.bottom = Low32(rect.top + newHeight);
    return;
  }
  const std::int64_t newWidth = height * modelWidth / modelHeight;
  if (newWidth < width) rect.right = Low32(rect.left + newWidth);
}

void MoveRectTo(std::int32_t x, std::int32_t y, Rect& rect) {
  rect = {x, y, Low32(std::int64_t{x} + rect.right - rect.left), Low32(std::int64_t{y} + rect.bottom - rect.top)};
}

void CentreSizeInRect(std::int32_t width, std::int32_t height, Rect& rect) {
  // Halves round toward zero; the extra pixel up and left is what stored layouts were made with.
  const std::int64_t left = (std::int64_t{rect.left} + rect.right) / 2 - width / 2 - 1;
  const std::int64_t top = (std::int64_t{rect.top} + rect.bottom) / 2 - 1 - height / 2;
  rect = {Low32(left), Low32(top), Low32(left + width), Low32(top + height)};
}

void NormalizeRect(Rect& rect) {
  rect = {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
          std::max(rect.top, rect.bottom)};
}

}  // namespace vantora
