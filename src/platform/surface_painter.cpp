// Shapes, wide lines and text on screen surfaces, through the toolkit's rasteriser with anti-aliasing off.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/dos_path.h"
#include "platform/screen_surface.h"
#include "platform/window_table.h"

namespace vantora::host {

using namespace windows;

namespace {

constexpr std::int64_t kFar = 1'000'000;  // shapes reaching beyond this draw nothing

// Takes 64 bits so that any 32-bit coordinate converts without loss. Both limits count as near.
bool Near(std::int64_t v) { return v >= -kFar && v <= kFar; }
bool Near(const Rect& r) { return Near(r.left) && Near(r.top) && Near(r.right) && Near(r.bottom); }
bool Near(Point p) { return Near(p.x) && Near(p.y); }

QString FromWindows1252(std::string_view text) { return QString::fromStdString(Windows1252ToUtf8(text)); }

// Matches the whole face name without regard to ASCII case, so "Courier New" gives Liberation
// Mono. A name not in the table goes to the toolkit as it was spelled, and an empty one gets the
// sans serif family.
QString FamilyFor(std::string_view face) {
  std::string lower(face);
  // The unsigned char parameter matters: tolower is undefined for the negative values that
  // accented characters have where char is signed.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  struct Family {
    std::string_view face;
    const char* family;
  };
  static constexpr Family kFamilies[] = {
      {"arial", "Liberation Sans"},    {"helvetica", "Liberation Sans"},        {"ms sans serif", "Liberation Sans"},
      {"system", "Liberation Sans"},   {"times new roman", "Liberation Serif"}, {"times", "Liberation Serif"},
      {"tms rmn", "Liberation Serif"}, {"ms serif", "Liberation Serif"},        {"courier new", "Liberation Mono"},
      {"courier", "Liberation Mono"},  {"fixedsys", "Liberation Mono"},         {"terminal", "Liberation Mono"},
  };
  for (const Family& f : kFamilies) {
    if (f.face == lower) return QString::fromLatin1(f.family);
  }
  return face.empty() ? QStringLiteral("Liberation Sans") : FromWindows1252(face);
}

}  // namespace

// Also the font of the controls (controls.cpp).
QFont MakeFont(const FontSpec& request) {
  QFont font(FamilyFor(request.face));
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
  font.setHintingPreference(QFont::PreferFullHinting);
  // Zero or a negative weight means the normal 400; other values are held between 100 and 900.
  const int weight = request.weight <= 0 ? 400 : std::clamp(request.weight, 100, 900);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(request.italic);
  font.setUnderline(request.underline);
  // The sign chooses the meaning: a negative height is the character height itself, so -12 gives
  // 12 pixels, while a positive one is the height of the whole cell. Zero stands for a 16-pixel
  // cell. The clamp comes before the negation, which would overflow for the lowest integer.
  std::int32_t height = request.height == 0 ? 16 : request.height;
  height = std::clamp(height, -2000, 2000);
  if (height < 0) {
    font.setPixelSize(std::max(1, -height));
  } else {
    // A cell height: the character height that gives it, found from the font's own proportions.
    font.setPixelSize(100);
    const QFontMetrics probe(font);
    const int cell = std::max(1, probe.ascent() + probe.descent());
    // If ascent and descent add up to 115 at 100 pixels, a 16-pixel cell needs 16 * 100 / 115 =
    // 13.9, so the font gets 14. The lower bound of 1 keeps a tiny height from giving size 0,
    // which the toolkit refuses.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * 100.0 / cell))));
  }
  return font;
}

// Also the layout of text on printed pages (printer.cpp).
int QtLayout(std::uint32_t layout) {
  int flags = 0;
  // Where flags conflict, centre wins over right, and on the next line vertical centre over
  // bottom. With none set the text goes to the left and top.
  flags |= (layout & kTextCentre) ? Qt::AlignHCenter : (layout & kTextRight) ? Qt::AlignRight : Qt::AlignLeft;
  flags |= (layout & kTextVerticalCentre) ? Qt::AlignVCenter : (layout & kTextBottom) ? Qt::AlignBottom : Qt::AlignTop;
  if (layout & kTextWordBreak) flags |= Qt::TextWordWrap;
  if (layout & kTextSingleLine) flags |= Qt::TextSingleLine;
  if (layout & kTextExpandTabs) flags |= Qt::TextExpandTabs;
  if (layout & kTextNoClip) flags |= Qt::TextDontClip;
  return flags;
}

