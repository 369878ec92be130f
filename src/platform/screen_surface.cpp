// The pixel work on screen surfaces: picture copies, fills, plain lines and rectangles, read-back. Shapes and text,
// which need the toolkit's rasteriser, are in surface_painter.cpp.
#include "platform/screen_surface.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/window_table.h"

namespace vantora::host {

using namespace windows;

namespace {

// Rectangles in 64 bits, so that coordinates of any value can be offset and cut without overflow.
struct Box {
  // Half-open: right and bottom lie one past the last pixel, so a width is right - left and boxes
  // that merely touch share nothing.
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;

  static Box Of(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
  bool Empty() const { return right <= left || bottom <= top; }
  // The overlap of two boxes. Disjoint boxes give an inverted result, e.g. 0..10 cut with 20..30
  // gives left 20 and right 10, so test Empty() before multiplying the sides: two negative sides
  // would give a positive area.
  Box Cut(const Box& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
  }
  Rect ToRect() const {  // only for boxes already cut to a surface
    return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right),
            static_cast<std::int32_t>(bottom)};
  }
};

constexpr std::int32_t BytesPerPixel(PictureFormat format) {
  switch (format) {
    case PictureFormat::kIndexed8:
      return 1;
    case PictureFormat::kRgb555:
      return 2;
    case PictureFormat::kBgr24:
      return 3;
    case PictureFormat::kBgra32:
      return 4;
  }
  return 1;
}

using Palette = std::array<std::uint32_t, 256>;

// One pixel of each format as a surface pixel. RGB555 channels show as c x 8, as the old display did.
template <PictureFormat F>
std::uint32_t ReadPixel(const std::uint8_t* row, std::int64_t x, const std::uint32_t* palette) {
  if constexpr (F == PictureFormat::kIndexed8) {
    // A byte can hold any index from 0 to 255 and nothing is checked here, so the table must have
    // 256 entries.
    return palette[row[x]];
  } else if constexpr (F == PictureFormat::kRgb555) {
    // Each 5-bit channel moves to the top of its byte and the low three bits stay 0: 0x7C00 (red
    // 31) becomes red 248, and full white shows as 248, 248, 248.
    const std::uint32_t v = row[2 * x] | (std::uint32_t{row[2 * x + 1]} << 8);
    return kOpaque | (((v >> 10) & 31) << 19) | (((v >> 5) & 31) << 11) | ((v & 31) << 3);
  } else if constexpr (F == PictureFormat::kBgr24) {
    const std::uint8_t* p = row + 3 * x;
    return kOpaque | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
  } else {
    const std::uint8_t* p = row + 4 * x;
    return kOpaque | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
  }
}

// What stays the same for all clip rectangles of one copy. It holds references to the picture and
// the surface, so it must not outlive the call that builds it.
struct CopyJob {
  const PictureView& picture;
  std::int64_t stride;
  const std::uint32_t* palette;  // surface pixels of the 256 indices, for 8-bit pictures
  Box source;                    // as given; may reach outside the picture
  Box destination;               // as given
  SurfaceBuffer& surface;

