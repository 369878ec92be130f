// Menu Boxes on a real window off-screen while a project runs: where the menu opens, the highlight that follows
// the mouse in the menu's window, and the modal level it opens and closes.
#include "elements/menus/menu_box_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "elements/element_fixture.h"
#include "graphics/gdi_utils.h"

namespace vantora {
namespace {

using ::testing::ElementsAre;

// The menu has a window of its own, so the tests reach it in two ways: by messages sent to that
// window, and through the routing of the presentation window.
class MenuBoxViewTest : public testing::ElementTest {
 protected:
  // Running by default; the last test turns it off to see the menu without a play.
  MenuBoxViewTest() { SetRunning(true); }

  Element& AddMenu(const char* bottomUp) {
    // The choices mix the two characters "\n" with a real line break. Both separate items, and CR
    // LF counts as one break, so "Save", CR LF, "\n", "Quit" gives an empty item between the two,
    // which is the separator.
    return Add("Menu Box", "menu",
               {{"xpos", "10"},
                {"ypos", "20"},
                {"xlen", "100"},
                {"ylen", "150"},
                {"bottom_up", bottomUp},
                {"choices", "Open\\nSave\r\n\\nQuit\\nHelp"},
                {"font_face", "Arial"},
                {"font_height", "16"}});
  }
  // Measured from the element's own font properties, so the expected positions follow whatever
  // font the machine really supplies.
  static std::int32_t LineHeightOf(Element& element) {
    const host::FontSpec font{.face = element.ReadStringProperty("font_face")->Std(),
                              .height = static_cast<std::int32_t>(element.ReadNumberProperty("font_height")),
                              .weight = static_cast<std::int32_t>(element.ReadNumberProperty("font_weight"))};
    const host::FontMetrics metrics = host::MetricsOf(font);
    return metrics.height + metrics.externalLeading;
  }
  // Coordinates are those of the given window, and the message bypasses the display state's
  // routing.
  static void Send(host::WindowId window, std::uint32_t message, std::int32_t x, std::int32_t y) {
    host::SendHostMessage(window, message, 0, host::PackPoint(x, y));
  }
};

TEST_F(MenuBoxViewTest, OpensAsTallAsItsItemsDownwardsOrUpwards) {
  DisplayState& display = OpenDisplay(200, 200);
  for (const char* bottomUp : {"0", "1"}) {
    SCOPED_TRACE(bottomUp);
    Element& element = AddMenu(bottomUp);
    ASSERT_EQ(display.DisplayElement(element, nullptr), 1);
    auto* menu = dynamic_cast<MenuBoxView*>(element.View());
    ASSERT_NE(menu, nullptr);
    EXPECT_THAT(menu->Items(), ElementsAre("Open", "Save", "", "Quit", "Help"));
    // Five items, the separator as tall as the others, and 4 pixels above and below. The ylen of
    // 150 plays no part in the height.
    const std::int32_t height = 5 * LineHeightOf(element) + 8;
    const host::Rect bounds = host::WindowBounds(menu->MenuWindow());
    EXPECT_EQ(bounds.left, 10);
    EXPECT_EQ(bounds.right, 110);
    EXPECT_EQ(bounds.Height(), height);
    // Downwards the top stays at ypos, 20. Upwards the bottom stays at ypos + ylen, 20 + 150 =
    // 170, and the menu grows from there.
    EXPECT_EQ(std::string(bottomUp) == "1" ? bounds.bottom : bounds.top, std::string(bottomUp) == "1" ? 170 : 20);
    // Kept aside because the view is gone after the next call, and the check needs the window's
    // number.
    const host::WindowId window = menu->MenuWindow();
    display.UndisplayElement(element, true);
    EXPECT_FALSE(host::IsHostWindow(window));
  }
}

TEST_F(MenuBoxViewTest, HighlightFollowsTheMouseAndSeparatorsTakeItWithoutALook) {
  DisplayState& display = OpenDisplay(200, 200);
  Element& element = AddMenu("0");
  display.DisplayElement(element, nullptr);
  auto* menu = dynamic_cast<MenuBoxView*>(element.View());
  ASSERT_NE(menu, nullptr);
  const host::WindowId window = menu->MenuWindow();
  // Forces the first painting, as the pixels read below would otherwise not be there yet.
  host::UpdateHostWindow(window);
  const std::int32_t line = LineHeightOf(element);
  // Frame, bevel and margin put the first line 4 pixels in.
  const std::int32_t top = 4;
  const host::Rgb hiback{128, 128, 128}, back{192, 192, 192};
  EXPECT_EQ(host::SurfacePixel(window, {50, top + line + 1}).value_or(host::Rgb{}), back);
  // Two pixels into the second line; items are counted from 0, so this is "Save".
  Send(window, host::kWmMouseMove, 50, top + line + 2);
  EXPECT_EQ(menu->Highlight(), 1);
  EXPECT_EQ(host::SurfacePixel(window, {5, top + line + 1}).value_or(host::Rgb{}), hiback);
  Send(window, host::kWmMouseMove, 50, top + 2 * line + 2);
  // The separator becomes the highlight by number, and the line left behind gets its background
  // back.
  EXPECT_EQ(menu->Highlight(), 2);
  EXPECT_EQ(host::SurfacePixel(window, {5, top + line + 1}).value_or(host::Rgb{}), back);
  // Moves reaching the menu through the presentation window are in its coordinates.
  EXPECT_EQ(display.DeliverMouseMove(60, 20 + top + 3 * line + 2), 1);
  // The menu stands at (10, 20), so the point given is (50, 4 + 3 lines + 2) in the menu, which
  // falls in item 3, "Quit".
  EXPECT_EQ(menu->Highlight(), 3);
  display.DeliverMouseMove(150, 190);
  // A point beside the menu clears the highlight instead of leaving it on the last item.
  EXPECT_EQ(menu->Highlight(), -1);
}

TEST_F(MenuBoxViewTest, WhileOpenTheViewsBelowAreDisabledAndItsOwnLevelGoesWithIt) {
  DisplayState& display = OpenDisplay(200, 200);
  AddLogs({"log-press", "log-inside"});
  Element& button =
      Add("Text Button", "below",
          {{"xpos", "150"}, {"ypos", "150"}, {"xlen", "30"}, {"ylen", "20"}, {"action", "display log-press"}});
  // Displayed before the menu, so it lies in the level below the one that the menu opens.
  display.DisplayElement(button, nullptr);
  for (bool inMenu : {false, true}) {
    SCOPED_TRACE(inMenu);
    Element& element = AddMenu("0");
    display.DisplayElement(element, nullptr);
    auto* menu = dynamic_cast<MenuBoxView*>(element.View());
    ASSERT_NE(menu, nullptr);
    // The button must not react while the menu is open, though nothing covers it.
    EXPECT_FALSE(button.View()->IsEnabled());
    display.DisplayElementsByName("log-inside");
    // The button is view 0, so the menu's level begins at 1. "log-inside" joins that level and has
    // to disappear together with the menu.
    EXPECT_EQ(display.LevelStart(), 1u);
    // Drops the entry that displaying "log-inside" made, so that what follows shows only the
    // effects of the click.
    TakeJournal();
    if (inMenu) {
      const host::WindowId window = menu->MenuWindow();
      host::UpdateHostWindow(window);
      // The move comes first to highlight the first item: y 6 is 2 pixels into the line that
      // starts at 4.
      Send(window, host::kWmMouseMove, 50, 6);
      Send(window, host::kWmLButtonDown, 50, 6);
      EXPECT_NE(element.View(), nullptr);  // the press chooses nothing yet
      Send(window, host::kWmLButtonUp, 50, 6);
      EXPECT_FALSE(host::IsHostWindow(window));
    } else {
      // A click on the button beside the menu closes the menu and does not press the button.
      Click(display, 160, 160);
    }
    EXPECT_EQ(element.View(), nullptr);
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_TRUE(button.View()->IsEnabled());
    // Only the button is left; both the menu and "log-inside" are gone.
    EXPECT_EQ(display.ViewCount(), 1u);
    EXPECT_EQ(display.LevelStart(), 0u);
  }
  // The same click as before now presses the button, so it was the open menu that kept it from
  // doing so.
  Click(display, 160, 160);
  EXPECT_THAT(TakeJournal(), ElementsAre("log-press"));
}

TEST_F(MenuBoxViewTest, WithoutAPlayTheMenuIsOnlyItsBackground) {
  // Has to come before the display, since the menu decides when it is shown whether to open its
  // window.
  SetRunning(false);
  DisplayState& display = OpenDisplay(200, 200);
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  Element& element = AddMenu("0");
  ASSERT_EQ(display.DisplayElement(element, nullptr), 1);
  EXPECT_EQ(element.ReadNumberProperty("repaint"), 1);
  // The point lies inside the rectangle of 10 to 110 by 20 to 170, and the grey is painted on the
  // presentation window itself.
  EXPECT_EQ(OnScreen(window, 50, 100), (host::Rgb{192, 192, 192}));
  // No window of its own is made, so there is nothing that could take the mouse.
  EXPECT_EQ(element.View()->ControlWindow(), 0u);
}

}  // namespace
}  // namespace vantora