namespace {

FontMetrics MetricsFrom(const QFont& font) {
  const QFontMetrics m(font);
  FontMetrics out;
  out.ascent = m.ascent();
  out.descent = m.descent();
  out.height = out.ascent + out.descent;
  // Works only for a font sized in pixels, as MakeFont sizes it; for one sized in points
  // pixelSize() is -1. A 16-pixel cell from a 14-pixel font has an internal leading of 2.
  out.internalLeading = std::max(0, out.height - font.pixelSize());
  out.externalLeading = std::max(0, m.leading());
  out.averageCharWidth = m.averageCharWidth();
  out.maxCharWidth = m.maxWidth();
  return out;
}

// A painter on the window's surface, clipped to what drawing may touch; the area given is marked drawn after.
class SurfacePainter {
 public:
  // The image wraps the surface's own pixels without copying, so drawing lands in the window
  // directly. The surface must not be resized or released while this object lives.
  SurfacePainter(WindowRecord& record, const Rect& touched)
      : record_(record),
        touched_(touched),
        image_(reinterpret_cast<uchar*>(record.surface.pixels.data()), record.surface.width, record.surface.height,
               record.surface.width * 4, QImage::Format_RGB32),
        painter_(&image_) {
    QRegion clip;
    for (const Rect& r : DrawableRects(record)) clip += QRect(r.left, r.top, r.Width(), r.Height());
    painter_.setClipRegion(clip);
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
  }
  ~SurfacePainter() {
    // Painting is ended first, so the pixels are complete before they are marked. Only the part of
    // the touched area inside the drawable rectangles is marked, so a caller that gives too small
    // an area leaves changed pixels unmarked.
    painter_.end();
    for (const Rect& r : DrawableRects(record_)) MarkDrawn(record_, r.Intersect(touched_));
  }
  SurfacePainter(const SurfacePainter&) = delete;
  SurfacePainter& operator=(const SurfacePainter&) = delete;

  QPainter& operator*() { return painter_; }
  QPainter* operator->() { return &painter_; }

  void UseState(const DrawingState& state) {
    if (state.pen.style == PenStyle::kNull) {
      painter_.setPen(Qt::NoPen);
    } else {
      QPen pen(QColor(state.pen.colour.red, state.pen.colour.green, state.pen.colour.blue));
      // The toolkit draws a pen of width 0 as one pixel under any scaling, so widths of 1 and
      // below all become 0.
      pen.setWidth(state.pen.width > 1 ? state.pen.width : 0);
      pen.setJoinStyle(Qt::MiterJoin);
      pen.setCapStyle(Qt::FlatCap);
      painter_.setPen(pen);
    }
    if (state.brush.hollow) {
      painter_.setBrush(Qt::NoBrush);
    } else {
      painter_.setBrush(QColor(state.brush.colour.red, state.brush.colour.green, state.brush.colour.blue));
    }
  }

