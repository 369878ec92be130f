/*
 * Draws cursor images and icons and computes binary tables at run time, then hands them out by
 * name or number. Cursors start as 16 x 16 character grids, made from text art or from a formula
 * per cell, and some are turned or mirrored for other directions. The grids are built once and
 * kept; each lookup renders the one it finds into a fresh ARGB image and scales the hot spot
 * alike. Icons are drawn anew at each request, while tables and accelerators are spans over static
 * storage.
 */
#include "resources/program_resources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace vantora {

namespace {

// Cursors are drawn on a 16 x 16 grid and shown at twice that size. In a drawing, '#' is filled and takes
// black where it meets the outside and white within; 'K' is always black, '.' always white, ' ' clear.
constexpr int kGrid = 16;
constexpr int kScale = 2;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

using Grid = std::array<std::string, kGrid>;

// Asks cell for the character at each column x and row y. Every row comes out exactly kGrid long,
// which Rotated, Mirrored and Render rely on when they index without a check.
Grid GridFrom(const std::function<char(int x, int y)>& cell) {
  Grid grid;
  for (int y = 0; y < kGrid; ++y) {
    grid[y].resize(kGrid, ' ');
    for (int x = 0; x < kGrid; ++x) grid[y][x] = cell(x, y);
  }
  return grid;
}

// Rows may be shorter or fewer than the grid: "#" becomes one filled cell and 15 blanks, and
// missing rows are blank. Anything beyond 16 columns or 16 rows is cut off.
Grid GridFromArt(std::initializer_list<std::string_view> rows) {
  Grid grid;
  int y = 0;
  for (std::string_view row : rows) {
    if (y == kGrid) break;
    grid[y] = std::string(row.substr(0, kGrid));
    grid[y].resize(kGrid, ' ');
    ++y;
  }
  for (; y < kGrid; ++y) grid[y] = std::string(kGrid, ' ');
  return grid;
}

// Rotated a quarter turn clockwise, and mirrored.
Grid Rotated(const Grid& grid) {
  return GridFrom([&](int x, int y) { return grid[kGrid - 1 - x][y]; });
}
Grid Mirrored(const Grid& grid, bool acrossX, bool acrossY) {
  return GridFrom([&](int x, int y) { return grid[acrossY ? kGrid - 1 - y : y][acrossX ? kGrid - 1 - x : x]; });
}
// Moves a point as Rotated moves the cell under it, so a hot spot must take as many turns as its
// grid. The tip (7, 0) goes to (15, 7), then (8, 15), then (0, 8).
host::Point RotatedPoint(host::Point p) { return {kGrid - 1 - p.y, p.x}; }

host::ArgbImage Render(const Grid& grid) {
  // Cells outside the grid count as blank, so a shape that touches the border still gets a black
  // edge there. 'K' and '.' count as filled, so a '#' beside them takes no edge from them.
  auto filled = [&](int x, int y) { return x >= 0 && y >= 0 && x < kGrid && y < kGrid && grid[y][x] != ' '; };
  host::ArgbImage image{.width = kGrid * kScale, .height = kGrid * kScale};
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  for (int y = 0; y < kGrid; ++y) {
    for (int x = 0; x < kGrid; ++x) {
      std::uint32_t colour = 0;
      switch (grid[y][x]) {
        case 'K':
          colour = kBlack;
          break;
        case '.':
          colour = kWhite;
          break;
        case '#': {
          // Only the four direct neighbours decide. A bar four cells wide gets a white core two
          // cells wide; a bar of two cells comes out all black.
          const bool edge = !filled(x - 1, y) || !filled(x + 1, y) || !filled(x, y - 1) || !filled(x, y + 1);
          colour = edge ? kBlack : kWhite;
          break;
        }
        default:
          break;
      }
      for (int dy = 0; dy < kScale; ++dy) {
        for (int dx = 0; dx < kScale; ++dx) {
          image.pixels[static_cast<std::size_t>(y * kScale + dy) * image.width + x * kScale + dx] = colour;
        }
      }
    }
  }
  return image;
}

double Distance(double x, double y, double cx, double cy) { return std::hypot(x - cx, y - cy); }

Grid ArrowGrid() {
  return GridFromArt({
      "#",
      "##",
      "###",
      "####",
      "#####",
      "######",
      "#######",
      "########",
      "#########",
      "##########",
      "######",
      "### ###",
      "##   ###",
      "#    ###",
      "      ###",
      "       #",
  });
}

Grid NorthArrowGrid() {
  return GridFromArt({
      "       ##",
      "      ####",
      "     ######",
      "    ########",
      "   ##########",
      "  ############",
      "      ####",
      "      ####",
      "      ####",
      "      ####",
      "      ####",
      "      ####",
      "      ####",
      "      ####",
      "      ####",
  });
}

Grid NorthWestArrowGrid() {
  // A triangle in the corner and a shaft across the diagonal.
  return GridFrom([](int x, int y) {
    // x + y counts the diagonals from the corner, so 6 gives a triangle with sides of seven cells:
    // row 0 fills columns 0 to 6.
    const bool head = x + y <= 6;
    const bool shaft = x - y >= -1 && x - y <= 2 && x + y >= 3 && x + y <= 28;
    return head || shaft ? '#' : ' ';
  });
}

Grid FingerGrid() {
  return GridFromArt({
      "     ##",
      "    ####",
      "    ####",
      "    ####",
      "    ####",
      "    #######",
      "    ##########",
      " ## ###########",
      "#### ##########",
      "###############",
      " ##############",
      "  #############",
      "   ############",
      "    ##########",
      "     ########",
      "     ########",
  });
}

Grid HandGrid() {
  return GridFromArt({
      "       ##",
      "    ## ## ##",
      "    ## ## ##",
      "    ## ## ## ##",
      "    ## ## ## ##",
      "    ## ## ## ##",
      "    ###########",
      " ##  ##########",
      " ### ##########",
      "  #############",
      "   ############",
      "    ###########",
      "    ##########",
      "     ########",
      "     ########",
  });
}

Grid BusyGrid() {
  return GridFromArt({
      " ##############",
      " ##############",
      "  ############",
      "   ##########",
      "    ########",
      "     ######",
      "      ####",
      "       ##",
      "       ##",
      "      ####",
      "     ##KK##",
      "    ##KKKK##",
      "   ##KKKKKK##",
      "  ############",
      " ##############",
      " ##############",
  });
}

Grid BucketGrid() {
  return GridFromArt({
      "     KKK",
      "    K   K",
      "    K   K",
      "   #########",
      "  ###########",
      " ############K",
      "##############K",
      "K############KK",
      "K ##########KKK",
      "K  ########KKKK",
      "K   ######  KK",
      "K    ####    K",
      "KK    ##",
      "KK",
  });
}

Grid CrossGrid() {
  return GridFrom([](int x, int y) {
    if (x == 15 || y == 15) return ' ';
    if (x == 7 || y == 7) return 'K';
    if (std::abs(x - 7) == 1 || std::abs(y - 7) == 1) return (x == 7 || y == 7 || x == 6 || x == 8) ? '.' : ' ';
    return ' ';
  });
}

Grid MoveGrid() {
  return GridFrom([](int x, int y) {
    const double dx = std::abs(x - 7.5);
    const double dy = std::abs(y - 7.5);
    // Four or more cells from the middle the width shrinks with distance and makes an arrow head;
    // nearer it is a shaft. Row 3 has dy = 4.5 and fills columns 4 to 11, row 4 has dy = 3.5 and
    // fills 6 to 9.
    const bool vertical = dy >= 4 ? dx <= 8 - dy : dx <= 1.5;
    const bool horizontal = dx >= 4 ? dy <= 8 - dx : dy <= 1.5;
    return vertical || horizontal ? '#' : ' ';
  });
}

Grid RingGrid(double outer, double inner) {
  return GridFrom([=](int x, int y) {
    // The middle (7.5, 7.5) lies between cells, which keeps the ring symmetric. Cell (7, 0) is
    // about 7.52 away, so an outer radius of 7.6 just reaches the border row.
    const double d = Distance(x, y, 7.5, 7.5);
    return d <= outer && d >= inner ? '#' : ' ';
  });
}

Grid ErrorGrid() {
  return GridFrom([](int x, int y) {
    const double d = Distance(x, y, 7.5, 7.5);
    const bool ring = d <= 7.6 && d >= 5.2;
    const bool slash = std::abs(x - y) <= 1 && d <= 7.6;
    return ring || slash ? '#' : ' ';
  });
}

Grid MagnifierGrid(bool plus) {
  return GridFrom([=](int x, int y) {
    const double d = Distance(x, y, 6, 6);
    // The ring is tested before the handle, so where the two meet, as at (10, 10) with a distance
    // of about 5.66, the cell stays 'K'.
    if (d <= 6.2 && d >= 4.6) return 'K';
    if (d < 4.6) {
      if (y == 6 && std::abs(x - 6) <= 2) return 'K';
      if (plus && x == 6 && std::abs(y - 6) <= 2) return 'K';
      return '.';
    }
    if (x >= 10 && y >= 10 && std::abs(x - y) <= 1) return '#';
    return ' ';
  });
}

// The tools lie along the diagonal from the tip at the bottom left (sum = x + y = 15) to the top right;
// along = x - y runs from -15 at the tip to 15.
Grid DropperGrid() {
  return GridFrom([](int x, int y) {
    const int across = std::abs(x + y - 15);
    const int along = x - y;
    if (Distance(x, y, 12.5, 2.5) <= 2.8) return 'K';         // the bulb
    if (across <= 2 && along >= 5 && along <= 7) return 'K';  // the collar
    if (across <= 1 && along <= 4) return '#';                // the tube
    return ' ';
  });
}

Grid PencilGrid() {
  return GridFrom([](int x, int y) {
    const int across = std::abs(x + y - 15);
    const int along = x - y;
    // On the line x + y = 15, x - y is odd, so the lead is the three cells (0, 15), (1, 14) and
    // (2, 13), with -15, -13 and -11. The first is the hot spot.
    if (across == 0 && along <= -11) return 'K';                                    // the lead
    if (across <= 1 && along >= -10 && along <= 13) return along >= 9 ? 'K' : '#';  // the body and eraser
    return ' ';
  });
}

Grid BrushGrid() {
  return GridFrom([](int x, int y) {
    const int across = std::abs(x + y - 15);
    const int along = x - y;
    if (across <= 2 && along <= -7) return 'K';                                // the bristles
    if (across <= 2 && along >= -6 && along <= -4) return '#';                 // the ferrule
    if (x + y >= 15 && x + y <= 16 && along >= -3 && along <= 13) return '#';  // the handle
    return ' ';
  });
}

Grid DiamondGrid() {
  // Both distances end in .5, so their sum is whole and the limit works as 7: row 1 fills columns
  // 7 and 8, and row 0 stays blank.
  return GridFrom([](int x, int y) { return std::abs(x - 7.5) + std::abs(y - 7.5) <= 7.5 ? '#' : ' '; });
}

Grid TargetGrid() {
  return GridFrom([](int x, int y) {
    const double d = Distance(x, y, 7.5, 7.5);
    if (d <= 1.6) return 'K';
    if (d <= 7.6 && d >= 6.0) return 'K';
    if (d <= 4.6 && d >= 3.2) return 'K';
    return d <= 7.6 ? '.' : ' ';
  });
}

Grid StarGrid() {
  return GridFrom([](int x, int y) {
    const double dx = std::abs(x - 7.5);
    const double dy = std::abs(y - 7.5);
    const bool plus = dx <= 1 || dy <= 1;
    const bool diagonal = std::abs(dx - dy) <= 1 && dx <= 5;
    return plus || diagonal ? '#' : ' ';
  });
}

Grid FrameGrid() {
  return GridFrom([](int x, int y) {
    const bool outside = x == 1 || x == 14 || y == 1 || y == 14;
    const bool inside = x == 4 || x == 11 || y == 4 || y == 11;
    const bool within = x >= 1 && x <= 14 && y >= 1 && y <= 14;
    // This test has to come first: outside checks one coordinate at a time and would otherwise
    // draw its lines on to the border of the grid.
    if (!within) return ' ';
    if (outside) return 'K';
    if (x >= 4 && x <= 11 && y >= 4 && y <= 11) return inside ? 'K' : ' ';
    return '.';
  });
}

struct CursorDrawing {
  std::string_view name;
  Grid grid;
  host::Point hotSpot;  // on the grid
};

std::vector<CursorDrawing> MakeCursorDrawings() {
  const Grid north = NorthArrowGrid();
  // Each direction is one more quarter turn of the last, so east, south and west need one, two and
  // three RotatedPoint calls for their hot spots.
  const Grid east = Rotated(north);
  const Grid south = Rotated(east);
  const Grid west = Rotated(south);
  const host::Point northTip{7, 0};
  const Grid finger = FingerGrid();
  const Grid fingerRight = Rotated(finger);
  const Grid fingerDown = Rotated(fingerRight);
  const Grid fingerLeft = Rotated(fingerDown);
  const host::Point fingerTip{5, 0};
  const Grid northWest = NorthWestArrowGrid();
  const host::Point centre{7, 7};
  return {
      {"CUR_CROSS", CrossGrid(), centre},
      {"CUR_FINGER", finger, fingerTip},
      {"CUR_CIRCLE", RingGrid(7.6, 5.2), centre},
      {"CUR_MOVE", MoveGrid(), centre},
      {"CUR_DROPPER", DropperGrid(), {0, 15}},
      {"CUR_USER_1", DiamondGrid(), centre},
      {"CUR_USER_2", TargetGrid(), centre},
      {"CUR_USER_3", StarGrid(), centre},
      {"CUR_USER_4", FrameGrid(), centre},
      {"CUR_NE_ARROW", Mirrored(northWest, true, false), {15, 0}},
      {"CUR_NW_ARROW", northWest, {0, 0}},
      {"CUR_SW_ARROW", Mirrored(northWest, false, true), {0, 15}},
      {"CUR_SE_ARROW", Mirrored(northWest, true, true), {15, 15}},
      {"CUR_BUSY", BusyGrid(), centre},
      {"CUR_PENCIL", PencilGrid(), {0, 15}},
      {"CUR_ARROW", ArrowGrid(), {0, 0}},
      {"CUR_ERROR", ErrorGrid(), centre},
      {"CUR_FINGER_RIGHT", fingerRight, RotatedPoint(fingerTip)},
      {"CUR_FINGER_LEFT", fingerLeft, RotatedPoint(RotatedPoint(RotatedPoint(fingerTip)))},
      {"CUR_FINGER_DOWN", fingerDown, RotatedPoint(RotatedPoint(fingerTip))},
      {"CUR_HAND", HandGrid(), {8, 8}},
      {"CUR_N_ARROW", north, northTip},
      {"CUR_S_ARROW", south, RotatedPoint(RotatedPoint(northTip))},
      {"CUR_E_ARROW", east, RotatedPoint(northTip)},
      {"CUR_W_ARROW", west, RotatedPoint(RotatedPoint(RotatedPoint(northTip)))},
      {"CUR_ZOOMIN", MagnifierGrid(true), {6, 6}},
      {"CUR_ZOOMOUT", MagnifierGrid(false), {6, 6}},
      {"CUR_BUCKET", BucketGrid(), {0, 13}},
      {"CUR_BRUSH", BrushGrid(), {1, 14}},
  };
}

const std::vector<CursorDrawing>& CursorDrawings() {
  // Built at the first call and kept, so the reference given out stays valid.
  static const std::vector<CursorDrawing> drawings = MakeCursorDrawings();
  return drawings;
}

// Written out separately from MakeCursorDrawings, with the same 29 names in the same order. A
// cursor added or renamed in one place must change in the other, or a listed name would find no
// drawing.
constexpr std::string_view kCursorNames[] = {
    "CUR_CROSS",       "CUR_FINGER",      "CUR_CIRCLE",  "CUR_MOVE",     "CUR_DROPPER",  "CUR_USER_1",
    "CUR_USER_2",      "CUR_USER_3",      "CUR_USER_4",  "CUR_NE_ARROW", "CUR_NW_ARROW", "CUR_SW_ARROW",
    "CUR_SE_ARROW",    "CUR_BUSY",        "CUR_PENCIL",  "CUR_ARROW",    "CUR_ERROR",    "CUR_FINGER_RIGHT",
    "CUR_FINGER_LEFT", "CUR_FINGER_DOWN", "CUR_HAND",    "CUR_N_ARROW",  "CUR_S_ARROW",  "CUR_E_ARROW",
    "CUR_W_ARROW",     "CUR_ZOOMIN",      "CUR_ZOOMOUT", "CUR_BUCKET",   "CUR_BRUSH",
};

// A rounded square in the colour, lighter towards the top, with a white play mark and a dark rim.
host::ArgbImage DrawIcon(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  constexpr int kSize = 32;
  host::ArgbImage image{.width = kSize, .height = kSize};
  image.pixels.assign(kSize * kSize, 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Distance outside the inner square of the rounded one.
      const double cx = std::clamp(x + 0.5, 6.0, 26.0);
      const double cy = std::clamp(y + 0.5, 6.0, 26.0);
      // Each pixel is measured at its centre. Between the clamp limits one difference is 0, so the
      // sides are straight; beyond both limits the distance runs from a corner of the inner square
      // and rounds the outline.
      const double d = Distance(x + 0.5, y + 0.5, cx, cy);
      // Pixels outside stay 0, transparent. The corner pixel (0, 0) is about 7.8 away and is
      // skipped; (0, 16) is exactly 5.5 away and belongs to the rim.
      if (d > 5.5) continue;
      std::uint32_t colour;
      if (d > 4.5) {
        colour = 0xFF000000u | (red / 3) << 16 | (green / 3) << 8 | blue / 3;
      } else {
        const double light = 1.25 - 0.5 * y / kSize;
        auto part = [&](std::uint32_t c) {
          // Without the limit a bright part would spill into the next colour's bits: blue 210 in
          // row 1 gives 210 * 1.234 = 259, held at 255.
          return std::min<std::uint32_t>(255, static_cast<std::uint32_t>(c * light));
        };
        colour = 0xFF000000u | part(red) << 16 | part(green) << 8 | part(blue);
      }
      // The play mark: a triangle pointing right.
      const int px = x - 11;
      const int py = y - 8;
      // The width grows by 1.5 pixels a row to the middle and shrinks again: py = 0 allows only px
      // = 0, while py = 7 and py = 8 allow px up to 10, since 10 * 16 = 160 is within 12 * 14 =
      // 168.
      if (px >= 0 && py >= 0 && py <= 15 && px <= 12 && px * 16 <= 12 * std::min(py * 2, (15 - py) * 2)) {
        colour = kWhite;
      }
      image.pixels[static_cast<std::size_t>(y) * kSize + x] = colour;
    }
  }
  return image;
}

