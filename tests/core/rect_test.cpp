// Rectangle tests and fits, on the cases layout and hit testing depend on.
#include "core/rect.h"

#include <gtest/gtest.h>

namespace vantora {
namespace {

TEST(Rect, PointInRectIncludesTopLeftOnly) {
  const Rect r{0, 0, 10, 20};
  struct Case {
    std::int32_t x, y;
    bool inside;
  };
  const Case cases[] = {{0, 0, true}, {9, 19, true}, {10, 0, false}, {0, 20, false}, {-1, 5, false}};
  for (const Case c : cases) EXPECT_EQ(PointInRect(c.x, c.y, r), c.inside) << c.x << "," << c.y;
}

TEST(Rect, NestingIsStrictAndTouchingIsClosed) {
  struct Case {
    Rect a, b;
    bool nested, touch;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {0, 0, 10, 10}, false, true},     // equal
      {{0, 0, 10, 10}, {1, 1, 9, 9}, true, true},        // inside
      {{1, 1, 9, 9}, {0, 0, 10, 10}, true, true},        // either way round
      {{0, 0, 10, 10}, {0, 1, 9, 9}, false, true},       // one shared edge is not strictly inside
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false, true},    // sharing only x = 10
      {{0, 0, 10, 10}, {10, 10, 20, 20}, false, true},   // sharing a corner
      {{0, 0, 10, 10}, {11, 0, 20, 10}, false, false},   // a gap
      {{0, 0, 10, 10}, {0, -20, 10, -1}, false, false},  // above
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RectsNested(c.a, c.b), c.nested) << c.b.left << "," << c.b.top;
    EXPECT_EQ(RectsTouch(c.a, c.b), c.touch) << c.b.left << "," << c.b.top;
  }
}

TEST(Rect, CentreSizeStaysOnePixelUpAndLeft) {
  struct Case {
    std::int32_t width, height;
    Rect in, out;
  };
  const Case cases[] = {
      {10, 10, {0, 0, 100, 100}, {44, 44, 54, 54}},
      {11, 9, {0, 0, 101, 99}, {44, 44, 55, 53}},
      {4, 4, {-10, -10, 3, 3}, {-6, -6, -2, -2}},  // halves round toward zero
      {200, 50, {0, 0, 100, 100}, {-51, 24, 149, 74}},
  };
  for (const Case& c : cases) {
    Rect r = c.in;
    CentreSizeInRect(c.width, c.height, r);
    EXPECT_EQ(r, c.out) << c.width << "x" << c.height;
  }
}

TEST(Rect, FitToAspectShrinksOnlyTheDimensionTooLarge) {
  struct Case {
    Rect model, in, out;
  };
  const Case cases[] = {
      {{0, 0, 4, 3}, {10, 10, 110, 210}, {10, 10, 110, 85}},               // too tall
      {{0, 0, 4, 3}, {10, 10, 210, 85}, {10, 10, 110, 85}},                // too wide
      {{0, 0, 4, 3}, {0, 0, 40, 30}, {0, 0, 40, 30}},                      // already fits
      {{5, 5, 5, 9}, {0, 0, 40, 30}, {0, 0, 40, 30}},                      // model without width
      {{0, 0, 8, 0}, {0, 0, 40, 30}, {0, 0, 40, 30}},                      // model without height
      {{0, 0, 50000, 40000}, {0, 0, 60000, 60000}, {0, 0, 60000, 48000}},  // products beyond 32 bits
  };
  for (const Case& c : cases) {
    Rect r = c.in;
    FitRectToAspect(c.model, r);
    EXPECT_EQ(r, c.out) << c.in.right << "x" << c.in.bottom;
  }
}

TEST(Rect, MoveAndNormalize) {
  Rect r{5, 6, 15, 26};
  MoveRectTo(-3, 100, r);
  EXPECT_EQ(r, (Rect{-3, 100, 7, 120}));
  Rect flipped{10, 20, 0, 5};
  NormalizeRect(flipped);
  EXPECT_EQ(flipped, (Rect{0, 5, 10, 20}));
}

TEST(Rect, StoredWordsKeepTheLow16Bits) {
  EXPECT_EQ(AsStoredWords({70000, -1, 32768, 100}), (Rect{4464, -1, -32768, 100}));
}

}  // namespace
}  // namespace vantora