 private:
  WindowRecord& record_;
  Rect touched_;
  // Must stay declared before painter_: members are built in this order and destroyed in reverse,
  // and the painter needs a living image throughout.
  QImage image_;
  QPainter painter_;
};

Rect Grown(const Rect& r, std::int32_t by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// Replaces the painter's pen, since the toolkit draws text in the pen's colour. The background
// colour shows only in opaque mode.
void ApplyText(QPainter& painter, const DrawingState& state, const QFont& font) {
  painter.setFont(font);
  painter.setPen(QColor(state.textColour.red, state.textColour.green, state.textColour.blue));
  painter.setBackground(QColor(state.backColour.red, state.backColour.green, state.backColour.blue));
  painter.setBackgroundMode(state.opaqueText ? Qt::OpaqueMode : Qt::TransparentMode);
}

}  // namespace

namespace windows {

void PaintWideLine(WindowRecord& record, Point a, Point b) {
  if (!Near(a) || !Near(b)) return;
  const std::int32_t w = record.drawing.pen.width;
  // Grows by the full pen width on each side, while a round cap reaches only half of it. Width 5
  // from (10,10) to (30,10) touches 5 to 35 across and 5 to 15 down.
  const Rect touched{std::min(a.x, b.x) - w, std::min(a.y, b.y) - w, std::max(a.x, b.x) + w, std::max(a.y, b.y) + w};
  SurfacePainter painter(record, touched);
  painter.UseState(record.drawing);
  QPen pen = painter->pen();
  // UseState sets flat caps, so this must follow it. A null pen keeps its style and still draws
  // nothing.
  pen.setCapStyle(Qt::RoundCap);
  painter->setPen(pen);
  painter->drawLine(a.x, a.y, b.x, b.y);
}

}  // namespace windows

void SetFont(WindowId window, const FontSpec& font) {
  // Only stores the request; the toolkit's font is made from it at each use. An unknown window is
  // ignored.
  if (auto record = Find(window)) record->drawing.font = font;
}

FontSpec CurrentFont(WindowId window) {
  auto record = Find(window);
  return record ? record->drawing.font : FontSpec{};
}

void DrawEllipse(WindowId window, const Rect& box) {
  auto record = Find(window);
  if (!record || box.Empty() || !Near(box)) return;
  SurfacePainter painter(*record, box);
  painter.UseState(record->drawing);
  // The toolkit's outline reaches one pixel past the rectangle's width and height, hence the 1
  // taken off: a box from 0 to 10 is passed with width 9 and its thin outline covers pixels 0 to
  // 9.
  painter->drawEllipse(QRect(box.left, box.top, box.Width() - 1, box.Height() - 1));
}

void DrawPie(WindowId window, const Rect& box, Point start, Point end) {
  auto record = Find(window);
  if (!record || box.Empty() || !Near(box) || !Near(start) || !Near(end)) return;
  const double cx = (box.left + box.right) / 2.0;
  const double cy = (box.top + box.bottom) / 2.0;
  const double rx = box.Width() / 2.0;
  const double ry = box.Height() / 2.0;
  // Angles counter-clockwise from the right, measured on the ellipse turned into a circle.
  auto angle = [&](Point p) { return std::atan2(-(p.y - cy) / ry, (p.x - cx) / rx) * 180.0 / std::numbers::pi; };
  // In a box from (0,0) to (100,100), a start at (100,50) is 0 degrees and an end at (50,0) is 90,
  // because y is negated to make up positive.
  const double from = angle(start);
  // The loop below makes the sweep run counter-clockwise from start to end: from 90 to 0 gives
  // -90, which becomes 270. Equal angles give 360, the whole ellipse. The toolkit takes sixteenths
  // of a degree, so 90 is passed as 1440.
  double span = angle(end) - from;
  while (span <= 0) span += 360.0;
  SurfacePainter painter(*record, box);
  painter.UseState(record->drawing);
  painter->drawPie(QRect(box.left, box.top, box.Width() - 1, box.Height() - 1),
                   static_cast<int>(std::lround(from * 16)), static_cast<int>(std::lround(span * 16)));
}

void DrawPolygon(WindowId window, std::span<const Point> points) {
  auto record = Find(window);
  if (!record || points.size() < 2) return;
  QPolygon polygon;
  // Right and bottom are exclusive, so a single point covers a rectangle of one pixel by one; the
  // loop widens it point by point.
  Rect touched{points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
  for (const Point& p : points) {
    // One far point drops the whole polygon. No painter exists yet, so nothing has been drawn or
    // marked.
    if (!Near(p)) return;
    polygon << QPoint(p.x, p.y);
    touched = {std::min(touched.left, p.x), std::min(touched.top, p.y), std::max(touched.right, p.x + 1),
               std::max(touched.bottom, p.y + 1)};
  }
  SurfacePainter painter(*record, Grown(touched, std::max(record->drawing.pen.width, 1)));
  painter.UseState(record->drawing);
  // With the odd-even rule, the parts of a self-crossing outline that are enclosed twice stay
  // unfilled, such as the middle of a five-pointed star.
  painter->drawPolygon(polygon, Qt::OddEvenFill);
}

void DrawSurfaceText(WindowId window, Point at, std::string_view text) {
  auto record = Find(window);
  if (!record || text.empty() || !Near(at)) return;
  const QFont font = MakeFont(record->drawing.font);
  const QFontMetrics metrics(font);
  const QString string = FromWindows1252(text);
  const int width = metrics.horizontalAdvance(string);
  const int slack = metrics.height();  // italics lean past their advance
  // When the window keeps page text, the string is recorded with its font and place as well as
  // being painted.
  if (record->pageText)
    record->pageText->push_back({.font = record->drawing.font, .at = at, .text = std::string(text)});
  SurfacePainter painter(*record, {at.x, at.y, at.x + width + slack, at.y + metrics.height()});
  ApplyText(*painter, record->drawing, font);
  // The toolkit places text by its baseline, while at is the top left corner: a top of 20 with an
  // ascent of 12 gives a baseline at 32.
  painter->drawText(at.x, at.y + metrics.ascent(), string);
}

std::int32_t DrawSurfaceTextInRect(WindowId window, const Rect& box, std::string_view text, std::uint32_t layout) {
  auto record = Find(window);
  if (!record || !Near(box)) return 0;
  const QFont font = MakeFont(record->drawing.font);
  const QString string = FromWindows1252(text);
  const QRect area(box.left, box.top, std::max(box.Width(), 0), std::max(box.Height(), 0));
  const int flags = QtLayout(layout);
  const QRect needed = QFontMetrics(font).boundingRect(area, flags, string);
  // A measuring call leaves here, before the text is recorded or any pixel changes.
  if (layout & kTextCalculate) return needed.height();
  // QRect's right() and bottom() name the last pixel inside, so 1 is added to reach the exclusive
  // edges of Rect. Unclipped text may leave the box, so its measured area is marked instead.
  const Rect touched =
      (layout & kTextNoClip) ? Rect{needed.left(), needed.top(), needed.right() + 1, needed.bottom() + 1} : box;
  if (record->pageText)
    record->pageText->push_back(
        {.font = record->drawing.font, .box = box, .layout = layout, .text = std::string(text)});
  SurfacePainter painter(*record, touched);
  ApplyText(*painter, record->drawing, font);
  // Intersecting keeps the clip that SurfacePainter set; replacing it would let text reach parts
  // of the surface that are not drawable.
  if (!(layout & kTextNoClip)) painter->setClipRect(area, Qt::IntersectClip);
  painter->drawText(area, flags, string);
  return needed.height();
}

Point MeasureText(const FontSpec& font, std::string_view text) {
  // Font metrics need the toolkit running, so it is started first; if that fails, the size is
  // zero.
  if (!StartToolkit()) return {};
  const QFontMetrics metrics(MakeFont(font));
  // The height is ascent plus descent, the same cell height MakeFont aims for, without the gap
  // between lines.
  return {metrics.horizontalAdvance(FromWindows1252(text)), metrics.ascent() + metrics.descent()};
}

FontMetrics MetricsOf(const FontSpec& font) {
  if (!StartToolkit()) return {};
  return MetricsFrom(MakeFont(font));
}

Point MeasureText(WindowId window, std::string_view text) {
  auto record = Find(window);
  return record ? MeasureText(record->drawing.font, text) : Point{};
}

FontMetrics CurrentFontMetrics(WindowId window) {
  auto record = Find(window);
  // Goes through MetricsOf, so the toolkit is started here too. An unknown window gives default
  // metrics.
  return record ? MetricsOf(record->drawing.font) : FontMetrics{};
}

}  // namespace vantora::host
