// The windows of other programs on an X11 display, found through the process that owns them (_NET_WM_PID):
// bringing a program's window to the front and sending keys to the one that has the keyboard focus. Without an
// X11 display nothing is found and nothing is sent.
#pragma once

#include <string_view>
#include <vector>

#include "platform/processes.h"

namespace vantora::host {

// Raises the process's top-level window and gives it the focus; false when it has none on the display.
bool ActivateProcessWindow(ProcessId process);

// When the window with the keyboard focus belongs to one of the processes, sends it a key press and release
// for every byte, read as a virtual key; bytes that name no key of the keyboard are left out. False when the
// focus is elsewhere.
bool SendVirtualKeysToFocusedProcess(const std::vector<ProcessId>& processes, std::string_view virtualKeys);

}  // namespace vantora::host
