// The program's own resources, loaded once and cached by name: cursors, pictures, icons and the accelerator
// table of the presentation pump; and the mouse cursor as properties name it ("cursor" of the project, of
// elements, of games and menus).
#pragma once

#include <cstdint>
#include <string_view>

namespace vantora {

// Sets the cursor a property value names; non-zero when a cursor was set.
std::int32_t SetCursorByName(std::string_view name);
// Hides the cursor (capturing the mouse in the graphics window) or shows it again; repeated calls do nothing.
void ShowMouseCursor(bool show);

}  // namespace vantora
