#include "platform/display_types.h"

namespace vantora::host {

std::vector<Rect> SubtractRect(const Rect& rect, const Rect& cut) {
  const Rect overlap = rect.Intersect(cut);
  if (overlap.Empty()) return rect.Empty() ? std::vector<Rect>{} : std::vector<Rect>{rect};
  std::vector<Rect> pieces;
  if (rect.top < overlap.top) pieces.push_back({rect.left, rect.top, rect.right, overlap.top});
  if (overlap.bottom < rect.bottom) pieces.push_back({rect.left, overlap.bottom, rect.right, rect.bottom});
  if (rect.left < overlap.left) pieces.push_back({rect.left, overlap.top, overlap.left, overlap.bottom});
  if (overlap.right < rect.right) pieces.push_back({overlap.right, overlap.top, rect.right, overlap.bottom});
  return pieces;
}

void Region::Add(const Rect& rect) {
  if (rect.Empty()) return;
  std::vector<Rect> fresh{rect};
  for (const Rect& held : rects_) {
    std::vector<Rect> next;
    for (const Rect& piece : fresh) {
      for (const Rect& rest : SubtractRect(piece, held)) next.push_back(rest);
    }
    fresh.swap(next);
    if (fresh.empty()) return;
  }
  rects_.insert(rects_.end(), fresh.begin(), fresh.end());
  if (rects_.size() > kMaxPieces) rects_ = {Bounds()};
}

void Region::Subtract(const Rect& rect) {
  if (rect.Empty()) return;
  std::vector<Rect> kept;
  for (const Rect& held : rects_) {
    for (const Rect& rest : SubtractRect(held, rect)) kept.push_back(rest);
  }
  rects_.swap(kept);
  if (rects_.size() > kMaxPieces) rects_ = {Bounds()};
}

Rect Region::Bounds() const {
  if (rects_.empty()) return {};
  Rect bounds = rects_.front();
  for (const Rect& r : rects_) {
    bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
              std::max(bounds.bottom, r.bottom)};
  }
  return bounds;
}

bool Region::Contains(Point p) const {
  return std::any_of(rects_.begin(), rects_.end(), [&](const Rect& r) { return r.Contains(p); });
}

}  // namespace vantora::host
