// What the display state's files share among themselves: the update-mode bracket, name patterns, the sleep of
// the routing loops and the archive of a screen.
#pragma once

#include <string_view>

#include "graphics/update_modes.h"
#include "script/objects/ref.h"

namespace vantora {

class GraphicsWindow;

// Pushes an update mode on the current graphics window and pops it, with or without refresh, on the same
// window when it goes out of scope, if that window is still open: a child window opened or closed meanwhile
// keeps its own modes.
class UpdateModeBracket {
 public:
  UpdateModeBracket(UpdateMode mode, bool refresh);
  ~UpdateModeBracket();
  UpdateModeBracket(const UpdateModeBracket&) = delete;
  UpdateModeBracket& operator=(const UpdateModeBracket&) = delete;

 private:
  Ref<GraphicsWindow> window_;
  bool refresh_;
};

// An element name against a pattern, ignoring case: the whole name, or, when the pattern holds "*", the name's
// beginning against the text before the first "*".
bool NameMatchesPattern(std::string_view name, std::string_view pattern);

// Between the steps of a routing loop: sleeps until a message is queued, a timer is due or the next tick.
void SleepUntilInputOrTick();

}  // namespace vantora
