// Background and Picture views on a real window off-screen: where and how their images land in the window's
// picture, what a picture leaves behind when it goes, and that a transition ends with the screen equal to
// the picture.
#include <gtest/gtest.h>

#include "elements/pictures/background_view.h"
#include "elements/pictures/picture_view.h"
#include "elements/view_fixture.h"
#include "graphics/image_files.h"

namespace vantora {
namespace {

using testing::Backdrop;

constexpr Rgb kRed{200, 0, 0}, kGreen{0, 200, 0}, kBlue{0, 0, 200}, kWhite{255, 255, 255};

// Four quadrants, so that position, stretching and orientation all show.
Rgb Quadrants(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  // Integer division sets the split: a picture 10 wide turns right at column 5, one 6 high turns
  // lower at row 3. With an odd size the right or lower part is the larger, so 9 columns split
  // into 4 and 5.
  const bool right = x >= width / 2, lower = y >= height / 2;
  return lower ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
}

class PictureViewsTest : public testing::ViewTest {
 protected:
  // The file name is fixed, so each test keeps to one size of quadrant picture; a second picture
  // in the same test needs a name of its own, as "w.bmp" in the transition test below.
  std::string QuadrantPicture(std::int32_t width, std::int32_t height) {
    return WritePicture("quads.bmp", width, height,
                        [=](std::int32_t x, std::int32_t y) { return Quadrants(x, y, width, height); });
  }
};

TEST_F(PictureViewsTest, PictureTakesTheImageSizeAndComesOffAgain) {
  GraphicsWindow& window = Open();
  const Ref<Element> element = MakeElement({{"filename", QuadrantPicture(10, 6)}, {"xpos", "5"}, {"ypos", "7"}});
  PictureView view(*element);
  EXPECT_FALSE(view.Stretched());
  // The element was made without lengths and nothing has been displayed yet, so the 10 and the 6
  // were written while the view was being made.
  EXPECT_EQ(element->ReadNumberProperty("xlen"), 10);
  EXPECT_EQ(element->ReadNumberProperty("ylen"), 6);
  ASSERT_EQ(view.Display(), 1);
  for (std::int32_t y = 0; y < 6; ++y)
    for (std::int32_t x = 0; x < 10; ++x) ASSERT_EQ(At(window, 5 + x, 7 + y), Quadrants(x, y, 10, 6)) << x << "," << y;
  EXPECT_TRUE(BackdropOutside(window, 5, 7, 10, 6));
  EXPECT_TRUE(ScreenShowsPicture(window));

  view.Undisplay(true);
  // An empty rectangle leaves nothing out of the comparison: the whole window must be backdrop
  // again, the picture's own 10 x 6 pixels included.
  EXPECT_TRUE(BackdropOutside(window, 0, 0, 0, 0));
  EXPECT_TRUE(ScreenShowsPicture(window));
}

TEST_F(PictureViewsTest, PictureOfAnotherSizeIsStretchedOverItsRectangle) {
  GraphicsWindow& window = Open();
  // One pixel wider than the image is enough to stretch it.
  const Ref<Element> element =
      MakeElement({{"filename", QuadrantPicture(8, 8)}, {"xpos", "4"}, {"ypos", "2"}, {"xlen", "9"}, {"ylen", "16"}});
  PictureView view(*element);
  // The image is 8 x 8 and the rectangle 9 x 16, so both lengths differ here.
  EXPECT_TRUE(view.Stretched());
  ASSERT_EQ(view.Display(), 1);
  // The texture maps the rectangle's last column and row onto the image's far edges.
  EXPECT_EQ(At(window, 4, 2), kRed);
  // Column 11 is the eighth of nine and row 16 the fifteenth of sixteen. Both lie one short of the
  // rectangle's far edges at 12 and 17.
  EXPECT_EQ(At(window, 11, 2), kGreen);
  EXPECT_EQ(At(window, 4, 16), kBlue);
  EXPECT_EQ(At(window, 11, 16), kWhite);
  EXPECT_EQ(At(window, 4, 9), kRed);  // row 7 of 16 still shows the image's upper half
  // Rows 9 and 10 are rows 7 and 8 of the rectangle's 16, on either side of its middle, so the two
  // checks together fix the change of colour to one row.
  EXPECT_EQ(At(window, 4, 10), kBlue);
  EXPECT_TRUE(BackdropOutside(window, 4, 2, 9, 16));
  EXPECT_TRUE(ScreenShowsPicture(window));
}

TEST_F(PictureViewsTest, TransparentColourLetsTheWindowShowThrough) {
  GraphicsWindow& window = Open();
  // The transparent colour is exactly kRed, so only the upper left quadrant drops out. No position
  // is given, and the picture lands at 0, 0.
  const Ref<Element> element = MakeElement({{"filename", QuadrantPicture(8, 8)},
                                            {"transparency", "1"},
                                            {"trans_red", "200"},
                                            {"trans_green", "0"},
                                            {"trans_blue", "0"}});
  PictureView view(*element);
  ASSERT_EQ(view.Display(), 1);
  EXPECT_EQ(At(window, 0, 0), Backdrop(0, 0));
  // The red quadrant covers columns and rows 0 to 3. This is its last corner, and column 4 below
  // is the first that must be drawn.
  EXPECT_EQ(At(window, 3, 3), Backdrop(3, 3));
  EXPECT_EQ(At(window, 4, 0), kGreen);
  EXPECT_EQ(At(window, 7, 7), kWhite);
}

TEST_F(PictureViewsTest, RemovalFollowsTransitionOffAndNoUndisplay) {
  // Tests that show an element with a transition create the timer service first, and stop here if
  // that fails.
  ASSERT_TRUE(CreateTimerService(VANTSYNC_PATH));
  struct Case {
    const char* transitionOff;
    const char* noUndisplay;
    bool pictureStays;
  };
  const Case cases[] = {
      {"", "0", false},
      {"undisplay", "0", false},  // any case of "Undisplay" removes it at once
      {"Slide down", "0", false},
      {"Slide down", "1", true},  // nothing was saved, so only a repaint over the picture
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.transitionOff) + " / " + c.noUndisplay);
    // Each case opens its own window and closes it at the end of the pass, so what one picture
    // leaves behind cannot count for the next case.
    GraphicsWindow& window = Open();
    const Ref<Element> element = MakeElement({{"filename", QuadrantPicture(8, 8)},
                                              {"xpos", "12"},
                                              {"ypos", "10"},
                                              {"transition", "Wipe right"},
                                              {"transition_off", c.transitionOff},
                                              {"no_undisplay", c.noUndisplay}});
    PictureView view(*element);
    ASSERT_EQ(view.Display(), 1);
    EXPECT_EQ(At(window, 12, 10), kRed);
    EXPECT_TRUE(ScreenShowsPicture(window));
    view.Undisplay(true);
    // The pixel is the picture's upper left corner. Comparing two truth values covers both
    // outcomes: with no_undisplay "1" it must still be red, in the other cases it must not be.
    EXPECT_EQ(At(window, 12, 10) == kRed, c.pictureStays);
    EXPECT_TRUE(ScreenShowsPicture(window));
    // The view goes at the end of the pass, after this call, so its destructor runs with the
    // window already closed.
    ClosePresentationWindow();
  }
}

