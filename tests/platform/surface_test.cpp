// Screen surfaces: picture copies in every format, drawing, clipping to paint regions and read-back, pixel exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "platform/screen_surface.h"
#include "window_fixture.h"

namespace vantora::host {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kWhite{255, 255, 255};

// A picture stored as the engine stores it: rows bottom-up, padded to 4 bytes, each pixel from its position.
struct TestPicture {
  PictureFormat format;
  std::int32_t width;
  std::int32_t height;
  std::vector<std::uint8_t> bytes;
  std::vector<Rgb> colours;

  // Gives the colour a picture of this format must show at x, y, counted from the top left. The
  // casts wrap at 256, so at (6, 4) red is 6 * 37 + 4 * 11 = 266, stored as 10. Neighbouring
  // pixels differ, so a shifted copy is noticed.
  static Rgb Expected(PictureFormat format, std::int32_t x, std::int32_t y) {
    const auto r = static_cast<std::uint8_t>(x * 37 + y * 11);
    const auto g = static_cast<std::uint8_t>(x * 5 + y * 53);
    const auto b = static_cast<std::uint8_t>(x * 19 + y * 3 + 7);
    // Five bits a channel survive, so the low three read back as zero: 37 becomes 32.
    if (format == PictureFormat::kRgb555)
      return {static_cast<std::uint8_t>(r & 0xF8), static_cast<std::uint8_t>(g & 0xF8),
              static_cast<std::uint8_t>(b & 0xF8)};
    // The index x + 3 * y picks an entry holding {i, 0, 255 - i}: at (5, 2) index 11 gives {11, 0,
    // 244}. This has to agree with the table built in the constructor.
    if (format == PictureFormat::kIndexed8)
      return {static_cast<std::uint8_t>((x + 3 * y) % 256), 0, static_cast<std::uint8_t>(255 - (x + 3 * y) % 256)};
    return {r, g, b};
  }

  TestPicture(PictureFormat f, std::int32_t w, std::int32_t h) : format(f), width(w), height(h) {
    const std::int32_t stride = PictureStride(f, w);
    bytes.assign(static_cast<std::size_t>(stride) * h, 0xEE);  // padding that must never show
    if (f == PictureFormat::kIndexed8) {
      for (int i = 0; i < 256; ++i)
        colours.push_back({static_cast<std::uint8_t>(i), 0, static_cast<std::uint8_t>(255 - i)});
    }
    for (std::int32_t y = 0; y < h; ++y) {
      // The top row of the picture comes last in memory: with h = 5, y = 0 starts at 4 * stride.
      std::uint8_t* row = bytes.data() + static_cast<std::size_t>(h - 1 - y) * stride;
      for (std::int32_t x = 0; x < w; ++x) {
        const Rgb c = Expected(f, x, y);
        switch (f) {
          case PictureFormat::kIndexed8:
            row[x] = static_cast<std::uint8_t>((x + 3 * y) % 256);
            break;
          case PictureFormat::kRgb555: {
            // Red takes bits 10 to 14, green 5 to 9 and blue 0 to 4, low byte first. At (1, 0) the
            // colour {32, 0, 24} packs to 4 << 10 | 3 = 0x1003, stored as 03 10.
            const std::uint16_t v =
                static_cast<std::uint16_t>(((c.red >> 3) << 10) | ((c.green >> 3) << 5) | (c.blue >> 3));
            row[2 * x] = static_cast<std::uint8_t>(v);
            row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
            break;
          }
          case PictureFormat::kBgr24:
            std::tie(row[3 * x], row[3 * x + 1], row[3 * x + 2]) = std::tuple(c.blue, c.green, c.red);
            break;
          case PictureFormat::kBgra32:
            // The fourth byte is neither 0 nor 255, so a copy that took it for opacity or let it
            // into a colour would fail the comparison.
            std::tie(row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]) =
                std::tuple(c.blue, c.green, c.red, 0x5A);
            break;
        }
      }
    }
  }
  // The view refers to the bytes and colours held here, so the picture has to outlive it.
  PictureView View() const {
    return {.pixels = bytes, .width = width, .height = height, .format = format, .colours = colours};
  }
};

