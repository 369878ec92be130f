// Points, lines and filled polygons: what they cover in every pixel format, how they are clipped, and that no
// coordinate, however absurd, reaches outside the picture.
#include "graphics/drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphics/geometry.h"
#include "graphics/texture.h"
#include "graphics_support.h"
#include "script/runtime/language.h"
#include "script/runtime/script.h"
#include "support/status_capture.h"

namespace vantora {
namespace {

using testing::FakeWindow;
using testing::MakeBitmap;

// Comparisons with NaN are false, so a range test written as "below the minimum or above the
// maximum" lets it through. The tables below hold NaN and infinity for that reason.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr Rgb kWhite{255, 255, 255};

// A black picture of 16 x 8 whose drawing colour is white; 8-bit pictures get white as entry 1.
Ref<Bitmap> BlankPicture(PixelFormat format) {
  Ref<Bitmap> picture = MakeBitmap(16, 8, format);
  // Pictures without a palette skip this step. Entry 0 stays black, so untouched pixels read as
  // black in each format.
  if (picture->GetPalette()) (*picture->GetPalette())[1] = kWhite;
  picture->SetDrawColor(kWhite);
  return picture;
}

// The picture as rows of '#' (drawn) and '.' (still black).
std::vector<std::string> Drawn(const Bitmap& picture) {
  std::vector<std::string> rows;
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    std::string row;
    // Any colour but black counts as drawn, so a test that uses this must not draw in black.
    for (std::int32_t x = 0; x < picture.Width(); ++x) row += picture.GetPixelRgb(x, y) == Rgb{} ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

// Index, 16-bit, 24-bit and 32-bit pixels are written differently, but the tables expect the same
// coverage from each.
constexpr PixelFormat kFormats[] = {PixelFormat::kIndex8, PixelFormat::kRgb555, PixelFormat::kBgr24,
                                    PixelFormat::kBgra32};

// ---- Geometry ----

TEST(Geometry, ClassifiesPolygonsAgainstTheClipRectangle) {
  const ClipRect rect{0, 0, 16, 8};
  struct Case {
    std::vector<PointF> points;
    Visibility expected;
  };
  // One point that is NaN, infinite or beyond 32000 rejects the whole polygon, even if the others
  // are inside. The right edge is exclusive: points from x = 16 on are outside. A single point
  // inside counts as whole although it has no height, whereas three points on one level count as
  // nothing.
  const Case cases[] = {
      {{{1, 1}, {5, 1}, {3, 4}}, Visibility::kWhole},
      {{{1, 2}, {5, 2}, {9, 2}}, Visibility::kNone},  // degenerate: no height
      {{{1, 1}, {20, 1}, {3, 4}}, Visibility::kPartly},
      {{{-5, -5}, {-1, -1}}, Visibility::kNone},
      {{{16, 0}, {30, 4}}, Visibility::kNone},
      {{{1, 1}, {32001, 1}, {3, 4}}, Visibility::kNone},
      {{{1, 1}, {2, 2}, {3, -32001}}, Visibility::kNone},
      {{{1, 1}, {kNaN, 2}, {3, 4}}, Visibility::kNone},
      {{{1, 1}, {5, 1}, {3, kInf}}, Visibility::kNone},
      {{{kNaN, kNaN}}, Visibility::kNone},
      {{{3, 3}}, Visibility::kWhole},
      {{{-1, 3}}, Visibility::kNone},
      {{}, Visibility::kNone},
  };
  for (const Case& c : cases) {
    FloatBounds bounds;
    EXPECT_EQ(ClassifyPolygonInRect(c.points, rect, bounds), c.expected) << c.points.size() << " points";
  }
}

TEST(Geometry, LaterPointsRaiseTheMaximaByOne) {
  FloatBounds bounds;
  // The largest coordinates are 7 and 4, so the bounds end at 8 and 5. The smallest ones stay as
  // they are.
  const PointF triangle[] = {{1, 1}, {5, 2}, {7, 4}};
  ClassifyPolygonInRect(triangle, {0, 0, 16, 8}, bounds);
  EXPECT_EQ(bounds, (FloatBounds{1, 1, 8, 5}));
  const PointF point{3.5f, 2.5f};
  // The first point sets minimum and maximum alike, without the added one. Using the same bounds
  // object again shows that the call replaces the earlier result and doesn't extend it.
  ClassifyPolygonInRect({&point, 1}, {0, 0, 16, 8}, bounds);
  EXPECT_EQ(bounds, (FloatBounds{3.5f, 2.5f, 3.5f, 2.5f}));
}

// The far corners are the last pixels covered: 10 + 5 - 1 = 14 and 20 + 3 - 1 = 22. The corners go
// round the rectangle, with bottom right at index 2 and bottom left at index 3, so they can be
// used as a polygon.
TEST(Geometry, CornersOfARectangle) {
  const std::array<PointF, 4> corners = RectToCorners(10, 20, 5, 3);
  EXPECT_EQ(corners[0], (PointF{10, 20}));
  EXPECT_EQ(corners[2], (PointF{14, 22}));
  EXPECT_EQ(corners[3], (PointF{10, 22}));
}

// ---- Lines ----

struct LineCase {
  // Names the case in failure messages, since the same loop checks every line.
  const char* name;
  float x1, y1, x2, y2;
  std::vector<std::string> expected;
};

// Has to be defined before the two tables that copy it, because objects in one file are
// initialised in the order of their definition.
const std::vector<std::string> kNothing(8, "................");

// A line leaves out its end with the larger coordinate along its longer direction, whichever end
// is given first: 0 to 10 covers 0 to 9. The same holds for an end made by clipping, so a line cut
// at column 15 stops at 14. The other coordinate goes to the nearest pixel: the steep line reaches
// x = 1 + 2 * 2 / 7 = 1.57 at y = 2 and is drawn in column 2. Ends up to 31999 are clipped, while
// one at 32001 drops the line.
const LineCase kLines[] = {
    {"level",
     0,
     0,
     10,
     0,
     {"##########......", "................", "................", "................", "................",
      "................", "................", "................"}},
    {"level written backwards leaves out the same end",
     10,
     0,
     0,
     0,
     {"##########......", "................", "................", "................", "................",
      "................", "................", "................"}},
    {"coinciding ends", 3, 3, 3.9f, 3.2f, kNothing},
    {"from beyond the left edge",
     -10,
     5,
     10,
     5,
     {"................", "................", "................", "................", "................",
      "##########......", "................", "................"}},
    {"clipped at the right edge leaves out the edge pixel",
     10,
     2,
     30,
     2,
     {"................", "................", "..........#####.", "................", "................",
      "................", "................", "................"}},
    {"diagonal",
     4,
     4,
     0,
     0,
     {"#...............", ".#..............", "..#.............", "...#............", "................",
      "................", "................", "................"}},
    {"steep",
     1,
     0,
     3,
     7,
     {".#..............", ".#..............", "..#.............", "..#.............", "..#.............",
      "..#.............", "...#............", "................"}},
    {"shallow downwards to the left",
     8,
     0,
     0,
     2,
     {"......##........", "..####..........", "##..............", "................", "................",
      "................", "................", "................"}},
    {"clipped at both ends across the whole range",
     -31999,
     -31999,
     31999,
     31999,
     {"#...............", ".#..............", "..#.............", "...#............", "....#...........",
      ".....#..........", "......#.........", "................"}},
    {"beyond the limit", 0, 0, 32001, 0, kNothing},
    {"below the limit", -32001, 3, 5, 3, kNothing},
    {"not a number", 0, 0, kNaN, 4, kNothing},
    {"infinite", -kInf, 2, 5, 2, kNothing},
    {"wholly below", 0, 8, 15, 12, kNothing},
};

TEST(DrawLine, CoversThePixelsOfTheTableInEveryFormat) {
  for (const PixelFormat format : kFormats) {
    for (const LineCase& line : kLines) {
      // Each case needs a new picture, as Drawn would otherwise show the earlier lines too.
      const Ref<Bitmap> picture = BlankPicture(format);
      picture->DrawLine(line.x1, line.y1, line.x2, line.y2);
      EXPECT_EQ(Drawn(*picture), line.expected) << line.name << ", format " << FormatCode(format);
    }
  }
}

TEST(DrawLine, InvalidatesTheBoundsOfTheLine) {
  FakeWindow window(16, 8, PixelFormat::kBgr24);
  window.Picture().DrawLine(0.9f, 1.5f, 9.9f, 3.2f);
  ASSERT_EQ(window.invalidated.size(), 1u);
  // The ends are cut to whole pixels, (0, 1) and (9, 3), and the area includes both: 10 wide and 3
  // high. It therefore also covers the end pixel that the line itself leaves out.
  EXPECT_EQ(window.invalidated[0], (PixelRect{0, 1, 10, 3}));
  // A line wholly outside the picture must not cause a repaint, so the count stays at one.
  window.Picture().DrawLine(20, 20, 30, 30);
  EXPECT_EQ(window.invalidated.size(), 1u);
}

// ---- Polygons ----

struct PolygonCase {
  // Names the case in failure messages, as in LineCase.
  const char* name;
  std::vector<PointF> points;
  std::vector<std::string> expected;
};

// Unlike lines, polygons include their right and bottom edges: corners at 2 and 5 cover four
// columns. Each row is filled as one span from its leftmost to its rightmost edge, which is why
// the gap of the U, columns 4 and 5 in rows 1 to 3, is filled as well. A corner at y = 8 is
// clipped to row 7. Shapes that ClassifyPolygonInRect finds invisible draw nothing, and here a
// single point draws nothing either, although it is classified as whole.
const PolygonCase kPolygons[] = {
    {"square with its right and bottom edges",
     {{2, 1}, {5, 1}, {5, 4}, {2, 4}},
     {"................", "..####..........", "..####..........", "..####..........", "..####..........",
      "................", "................", "................"}},
    {"U shape, gap filled",
     {{1, 1}, {3, 1}, {3, 4}, {6, 4}, {6, 1}, {8, 1}, {8, 6}, {1, 6}},
     {"................", ".########.......", ".########.......", ".########.......", ".########.......",
      ".########.......", ".########.......", "................"}},
    {"triangle",
     {{0, 0}, {6, 0}, {0, 6}},
     {"#######.........", "######..........", "#####...........", "####............", "###.............",
      "##..............", "#...............", "................"}},
    {"over the bottom edge stops at the last row",
     {{12, 5}, {15, 5}, {15, 8}, {12, 8}},
     {"................", "................", "................", "................", "................",
      "............####", "............####", "............####"}},
    {"larger than the picture",
     {{-30000, -30000}, {30000, -30000}, {30000, 30000}, {-30000, 30000}},
     std::vector<std::string>(8, "################")},
    {"one point", {{3, 3}}, kNothing},
    {"beyond the limit", {{0, 0}, {32001, 0}, {0, 4}}, kNothing},
    {"not a number", {{0, 0}, {6, kNaN}, {0, 4}}, kNothing},
    {"infinite", {{0, 0}, {kInf, 0}, {0, 4}}, kNothing},
    {"no height", {{0, 3}, {6, 3}, {9, 3}}, kNothing},
};

TEST(FillPolygon, CoversThePixelsOfTheTableInEveryFilledFormat) {
  // Spans are not filled in 32-bit pictures.
  for (const PixelFormat format : {PixelFormat::kIndex8, PixelFormat::kRgb555, PixelFormat::kBgr24}) {
    for (const PolygonCase& polygon : kPolygons) {
      const Ref<Bitmap> picture = BlankPicture(format);
      picture->FillPolygon(polygon.points);
      EXPECT_EQ(Drawn(*picture), polygon.expected) << polygon.name << ", format " << FormatCode(format);
    }
  }
}

TEST(PlotPixel, WritesOnlyVisiblePoints) {
  for (const PixelFormat format : kFormats) {
    const Ref<Bitmap> picture = BlankPicture(format);
    // The point at x = -0.5 must be refused before it is cut to an integer, because cutting would
    // move it to column 0. The points at x = 16 and y = 8 lie just past the last column and row.
    for (const PointF p : {PointF{-1, -1}, PointF{16, 0}, PointF{0, 8}, PointF{kNaN, 1}, PointF{1, kInf},
                           PointF{-0.5f, 2}, PointF{40000, 2}})
      picture->PlotPixel(p.x, p.y);
    EXPECT_EQ(Drawn(*picture), kNothing);
    // Fractions are cut off, not rounded: 15.9 and 7.9 still belong to the last pixel, (15, 7).
    picture->PlotPixel(15.9f, 7.9f);
    EXPECT_EQ(Drawn(*picture)[7], "...............#");
  }
}

// ---- Commands ----

class DrawingCommands : public ::testing::Test {
 protected:
  // The handlers are given just the script, yet they draw into the picture of window_, so the
  // window must exist whenever one runs.
  DrawingCommands() : window_(16, 8, PixelFormat::kBgr24), script_(new Script(std::make_shared<LanguageTables>())) {}

  // Calls a command handler directly, without parsing a script: the numbers are put into the
  // current frame in the order in which the command takes them.
  void Run(void (*handler)(Script&), std::vector<float> numbers) {
    script_->FreshFrame().Reset();
    script_->Frame().numbers = std::move(numbers);
    handler(*script_);
  }

  testing::StatusCapture status_;
  FakeWindow window_;
  Ref<Script> script_;
};

TEST_F(DrawingCommands, DrawInTheColourTheyName) {
  Run(CmdPixel, {3, 2, 10, 20, 30});
  EXPECT_EQ(window_.Picture().GetPixelRgb(3, 2), (Rgb{10, 20, 30}));
  // A pixel outside the picture is ignored silently; the check for zero reports at the end covers
  // this call too.
  Run(CmdPixel, {-1, -1, 1, 2, 3});
  // The first four numbers are the ends of the line and the next three its colour. Column 4 is the
  // end that lines leave out, so it stays black.
  Run(CmdPixelTo, {0, 0, 4, 0, 40, 50, 60, 7});
  EXPECT_EQ(window_.Picture().GetPixelRgb(3, 0), (Rgb{40, 50, 60}));
  EXPECT_EQ(window_.Picture().GetPixelRgb(4, 0), Rgb{});
  // Colour parts wrap at 256, so 300 becomes 44. The pixel checked is the triangle's lower corner,
  // which belongs to the filled area.
  Run(CmdPolygonColor, {8, 4, 11, 4, 11, 6, 300, 0, 255});
  EXPECT_EQ(window_.Picture().GetPixelRgb(11, 6), (Rgb{44, 0, 255}));
  EXPECT_EQ(status_.reports(), 0u);
}

TEST_F(DrawingCommands, PolygonsHaveAtMostEightPoints) {
  std::vector<float> numbers;
  // Nine points make 18 coordinates, one point over the limit. They all lie inside the 16 x 8
  // picture, so an empty result comes from the count and not from clipping.
  for (int i = 0; i < 9; ++i) numbers.insert(numbers.end(), {float(i), float(i % 2 * 5)});
  numbers.insert(numbers.end(), {1, 2, 3});
  Run(CmdPolygonColor, numbers);
  EXPECT_EQ(status_.TakeLast(), "Error: Polygon maximum 8 sides");
  // The colour after the coordinates takes effect even though the polygon is refused. Later
  // drawing would use it.
  EXPECT_EQ(window_.Picture().DrawColor(), (Rgb{1, 2, 3}));
  EXPECT_EQ(Drawn(window_.Picture()), kNothing);
  EXPECT_TRUE(window_.invalidated.empty());
}

}  // namespace
}  // namespace vantora