TEST_F(PictureViewsTest, PictureWithoutImageFailsItsDisplay) {
  Open();
  const Ref<Element> element = MakeElement({{"filename", "Z:" + (dir_.Path() / "missing.bmp").string()}});
  PictureView view(*element);
  // Making the view does not fail without an image. It holds a null image, and the failure shows
  // only in the 0 that Display returns.
  EXPECT_EQ(view.Image(), nullptr);
  EXPECT_EQ(view.Display(), 0);
  // The status is first read here, so the message may come from making the view or from displaying
  // it.
  EXPECT_NE(status_.TakeLast(), "");
  BackgroundView background(*element);
  EXPECT_EQ(background.Display(), 0);
}

TEST_F(PictureViewsTest, BackgroundAtNaturalSizeStretchedOrTiled) {
  struct Case {
    const char* stretch;
    const char* tile;
    Rgb (*expected)(std::int32_t x, std::int32_t y);  // null: the image at its size, the backdrop beyond
  };
  // The lambdas capture nothing, which lets them convert to the plain function pointer; the
  // window's 64 x 48 therefore stands in them as literals.
  const Case cases[] = {
      {"0", "0", nullptr},
      {"1", "0", [](std::int32_t x, std::int32_t y) { return Quadrants(x, y, 64, 48); }},
      {"1", "1", [](std::int32_t x, std::int32_t y) { return Quadrants(x, y, 64, 48); }},  // stretch wins
      // 7 columns of 10 (the last one cut) and 6 rows of 8.
      {"0", "1", [](std::int32_t x, std::int32_t y) { return Quadrants(x % 10, y % 8, 10, 8); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("stretch ") + c.stretch + ", tile " + c.tile);
    GraphicsWindow& window = Open();
    const Ref<Element> element =
        MakeElement({{"filename", QuadrantPicture(10, 8)}, {"stretch", c.stretch}, {"tile", c.tile}});
    BackgroundView view(*element);
    ASSERT_EQ(view.Display(), 1);
    for (std::int32_t y = 0; y < 48; ++y)
      for (std::int32_t x = 0; x < 64; ++x) {
        // Traced for the tiled case at 63, 47: the remainders are 3 and 7, which is left and lower
        // in a 10 x 8 tile, so blue is expected.
        const Rgb expected = c.expected          ? c.expected(x, y)
                             : (x < 10 && y < 8) ? Quadrants(x, y, 10, 8)
                                                 : Backdrop(x, y);
        ASSERT_EQ(At(window, x, y), expected) << x << "," << y;
      }
    EXPECT_TRUE(ScreenShowsPicture(window));
    ClosePresentationWindow();
  }
}

// A picture without width or height has no step to tile by: it draws nothing, and the display ends.
class EmptyPreload : public ImageFormats {
 public:
  // The bitmap exists but has no size, unlike a missing image, which is null. The requested name
  // is ignored, so "empty.bmp" need not exist.
  Ref<Bitmap> FindPreloadedPicture(std::string_view) override { return Ref<Bitmap>(new Bitmap); }
  Ref<Bitmap> CreatePicture(std::int32_t) override { return {}; }
};

TEST_F(PictureViewsTest, TilingAnEmptyImageDrawsNoTiles) {
  GraphicsWindow& window = Open();
  EmptyPreload preload;
  SetImageFormats(&preload);
  const Ref<Element> element = MakeElement({{"filename", "empty.bmp"}, {"tile", "1"}});
  BackgroundView view(*element);
  // EXPECT rather than ASSERT: a failure must not leave the test before the formats are set back.
  EXPECT_EQ(view.Display(), 1);
  // The formats object is a local of this test, so the pointer to it is cleared before it goes out
  // of scope.
  SetImageFormats(nullptr);
  EXPECT_TRUE(BackdropOutside(window, 0, 0, 0, 0));
}

TEST_F(PictureViewsTest, ShownWithTransitionTheScreenEndsEqualToThePicture) {
  ASSERT_TRUE(CreateTimerService(VANTSYNC_PATH));
  GraphicsWindow& window = Open();
  const Ref<Element> background =
      MakeElement({{"filename", QuadrantPicture(10, 8)}, {"tile", "1"}, {"transition", "Chop down"}});
  BackgroundView backgroundView(*background);
  ASSERT_EQ(backgroundView.Display(), 1);
  EXPECT_TRUE(ScreenShowsPicture(window));
  const Ref<Element> picture =
      MakeElement({{"filename", WritePicture("w.bmp", 6, 6, [](auto, auto) { return kWhite; })},
                   {"xpos", "30"},
                   {"ypos", "30"},
                   {"xlen", "20"},
                   {"transition", "Interlace"}});
  PictureView pictureView(*picture);
  ASSERT_EQ(pictureView.Display(), 1);
  // At its own width the picture would end at column 35; stretched to 20 it runs from 30 to 49.
  // The tile underneath is green at this point (remainders 8 and 2), so the white can only come
  // from the picture.
  EXPECT_EQ(At(window, 48, 34), kWhite);
  EXPECT_TRUE(ScreenShowsPicture(window));
}

}  // namespace
}  // namespace vantora