  const std::uint8_t* PictureRow(std::int64_t y) const {
    // Row y counted from the top. In a bottom-up picture of height 3, row 0 is stored last, at
    // index 2. The range is not checked; callers keep y within 0..height - 1.
    const std::int64_t stored = picture.topDown ? y : picture.height - 1 - y;
    return picture.pixels.data() + stored * stride;
  }
};

// A row span of each format as surface pixels, stepping pointers; the three- and four-byte forms load whole
// words (little-endian blue, green, red is already the surface's order), the last pixel bytewise so that no read
// passes the row.
template <PictureFormat F>
void ConvertSpan(const std::uint8_t* in, std::uint32_t* out, std::int64_t count, const std::uint32_t* palette) {
  if constexpr (F == PictureFormat::kBgr24 || F == PictureFormat::kBgra32) {
    constexpr int kStep = F == PictureFormat::kBgr24 ? 3 : 4;
    // Stops one pixel short because a four-byte load at a three-byte pixel also takes in the first
    // byte of the next one; the mask drops that byte.
    for (std::int64_t i = 0; i + 1 < count; ++i, in += kStep) {
      std::uint32_t word;
      std::memcpy(&word, in, 4);
      out[i] = kOpaque | (word & 0x00FFFFFFu);
    }
    // The loop has moved the pointer on to the last pixel, hence index 0. With a count of 1 the
    // loop does not run and this converts the only pixel.
    if (count > 0) out[count - 1] = ReadPixel<F>(in, 0, palette);
  } else {
    for (std::int64_t i = 0; i < count; ++i) out[i] = ReadPixel<F>(in, i, palette);
  }
}

// Copies at 1:1 with no check per pixel, so area must already lie inside the surface and, once
// shifted by dx and dy, inside the picture. With source.left 10 and destination.left 100, dx is
// -90 and surface column 105 reads picture column 15.
template <PictureFormat F>
void CopyPlain(const CopyJob& job, const Box& area) {
  const std::int64_t dx = job.source.left - job.destination.left;
  const std::int64_t dy = job.source.top - job.destination.top;
  for (std::int64_t y = area.top; y < area.bottom; ++y) {
    const std::uint8_t* row = job.PictureRow(y + dy) + (area.left + dx) * BytesPerPixel(F);
    std::uint32_t* out = job.surface.Row(static_cast<std::int32_t>(y)) + area.left;
    ConvertSpan<F>(row, out, area.right - area.left, job.palette);
  }
}

// Nearest-pixel scaling. The scale comes from the full source and destination, not from area, so
// that the pieces drawn for different clip rectangles fit together without seams.
template <PictureFormat F>
void CopyStretched(const CopyJob& job, const Box& area) {
  const std::int64_t sw = job.source.right - job.source.left;
  const std::int64_t sh = job.source.bottom - job.source.top;
  const std::int64_t dw = job.destination.right - job.destination.left;
  const std::int64_t dh = job.destination.bottom - job.destination.top;
  // The source column of each surface column is the same in every row, so the divisions are done
  // once. A source 0..2 stretched to 0..4 gives columns 0, 0, 1, 1.
  std::vector<std::int64_t> columns;
  columns.reserve(static_cast<std::size_t>(area.right - area.left));
  for (std::int64_t x = area.left; x < area.right; ++x) {
    columns.push_back(job.source.left + (x - job.destination.left) * sw / dw);
  }
  for (std::int64_t y = area.top; y < area.bottom; ++y) {
    const std::int64_t sy = job.source.top + (y - job.destination.top) * sh / dh;
    // Source rows and columns outside the picture are skipped, which leaves the surface there as
    // it was.
    if (sy < 0 || sy >= job.picture.height) continue;
    const std::uint8_t* row = job.PictureRow(sy);
    std::uint32_t* out = job.surface.Row(static_cast<std::int32_t>(y));
    for (std::int64_t x = area.left; x < area.right; ++x) {
      const std::int64_t sx = columns[static_cast<std::size_t>(x - area.left)];
      if (sx >= 0 && sx < job.picture.width) out[x] = ReadPixel<F>(row, sx, job.palette);
    }
  }
}

template <PictureFormat F>
void CopyArea(const CopyJob& job, const Box& area, bool stretched) {
  if (stretched) {
    CopyStretched<F>(job, area);
  } else {
    CopyPlain<F>(job, area);
  }
}

// The surface pixels of the colour table.
void FillPalette(Palette& palette, std::span<const Rgb> colours) {
  // Sets all 256 entries, with indices past the given colours as opaque black, so that any byte in
  // the picture finds a defined entry.
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = i < colours.size() ? ToPixel(colours[i]) : kOpaque;
}

// A small plain copy of an 8-bit picture (a pixel drawn in REFRESH mode) converts the few indices it reads
// straight through the colours, rather than the whole table first.
constexpr std::int64_t kSmallCopy = 64;  // pixels; beyond this converting the whole table is cheaper

// The same geometry and preconditions as CopyPlain, but it never touches job.palette, which may
// point at a table that was left unfilled when this path was chosen.
void CopyIndexedDirect(const CopyJob& job, const Box& area) {
  const std::span<const Rgb> colours = job.picture.colours;
  const std::int64_t dx = job.source.left - job.destination.left;
  const std::int64_t dy = job.source.top - job.destination.top;
  for (std::int64_t y = area.top; y < area.bottom; ++y) {
    const std::uint8_t* row = job.PictureRow(y + dy) + (area.left + dx);
    std::uint32_t* out = job.surface.Row(static_cast<std::int32_t>(y)) + area.left;
    for (std::int64_t i = 0, n = area.right - area.left; i < n; ++i)
      out[i] = row[i] < colours.size() ? ToPixel(colours[row[i]]) : kOpaque;
  }
}

// Line pixels from a to b without b, by the usual integer stepping; only the ones in the rectangles are set.
void PlotLine(WindowRecord& record, Point a, Point b, std::uint32_t colour) {
  // The loop below walks every step, even those off the surface, so the limit also bounds the
  // work: at most 2,000,000 steps along the longer axis. One coordinate beyond it drops the whole
  // line.
  constexpr std::int64_t kFar = 1'000'000;  // points beyond this draw nothing
  if (std::abs(std::int64_t{a.x}) > kFar || std::abs(std::int64_t{a.y}) > kFar || std::abs(std::int64_t{b.x}) > kFar ||
      std::abs(std::int64_t{b.y}) > kFar) {
    return;
  }
  const Region rects = DrawableRects(record);
  std::int64_t x = a.x, y = a.y;
  const std::int64_t dx = std::abs(std::int64_t{b.x} - a.x), dy = -std::abs(std::int64_t{b.y} - a.y);
  const std::int64_t sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  // The error term decides whether a step moves x, y or both. From (0,0) to (4,2) it starts at 4 -
  // 2 = 2 and the pixels set are (0,0), (1,1), (2,1) and (3,2); the end (4,2) is left out.
  std::int64_t error = dx + dy;
  Box touched{x, y, x + 1, y + 1};
  while (x != b.x || y != b.y) {
    for (const Rect& r : rects) {
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
        record.surface.Row(static_cast<std::int32_t>(y))[x] = colour;
        break;
      }
    }
    // Grows over every step, also those that no rectangle let through, so the area reported at the
    // end may be larger than what was set.
    touched = {std::min(touched.left, x), std::min(touched.top, y), std::max(touched.right, x + 1),
               std::max(touched.bottom, y + 1)};
    // Both tests use the value from before either change; testing the updated error would bend the
    // line.
    const std::int64_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
  MarkDrawn(record, touched.Cut(Box::Of(record.surface.Bounds())).ToRect());
}

// Takes a finished surface pixel, not an Rgb. The rectangle may reach anywhere: cutting it to each
// drawable rectangle is what bounds the rows and columns written.
void FillOn(WindowRecord& record, const Rect& rect, std::uint32_t colour) {
  for (const Rect& clip : DrawableRects(record)) {
    const Box area = Box::Of(rect).Cut(Box::Of(clip));
    if (area.Empty()) continue;
    for (std::int64_t y = area.top; y < area.bottom; ++y) {
      std::uint32_t* row = record.surface.Row(static_cast<std::int32_t>(y));
      std::fill(row + area.left, row + area.right, colour);
    }
    MarkDrawn(record, area.ToRect());
  }
}

}  // namespace

