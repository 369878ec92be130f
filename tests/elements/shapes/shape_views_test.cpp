// Rectangle and Progress Bar views on a real window off-screen: fills, gradients, stipples, the bevelled
// border row by row, and the bar's reached part for levels in and out of range, also for byte counts.
#include <gtest/gtest.h>

#include <string>

#include "elements/shapes/progress_bar_view.h"
#include "elements/shapes/rectangle_view.h"
#include "elements/view_fixture.h"

namespace vantora {
namespace {

using testing::Backdrop;

constexpr Rgb Grey(std::uint8_t level) { return {level, level, level}; }
// The same numbers are passed as property strings to the plain rectangle and to the progress bar
// below. Change them together, or the comparisons fail.
constexpr Rgb kTop{10, 20, 30}, kBottom{200, 100, 50};

class ShapeViewsTest : public testing::ViewTest {};

TEST_F(ShapeViewsTest, FilledRectangleInOneColourOrAGradient) {
  GraphicsWindow& window = Open();
  const Ref<Element> plain = MakeElement({{"xpos", "2"},
                                          {"ypos", "3"},
                                          {"xlen", "5"},
                                          {"ylen", "4"},
                                          {"filled", "1"},
                                          {"top_red", "10"},
                                          {"top_green", "20"},
                                          {"top_blue", "30"}});
  RectangleView plainView(*plain);
  ASSERT_EQ(plainView.Display(), 1);
  // Position 2, 3 and size 5 x 4 cover columns 2 to 6 and rows 3 to 6. The next check makes sure
  // that column 7 and row 7 are untouched.
  for (std::int32_t y = 3; y < 7; ++y)
    for (std::int32_t x = 2; x < 7; ++x) ASSERT_EQ(At(window, x, y), kTop);
  EXPECT_TRUE(BackdropOutside(window, 2, 3, 5, 4));

  // Three rows from black to white: 0, 85, 170.
  const Ref<Element> gradient = MakeElement({{"xpos", "20"},
                                             {"ypos", "10"},
                                             {"xlen", "4"},
                                             {"ylen", "3"},
                                             {"filled", "1"},
                                             {"gradient", "1"},
                                             {"bottom_red", "255"},
                                             {"bottom_green", "255"},
                                             {"bottom_blue", "255"}});
  RectangleView gradientView(*gradient);
  ASSERT_EQ(gradientView.Display(), 1);
  // Row n shows n x 255 / 3, so the last row stops at 170 and the bottom colour itself does not
  // appear. The columns differ from check to check because the shade depends on the row alone.
  EXPECT_EQ(At(window, 20, 10), Grey(0));
  EXPECT_EQ(At(window, 23, 11), Grey(85));
  EXPECT_EQ(At(window, 21, 12), Grey(170));
  // Row 13 is the first one below the three rows of the gradient.
  EXPECT_EQ(At(window, 20, 13), Backdrop(20, 13));
  EXPECT_TRUE(ScreenShowsPicture(window));
}

TEST_F(ShapeViewsTest, StippledFillLetsEveryOtherPixelThrough) {
  GraphicsWindow& window = Open();
  const Ref<Element> element =
      MakeElement({{"xpos", "0"}, {"ypos", "0"}, {"xlen", "8"}, {"ylen", "2"}, {"filled", "1"}, {"transparent", "1"}});
  RectangleView view(*element);
  ASSERT_EQ(view.Display(), 1);
  for (std::int32_t y = 0; y < 2; ++y) {
    std::int32_t drawn = 0;
    for (std::int32_t x = 0; x < 8; ++x) {
      // No top colour is given, so the fill is black, and a black pixel counts as drawn. This
      // works only while the backdrop has no black among these 16 pixels.
      const bool black = At(window, x, y) == Rgb{};
      drawn += black;
      // Column 0 has no left neighbour. From column 1 on, each pixel must differ from the one
      // before it, whichever of the two kinds the row begins with.
      if (x > 0) {
        EXPECT_NE(black, At(window, x - 1, y) == Rgb{}) << x << "," << y;
      }
    }
    EXPECT_EQ(drawn, 4);
  }
  // Alternating rows alone could also be vertical stripes. Opposite first pixels in the two rows
  // rule that out.
  EXPECT_NE(At(window, 0, 0) == Rgb{}, At(window, 0, 1) == Rgb{});  // a checkerboard
}

TEST_F(ShapeViewsTest, BorderBandsAreMitredAndFollowTheBevel) {
  // A 20 x 10 border of 3: the top band's runs are 20, 18 and 16 pixels from 0, 1 and 2 pixels in.
  struct Case {
    const char* bevel;
    // The expected colours of the four sides. Bevel 0 has left and top light, and bevel 1 swaps
    // each side with the one opposite.
    Rgb left, right, top, bottom;
  };
  const Case cases[] = {
      {"0", Grey(220), Grey(100), Grey(240), Grey(80)},
      {"1", Grey(100), Grey(220), Grey(80), Grey(240)},
      {"7", Grey(220), Grey(100), Grey(240), Grey(80)},  // other bevels look raised
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bevel);
    GraphicsWindow& window = Open();
    const Ref<Element> element = MakeElement({{"xpos", "10"},
                                              {"ypos", "5"},
                                              {"xlen", "20"},
                                              {"ylen", "10"},
                                              {"border", "1"},
                                              {"border_width", "3"},
                                              {"border_bevel", c.bevel}});
    RectangleView view(*element);
    ASSERT_EQ(view.Display(), 1);
    for (std::int32_t row = 0; row < 10; ++row)
      for (std::int32_t col = 0; col < 20; ++col) {
        // Both distances count from 0 at the outer edge, so row 9 has a fromBottom of 0.
        const std::int32_t fromTop = row, fromBottom = 9 - row;
        Rgb expected = Backdrop(10 + col, 5 + row);  // not filled: the inside shows through
        // The order of these four tests matters, because a later one overrides an earlier one in
        // the corners. At column 1, row 1 the pixel is first left, then top, since 1 >= 1. At
        // column 0, row 1 it stays left, since 0 is less than 1. That step is the mitre.
        if (col < 3) expected = c.left;
        if (col >= 17) expected = c.right;
        if (fromTop < 3 && col >= fromTop && col < 20 - fromTop) expected = c.top;
        // With 10 rows and a width of 3 the top band has rows 0 to 2 and the bottom band rows 7 to
        // 9, so these two never compete for a pixel.
        if (fromBottom < 3 && col >= fromBottom && col < 20 - fromBottom) expected = c.bottom;
        ASSERT_EQ(At(window, 10 + col, 5 + row), expected) << col << "," << row;
      }
    EXPECT_TRUE(BackdropOutside(window, 10, 5, 20, 10));
    ClosePresentationWindow();
  }
}

TEST_F(ShapeViewsTest, NoBorderWithoutBorderOrWidth) {
  // Three ways to have no border: switched off in spite of a width, switched on with width 0, and
  // switched on with a negative width.
  for (const auto& [border, width] : {std::pair{"0", "3"}, std::pair{"1", "0"}, std::pair{"1", "-2"}}) {
    GraphicsWindow& window = Open();
    // "gradient" without "filled" fills nothing either.
    const Ref<Element> element = MakeElement({{"xpos", "1"},
                                              {"ypos", "1"},
                                              {"xlen", "9"},
                                              {"ylen", "9"},
                                              {"gradient", "1"},
                                              {"border", border},
                                              {"border_width", width}});
    RectangleView view(*element);
    // Having nothing to draw is not a failure: the display still returns 1.
    ASSERT_EQ(view.Display(), 1);
    EXPECT_TRUE(BackdropOutside(window, 0, 0, 0, 0)) << border << " " << width;
    ClosePresentationWindow();
  }
}

TEST_F(ShapeViewsTest, RectangleWithTransitionEndsWithTheScreenEqualToThePicture) {
  ASSERT_TRUE(CreateTimerService(VANTSYNC_PATH));
  GraphicsWindow& window = Open();
  const Ref<Element> element = MakeElement({{"xpos", "8"},
                                            {"ypos", "4"},
                                            {"xlen", "40"},
                                            {"ylen", "30"},
                                            {"filled", "1"},
                                            {"top_red", "90"},
                                            {"border", "1"},
                                            {"border_width", "2"},
                                            {"transition", "Shutter"}});
  RectangleView view(*element);
  ASSERT_EQ(view.Display(), 1);
  // The border of 2 leaves columns 10 to 45 and rows 6 to 31 for the fill, so this point is well
  // inside. Green and blue are not given and count as 0. The extra parentheses keep the commas in
  // the braces from splitting the macro's arguments.
  EXPECT_EQ(At(window, 20, 20), (Rgb{90, 0, 0}));
  EXPECT_TRUE(ScreenShowsPicture(window));
}

class ProgressBarTest : public testing::ViewTest {
 protected:
  // A horizontal bar 100 pixels wide inside a border of 2, or a vertical one 100 high.
  Ref<Element> Bar(const char* mode) {
    // Only mode "1" gets the upright shape; other modes, "2" included, are laid out as horizontal
    // bars.
    const bool vertical = std::string(mode) == "1";
    return MakeElement({{"xpos", "5"},
                        {"ypos", "5"},
                        {"xlen", vertical ? "8" : "104"},
                        {"ylen", vertical ? "104" : "8"},
                        {"mode", mode},
                        {"border", "1"},
                        {"border_width", "2"},
                        {"top_red", "10"},
                        {"top_green", "20"},
                        {"top_blue", "30"},
                        {"bottom_red", "200"},
                        {"bottom_green", "100"},
                        {"bottom_blue", "50"}});
  }
  // The pixels of the bar's inside that show the reached colour, along its length.
  static std::int32_t Reached(GraphicsWindow& window, bool vertical) {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < 100; ++i) {
      // The inside begins at 5 + 2 = 7 and ends at 106 along the bar. Across it runs from 7 to 10,
      // so 9 misses the border.
      const Rgb c = vertical ? At(window, 9, 7 + i) : At(window, 7 + i, 9);
      // A function that returns a value cannot use ASSERT, so a stray colour is reported and the
      // count goes on.
      EXPECT_TRUE(c == kTop || c == kBottom) << i;
      // This counts pixels but not where they lie; the direction of filling is tested separately
      // at the bar's two ends.
      count += c == kBottom;
    }
    return count;
  }
};

