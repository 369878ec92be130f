/*
 * Runs a slider made of a track picture and a knob picture. The constructor works out the travel,
 * the track's length less the knob's, and the knob's base point. Display, SetFraction and dragging
 * mouse moves lead to SetKnob, which swaps the saved background and draws the knob. A press on the
 * knob starts the drag, and its end calls the script procedure with the position kept in
 * position_, which Display and SetKnob leave as it is.
 */
#include "elements/sliders/picture_slider_view.h"

#include <algorithm>
#include <string>

#include "core/number.h"
#include "core/status_log.h"
#include "elements/element_reads.h"
#include "elements/view_drawing.h"
#include "graphics/graphics_window.h"
#include "graphics/image_files.h"
#include "graphics/presentation_windows.h"
#include "graphics/update_modes.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

Ref<Bitmap> OpenSliderPicture(std::string_view name, std::uint16_t client) {
  Ref<Bitmap> picture = OpenImageFile(name, 0);
  // Checked after the open, so a stop that came up while the file was being read is caught too.
  if (picture && ScriptsMustStop()) ReleaseImage(picture);
  if (picture) picture->PreparePaletteMapping(client);
  return picture;
}

}  // namespace

PictureSliderView::PictureSliderView(Element& element) : ElementView(element) {
  track_ = OpenSliderPicture(element.GetFileName().View(), PaletteClient());
  if (!track_) return;
  knob_ = OpenSliderPicture(ReadText(element, "slider_bitmap").View(), PaletteClient());
  if (ReadFlag(element, "transparency")) {
    const Rgb key = ReadColor(element, "trans");
    track_->SetTransparentColor(key);
    if (knob_) knob_->SetTransparentColor(key);
  }
  element.WriteNumberProperty("xlen", static_cast<float>(track_->Width()));
  element.WriteNumberProperty("ylen", static_cast<float>(track_->Height()));
  knobX_ = element.PixelLeft();
  knobY_ = element.PixelTop();
  // Without a knob the travel stays 0 and knobRect_ stays empty, so no press can start a drag.
  if (!knob_) return;
  if (Vertical()) {
    travel_ = track_->Height() - knob_->Height();
    knobX_ += track_->Width() / 2 - knob_->Width() / 2;
  } else {
    // The knob slides along the track and is centred across it: a 200 x 40 track at 10, 20 with a
    // 20 x 30 knob gives a travel of 180 and a knobY_ of 20 + 20 - 15 = 25.
    travel_ = track_->Width() - knob_->Width();
    knobY_ += track_->Height() / 2 - knob_->Height() / 2;
  }
}

PictureSliderView::~PictureSliderView() {
  ReleaseImage(track_);
  ReleaseImage(knob_);
}

bool PictureSliderView::Vertical() { return ReadInteger(GetElement(), "mode") == 1; }

std::int32_t PictureSliderView::Display() {
  if (!GetCurrentGraphicsWindow()) return 0;
  if (!ReadFlag(GetElement(), "no_undisplay")) SavedArea().Capture(Left(), Top(), Width(), Height());
  if (!track_) return 0;
  track_->ShowWithTransition(Left(), Top(), "Display");
  return SetKnob(0, 1);
}

std::int32_t PictureSliderView::SetKnob(std::int32_t value, std::int32_t maximum) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window || Undisplayed()) return 0;
  {
    // The old background goes back before the new one is captured; otherwise the capture could
    // contain the old knob and paint it again on the next move.
    const UpdateModeGuard mode(window, UpdateMode::kInvalidate, false);
    knobSaved_.Restore(false);
  }
  if (maximum <= 0) {
    ReportError("Slider maximum <= 0");
    return 0;
  }
  value = std::clamp(value, 0, maximum);
  // The product is made in 64 bits, as travel times value can exceed 32. A travel of 180 at value
  // 1 of 3 gives 60.
  const auto offset = static_cast<std::int32_t>(std::int64_t{travel_} * value / maximum);
  const std::int32_t x = Vertical() ? knobX_ : knobX_ + offset;
  // Vertical values count from the bottom, so an offset of 60 in a travel of 180 puts the knob 120
  // below knobY_.
  const std::int32_t y = Vertical() ? knobY_ + travel_ - offset : knobY_;
  if (!knob_) return 1;
  // Serves both as the area to save and as the area OnLeftButton tests a press against.
  knobRect_ = {x, y, x + knob_->Width(), y + knob_->Height()};
  knobSaved_.CaptureRect(knobRect_);
  knob_->ShowWithTransition(x, y, "Display");
  return 1;
}

std::int32_t PictureSliderView::SetFraction(float fraction) {
  // position_ may leave the travel here: a fraction of 1.5 with a travel of 180 stores 270, while
  // SetKnob draws the knob at 180.
  position_ = TruncateToInt32(static_cast<float>(travel_) * fraction);
  return SetKnob(position_, travel_);
}

std::int32_t PictureSliderView::OnMouseMove(std::int32_t x, std::int32_t y) {
  if (!dragging_) {
    lastX_ = x;
    lastY_ = y;
    return 0;
  }
  const std::int64_t delta = Vertical() ? std::int64_t{lastY_} - y : std::int64_t{x} - lastX_;
  // std::max keeps the upper bound from falling below 0, which std::clamp requires, when the knob
  // is longer than the track. At position 170 of 180 a move of 30 stops at 180, and a move back of
  // 5 then gives 175.
  position_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(position_ + delta, 0, std::max(travel_, 0)));
  lastX_ = x;
  lastY_ = y;
  const auto keep = KeepAlive();
  SetKnob(position_, travel_);
  return 1;
}

std::int32_t PictureSliderView::OnLeftButton(bool down, std::int32_t x, std::int32_t y) {
  // The right and bottom edges are outside: a knob 20 wide at x = 10 takes presses from 10 to 29.
  if (down && knob_ && x >= knobRect_.left && x < knobRect_.right && y >= knobRect_.top && y < knobRect_.bottom) {
    // The drag measures from the press, whatever moves a view above took before.
    dragging_ = true;
    lastX_ = x;
    lastY_ = y;
    return 1;
  }
  // From here on, whatever is not a press on the knob ends a running drag, and without a drag the
  // event is not taken.
  if (!dragging_) return 0;
  dragging_ = false;
  // Position 45 of a travel of 180 is sent as 0.25; a travel of 0 sends 0 instead of dividing by
  // it.
  const float fraction = travel_ != 0 ? static_cast<float>(position_) / static_cast<float>(travel_) : 0.0f;
  Element& element = GetElement();
  const std::string procedure(ReadText(element, "procedure").View());
  if (procedure.empty()) return 1;
  if (Script* script = GetActiveScript()) {
    // The procedure may remove the element or its view, so view, element and script are held until
    // the call is over.
    const auto keep = KeepAlive();
    const Ref<Element> hold(&element);
    const Ref<Script> holdScript(script);
    // Cleared first so that the name and the fraction are the procedure's first two arguments,
    // whatever was pushed before.
    script->ClearArguments();
    script->PushStringArgument(element.GetName().View());
    script->PushNumberArgument(fraction);
    script->CallProcedure(procedure);
    script->ClearArguments();
  }
  return 1;
}

void PictureSliderView::Undisplay(bool erase) {
  // Undone in the reverse order of drawing: the knob's background first, then what the base class
  // does for the element.
  if (erase) knobSaved_.Restore(false);
  ElementView::Undisplay(erase);
}

}  // namespace vantora