class Surface : public OffScreenWindows {
 protected:
  void SetUp() override {
    window_ = Open(WindowKind::kFramed, {0, 0, 40, 30});
    ASSERT_NE(window_, 0);
    // A known black ground lets a test tell drawn pixels from those left alone.
    FillSurfaceRect(window_, {0, 0, 40, 30}, kBlack);
  }
  // A pixel that cannot be read comes back as {1, 2, 3}, which equals none of the named colours,
  // so a failed read does not pass for black.
  Rgb At(std::int32_t x, std::int32_t y) { return SurfacePixel(window_, {x, y}).value_or(Rgb{1, 2, 3}); }

  WindowId window_ = 0;
};

TEST_F(Surface, PicturesOfEveryFormatCopyExactlyAndClipped) {
  for (PictureFormat format :
       {PictureFormat::kIndexed8, PictureFormat::kRgb555, PictureFormat::kBgr24, PictureFormat::kBgra32}) {
    SCOPED_TRACE(static_cast<int>(format));
    const TestPicture picture(format, 7, 5);  // odd width: rows carry padding
    FillSurfaceRect(window_, {0, 0, 40, 30}, kBlack);
    // Placed partly off the surface on the left, from a source that reaches past the picture on the right.
    ASSERT_TRUE(CopyPictureToSurface(window_, picture.View(), {1, 0, 9, 5}, {-2, 3, 6, 8}));
    for (std::int32_t y = 0; y < 30; ++y) {
      for (std::int32_t x = 0; x < 40; ++x) {
        // Source column 1 lands on column -2 and source row 0 on row 3, hence x + 3 and y - 3. The
        // picture ends at source column 6, so columns 0 to 3 are drawn, while 4 and 5, though
        // inside the target, stay black.
        const std::int32_t sx = x + 3, sy = y - 3;
        const bool inside = x >= 0 && x < 6 && sy >= 0 && sy < 5 && sx < 7;
        ASSERT_EQ(At(x, y), inside ? TestPicture::Expected(format, sx, sy) : kBlack) << x << "," << y;
      }
    }
  }
}

TEST_F(Surface, StretchedCopiesTakeTheNearestPixel) {
  const TestPicture picture(PictureFormat::kBgr24, 4, 3);
  // Each source pixel becomes a block two wide and three high: offset (5, 7) in the target shows
  // source pixel (2, 2).
  ASSERT_TRUE(CopyPictureToSurface(window_, picture.View(), {0, 0, 4, 3}, {10, 10, 18, 19}));
  for (std::int32_t y = 0; y < 9; ++y) {
    for (std::int32_t x = 0; x < 8; ++x)
      ASSERT_EQ(At(10 + x, 10 + y), TestPicture::Expected(PictureFormat::kBgr24, x / 2, y / 3));
  }
  EXPECT_EQ(At(18, 10), kBlack);
  EXPECT_EQ(At(9, 10), kBlack);
}

TEST_F(Surface, APictureShorterThanItsSizeOrAnIndexPastItsColoursIsSafe) {
  TestPicture picture(PictureFormat::kIndexed8, 8, 8);
  PictureView view = picture.View();
  // With a single byte missing the whole copy is refused, not just the row that lacks it.
  view.pixels = view.pixels.first(view.pixels.size() - 1);
  EXPECT_FALSE(CopyPictureToSurface(window_, view, {0, 0, 8, 8}, {0, 0, 8, 8}));
  view = picture.View();
  // Two colours remain: index 1 still finds its own, while index 5 has none and draws black.
  view.colours = view.colours.first(2);
  EXPECT_TRUE(CopyPictureToSurface(window_, view, {0, 0, 8, 8}, {0, 0, 8, 8}));
  EXPECT_EQ(At(1, 0), (Rgb{1, 0, 254}));
  EXPECT_EQ(At(5, 0), kBlack);
  // Coordinates far outside draw nothing and touch nothing.
  EXPECT_TRUE(CopyPictureToSurface(window_, picture.View(), {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                                   {INT32_MIN, 0, INT32_MAX, 5}));
  EXPECT_TRUE(CopyPictureToSurface(window_, picture.View(), {0, 0, 8, 8},
                                   {INT32_MAX - 4, INT32_MAX - 4, INT32_MAX, INT32_MAX}));
  // The width of this rectangle is 2^32 - 1, more than 32 signed bits hold, so clipping has to
  // work on the edges; the last pixel of the surface must still turn blue.
  FillSurfaceRect(window_, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, kBlue);
  EXPECT_EQ(At(39, 29), kBlue);
  // Areas far too large to store come back empty instead of being cut to the surface.
  EXPECT_TRUE(SaveSurfaceArea(window_, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}).pixels.empty());
  EXPECT_TRUE(ReadSurface(window_, {0, 0, INT32_MAX, 2}).empty());
}

