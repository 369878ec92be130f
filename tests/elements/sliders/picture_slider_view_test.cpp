// Picture Sliders on a real window off-screen: where the knob lands for a value, drags by the mouse's movement,
// and sliders whose pictures are missing.
#include "elements/sliders/picture_slider_view.h"

#include <gtest/gtest.h>

#include "elements/element_fixture.h"

namespace vantora {
namespace {

constexpr Rgb kTrack{0, 90, 0}, kKnob{250, 250, 0};

class SliderViewTest : public testing::ElementTest {
 protected:
  Element& AddSlider(const char* mode, std::int32_t trackWidth, std::int32_t trackHeight, std::int32_t knobWidth,
                     std::int32_t knobHeight) {
    const std::string track =
        WritePicture("track.bmp", trackWidth, trackHeight, [](std::int32_t, std::int32_t) { return kTrack; });
    const std::string knob =
        WritePicture("knob.bmp", knobWidth, knobHeight, [](std::int32_t, std::int32_t) { return kKnob; });
    return Add("Picture Slider", "slider",
               {{"xpos", "10"}, {"ypos", "20"}, {"filename", track}, {"slider_bitmap", knob}, {"mode", mode}});
  }
  // The left edge of the knob on row y, or -1.
  static std::int32_t KnobLeft(GraphicsWindow& window, std::int32_t y) {
    for (std::int32_t x = 0; x < window.Width(); ++x)
      if (At(window, x, y) == kKnob) return x;
    return -1;
  }
};

TEST_F(SliderViewTest, HorizontalKnobFollowsTheValueAndTheDragFromThePress) {
  DisplayState& display = OpenDisplay(240, 60);
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  Element& element = AddSlider("0", 200, 10, 20, 6);
  ASSERT_EQ(display.DisplayElement(element, nullptr), 1);
  auto* slider = dynamic_cast<PictureSliderView*>(element.View());
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(element.ReadNumberProperty("xlen"), 200);
  EXPECT_EQ(slider->Travel(), 180);
  EXPECT_EQ(KnobLeft(window, 22), 10);  // centred: 20 + 5 - 3
  EXPECT_EQ(At(window, 10, 21), kTrack);
  slider->SetFraction(0.5f);
  EXPECT_EQ(KnobLeft(window, 22), 100);
  EXPECT_EQ(At(window, 10, 22), kTrack);  // the old knob is gone
  slider->SetFraction(2.0f);
  EXPECT_EQ(KnobLeft(window, 22), 190);

  slider->SetFraction(0.0f);
  // A view above took the moves: the last position the slider saw is far away. The drag starts at the press.
  display.DeliverMouseMove(230, 50);
  EXPECT_EQ(display.DeliverLeftButton(true, 15, 23), 1);
  display.DeliverMouseMove(45, 23);
  EXPECT_EQ(slider->Position(), 30);
  EXPECT_EQ(KnobLeft(window, 22), 40);
  display.DeliverMouseMove(500, 23);  // past the end: the knob waits there
  display.DeliverMouseMove(490, 23);
  EXPECT_EQ(slider->Position(), 170);
  EXPECT_EQ(display.DeliverLeftButton(false, 490, 23), 1);
  EXPECT_EQ(display.DeliverLeftButton(true, 5, 5), 0);  // beside the knob: not taken

  display.UndisplayElement(element, true);
  EXPECT_TRUE(BackdropOutside(window, 0, 0, 0, 0));
}

TEST_F(SliderViewTest, VerticalValueGrowsUpwards) {
  DisplayState& display = OpenDisplay(60, 140);
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  Element& element = AddSlider("1", 10, 100, 6, 10);
  display.DisplayElement(element, nullptr);
  auto* slider = dynamic_cast<PictureSliderView*>(element.View());
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->Travel(), 90);
  EXPECT_EQ(slider->KnobRect().top, 110);  // value 0 at the bottom
  display.DeliverLeftButton(true, 14, 112);
  display.DeliverMouseMove(14, 52);
  EXPECT_EQ(slider->Position(), 60);
  EXPECT_EQ(slider->KnobRect().top, 50);
  EXPECT_EQ(At(window, 12, 50), kKnob);
}

TEST_F(SliderViewTest, MissingPicturesAndAKnobAsLargeAsTheTrack) {
  DisplayState& display = OpenDisplay();
  {
    Element& element = AddSlider("0", 20, 10, 20, 10);
    display.DisplayElement(element, nullptr);
    auto* slider = dynamic_cast<PictureSliderView*>(element.View());
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->SetFraction(0.5f), 0);
    EXPECT_EQ(status_.TakeLast(), "Error: Slider maximum <= 0");
    display.UndisplayElement(element, true);
  }
  for (const char* missing : {"filename", "slider_bitmap"}) {
    SCOPED_TRACE(missing);
    Element& element = AddSlider("0", 40, 10, 8, 8);
    element.WriteStringProperty(missing, "Z:" + (dir_.Path() / "none.bmp").string());
    // Made directly, as for a project that ignores errors: no track fails the display, no knob cannot move.
    PictureSliderView slider(element);
    status_.TakeLast();
    EXPECT_EQ(slider.Travel(), 0);
    EXPECT_EQ(slider.Display(), std::string(missing) == "filename" ? 0 : 1);
    EXPECT_EQ(slider.OnLeftButton(true, 10, 20), 0);
    slider.Undisplay(true);
  }
}

}  // namespace
}  // namespace vantora
