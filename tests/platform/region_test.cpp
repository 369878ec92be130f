// Update regions and drawn areas against a plain pixel set: regions stay exact and disjoint through adds,
// subtractions, copies and moves; drawn areas cover at least what was drawn in a few pieces.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>

#include "platform/display_types.h"

namespace vantora::host {
namespace {

constexpr std::int32_t kSide = 24;
using PixelSet = std::array<std::array<bool, kSide>, kSide>;

// A small fixed sequence of rectangles, some reaching past the grid, some empty.
class Rects {
 public:
  Rect Next() {
    const std::int32_t x = Step() % (kSide + 4) - 2, y = Step() % (kSide + 4) - 2;
    return {x, y, x + Step() % 9, y + Step() % 7};
  }

 private:
  std::int32_t Step() { return static_cast<std::int32_t>((state_ = state_ * 1103515245u + 12345u) >> 16); }
  std::uint32_t state_ = 7;
};

void Mark(PixelSet& set, const Rect& r, bool value) {
  for (std::int32_t y = std::max(r.top, 0); y < std::min(r.bottom, kSide); ++y)
    for (std::int32_t x = std::max(r.left, 0); x < std::min(r.right, kSide); ++x) set[y][x] = value;
}

// Each pixel of the grid lies in exactly as many pieces as the set says (0 or 1), and no piece leaves the grid.
void ExpectExact(const Region& region, const PixelSet& set) {
  for (const Rect& r : region.Rects()) {
    ASSERT_FALSE(r.Empty());
    ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= kSide && r.bottom <= kSide);
  }
  for (std::int32_t y = 0; y < kSide; ++y)
    for (std::int32_t x = 0; x < kSide; ++x) {
      int count = 0;
      for (const Rect& r : region.Rects()) count += r.Contains({x, y}) ? 1 : 0;
      ASSERT_EQ(count, set[y][x] ? 1 : 0) << x << "," << y;
      ASSERT_EQ(region.Contains({x, y}), set[y][x]);
    }
}

constexpr Rect kGrid{0, 0, kSide, kSide};

TEST(Region, AddsAndSubtractionsStayExactAndDisjoint) {
  Region region;
  PixelSet set{};
  Rects rects;
  for (int i = 0; i < 400; ++i) {
    const Rect r = rects.Next().Intersect(kGrid);
    const bool add = i % 3 != 2;
    if (add) {
      region.Add(r);
    } else {
      region.Subtract(r);
    }
    Mark(set, r, add);
    ASSERT_NO_FATAL_FAILURE(ExpectExact(region, set)) << "step " << i;
    if (i % 50 == 49) {  // copies, moves and swaps keep the pieces, held inline or not
      Region copy = region;
      ASSERT_NO_FATAL_FAILURE(ExpectExact(copy, set));
      Region moved = std::move(copy);
      ASSERT_NO_FATAL_FAILURE(ExpectExact(moved, set));
      EXPECT_TRUE(copy.Empty());  // NOLINT: a moved-from region is empty and usable
      copy.Add({0, 0, 1, 1});
      EXPECT_EQ(copy.Rects().size(), 1u);
      Region other;
      other.Swap(moved);
      ASSERT_NO_FATAL_FAILURE(ExpectExact(other, set));
      region = other;
    }
  }
  region.Clear();
  EXPECT_TRUE(region.Empty());
  EXPECT_EQ(region.Bounds(), Rect{});
}

TEST(Region, PixelsDrawnInARowOrColumnStayOnePiece) {
  Region row;
  for (std::int32_t x = 0; x < 100; ++x) row.Add({x, 5, x + 1, 6});
  ASSERT_EQ(row.Rects().size(), 1u);
  EXPECT_EQ(row.Rects()[0], (Rect{0, 5, 100, 6}));
  Region column;
  for (std::int32_t y = 10; y > 0; --y) column.Add({4, y, 8, y + 1});
  ASSERT_EQ(column.Rects().size(), 1u);
  EXPECT_EQ(column.Rects()[0], (Rect{4, 1, 8, 11}));
  // Separate rectangles stay separate: a paint of them leaves what lies between alone.
  Region apart;
  apart.Add({0, 0, 4, 4});
  apart.Add({8, 0, 12, 4});
  EXPECT_EQ(apart.Rects().size(), 2u);
  EXPECT_FALSE(apart.Contains({5, 1}));
}

TEST(Region, ManyPiecesBecomeTheirBoundingBoxAndIntersectCuts) {
  // The 257th separate piece turns the region into its bounding box: a little more is painted, never less.
  Region region;
  for (std::int32_t i = 0; i < 257; ++i) region.Add({2 * i, 2 * (i % 7), 2 * i + 1, 2 * (i % 7) + 1});
  ASSERT_EQ(region.Rects().size(), 1u);
  EXPECT_EQ(region.Rects()[0], (Rect{0, 0, 513, 13}));
  region.Add({600, 0, 601, 1});
  EXPECT_EQ(region.Rects().size(), 2u);

  Region two;
  two.Add({0, 0, 10, 10});
  two.Add({20, 0, 30, 10});
  const Region cut = two.Intersect({5, 5, 25, 50});
  ASSERT_EQ(cut.Rects().size(), 2u);
  EXPECT_EQ(cut.Rects()[0], (Rect{5, 5, 10, 10}));
  EXPECT_EQ(cut.Rects()[1], (Rect{20, 5, 25, 10}));
  EXPECT_TRUE(two.Intersect({11, 0, 19, 10}).Empty());
}

TEST(DrawnArea, CoversEverythingDrawnInAFewPieces) {
  DrawnArea area;
  PixelSet drawn{};
  Rects rects;
  for (int i = 0; i < 300; ++i) {
    const Rect r = rects.Next();
    area.Add(r);
    Mark(drawn, r, true);
    ASSERT_LE(area.Rects().size(), 8u);
    for (std::int32_t y = 0; y < kSide; ++y)
      for (std::int32_t x = 0; x < kSide; ++x) {
        if (!drawn[y][x]) continue;
        bool covered = false;
        for (const Rect& p : area.Rects()) covered = covered || p.Contains({x, y});
        ASSERT_TRUE(covered) << "step " << i << " at " << x << "," << y;
      }
  }
  area.Clear();
  EXPECT_TRUE(area.Empty());
  // Rectangles of any size are taken in without overflow.
  area.Add({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
  area.Add({0, 0, 1, 1});
  ASSERT_EQ(area.Rects().size(), 1u);
  EXPECT_EQ(area.Rects()[0], (Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}));
}

}  // namespace
}  // namespace vantora::host
