/*
 * Turns presses and releases into button states, sounds and action texts, and leaves the drawing
 * to the derived view's ShowState. HandleLeftButton checks the enable condition and the hit test
 * first, then branches on the mode. The current and the saved state carry a press over to its
 * release.
 */
#include "elements/buttons/button_view.h"

#include <string>

#include "elements/element_reads.h"
#include "elements/media/sound_service.h"
#include "presentation/actions.h"
#include "presentation/display_state.h"
#include "presentation/element.h"

namespace vantora {

ButtonView::ButtonView(Element& element) : ElementView(element) {
  SoundService* service = GetSoundService();
  if (!service) return;
  constexpr std::array<std::string_view, 3> kProperties{"sound", "off_sound", "cursor_sound"};
  for (std::size_t i = 0; i < kProperties.size(); ++i) {
    const String name = ReadText(element, kProperties[i]);
    if (name.Empty()) continue;
    sounds_[i] = service->LoadSound(name.View());
    if (!sounds_[i]) return;
  }
}

void ButtonView::PlaySound(Sound which) {
  // The enum starts at 1 and the array at 0, so kOff (2) reads slot 1, which the constructor
  // filled from "off_sound".
  const std::shared_ptr<ElementSound>& sound = sounds_[static_cast<std::size_t>(which) - 1];
  if (SoundService* service = GetSoundService(); service && sound) service->StartSoundIfIdle(sound);
}

std::int32_t ButtonView::Mode() { return ReadInteger(GetElement(), "mode"); }

bool ButtonView::EnabledNow() {
  Element& element = GetElement();
  const String condition = ReadText(element, "enable_condition");
  return condition.Empty() || EvaluateCondition(element.GetName().View(), condition.View(), 0) != 0;
}

std::int32_t ButtonView::StartState() {
  Element& element = GetElement();
  const std::int32_t mode = Mode();
  if (mode != 1 && mode != 2) return kButtonUp;
  const String condition = ReadText(element, "on_condition");
  if (EvaluateCondition(element.GetName().View(), condition.View(), 0) == 0) return kButtonUp;
  if (mode == 2) JoinGroup();
  return kButtonOn;
}

void ButtonView::RunAction(std::string_view property) {
  if (Undisplayed()) return;
  Element& element = GetElement();
  // The text is copied first, so an action that rewrites this very property does not change the
  // string being run.
  const std::string text(ReadText(element, property).View());
  if (text.empty()) return;
  const auto keep = KeepAlive();
  const Ref<Element> hold(&element);
  RunActions(&element, text, nullptr);
}

void ButtonView::JoinGroup() {
  DisplayState* display = GetDisplayState();
  if (!display || Undisplayed()) return;
  const auto keep = KeepAlive();
  const auto keepDisplay = display->Keep();
  display->SetGroupButton(this, ReadInteger(GetElement(), "group"));
}

std::int32_t ButtonView::HandleLeftButton(bool down, std::int32_t x, std::int32_t y, Rules rules) {
  if (!EnabledNow()) return 0;
  const std::int32_t mode = Mode();
  if (!GetElement().ContainsPoint(x, y)) {
    // Pressed, then the mouse left it: back as it was, without an action.
    if (state_ == kButtonPressed) ShowState(mode == 1 ? savedState_ : kButtonUp);
    return 0;
  }
  const auto keep = KeepAlive();
  if (down) {
    if (mode == 2) {
      ShowState(kButtonOn);
      JoinGroup();
      // Joining the group can end with this view undisplayed. The press still counts as handled,
      // but the sound and the action are dropped.
      if (Undisplayed()) return 1;
      PlaySound(Sound::kPress);
      RunAction("action");
      return 1;
    }
    // Saved before ShowState overwrites it, because the release decides by the state before the
    // press. A toggle that was up goes 0, 1, 2 and runs "action"; one that was on goes 2, 1, 0 and
    // runs "off_action".
    savedState_ = state_;
    ShowState(kButtonPressed);
    return 1;
  }
  // Reached by a release whose press began elsewhere or was cancelled by leaving the button. A
  // radio button goes straight to on at the press, so its release ends here too.
  if (state_ != kButtonPressed) return rules.takeEveryRelease ? 1 : 0;
  if (mode == 0) {
    ShowState(kButtonUp);
    PlaySound(Sound::kPress);
    RunAction("action");
  } else if (mode == 1) {
    if (savedState_ == kButtonUp) {
      ShowState(kButtonOn);
      PlaySound(Sound::kPress);
      RunAction("action");
    } else if (!rules.offOnlyFromOn || savedState_ == kButtonOn) {
      ShowState(kButtonUp);
      PlaySound(Sound::kOff);
      RunAction("off_action");
    }
  }
  return 1;
}

}  // namespace vantora
