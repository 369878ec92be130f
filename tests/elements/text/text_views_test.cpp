// Text on a real window off-screen: alignment and shadow compared by ink boxes on the screen surface, and what
// hiding leaves behind.
#include <gtest/gtest.h>

#include "elements/controls/control_commands.h"
#include "elements/element_fixture.h"
#include "elements/element_reads.h"
#include "script/runtime/language.h"
#include "script/runtime/script.h"

namespace vantora {
namespace {

class TextViewsTest : public testing::ElementTest {};

TEST_F(TextViewsTest, AlignmentAndShadowPlaceTheInkAndHidingTakesBothAway) {
  DisplayState& display = OpenDisplay(200, 60);
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  const host::Rect area{0, 0, 200, 60};
  struct Case {
    const char* centre;
    std::int32_t expectLeft, expectRight;  // -1: not tested
  };
  // The box runs from 10 to 190, so these are its left and right edges. The unknown value "7" must
  // fall back to the left, like "0". The order matters too: neighbouring cases must differ in
  // alignment, because each pass compares its ink with that of the pass before.
  const Case cases[] = {{"0", 10, -1}, {"1", -1, -1}, {"2", -1, 190}, {"7", 10, -1}};
  host::Rect previous{};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centre);
    // The case's value also serves as the element's name, so each pass adds an element of its own.
    Element& text = Add("Text", c.centre,
                        {{"xpos", "10"},
                         {"ypos", "10"},
                         {"xlen", "180"},
                         {"ylen", "30"},
                         {"text", "Wide"},
                         {"centre", c.centre},
                         {"repaint", "0"},
                         {"text_red", "255"},
                         {"text_green", "0"},
                         {"text_blue", "0"},
                         {"drop_shadow", "1"},
                         {"drop_offset", "2"},
                         {"shadow_red", "0"},
                         {"shadow_green", "0"},
                         {"shadow_blue", "255"}});
    ASSERT_EQ(display.DisplayElement(text, nullptr), 1);
    // Text and shadow are pure red and pure blue, which lets each be measured by its colour alone.
    const host::Rect ink = InkBox(window, area, {255, 0, 0});
    ASSERT_GT(ink.Width(), 0);
    // The ink of a letter may begin a little inside its box, hence the margin of 2 pixels here and
    // at the right edge.
    if (c.expectLeft >= 0) {
      EXPECT_LE(ink.left - c.expectLeft, 2);
    }
    if (c.expectRight >= 0) {
      EXPECT_LE(c.expectRight - ink.right, 2);
    }
    if (std::string(c.centre) == "1") {
      // The middle of the box is (10 + 190) / 2 = 100.
      EXPECT_NEAR((ink.left + ink.right) / 2, 100, 2);
    }
    // The shadow, 2 right and 2 down, shows where the text does not cover it.
    const host::Rect shadow = InkBox(window, area, {0, 0, 255});
    // Only the right and bottom edges are compared: there the shadow sticks out 2 pixels beyond
    // the text, while elsewhere the text may cover it.
    EXPECT_EQ(shadow.right, ink.right + 2);
    EXPECT_EQ(shadow.bottom, ink.bottom + 2);
    // The first pass compares with an empty rectangle at 0, and each later one with the alignment
    // before it, so a text that ignored "centre" would fail here.
    EXPECT_NE(ink.left, previous.left);
    previous = ink;
    display.UndisplayElement(text, true);
    Settle(window);
    EXPECT_TRUE(ScreenShowsPicture(window));
  }
}

TEST_F(TextViewsTest, SingleLineKeepsToOneLineAndWrappingBreaksAtWords) {
  DisplayState& display = OpenDisplay(120, 80);
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  const std::string words = "one two three four five six seven";
  // Indexed by the loop variable: 0 holds the wrapped text's height, 1 the single line's.
  std::int32_t heights[2] = {};
  for (int single = 0; single < 2; ++single) {
    Element& text = Add("Text", single ? "single" : "wrapped",
                        {{"xpos", "0"},
                         {"ypos", "0"},
                         {"xlen", "60"},
                         {"ylen", "80"},
                         {"text", words},
                         {"single_line", single ? "1" : "0"},
                         {"repaint", "0"},
                         {"text_red", "255"},
                         {"text_green", "0"},
                         {"text_blue", "0"}});
    display.DisplayElement(text, nullptr);
    heights[single] = InkBox(window, {0, 0, 120, 80}, {255, 0, 0}).Height();
    // Cut at the rectangle either way.
    EXPECT_EQ(InkBox(window, {60, 0, 120, 80}, {255, 0, 0}).Width(), 0);
    // Both texts use the same place, so the first must be gone before the second is measured.
    display.UndisplayElement(text, true);
    Settle(window);
  }
  const std::int32_t line = host::MetricsOf(host::FontSpec{}).height;
  EXPECT_LE(heights[1], line);
  // Two lines can be at most twice the line height, so this demands at least three. The elements
  // name no font, hence the default one for the measure.
  EXPECT_GT(heights[0], 2 * line);
}

TEST_F(TextViewsTest, TextboxReplacesTheTextOfATextOnly) {
  DisplayState& display = OpenDisplay(200, 60);
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  const std::initializer_list<std::pair<std::string_view, std::string_view>> look = {
      {"xpos", "10"},   {"ypos", "10"},      {"xlen", "180"},     {"ylen", "30"},
      {"repaint", "0"}, {"text_red", "255"}, {"text_green", "0"}, {"text_blue", "0"}};
  Element& label = Add("Text", "label", look);
  label.WriteStringProperty("text", "A rather wide text");
  Element& button = Add("Text Button", "caption", look);
  button.WriteStringProperty("xpos", "10");
  // The button starts at row 45, while the measured area ends before row 42, so its red caption
  // stays out of the label's ink box.
  button.WriteStringProperty("ypos", "45");
  button.WriteStringProperty("ylen", "14");
  button.WriteStringProperty("text", "kept");
  ASSERT_EQ(display.DisplayElement(label, nullptr), 1);
  ASSERT_EQ(display.DisplayElement(button, nullptr), 1);
  const host::Rect textArea{0, 0, 200, 42};
  const std::int32_t before = InkBox(window, textArea, {255, 0, 0}).Width();

  const Ref<Script> script(new Script(std::make_shared<LanguageTables>()));
  // Calls the command directly with a frame filled by hand: first the element's name, then the new
  // text.
  const auto textbox = [&](const char* name, const char* text) {
    script->FreshFrame().Reset();
    script->Frame().strings = {name, text};
    CmdTextbox(*script);
    Settle(window);
  };
  textbox("label", "I");
  // The command changes the property itself and not just what the window shows.
  EXPECT_EQ(ReadText(label, "text").View(), "I");
  const host::Rect after = InkBox(window, textArea, {255, 0, 0});
  EXPECT_GT(after.Width(), 0);
  // If the old text were still there, the box would keep its old width. A single "I" must take
  // less than a quarter of it.
  EXPECT_LT(after.Width() * 4, before);  // the old text went with the undisplay
  EXPECT_EQ(status_.reports(), 0u);

  // A Text Button of the name is no Text.
  textbox("caption", "lost");
  // The button is on display under this name, yet the command wants a Text: it leaves the caption
  // alone and logs a warning that gives the type it looked for.
  EXPECT_EQ(ReadText(button, "text").View(), "kept");
  EXPECT_EQ(GetStatusLog().LastMessage(), "Warning: Element \"caption\" of type \"Text\" not currently displayed");
}

}  // namespace
}  // namespace vantora