// Defined in surface_painter.cpp: the toolkit's rasteriser for wide lines.
namespace windows {
void PaintWideLine(WindowRecord& record, Point a, Point b);
}

std::int32_t PictureStride(PictureFormat format, std::int32_t width) {
  // Computed in 64 bits because width times bytes per pixel can pass 32 bits. A negative width
  // counts as 0.
  const std::int64_t bytes = std::int64_t{std::max(width, 0)} * BytesPerPixel(format);
  // Rounds up to a multiple of 4: a 24-bit row of 5 pixels has 15 bytes and a stride of 16. The
  // cap is the largest multiple of 4 that fits the result.
  return static_cast<std::int32_t>(std::min<std::int64_t>((bytes + 3) & ~std::int64_t{3}, INT32_MAX & ~3));
}

std::uint32_t SurfaceValue(Rgb colour) { return ToPixel(colour); }

namespace {

// The distance between the picture's rows, or nothing when its rows do not fit the pixels it holds.
std::optional<std::int64_t> FittingStride(const PictureView& picture) {
  // Expects a positive width and height; both callers return before this for empty pictures.
  const std::int64_t rowBytes = std::int64_t{picture.width} * BytesPerPixel(picture.format);
  const std::int64_t stride = picture.stride > 0 ? picture.stride : PictureStride(picture.format, picture.width);
  // The last row needs only its own bytes, not its padding: an 8-bit picture of 3 x 2 with stride
  // 4 needs 4 + 3 = 7 bytes. A given stride shorter than a row is refused too, as rows would
  // overlap.
  if (stride < rowBytes || stride * (picture.height - 1) + rowBytes > static_cast<std::int64_t>(picture.pixels.size()))
    return std::nullopt;
  return stride;
}

}  // namespace