TEST_F(Surface, APaintDrawsOnlyInsideItsRectanglesAndMayUpdateAgainInside) {
  // Drops whatever update is still pending, so that the region counted below holds just the two
  // rectangles added here.
  ValidateWindow(window_);
  int depth = 0;
  SetWindowProc(window_, [&](const Message& m) -> std::int64_t {
    if (m.message != kWmPaint) return DefaultWindowProc(m);
    ++depth;
    const Region region = BeginPaint(m.window);
    // The fill names the whole surface on purpose: what stays black shows that the paint region,
    // not the caller, limits the drawing.
    FillSurfaceRect(m.window, {0, 0, 40, 30}, depth == 1 ? kRed : kBlue);
    if (depth == 1) {
      // The nested update has its own region, so its blue fill reaches these four pixels alone. It
      // must end before the outer EndPaint, and it leaves the outer red in place.
      InvalidateWindow(m.window, Rect{30, 20, 32, 22});
      UpdateHostWindow(m.window);  // painted now, inside this paint
    }
    EndPaint(m.window);
    return 0;
  });
  InvalidateWindow(window_, Rect{0, 0, 4, 4});
  InvalidateWindow(window_, Rect{10, 10, 12, 12});
  EXPECT_EQ(UpdateRegion(window_).Rects().size(), 2u);
  UpdateHostWindow(window_);
  // One outer and one nested paint: neither leaves an update behind that would call for a third.
  EXPECT_EQ(depth, 2);
  EXPECT_TRUE(UpdateRegion(window_).Empty());
  EXPECT_EQ(At(3, 3), kRed);
  EXPECT_EQ(At(11, 11), kRed);
  EXPECT_EQ(At(6, 6), kBlack);  // inside the bounding box, outside the region
  EXPECT_EQ(At(31, 21), kBlue);
  EXPECT_EQ(At(32, 21), kBlack);
}

TEST_F(Surface, APictureCopiedInAPaintOfTwoRectanglesLeavesWhatLiesBetween) {
  // Small copies convert only the colours they read, large ones the whole table: both are clipped alike.
  const TestPicture picture(PictureFormat::kIndexed8, 40, 30);
  // The first area holds 16 pixels and the second 1200. Source and target are the same rectangle,
  // so each pixel is expected at its own coordinates.
  for (const Rect area : {Rect{8, 4, 16, 6}, Rect{0, 0, 40, 30}}) {
    SCOPED_TRACE(area.Width());
    FillSurfaceRect(window_, {0, 0, 40, 30}, kBlack);
    ValidateWindow(window_);
    SetWindowProc(window_, [&](const Message& m) -> std::int64_t {
      if (m.message != kWmPaint) return DefaultWindowProc(m);
      BeginPaint(m.window);
      CopyPictureToSurface(m.window, picture.View(), area, area);
      EndPaint(m.window);
      return 0;
    });
    InvalidateWindow(window_, Rect{8, 4, 10, 6});
    InvalidateWindow(window_, Rect{13, 5, 16, 30});
    UpdateHostWindow(window_);
    for (std::int32_t y = 0; y < 30; ++y)
      for (std::int32_t x = 0; x < 40; ++x) {
        // Painted means inside the copied area and inside one of the two invalid rectangles. In
        // the small area (14, 5) is drawn but (14, 4) is not, as the second rectangle starts at
        // row 5; it runs to the bottom edge and needs no lower limit here.
        const bool painted =
            area.Contains({x, y}) && ((x >= 8 && x < 10 && y >= 4 && y < 6) || (x >= 13 && x < 16 && y >= 5));
        ASSERT_EQ(At(x, y), painted ? TestPicture::Expected(PictureFormat::kIndexed8, x, y) : kBlack) << x << "," << y;
      }
  }
}

