// The element views of this layer, made known to the display state's element factory by type name.
#pragma once

namespace vantora {

// Registers every view class of this layer under its element type name. Called once at start-up.
void RegisterElementViews();

}  // namespace vantora
