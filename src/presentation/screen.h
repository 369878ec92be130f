// Screen: the definition of one presentation screen: properties that say how it is shown, takes input and is
// left, and its element definitions as children in display order. Screens are the children of their project.
// The class holds no display logic; the display state compiles the screen's script while it shows the screen.
#pragma once

#include <string_view>

#include "script/objects/file_object.h"
#include "script/objects/ref.h"

namespace vantora {

class Element;
class Script;

class Screen : public FileObject {
 public:
  // A screen with its defaults: "activate" 1, "undisplay" 1, "condition_mode" 1, "function_key" "none",
  // "transition_off" "Undisplay", "condition" "TRUE".
  Screen();
  ~Screen() override;

  // A copy that shares nothing with this screen: its properties exactly (none of the defaults that this screen
  // no longer has), a copy of each element, and no screen script.
  Ref<Object> Clone() override;

  // The first element of that name, ignoring case; null when none.
  Element* FindElement(std::string_view name) const;
  Element* ElementAt(std::int32_t index) const;
  // Forgets which conditions held, as play starts.
  void ResetElementStates();

  // The script compiled from "script" while the screen is displayed.
  Script* ScreenScript() const { return screenScript_.Get(); }
  void SetScreenScript(Ref<Script> script);

 private:
  Ref<Script> screenScript_;
};

}  // namespace vantora