TEST_F(ProgressBarTest, LevelsFillTheirShareOfTheInside) {
  // The bar reaches pixel 108, which the default window of 64 x 48 could not hold.
  GraphicsWindow& window = Open(128, 128);
  struct Case {
    std::int32_t level, maximum, reached;
  };
  // With 100 pixels inside, the reached part is 100 x level / maximum, held between 0 and 100: 50
  // of 200 gives 25, and 300 of 200 stops at 100. In the byte count the product is 5,000,000,000,
  // while 32 signed bits end at 2,147,483,647.
  const Case cases[] = {
      {50, 200, 25},
      {-5, 200, 0},
      {300, 200, 100},
      {200, 200, 100},
      {50'000'000, 100'000'000, 50},  // a byte count: 100 x level does not fit in 32 bits
      {2'147'483'647, 2'147'483'647, 100},
  };
  for (const char* mode : {"0", "1"}) {
    const bool vertical = std::string(mode) == "1";
    // Both bars start at 5, 5 in the same window, so they share an 8 x 8 corner. The vertical one
    // is drawn later and is read only after that.
    const Ref<Element> element = Bar(mode);
    ProgressBarView view(*element);
    ASSERT_EQ(view.Display(), 1);
    EXPECT_EQ(Reached(window, vertical), 0);
    EXPECT_EQ(At(window, 5, 5), Grey(240));  // the border
    for (const Case& c : cases) {
      // One view takes all levels in turn, 25, 0, 100, 100, 50 and 100 pixels, so the bar must
      // also shrink and bring the top colour back.
      view.SetPosition(c.level, c.maximum);
      EXPECT_EQ(Reached(window, vertical), c.reached) << mode << ": " << c.level << " of " << c.maximum;
    }
    // Horizontal bars fill from the left, vertical ones from the bottom.
    view.SetPosition(1, 4);
    // A quarter is 25 pixels: columns 7 to 31, or rows 82 to 106. The first check reads the end
    // where filling starts, the second the opposite end.
    EXPECT_EQ(vertical ? At(window, 9, 106) : At(window, 7, 9), kBottom);
    EXPECT_EQ(vertical ? At(window, 9, 7) : At(window, 106, 9), kTop);
    EXPECT_TRUE(ScreenShowsPicture(window));
  }
}

TEST_F(ProgressBarTest, OtherModesShowOnlyTheTopColour) {
  GraphicsWindow& window = Open(128, 128);
  const Ref<Element> element = Bar("2");
  ProgressBarView view(*element);
  ASSERT_EQ(view.Display(), 1);
  view.SetPosition(3, 4);
  // In a horizontal bar 3 of 4 would reach 75 pixels. Here the count stays 0, and the helper also
  // checks that the whole length has the top colour.
  EXPECT_EQ(Reached(window, false), 0);
}

TEST_F(ProgressBarTest, MaximumNotPositiveIsAnErrorAndLeavesTheBar) {
  GraphicsWindow& window = Open(128, 128);
  const Ref<Element> element = Bar("0");
  ProgressBarView view(*element);
  ASSERT_EQ(view.Display(), 1);
  // A level of 30 tells an untouched bar from one that was emptied, filled or moved to the 90
  // asked for below.
  view.SetPosition(30, 100);
  for (const std::int32_t maximum : {0, -4}) {
    view.SetPosition(90, maximum);
    EXPECT_EQ(status_.TakeLast(), "Error: Progress maximum <= 0");
    EXPECT_EQ(Reached(window, false), 30);
  }
}

}  // namespace
}  // namespace vantora
