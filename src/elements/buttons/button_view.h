// ButtonView: what every button shares. A button is up (0), held down (1) or on (2), and its "mode" makes it a
// push button (0: "action" on the release over it), a toggle (1: on with "action", off with "off_action") or a
// radio button (2: on with "action" at the press, off only when another button of its "group" goes on). A
// button ignores the mouse while its "enable_condition" is false, and can start on through "on_condition".
//
// The derived views show a state their own way (a picture per state, a coloured face); the press and release
// rules live here once. Actions may remove the button itself: after each one it does nothing more once it is
// undisplayed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "presentation/element_view.h"

namespace vantora {

class ElementSound;

inline constexpr std::int32_t kButtonUp = 0;
inline constexpr std::int32_t kButtonPressed = 1;
inline constexpr std::int32_t kButtonOn = 2;

class ButtonView : public ElementView {
 public:
  // Loads "sound", "off_sound" and "cursor_sound" in that order; one that does not load leaves the later ones
  // unloaded.
  explicit ButtonView(Element& element);

  enum class Sound { kPress = 1, kOff = 2, kCursor = 3 };
  // Starts the button's "sound", "off_sound" or "cursor_sound" when it is loaded, unless a sound plays.
  void PlaySound(Sound which);

  std::int32_t State() const { return state_; }

 protected:
  // How the derived view shows a new state; it stores the state.
  virtual void ShowState(std::int32_t state) = 0;

  // The state a button starts in: on for a toggle or radio button whose "on_condition" holds, and a radio button
  // that starts on becomes the pressed button of its group.
  std::int32_t StartState();
  // False while a non-empty "enable_condition" is false.
  bool EnabledNow();
  // Runs the action string of the property for the element; the view may be undisplayed afterwards.
  void RunAction(std::string_view property);
  // Makes this button the pressed one of its "group", unless it was undisplayed meanwhile.
  void JoinGroup();
  std::int32_t Mode();

  // The press and release rules. The text button takes a release over it in any state and switches a toggle
  // off only from on; the picture button takes no release it was not pressed for and switches off from any
  // other saved state.
  struct Rules {
    bool takeEveryRelease;
    bool offOnlyFromOn;
  };
  std::int32_t HandleLeftButton(bool down, std::int32_t x, std::int32_t y, Rules rules);

  void SetState(std::int32_t state) { state_ = state; }

 private:
  std::int32_t state_ = kButtonUp;
  std::int32_t savedState_ = kButtonUp;
  std::array<std::shared_ptr<ElementSound>, 3> sounds_;
};

}  // namespace vantora
