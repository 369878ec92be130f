// The video seams that start-up plugs in: AVI files as animations, the digital-video device of the media control
// interpreter, and the Video element's player with its wait pumping the presentation.
#pragma once

namespace vantora {

// Registers the AVI animation and the digital-video device and installs the player; loads and opens nothing.
void InstallVideoServices();

}  // namespace vantora
