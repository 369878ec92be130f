// The element views of this layer, made known to the display state's element factory by type name.
#pragma once

namespace vantora {

// Registers "Background", "Picture", "Rectangle" and "Progress Bar". Called once at start-up.
void RegisterElementViews();

}  // namespace vantora