bool CopyPictureToSurface(WindowId window, const PictureView& picture, const Rect& source, const Rect& destination) {
  WindowRecord* record = FindUnheld(window);
  if (!record) return false;
  if (picture.width <= 0 || picture.height <= 0) return true;
  const std::optional<std::int64_t> stride = FittingStride(picture);
  if (!stride) return false;
  const Box src = Box::Of(source);
  const Box dst = Box::Of(destination);
  // Nothing to copy counts as success. Leaving here also guarantees that the widths and heights
  // CopyStretched divides by are not zero.
  if (src.Empty() || dst.Empty()) return true;
  const bool stretched = src.right - src.left != dst.right - dst.left || src.bottom - src.top != dst.bottom - dst.top;
  constexpr std::int64_t kMaxStretch = std::int64_t{1} << 24;  // keeps the scaling products inside 64 bits
  // With each side at most 2^24, an offset times a size stays below 2^48. A larger stretch draws
  // nothing and still answers true.
  if (stretched && std::max({src.right - src.left, src.bottom - src.top, dst.right - dst.left, dst.bottom - dst.top}) >
                       kMaxStretch) {
    return true;
  }
  // Where the picture lands: for a plain copy the picture's own bounds moved to the destination; a stretched copy
  // leaves out source pixels outside the picture one by one.
  Box reach = dst;
  if (!stretched) {
    // CopyPlain relies on this cut. With source.left -5, destination.left 100 and a picture 50
    // wide, the picture lands on columns 105..154, and destination columns 100..104 keep what they
    // held.
    reach = reach.Cut({dst.left - src.left, dst.top - src.top, dst.left - src.left + picture.width,
                       dst.top - src.top + picture.height});
  }
  Palette palette;  // filled below, for 8-bit pictures without their surface pixels only
  bool direct = false;
  // Points at the local table before it is filled; FillPalette writes the same memory, so the
  // pointer need not be set again. For the other formats the table is never read.
  const std::uint32_t* table = palette.data();
  if (picture.format == PictureFormat::kIndexed8) {
    const Box area = reach.Cut(Box::Of(record->surface.Bounds()));
    // A shorter list is ignored rather than used in part, because the lookup by byte has no bounds
    // check.
    if (picture.surfaceColours.size() >= palette.size()) {
      table = picture.surfaceColours.data();
    } else {
      // Emptiness is tested first, since an inverted box could give a large positive product. A
      // plain copy of 8 x 8 = 64 pixels goes direct, one of 9 x 8 = 72 converts the table.
      // Stretched copies have no direct form and need it at any size.
      direct = !stretched && (area.Empty() || (area.right - area.left) * (area.bottom - area.top) <= kSmallCopy);
      if (!direct) FillPalette(palette, picture.colours);
    }
  }
  const CopyJob job{picture, *stride, table, src, dst, record->surface};
  // The format is chosen once per rectangle, outside the pixel loops. A return in here skips only
  // this rectangle, not the copy.
  ForEachDrawableRect(*record, [&](const Rect& clip) {
    const Box area = reach.Cut(Box::Of(clip));
    if (area.Empty()) return;
    switch (picture.format) {
      case PictureFormat::kIndexed8:
        if (direct)
          CopyIndexedDirect(job, area);
        else
          CopyArea<PictureFormat::kIndexed8>(job, area, stretched);
        break;
      case PictureFormat::kRgb555:
        CopyArea<PictureFormat::kRgb555>(job, area, stretched);
        break;
      case PictureFormat::kBgr24:
        CopyArea<PictureFormat::kBgr24>(job, area, stretched);
        break;
      case PictureFormat::kBgra32:
        CopyArea<PictureFormat::kBgra32>(job, area, stretched);
        break;
    }
    MarkDrawn(*record, area.ToRect());
  });
  return true;
}

