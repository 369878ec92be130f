// Hot Areas and Hot Colors clicked through the display state's routing.
#include "elements/hot/hot_views.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "elements/element_fixture.h"

namespace vantora {
namespace {

using ::testing::ElementsAre;

class HotViewsTest : public testing::ElementTest {};

TEST_F(HotViewsTest, AreaActsOnTheReleaseAndTakesThePress) {
  DisplayState& display = OpenDisplay();
  AddLogs({"log-area"});
  Element& area = Add("Hot Area", "area",
                      {{"xpos", "10"}, {"ypos", "10"}, {"xlen", "20"}, {"ylen", "10"}, {"action", "display log-area"}});
  display.DisplayElement(area, nullptr);
  // The area takes the press, so that nothing below it gets it, but the action has to wait for the
  // release.
  EXPECT_EQ(display.DeliverLeftButton(true, 12, 12), 1);
  EXPECT_TRUE(TakeJournal().empty());
  EXPECT_EQ(display.DeliverLeftButton(false, 40, 40), 0);  // released elsewhere: nothing
  EXPECT_TRUE(TakeJournal().empty());
  // The last point inside: the area runs from 10 up to but not including 30 across and 20 down.
  Click(display, 29, 19);
  EXPECT_THAT(TakeJournal(), ElementsAre("log-area"));
  // x 30 is 10 + 20, the first column outside, so the press is not taken.
  EXPECT_EQ(display.DeliverLeftButton(true, 30, 12), 0);
}

TEST_F(HotViewsTest, ColorActsOnThePressWhereThePictureHasItsColourOnly) {
  DisplayState& display = OpenDisplay();
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  // Paints the hot colour over x and y 5 to 8, which puts (6, 6) inside and (20, 20) outside.
  FillRectRgb(window, 5, 5, 4, 4, {10, 20, 30});
  AddLogs({"log-colour"});
  Element& hot = Add("Hot Color", "hot",
                     {{"hot_red", "10"}, {"hot_green", "20"}, {"hot_blue", "30"}, {"action", "display log-colour"}});
  display.DisplayElement(hot, nullptr);
  EXPECT_EQ(display.DeliverLeftButton(true, 6, 6), 1);
  EXPECT_THAT(TakeJournal(), ElementsAre("log-colour"));
  // The release over the colour is taken as well, but must not run the action a second time.
  EXPECT_EQ(display.DeliverLeftButton(false, 6, 6), 1);
  EXPECT_TRUE(TakeJournal().empty());
  EXPECT_EQ(display.DeliverLeftButton(true, 20, 20), 0);

  // The view is asked directly, as the points below lie outside what a click in the window can
  // reach.
  auto* view = dynamic_cast<HotColorView*>(hot.View());
  ASSERT_NE(view, nullptr);
  // A captured mouse reports points outside the picture; they match nothing, whatever lies in memory there.
  for (auto [x, y] : {std::pair{-1, 6}, {64, 6}, {6, -3}, {6, 48}, {-100000, 100000}})
    EXPECT_FALSE(view->Matches(x, y));
  // A channel above 255 never matches.
  hot.WriteStringProperty("hot_red", "266");
  // 266 cut down to a byte is 10, the very red painted here, so a comparison of bytes alone would
  // match.
  FillRectRgb(window, 5, 5, 4, 4, {10, 20, 30});
  EXPECT_FALSE(view->Matches(6, 6));
}

}  // namespace
}  // namespace vantora
