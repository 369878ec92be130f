// Drawing on a window's screen surface: the retained 32-bit image of what the user sees, which the platform owns.
// Engine pictures are copied onto it; text, frames, charts and transitions draw on it directly and never into a
// picture; exposure is served from it and it can be read back.
//
// Each window keeps its drawing state (pen, brush, font, text colours, current position) between calls. While a
// paint runs (BeginPaint, window_system.h) everything drawn is clipped to the paint's list of rectangles.
// Coordinates of any value are safe: whatever falls outside the surface or the picture is cut off. Text is
// Windows-1252 and drawn without anti-aliasing; "Arial", "Times New Roman" and "Courier New" (and their short
// names) are drawn with the Liberation fonts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_types.h"

namespace vantora::host {

// Pixel layouts of engine pictures.
enum class PictureFormat {
  kIndexed8,  // one byte, an index into the picture's colour table
  kRgb555,    // two bytes, little-endian, 0RRRRRGGGGGBBBBB
  kBgr24,     // three bytes: blue, green, red
  kBgra32,    // four bytes: blue, green, red, unused
};

// An engine picture: rows bottom-up (unless topDown), each padded to 4 bytes unless a stride is given.
struct PictureView {
  std::span<const std::uint8_t> pixels;
  std::int32_t width = 0;
  std::int32_t height = 0;
  PictureFormat format = PictureFormat::kIndexed8;
  std::span<const Rgb> colours;  // 8-bit pictures; an index past its end shows black
  // 8-bit pictures: the same colours as SurfaceValue gives them, used instead when all 256 are given (a window
  // converts its table once, not for every pixel a script draws in REFRESH mode).
  std::span<const std::uint32_t> surfaceColours;
  bool topDown = false;
  std::int32_t stride = 0;  // 0: the 4-byte-aligned row length
};
std::int32_t PictureStride(PictureFormat format, std::int32_t width);
// A colour as a surface stores it.
std::uint32_t SurfaceValue(Rgb colour);

// Copies the source rectangle of the picture onto the destination rectangle of the surface, stretched (nearest
// pixel) when the sizes differ. False when the picture's memory is shorter than its size says.
bool CopyPictureToSurface(WindowId window, const PictureView& picture, const Rect& source, const Rect& destination);
// Copies each area of the picture to the same place on the surface, cut to the picture: the paint of a window
// that shows its own picture at 1:1. The areas may overlap. False as above.
bool CopyPictureAreasToSurface(WindowId window, const PictureView& picture, std::span<const Rect> areas);

enum class PenStyle { kSolid, kNull };
struct Pen {
  PenStyle style = PenStyle::kSolid;
  std::int32_t width = 1;  // 0 draws as 1
  Rgb colour;
};
struct Brush {
  bool hollow = false;
  Rgb colour{255, 255, 255};
};
struct FontSpec {
  std::string face = "Arial";  // Windows-1252
  // As the old system took it: above 0 the cell height (ascent + descent), below 0 the character height, 0 a
  // default of 16 pixels.
  std::int32_t height = 0;
  std::int32_t weight = 400;  // 400 normal, 700 bold
  bool italic = false;
  bool underline = false;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};
struct FontMetrics {
  std::int32_t height = 0;  // ascent + descent
  std::int32_t ascent = 0;
  std::int32_t descent = 0;
  std::int32_t internalLeading = 0;
  std::int32_t externalLeading = 0;
  std::int32_t averageCharWidth = 0;
  std::int32_t maxCharWidth = 0;
};

void SetPen(WindowId window, const Pen& pen);
void SetBrush(WindowId window, const Brush& brush);
void SetFont(WindowId window, const FontSpec& font);
FontSpec CurrentFont(WindowId window);
void SetTextColour(WindowId window, Rgb colour);
// Opaque text fills its cells with the background colour first.
void SetTextBackground(WindowId window, Rgb colour, bool opaque);

// Lines leave out their last point. Shapes take a bounding rectangle whose right and bottom are exclusive: the
// pen draws on its outermost pixels and the brush fills inside.
void MoveTo(WindowId window, Point point);
void LineTo(WindowId window, Point point);
void DrawRectangle(WindowId window, const Rect& box);
void DrawEllipse(WindowId window, const Rect& box);
// The wedge of the ellipse in box from the ray through start counter-clockwise to the ray through end. When both
// rays coincide the wedge is the whole ellipse.
void DrawPie(WindowId window, const Rect& box, Point start, Point end);
// Filled with the alternate rule, outlined with the pen.
void DrawPolygon(WindowId window, std::span<const Point> points);
void DrawPolyline(WindowId window, std::span<const Point> points);
void FillSurfaceRect(WindowId window, const Rect& rect, Rgb colour);

// Text at (x, y) as the top-left of its cell.
void DrawSurfaceText(WindowId window, Point at, std::string_view text);
enum TextLayout : std::uint32_t {
  kTextLeft = 0,
  kTextCentre = 1,
  kTextRight = 2,
  kTextVerticalCentre = 4,
  kTextBottom = 8,
  kTextWordBreak = 16,
  kTextSingleLine = 32,
  kTextExpandTabs = 64,
  kTextNoClip = 256,
  kTextCalculate = 1024,  // measures only
};
// Text laid out in a rectangle; answers the height of the text drawn (or that would be).
std::int32_t DrawSurfaceTextInRect(WindowId window, const Rect& box, std::string_view text, std::uint32_t layout);
Point MeasureText(WindowId window, std::string_view text);  // width and height
FontMetrics CurrentFontMetrics(WindowId window);
// The same without a window, for controls and layout.
Point MeasureText(const FontSpec& font, std::string_view text);
FontMetrics MetricsOf(const FontSpec& font);

// Copies an area of one surface to another place of the same or another surface; overlapping areas copy as if
// through a buffer.
bool CopySurfaceArea(WindowId destination, Point at, WindowId source, const Rect& area);
std::optional<Rgb> SurfacePixel(WindowId window, Point point);
// The pixels of the area, rows top-down; pixels outside the surface read as black. An area of more than 2^25
// pixels reads as nothing.
std::vector<Rgb> ReadSurface(WindowId window, const Rect& area);

// An area of a surface kept to be put back later.
struct SavedSurfaceArea {
  Rect area;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top-down
};
SavedSurfaceArea SaveSurfaceArea(WindowId window, const Rect& area);
bool RestoreSurfaceArea(WindowId window, const SavedSurfaceArea& saved);

}  // namespace vantora::host