bool CopyPictureAreasToSurface(WindowId window, const PictureView& picture, std::span<const Rect> areas) {
  WindowRecord* record = FindUnheld(window);
  if (!record) return false;
  if (picture.width <= 0 || picture.height <= 0) return true;
  const std::optional<std::int64_t> stride = FittingStride(picture);
  if (!stride) return false;
  const Box whole{0, 0, picture.width, picture.height};
  // Holds what lies in both the picture and the surface, so every part cut from it meets the
  // preconditions of CopyPlain.
  const Box reach = whole.Cut(Box::Of(record->surface.Bounds()));
  Palette palette;  // filled below, for larger copies of 8-bit pictures without their surface pixels only
  bool direct = false;
  const std::uint32_t* table = palette.data();
  if (picture.format == PictureFormat::kIndexed8 && picture.surfaceColours.size() >= palette.size()) {
    table = picture.surfaceColours.data();
  } else if (picture.format == PictureFormat::kIndexed8) {
    // Counted over all areas because the table is converted once for the whole call. Overlaps
    // count twice and clipping is ignored, which affects only the choice of path, not the pixels
    // drawn.
    std::int64_t pixels = 0;
    for (const Rect& area : areas) {
      const Box cut = Box::Of(area).Cut(reach);
      if (!cut.Empty()) pixels += (cut.right - cut.left) * (cut.bottom - cut.top);
    }
    direct = pixels <= kSmallCopy;
    if (!direct) FillPalette(palette, picture.colours);
  }
  // Source and destination are the same box, so the offsets come out as 0 and each pixel keeps its
  // place.
  const CopyJob job{picture, *stride, table, whole, whole, record->surface};
  for (const Rect& area : areas) {
    const Box cut = Box::Of(area).Cut(reach);
    if (cut.Empty()) continue;
    ForEachDrawableRect(*record, [&](const Rect& clip) {
      const Box part = cut.Cut(Box::Of(clip));
      if (part.Empty()) return;
      switch (picture.format) {
        case PictureFormat::kIndexed8:
          if (direct)
            CopyIndexedDirect(job, part);
          else
            CopyPlain<PictureFormat::kIndexed8>(job, part);
          break;
        case PictureFormat::kRgb555:
          CopyPlain<PictureFormat::kRgb555>(job, part);
          break;
        case PictureFormat::kBgr24:
          CopyPlain<PictureFormat::kBgr24>(job, part);
          break;
        case PictureFormat::kBgra32:
          CopyPlain<PictureFormat::kBgra32>(job, part);
          break;
      }
      MarkDrawn(*record, part.ToRect());
    });
  }
  return true;
}

// The setters below only store state for later drawing calls and draw nothing themselves; an
// unknown window is ignored.
void SetPen(WindowId window, const Pen& pen) {
  if (auto record = Find(window)) record->drawing.pen = pen;
}

void SetBrush(WindowId window, const Brush& brush) {
  if (auto record = Find(window)) record->drawing.brush = brush;
}

void SetTextColour(WindowId window, Rgb colour) {
  if (auto record = Find(window)) record->drawing.textColour = colour;
}

void SetTextBackground(WindowId window, Rgb colour, bool opaque) {
  if (auto record = Find(window)) {
    record->drawing.backColour = colour;
    record->drawing.opaqueText = opaque;
  }
}

void MoveTo(WindowId window, Point point) {
  if (auto record = Find(window)) record->drawing.position = point;
}

void LineTo(WindowId window, Point point) {
  auto record = Find(window);
  if (!record) return;
  const Point from = record->drawing.position;
  // Moved before the pen is looked at, so that a null pen still advances the position and the next
  // line starts in the right place.
  record->drawing.position = point;
  const Pen& pen = record->drawing.pen;
  if (pen.style == PenStyle::kNull) return;
  // Widths of 1 and below, 0 included, take the plain one-pixel line.
  if (pen.width > 1) {
    PaintWideLine(*record, from, point);
  } else {
    PlotLine(*record, from, point, ToPixel(pen.colour));
  }
}