TEST_F(Surface, PictureAreasPaintedAtTheirOwnPlaceWithOrWithoutReadyColours) {
  const TestPicture picture(PictureFormat::kIndexed8, 40, 30);
  PictureView ready = picture.View();
  std::vector<std::uint32_t> values;
  // These are the picture's own colours already turned into surface values, one for each index, so
  // copies with and without them must look alike.
  for (const Rgb& c : ready.colours) values.push_back(SurfaceValue(c));
  values.resize(256, SurfaceValue({}));
  ready.surfaceColours = values;
  struct Case {
    std::vector<Rect> areas;
    bool readyColours;
  };
  const Case cases[] = {
      {{{8, 4, 12, 5}}, false},
      {{{8, 4, 12, 5}}, true},
      {{{0, 0, 40, 30}, {30, 20, 50, 50}}, false},  // overlapping, one past the picture
      {{{0, 0, 40, 30}, {-5, -5, 4, 4}}, true},
  };
  for (const Case& c : cases) {
    // Yields 2, 3, 4 and 5 for the four cases, so a failure names its case.
    SCOPED_TRACE(c.areas.size() * 2 + c.readyColours);
    FillSurfaceRect(window_, {0, 0, 40, 30}, kBlack);
    ASSERT_TRUE(CopyPictureAreasToSurface(window_, c.readyColours ? ready : picture.View(), c.areas));
    for (std::int32_t y = 0; y < 30; ++y)
      for (std::int32_t x = 0; x < 40; ++x) {
        // An overlap is drawn twice with the same colour, so the areas count as one union.
        const bool painted = std::any_of(c.areas.begin(), c.areas.end(), [&](const Rect& r) {
          return r.Contains({x, y});
        });
        ASSERT_EQ(At(x, y), painted ? TestPicture::Expected(PictureFormat::kIndexed8, x, y) : kBlack) << x << "," << y;
      }
  }
}

TEST_F(Surface, AProcedureReplacedOrDestroyedDuringItsOwnCallFinishesIt) {
  int calls = 0;
  auto shared = std::make_shared<int>(7);
  SetWindowProc(window_, [&, shared](const Message& m) -> std::int64_t {
    if (m.message != kWmPaint) return DefaultWindowProc(m);
    SetWindowProc(m.window, nullptr);  // the running procedure and what it holds must stay alive
    calls += *shared;
    return 0;
  });
  // From here on the installed procedure holds the last reference to the number. Were it freed
  // when it replaces itself, the read of *shared after that would touch released memory.
  shared.reset();
  InvalidateWindow(window_, Rect{0, 0, 4, 4});
  UpdateHostWindow(window_);
  // A value of 7 also shows that the procedure ran once; a second run would give 14.
  EXPECT_EQ(calls, 7);
}

TEST_F(Surface, RectanglesLinesAndOverlappingCopies) {
  SetPen(window_, {.width = 1, .colour = kRed});
  SetBrush(window_, {.colour = kBlue});
  DrawRectangle(window_, {2, 2, 6, 5});
  // Right and bottom edges are left out, so the box is 4 by 3 pixels, with the outline drawn
  // inside it and two blue pixels in the middle.
  const std::vector<Rgb> box = ReadSurface(window_, {2, 2, 6, 5});
  const std::vector<Rgb> expected{kRed, kRed, kRed, kRed, kRed, kBlue, kBlue, kRed, kRed, kRed, kRed, kRed};
  EXPECT_EQ(box, expected);
  EXPECT_EQ(At(6, 2), kBlack);

  // A line leaves out its last point, whichever way it runs.
  MoveTo(window_, {10, 20});
  LineTo(window_, {14, 20});
  EXPECT_EQ(At(13, 20), kRed);
  EXPECT_EQ(At(14, 20), kBlack);
  MoveTo(window_, {20, 24});
  LineTo(window_, {20, 20});
  EXPECT_EQ(At(20, 21), kRed);
  EXPECT_EQ(At(20, 20), kBlack);
  MoveTo(window_, {-5000000, 0});
  LineTo(window_, {5000000, 0});  // far away: nothing

  // Moving an area one pixel right over itself reads what it held before.
  FillSurfaceRect(window_, {0, 10, 40, 11}, kBlack);
  FillSurfaceRect(window_, {0, 10, 1, 11}, kWhite);
  FillSurfaceRect(window_, {1, 10, 2, 11}, kRed);
  // Columns 0 to 2 hold white, red, black and move to 1 to 3. Copying pixel by pixel from the left
  // would read back its own output and smear white over the whole row.
  ASSERT_TRUE(CopySurfaceArea(window_, {1, 10}, window_, {0, 10, 3, 11}));
  EXPECT_EQ(ReadSurface(window_, {0, 10, 4, 11}), (std::vector<Rgb>{kWhite, kWhite, kRed, kBlack}));
  // Read-back outside the surface is black.
  EXPECT_EQ(ReadSurface(window_, {-1, 10, 1, 11}), (std::vector<Rgb>{kBlack, kWhite}));
  // Saved while the red box is still there, so after the white fill the restore has to bring back
  // its corner at (2, 2).
  const SavedSurfaceArea saved = SaveSurfaceArea(window_, {0, 0, 8, 8});
  FillSurfaceRect(window_, {0, 0, 8, 8}, kWhite);
  ASSERT_TRUE(RestoreSurfaceArea(window_, saved));
  EXPECT_EQ(At(2, 2), kRed);
}

