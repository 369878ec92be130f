#include "platform/display_types.h"

#include <utility>

namespace vantora::host {

namespace {

bool Covers(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

bool Overlaps(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Two disjoint rectangles whose union is itself a rectangle: side by side over the same rows, or one above the
// other over the same columns.
bool Adjoin(const Rect& a, const Rect& b) {
  if (a.top == b.top && a.bottom == b.bottom) return a.right == b.left || b.right == a.left;
  if (a.left == b.left && a.right == b.right) return a.bottom == b.top || b.bottom == a.top;
  return false;
}

Rect Union(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Unsigned, since a rectangle of any coordinates may hold up to 2^64 pixels less a little.
std::uint64_t Area(const Rect& r) {
  return static_cast<std::uint64_t>(std::int64_t{r.right} - r.left) *
         static_cast<std::uint64_t>(std::int64_t{r.bottom} - r.top);
}

// The parts of rect outside cut, which it overlaps: at most four, written to out; answers how many.
std::size_t SplitAround(const Rect& rect, const Rect& cut, std::array<Rect, 4>& out) {
  const Rect overlap = rect.Intersect(cut);
  std::size_t n = 0;
  if (rect.top < overlap.top) out[n++] = {rect.left, rect.top, rect.right, overlap.top};
  if (overlap.bottom < rect.bottom) out[n++] = {rect.left, overlap.bottom, rect.right, rect.bottom};
  if (rect.left < overlap.left) out[n++] = {rect.left, overlap.top, overlap.left, overlap.bottom};
  if (overlap.right < rect.right) out[n++] = {overlap.right, overlap.top, rect.right, overlap.bottom};
  return n;
}

}  // namespace

std::vector<Rect> SubtractRect(const Rect& rect, const Rect& cut) {
  if (rect.Empty()) return {};
  if (!Overlaps(rect, cut)) return {rect};
  std::array<Rect, 4> pieces;
  return {pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(SplitAround(rect, cut, pieces))};
}

// ---- Region ----------------------------------------------------------------------------------------------------

Region::Region(Region&& other) noexcept
    : size_(std::exchange(other.size_, 0)), inline_(other.inline_), spill_(std::move(other.spill_)) {
  other.spill_.clear();
}

Region& Region::operator=(Region&& other) noexcept {
  if (this != &other) {
    size_ = std::exchange(other.size_, 0);
    inline_ = other.inline_;
    spill_ = std::move(other.spill_);
    other.spill_.clear();
  }
  return *this;
}

void Region::Swap(Region& other) noexcept {
  std::swap(size_, other.size_);
  std::swap(inline_, other.inline_);
  spill_.swap(other.spill_);
}

void Region::Clear() {
  size_ = 0;
  spill_.clear();
}

void Region::Push(const Rect& rect) {
  if (size_ < kInlinePieces) {
    inline_[size_++] = rect;
    return;
  }
  if (size_ == kInlinePieces) spill_.assign(inline_.begin(), inline_.end());
  spill_.push_back(rect);
  ++size_;
}

void Region::AddOutside(const Rect& piece, std::size_t from, std::size_t held) {
  for (std::size_t i = from; i < held; ++i) {
    const Rect cut = Data()[i];  // a copy: pushing may move the pieces
    if (!Overlaps(piece, cut)) continue;
    std::array<Rect, 4> parts;
    const std::size_t n = SplitAround(piece, cut, parts);
    for (std::size_t k = 0; k < n; ++k) AddOutside(parts[k], i + 1, held);
    return;
  }
  Push(piece);
}

void Region::AddToPieces(const Rect& rect) {
  if (rect.Empty()) return;
  if (size_ == 0) {
    inline_[0] = rect;
    size_ = 1;
    return;
  }
  const std::size_t held = size_;
  bool overlaps = false;
  for (const Rect& r : Rects()) {
    if (Covers(r, rect)) return;
    overlaps = overlaps || Overlaps(r, rect);
  }
  if (!overlaps) {
    // Drawing that runs on from the last piece extends it, so a row or column drawn pixel by pixel stays one piece.
    if (held > 0 && Adjoin(Data()[held - 1], rect)) {
      Data()[held - 1] = Union(Data()[held - 1], rect);
      return;
    }
    Push(rect);
  } else {
    AddOutside(rect, 0, held);
  }
  if (size_ > kMaxPieces) {
    const Rect bounds = Bounds();
    Clear();
    Push(bounds);
  }
}

void Region::Subtract(const Rect& rect) {
  if (rect.Empty()) return;
  Region kept;
  for (const Rect& held : Rects()) {
    if (!Overlaps(held, rect)) {
      kept.Push(held);
      continue;
    }
    std::array<Rect, 4> parts;
    const std::size_t n = SplitAround(held, rect, parts);
    for (std::size_t k = 0; k < n; ++k) kept.Push(parts[k]);
  }
  Swap(kept);
  if (size_ > kMaxPieces) {
    const Rect bounds = Bounds();
    Clear();
    Push(bounds);
  }
}

Region Region::Intersect(const Rect& rect) const {
  Region cut;
  for (const Rect& r : Rects()) {
    const Rect part = r.Intersect(rect);
    if (!part.Empty()) cut.Push(part);
  }
  return cut;
}

Rect Region::Bounds() const {
  if (Empty()) return {};
  Rect bounds = Data()[0];
  for (const Rect& r : Rects()) bounds = Union(bounds, r);
  return bounds;
}

bool Region::Contains(Point p) const {
  return std::any_of(begin(), end(), [&](const Rect& r) { return r.Contains(p); });
}

// ---- DrawnArea -------------------------------------------------------------------------------------------------

void DrawnArea::Add(const Rect& rect) {
  if (rect.Empty()) return;
  // Drawing mostly lands where it last did.
  if (last_ < size_ && Covers(pieces_[last_], rect)) return;
  for (std::size_t i = 0; i < size_; ++i) {
    if (Covers(pieces_[i], rect)) {
      last_ = i;
      return;
    }
  }
  // Drawing that runs on near where it last did (pixel by pixel along a row) grows that piece by little.
  if (last_ < size_) {
    const Rect& r = pieces_[last_];
    if (Area(Union(r, rect)) - Area(r) <= 2 * Area(rect)) {
      pieces_[last_] = Union(r, rect);
      return;
    }
  }
  // The piece whose bounds grow least when it takes the rectangle in; merging into it costs nothing when it grows
  // by no more than the rectangle itself.
  std::size_t best = kMaxPieces;
  std::uint64_t bestGrowth = 0;
  for (std::size_t i = 0; i < size_; ++i) {
    const Rect& r = pieces_[i];
    const std::uint64_t growth = Area(Union(r, rect)) - Area(r);
    if (best == kMaxPieces || growth < bestGrowth) {
      best = i;
      bestGrowth = growth;
    }
  }
  if (size_ < kMaxPieces && (best == kMaxPieces || bestGrowth > Area(rect))) {
    last_ = size_;
    pieces_[size_++] = rect;
    return;
  }
  last_ = best;
  pieces_[best] = Union(pieces_[best], rect);
}

}  // namespace vantora::host