void DrawPolyline(WindowId window, std::span<const Point> points) {
  if (points.empty()) return;
  auto record = Find(window);
  if (!record) return;
  // MoveTo and LineTo change the current position, so it is put back at the end. Each segment
  // starts at the end of the one before, which draws the joints although lines omit their last
  // point. A single point draws nothing.
  const Point kept = record->drawing.position;
  MoveTo(window, points[0]);
  for (std::size_t i = 1; i < points.size(); ++i) LineTo(window, points[i]);
  MoveTo(window, kept);
}

void DrawRectangle(WindowId window, const Rect& box) {
  auto record = Find(window);
  if (!record || box.Empty()) return;
  const DrawingState& state = record->drawing;
  std::int64_t inset = 0;
  if (state.pen.style != PenStyle::kNull) {
    const std::int32_t w = std::max(state.pen.width, 1);
    inset = w;
    const std::uint32_t colour = ToPixel(state.pen.colour);
    const Box b = Box::Of(box);
    // Cut to the box, so that a pen thicker than the box does not spill out of it.
    auto edge = [&](std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t btm) {
      const Box cut = Box{l, t, r, btm}.Cut(b).Cut({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
      if (!cut.Empty()) FillOn(*record, cut.ToRect(), colour);
    };
    // Top and bottom take the full width and the sides only the rows between, so corners are
    // filled once. For a box 0..10 with pen 2 the edges are rows 0..2 and 8..10, and the sides
    // cover rows 2..8.
    edge(b.left, b.top, b.right, b.top + w);
    edge(b.left, b.bottom - w, b.right, b.bottom);
    edge(b.left, b.top + w, b.left + w, b.bottom - w);
    edge(b.right - w, b.top + w, b.right, b.bottom - w);
  }
  if (!state.brush.hollow) {
    // Starts where the pen ends, or at the box itself with a null pen. The sums are made in 64
    // bits and cut to the surface before ToRect narrows them; a box no wider than two pens leaves
    // nothing to fill.
    const Box inner = Box{std::int64_t{box.left} + inset, std::int64_t{box.top} + inset,
                          std::int64_t{box.right} - inset, std::int64_t{box.bottom} - inset}
                          .Cut(Box::Of(record->surface.Bounds()));
    if (!inner.Empty()) FillOn(*record, inner.ToRect(), ToPixel(state.brush.colour));
  }
}

void FillSurfaceRect(WindowId window, const Rect& rect, Rgb colour) {
  if (auto record = Find(window)) FillOn(*record, rect, ToPixel(colour));
}

bool CopySurfaceArea(WindowId destination, Point at, WindowId source, const Rect& area) {
  auto from = Find(source);
  auto to = Find(destination);
  if (!from || !to) return false;
  const Box wanted = Box::Of(area);
  // Source pixels outside their surface are not copied as black: the matching places in the
  // destination stay unchanged.
  const Box readable = wanted.Cut(Box::Of(from->surface.Bounds()));
  if (readable.Empty()) return true;
  const std::int64_t dx = std::int64_t{at.x} - wanted.left;
  const std::int64_t dy = std::int64_t{at.y} - wanted.top;
  // Taken out first, so that an area copied onto itself reads only what it held before.
  const Box moved{readable.left + dx, readable.top + dy, readable.right + dx, readable.bottom + dy};
  // Cut before the buffer is sized, so a huge area holds no more pixels than the destination has.
  // Copying 0..10 to x = 5 gives dx 5 and landing 5..15, and column y or x is read back at that
  // value minus the offset.
  const Box landing = moved.Cut(Box::Of(to->surface.Bounds()));
  if (landing.Empty()) return true;
  const std::int64_t width = landing.right - landing.left;
  std::vector<std::uint32_t> held(static_cast<std::size_t>(width * (landing.bottom - landing.top)));
  for (std::int64_t y = landing.top; y < landing.bottom; ++y) {
    const std::uint32_t* row = from->surface.Row(static_cast<std::int32_t>(y - dy));
    std::copy_n(row + (landing.left - dx), width, held.data() + (y - landing.top) * width);
  }
  // Only the writing is clipped to the drawable rectangles; the reading above took the source
  // surface as it stands.
  for (const Rect& clip : DrawableRects(*to)) {
    const Box part = landing.Cut(Box::Of(clip));
    if (part.Empty()) continue;
    for (std::int64_t y = part.top; y < part.bottom; ++y) {
      std::copy_n(held.data() + (y - landing.top) * width + (part.left - landing.left), part.right - part.left,
                  to->surface.Row(static_cast<std::int32_t>(y)) + part.left);
    }
    MarkDrawn(*to, part.ToRect());
  }
  return true;
}

std::optional<Rgb> SurfacePixel(WindowId window, Point point) {
  auto record = Find(window);
  // The bounds test must come before the row access, which checks nothing. A missing window and a
  // point outside give the same empty answer.
  if (!record || !record->surface.Bounds().Contains(point)) return std::nullopt;
  return FromPixel(record->surface.Row(point.y)[point.x]);
}

std::vector<Rgb> ReadSurface(WindowId window, const Rect& area) {
  // Shares the limits of SaveSurfaceArea: an area too large gives an empty list, while a missing
  // window gives the full count of black pixels.
  const SavedSurfaceArea saved = SaveSurfaceArea(window, area);
  std::vector<Rgb> out;
  out.reserve(saved.pixels.size());
  for (std::uint32_t p : saved.pixels) out.push_back(FromPixel(p));
  return out;
}

SavedSurfaceArea SaveSurfaceArea(WindowId window, const Rect& area) {
  SavedSurfaceArea saved{.area = area};
  auto record = Find(window);
  const Box wanted = Box::Of(area);
  if (wanted.Empty()) return saved;
  const std::int64_t width = wanted.right - wanted.left;
  const std::int64_t height = wanted.bottom - wanted.top;
  // Far larger than any surface; what such an area would hold is refused rather than allocated.
  constexpr std::int64_t kMaxSide = std::int64_t{1} << 15;
  // The sides are tested before the product so that it cannot overflow. 32768 x 1024 is just
  // allowed, 32768 x 1025 is refused. The empty area returned makes a later restore do nothing and
  // succeed.
  if (width > kMaxSide || height > kMaxSide || width * height > (std::int64_t{1} << 25)) return {.area = {}};
  // Zero is black, so whatever lies outside the surface, or the whole area when the window is
  // missing, needs no further step.
  saved.pixels.assign(static_cast<std::size_t>(width * height), 0);
  if (!record) return saved;
  const Box inside = wanted.Cut(Box::Of(record->surface.Bounds()));
  for (std::int64_t y = inside.top; y < inside.bottom; ++y) {
    const std::uint32_t* row = record->surface.Row(static_cast<std::int32_t>(y));
    for (std::int64_t x = inside.left; x < inside.right; ++x) {
      saved.pixels[static_cast<std::size_t>((y - wanted.top) * width + (x - wanted.left))] = row[x] & 0x00FFFFFFu;
    }
  }
  return saved;
}

bool RestoreSurfaceArea(WindowId window, const SavedSurfaceArea& saved) {
  auto record = Find(window);
  if (!record) return false;
  const Box wanted = Box::Of(saved.area);
  if (wanted.Empty()) return true;
  const std::int64_t width = wanted.right - wanted.left;
  const std::int64_t height = wanted.bottom - wanted.top;
  // The pixel index below is built from the area's width, so the list must match the area exactly.
  // The side limits come first to keep the product in range.
  if (width > (std::int64_t{1} << 15) || height > (std::int64_t{1} << 15) ||
      static_cast<std::int64_t>(saved.pixels.size()) != width * height) {
    return false;
  }
  for (const Rect& clip : DrawableRects(*record)) {
    const Box part = wanted.Cut(Box::Of(clip));
    if (part.Empty()) continue;
    for (std::int64_t y = part.top; y < part.bottom; ++y) {
      std::uint32_t* row = record->surface.Row(static_cast<std::int32_t>(y));
      for (std::int64_t x = part.left; x < part.right; ++x) {
        // Saving dropped the top byte, so it is set again here. Pixels that were outside the
        // surface when saved come back as opaque black if they can be drawn now.
        row[x] = kOpaque | saved.pixels[static_cast<std::size_t>((y - wanted.top) * width + (x - wanted.left))];
      }
    }
    MarkDrawn(*record, part.ToRect());
  }
  return true;
}

}  // namespace vantora::host
