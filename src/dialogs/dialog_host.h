// What dialogs need from the presentation above them: the window that owns every dialog and box (the current
// graphics window), the pump that lets the presentation catch up once a box has closed, and the current
// project's file name for the question put to web projects. The presentation plugs its own in; without one,
// dialogs have no owner, the pump dispatches what is queued, and there is no project.
#pragma once

#include <string>

#include "platform/display_types.h"

namespace vantora {

class DialogHost {
 public:
  virtual ~DialogHost() = default;
  virtual host::WindowId OwnerWindow() { return 0; }
  // Dispatches messages until the queue is empty.
  virtual void PumpMessages();
  virtual std::string ProjectFileName() { return {}; }
};

// The host in use; null restores the plain one. The host must outlive its use.
void SetDialogHost(DialogHost* host);
DialogHost& GetDialogHost();

}  // namespace vantora