TEST_F(Surface, PiesCoverTheirWedgeAndAreWholeWhenTheRaysCoincide) {
  // Without an outline, the pixels checked below can only come from the brush.
  SetPen(window_, {.style = PenStyle::kNull});
  SetBrush(window_, {.colour = kRed});
  // From the ray up, counter-clockwise to the ray left: the upper-left quarter.
  DrawPie(window_, {0, 0, 20, 20}, {10, 0}, {0, 10});
  EXPECT_EQ(At(5, 5), kRed);
  EXPECT_EQ(At(15, 5), kBlack);
  EXPECT_EQ(At(5, 15), kBlack);
  EXPECT_EQ(At(15, 15), kBlack);
  DrawPie(window_, {20, 0, 40, 20}, {30, 0}, {30, 0});
  // One point in each quarter, so a missing part of the full ellipse would be noticed.
  for (Point p : {Point{25, 5}, Point{35, 5}, Point{25, 15}, Point{35, 15}}) EXPECT_EQ(At(p.x, p.y), kRed);

  SetBrush(window_, {.colour = kBlue});
  DrawEllipse(window_, {0, 20, 10, 30});
  EXPECT_EQ(At(5, 25), kBlue);
  // The corner of the bounding rectangle lies outside the ellipse.
  EXPECT_EQ(At(0, 20), kBlack);
  const Point triangle[] = {{20, 20}, {30, 20}, {20, 29}};
  DrawPolygon(window_, triangle);
  EXPECT_EQ(At(22, 22), kBlue);
  // Inside the triangle's bounding box but beyond its slanting side.
  EXPECT_EQ(At(29, 28), kBlack);
}

TEST_F(Surface, TextDrawsInItsColoursOnlyAndDrawingMakesPresentingDue) {
  // Presents what is pending first, so that the presenting found due below stems from the text.
  PresentNow();
  SetFont(window_, {.face = "Arial", .height = 20});
  SetTextColour(window_, kWhite);
  SetTextBackground(window_, kBlue, true);
  DrawSurfaceText(window_, {1, 2}, "Hi\xE9");
  NotePresentTick();
  EXPECT_TRUE(PresentDue());
  std::set<std::tuple<int, int, int>> colours;
  int white = 0;
  for (const Rgb& c : ReadSurface(window_, {0, 0, 40, 30})) {
    colours.insert({c.red, c.green, c.blue});
    // The comparison adds 1 for a white pixel and 0 otherwise.
    white += c == kWhite;
  }
  // No anti-aliasing: the text colour, the cells' background and the black around them, nothing between.
  EXPECT_EQ(colours, (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {0, 0, 255}, {255, 255, 255}}));
  EXPECT_GT(white, 20);
  // The background starts exactly at the given point: column 0 is untouched and column 1 belongs
  // to the first cell.
  EXPECT_EQ(At(0, 2), kBlack);
  EXPECT_EQ(At(1, 2), kBlue);

  const FontMetrics metrics = CurrentFontMetrics(window_);
  EXPECT_EQ(metrics.height, metrics.ascent + metrics.descent);
  EXPECT_NEAR(metrics.height, 20, 1);
  const Point size = MeasureText(window_, "Hi\xE9");
  EXPECT_GT(size.x, 10);
  EXPECT_EQ(size.y, metrics.height);
  EXPECT_GT(MeasureText(FontSpec{.face = "Courier New", .height = -12}, "WWWW").x,
            MeasureText(FontSpec{.face = "Courier New", .height = -12}, "WWW").x);
}

}  // namespace
}  // namespace vantora::host