constexpr std::uint32_t kVkBack = 0x08;
constexpr std::uint32_t kVkP = 0x50;
constexpr Accelerator kPlayAccelerators[] = {
    {.virtualKey = kVkP, .control = true, .command = 40014},
    {.virtualKey = kVkBack, .control = true, .command = 40610},
};

std::vector<std::uint8_t> CrcTable() {
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    // Eight shift steps of the reflected CRC-32 polynomial, one for each bit of n. Entry 1 ends as
    // 0x77073096, stored low byte first as 96 30 07 77.
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<std::uint8_t>(c >> (8 * b)));
  }
  return bytes;
}

std::vector<std::uint8_t> ColourTable(double factor) {
  std::vector<std::uint8_t> bytes;
  for (int n = 0; n < 256; ++n) {
    // lround rounds halves away from zero. For 1.402 and n = 0 the product is -179.456, which
    // gives -179, 0xFF4D as 16 bits, and the bytes 4D FF.
    const auto value = static_cast<std::int16_t>(std::lround(factor * (n - 128)));
    const auto bits = static_cast<std::uint16_t>(value);
    bytes.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
  }
  return bytes;
}

const std::vector<std::uint8_t>& BinaryTable(std::int32_t number) {
  // All five tables are computed at the first request for any of them and kept, so spans over them
  // stay valid. Their order is that of the numbers 200 to 204.
  static const std::vector<std::uint8_t> tables[] = {CrcTable(), ColourTable(1.40200), ColourTable(1.77200),
                                                     ColourTable(-0.71414), ColourTable(-0.34414)};
  // No range check here: FindBinaryResource has to turn away other numbers first.
  return tables[number - 200];
}

}  // namespace

std::optional<CursorResource> FindCursorResource(std::string_view name) {
  for (const CursorDrawing& drawing : CursorDrawings()) {
    if (drawing.name == name) {
      return CursorResource{.image = Render(drawing.grid),
                            .hotSpot = {drawing.hotSpot.x * kScale, drawing.hotSpot.y * kScale}};
    }
  }
  return std::nullopt;
}

std::span<const std::string_view> CursorResourceNames() { return kCursorNames; }

std::optional<host::ArgbImage> FindIconResource(std::string_view name) {
  if (name == "BLUEICON") return DrawIcon(40, 90, 210);
  if (name == "GreenIcon") return DrawIcon(30, 160, 60);
  return std::nullopt;
}

std::span<const Accelerator> FindAcceleratorResource(std::string_view name) {
  if (name == "PLAYACCEL") return kPlayAccelerators;
  return {};
}

std::span<const std::uint8_t> FindBinaryResource(std::int32_t number) {
  if (number < 200 || number > 204) return {};
  return BinaryTable(number);
}

}  // namespace vantora
