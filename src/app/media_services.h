// The media seams that start-up plugs in: MCI command strings reach the interpreter, sounds wait through the
// presentation pump and find the preloaded sounds, preloading loads sounds as Sound objects, and the sound
// elements play Sound objects.
#pragma once

namespace vantora {

// Registers the wave audio device and installs the hosts; opens no device.
void InstallMediaServices();

}  // namespace vantora
