// The sprite element views of this layer, made known to the display state's element factory by type name.
#pragma once

namespace vantora {

// Registers "Free Picture", "2D Sprite", "3D Sprite" and "3D Title". Called once at start-up.
void RegisterSpriteViews();

}  // namespace vantora
