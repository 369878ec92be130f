// Picture, Picture+Text and Text Buttons on a real window off-screen, clicked through the display state's
// routing: which picture or face each state shows, which actions run in which order for push, toggle and
// radio buttons, captions, and buttons that remove themselves or lose their preloaded pictures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "elements/buttons/picture_button_view.h"
#include "elements/element_fixture.h"
#include "elements/media/media_fakes.h"
#include "elements/text/text_button_view.h"
#include "graphics/gdi_utils.h"
#include "graphics/image_files.h"
#include "presentation/preload.h"

namespace vantora {
namespace {

using testing::Backdrop;
using ::testing::ElementsAre;

constexpr Rgb kUp{200, 0, 0}, kDown{0, 200, 0}, kOn{0, 0, 200}, kHover{200, 200, 0};

class ButtonViewsTest : public testing::ElementTest {
 protected:
  std::string Solid(const std::string& file, Rgb colour) {
    return WritePicture(file, 10, 8, [=](std::int32_t, std::int32_t) { return colour; });
  }
  // A picture button at (20, 10) with up, down and on pictures.
  Element& AddPictureButton(const char* name, const char* mode, const char* action = "", const char* offAction = "",
                            const char* group = "0") {
    return Add("Picture Button", name,
               {{"xpos", "20"},
                {"ypos", "10"},
                {"up_bitmap", Solid("up.bmp", kUp)},
                {"down_bitmap", Solid("down.bmp", kDown)},
                {"on_bitmap", Solid("on.bmp", kOn)},
                {"mode", mode},
                {"group", group},
                {"action", action},
                {"off_action", offAction}});
  }
};

TEST_F(ButtonViewsTest, PushButtonShowsItsPressAndActsOnlyOnAReleaseOverIt) {
  DisplayState& display = OpenDisplay();
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  AddLogs({"log-action"});
  Element& button = AddPictureButton("push", "0", "display log-action");
  ASSERT_EQ(display.DisplayElement(button, nullptr), 1);
  EXPECT_EQ(button.ReadNumberProperty("xlen"), 10);
  EXPECT_EQ(At(window, 20, 10), kUp);
  EXPECT_TRUE(BackdropOutside(window, 20, 10, 10, 8));

  EXPECT_EQ(display.DeliverLeftButton(true, 22, 12), 1);
  EXPECT_EQ(At(window, 29, 17), kDown);
  EXPECT_TRUE(ScreenShowsPicture(window));  // the press is on the screen at once
  // Out of the button with the button held: it pops up, and the release runs nothing.
  EXPECT_EQ(display.DeliverLeftButton(false, 40, 40), 0);
  EXPECT_EQ(At(window, 20, 10), kUp);
  EXPECT_TRUE(TakeJournal().empty());

  Click(display, 22, 12);
  EXPECT_EQ(At(window, 20, 10), kUp);
  EXPECT_THAT(TakeJournal(), ElementsAre("log-action"));
  // A release it was not pressed for is not its to take.
  EXPECT_EQ(display.DeliverLeftButton(false, 22, 12), 0);
}

TEST_F(ButtonViewsTest, ToggleAlternatesBetweenItsActions) {
  DisplayState& display = OpenDisplay();
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  AddLogs({"log-on", "log-off"});
  Element& button = AddPictureButton("toggle", "1", "display log-on", "display log-off");
  display.DisplayElement(button, nullptr);
  Click(display, 22, 12);
  EXPECT_EQ(At(window, 20, 10), kOn);
  Click(display, 22, 12);
  EXPECT_EQ(At(window, 20, 10), kUp);
  // Pressed from on and let go outside: back on, without an action.
  Click(display, 22, 12);
  display.DeliverLeftButton(true, 22, 12);
  display.DeliverLeftButton(false, 50, 40);
  EXPECT_EQ(At(window, 20, 10), kOn);
  EXPECT_THAT(TakeJournal(), ElementsAre("log-on", "log-off", "log-on"));
}

// A toggle's "sound" plays when it goes on and its "off_sound" when it goes off, each only while no other
// sound plays; a sound that does not load leaves the later ones unloaded.
TEST_F(ButtonViewsTest, ButtonSoundsPlayOnlyIntoSilence) {
  testing::FakeSoundService sounds;
  SetSoundService(&sounds);
  DisplayState& display = OpenDisplay();
  Element& button = AddPictureButton("toggle", "1");
  button.WriteStringProperty("sound", "on.wav");
  button.WriteStringProperty("off_sound", "off.wav");
  display.DisplayElement(button, nullptr);
  Click(display, 22, 12);
  EXPECT_TRUE(sounds.Sound("on.wav").playing);
  Click(display, 22, 12);
  EXPECT_FALSE(sounds.Sound("off.wav").playing) << "the first sound still plays";
  Click(display, 22, 12);
  sounds.Sound("on.wav").playing = false;
  Click(display, 22, 12);
  EXPECT_TRUE(sounds.Sound("off.wav").playing);
  SetSoundService(nullptr);
}

TEST_F(ButtonViewsTest, RadioButtonsReleaseEachOtherAndClickTurnsOnOnlyFromUp) {
  DisplayState& display = OpenDisplay();
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  AddLogs({"a-on", "a-off", "b-on", "b-off"});
  Element& a = AddPictureButton("a", "2", "display a-on", "display a-off", "3");
  Element& b = Add("Text Button", "b",
                   {{"xpos", "2"},
                    {"ypos", "30"},
                    {"xlen", "20"},
                    {"ylen", "12"},
                    {"mode", "2"},
                    {"group", "3"},
                    {"action", "display b-on"},
                    {"off_action", "display b-off"}});
  display.DisplayElement(a, nullptr);
  display.DisplayElement(b, nullptr);
  display.DeliverLeftButton(true, 22, 12);
  EXPECT_EQ(At(window, 20, 10), kOn);  // on at the press
  display.DeliverLeftButton(false, 22, 12);
  Click(display, 5, 33);
  EXPECT_EQ(At(window, 20, 10), kUp);
  EXPECT_THAT(TakeJournal(), ElementsAre("a-on", "a-off", "b-on"));
  // A Text Button in mode 2 acts at every press.
  Click(display, 5, 33);
  EXPECT_THAT(TakeJournal(), ElementsAre("b-on"));

  // "click" on the picture button, which is up: on, its action, then the group releases the text button.
  display.ClickViewsByName("a");
  EXPECT_EQ(At(window, 20, 10), kOn);
  EXPECT_THAT(TakeJournal(), ElementsAre("a-on", "b-off"));
  display.ClickViewsByName("a");
  EXPECT_TRUE(TakeJournal().empty());
  // A Text Button's "click" does not tell the group.
  display.ClickViewsByName("b");
  EXPECT_THAT(TakeJournal(), ElementsAre("b-on"));
  display.UnclickViewsByName("a");
  EXPECT_EQ(At(window, 20, 10), kUp);
  EXPECT_THAT(TakeJournal(), ElementsAre("a-off"));
}

TEST_F(ButtonViewsTest, BorderMovesThePressedPictureAndPressesTheFrame) {
  DisplayState& display = OpenDisplay();
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  Element& button = AddPictureButton("framed", "0");
  button.WriteStringProperty("button_border", "1");
  display.DisplayElement(button, nullptr);
  EXPECT_EQ(At(window, 20, 10), kUp);
  const auto ring = [&] {
    std::vector<host::Rgb> pixels;
    for (std::int32_t y = 8; y < 20; ++y)
      for (std::int32_t x = 18; x < 32; ++x)
        if (x < 20 || x >= 30 || y < 10 || y >= 18) pixels.push_back(OnScreen(window, x, y));
    return pixels;
  };
  const std::vector<host::Rgb> released = ring();
  display.DeliverLeftButton(true, 22, 12);
  EXPECT_EQ(At(window, 20, 10), kUp);  // the up picture is still there, under the moved one
  EXPECT_EQ(At(window, 21, 11), kDown);
  EXPECT_EQ(At(window, 30, 18), kDown);
  EXPECT_NE(ring(), released);  // the frame is drawn pressed
  display.DeliverLeftButton(false, 22, 12);
  EXPECT_EQ(ring(), released);
}

TEST_F(ButtonViewsTest, CursorPictureShowsOnlyWhileUpAndEnableConditionFalseIgnoresTheMouse) {
  DisplayState& display = OpenDisplay();
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  Element& button = AddPictureButton("hover", "1");
  button.WriteStringProperty("cursor_bitmap", Solid("hover.bmp", kHover));
  display.DisplayElement(button, nullptr);
  display.DeliverMouseMove(22, 12);
  EXPECT_EQ(At(window, 20, 10), kHover);
  display.DeliverMouseMove(40, 40);
  EXPECT_EQ(At(window, 20, 10), kUp);
  Click(display, 22, 12);
  display.DeliverMouseMove(40, 40);
  display.DeliverMouseMove(22, 12);
  EXPECT_EQ(At(window, 20, 10), kOn);

  // Without a script no condition holds.
  Element& off = AddPictureButton("off", "0");
  off.WriteStringProperty("xpos", "40");
  off.WriteStringProperty("enable_condition", "1");
  display.DisplayElement(off, nullptr);
  EXPECT_EQ(display.DeliverLeftButton(true, 42, 12), 0);
  EXPECT_EQ(At(window, 40, 10), kUp);
}

TEST_F(ButtonViewsTest, AMissingPictureEndsTheLoadingAndTheButtonPutsBackWhatLayUnder) {
  OpenDisplay();
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  Element& button = Add("Picture Button", "broken",
                        {{"xpos", "20"},
                         {"ypos", "10"},
                         {"xlen", "10"},
                         {"ylen", "8"},
                         {"up_bitmap", "Z:" + (dir_.Path() / "missing.bmp").string()},
                         {"down_bitmap", Solid("down.bmp", kDown)}});
  // Through the factory the reported error fails the display.
  EXPECT_EQ(GetDisplayState()->DisplayElement(button, nullptr), 0);
  EXPECT_EQ(button.View(), nullptr);
  status_.TakeLast();
  // A project that ignores errors keeps such a button; it shows what lay under it in every state.
  PictureButtonView view(button);
  EXPECT_NE(status_.TakeLast(), "");
  EXPECT_EQ(view.UpPicture(), nullptr);
  ASSERT_EQ(view.Display(), 1);
  EXPECT_EQ(view.OnLeftButton(true, 22, 12), 1);
  EXPECT_EQ(view.State(), kButtonPressed);
  EXPECT_TRUE(BackdropOutside(window, 0, 0, 0, 0));
}

TEST_F(ButtonViewsTest, AButtonKeepsAPreloadedPictureThatIsUnloadedUnderIt) {
  InstallPreloads(nullptr);
  DisplayState& display = OpenDisplay();
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  const std::string up = Solid("shared.bmp", kUp);
  Ref<Bitmap> preloaded = OpenImageFile(up, 0);
  ASSERT_TRUE(preloaded);
  preloaded->SetName("shared.bmp");
  CachePreloadedPicture(preloaded);
  preloaded.Reset();
  Element& button = Add("Picture Button", "p", {{"xpos", "20"}, {"ypos", "10"}, {"up_bitmap", up}});
  display.DisplayElement(button, nullptr);
  UnloadPreloadedFile("shared.bmp");
  FillRectRgb(window, 20, 10, 10, 8, {});
  Click(display, 22, 12);
  EXPECT_EQ(At(window, 25, 14), kUp);
  display.UndisplayElement(button, true);
  FreeAllPreloads();
}

TEST_F(ButtonViewsTest, AButtonThatRemovesItselfInItsActionStopsThere) {
  DisplayState& display = OpenDisplay();
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  AddLogs({"log-after"});
  // A script-made element that only the display state holds, removed by its own action; and a radio button
  // whose "click" action removes it before it would join its group.
  Ref<Element> loose(new Element("Picture Button"));
  loose->SetName("loose");
  for (auto [property, value] : {std::pair<const char*, std::string>{"xpos", "20"},
                                 {"ypos", "10"},
                                 {"up_bitmap", Solid("up.bmp", kUp)},
                                 {"down_bitmap", Solid("down.bmp", kDown)},
                                 {"action", "undisplay loose, display log-after"}}) {
    loose->WriteStringProperty(property, value);
  }
  display.DisplayElement(*loose, nullptr);
  loose.Reset();
  Click(display, 22, 12);
  EXPECT_EQ(display.ViewCount(), 1u);  // the journal entry the rest of the string showed
  EXPECT_EQ(At(window, 20, 10), Backdrop(20, 10));
  EXPECT_THAT(TakeJournal(), ElementsAre("log-after"));

  Element& radio = AddPictureButton("radio", "2", "undisplay radio", "", "5");
  Element& other = Add("Text Button", "other",
                       {{"xpos", "2"}, {"ypos", "30"}, {"xlen", "20"}, {"ylen", "12"}, {"mode", "2"}, {"group", "5"}});
  display.DisplayElement(other, nullptr);
  Click(display, 5, 33);
  display.DisplayElement(radio, nullptr);
  display.ClickViewsByName("radio");
  EXPECT_EQ(radio.View(), nullptr);
  // The text button is still the pressed one of its group: pressing it again releases nothing.
  AddLogs({"other-off"});
  other.WriteStringProperty("off_action", "display other-off");
  Click(display, 5, 33);
  EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(ButtonViewsTest, CaptionsAreCentredLinesThatMoveWhenPressedAndTextButtonsDrawTheirFaces) {
  DisplayState& display = OpenDisplay(160, 80);
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  const host::Rgb ink{255, 0, 0};
  Element& button = Add("Text Button", "caption",
                        {{"text_red", "255"},
                         {"text_green", "0"},
                         {"text_blue", "0"},
                         {"repaint", "0"},
                         {"xpos", "10"},
                         {"ypos", "10"},
                         {"xlen", "100"},
                         {"ylen", "50"},
                         {"mode", "1"},
                         {"text", "One\r\nTwo"},
                         {"on_text", "Lit"},
                         {"font_height", "16"},
                         {"face_red", "192"},
                         {"face_green", "192"},
                         {"face_blue", "192"},
                         {"on_red", "0"},
                         {"on_green", "255"},
                         {"on_blue", "0"}});
  display.DisplayElement(button, nullptr);
  const host::Rect area{10, 10, 110, 60};
  EXPECT_EQ(OnScreen(window, 50, 14), (host::Rgb{192, 192, 192}));
  const host::Rect up = InkBox(window, area, ink);
  ASSERT_GT(up.Width(), 0);
  // Two lines of 16 pixels, the block centred one pixel up and left of the exact centre.
  const host::FontMetrics metrics = host::MetricsOf(host::FontSpec{.face = "", .height = 16});
  EXPECT_GT(up.Height(), metrics.height);
  EXPECT_LE(up.Height(), 2 * metrics.height);
  EXPECT_NEAR((up.left + up.right) / 2, 59, 3);
  EXPECT_NEAR((up.top + up.bottom) / 2, 34, 4);

  display.DeliverLeftButton(true, 50, 30);
  const host::Rect pressed = InkBox(window, area, ink);
  EXPECT_EQ(pressed.left, up.left + 1);
  EXPECT_EQ(pressed.top, up.top + 1);
  EXPECT_EQ(pressed.Height(), up.Height());
  display.DeliverLeftButton(false, 50, 30);
  // On: the on face and one line of "on_text".
  EXPECT_EQ(OnScreen(window, 50, 14), (host::Rgb{0, 255, 0}));
  const host::Rect lit = InkBox(window, area, ink);
  EXPECT_LE(lit.Height(), metrics.height);
  // Hiding it repaints its rectangle from the picture.
  button.View()->Hide();
  Settle(window);
  EXPECT_TRUE(ScreenShowsPicture(window));
}

TEST_F(ButtonViewsTest, PictureTextButtonDrawsItsCaptionOverThePicture) {
  DisplayState& display = OpenDisplay();
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  Element& button = AddPictureButton("pt", "0");
  button.AddTypeName("Picture+Text Button");
  for (auto [p, v] :
       {std::pair{"text", "I"}, {"text_red", "255"}, {"text_green", "255"}, {"text_blue", "255"}, {"font_height", "8"}})
    button.WriteStringProperty(p, v);
  display.DisplayElement(button, nullptr);
  ASSERT_NE(dynamic_cast<PictureTextButtonView*>(button.View()), nullptr);
  const host::Rect ink = InkBox(window, {20, 10, 30, 18}, {255, 255, 255});
  EXPECT_GT(ink.Height(), 0);
  EXPECT_EQ(At(window, 20, 10), kUp);  // the caption is not in the picture
}

TEST_F(ButtonViewsTest, ATextButtonWithoutARectangleFailsItsDisplay) {
  DisplayState& display = OpenDisplay();
  Element& button = Add("Text Button", "norect", {{"ypos", "3"}});
  EXPECT_EQ(display.DisplayElement(button, nullptr), 0);
  EXPECT_EQ(button.View(), nullptr);
}

}  // namespace
}  // namespace vantora
