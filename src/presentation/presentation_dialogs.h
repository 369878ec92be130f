// The presentation as the dialog engine's host: every dialog and box is owned by the current graphics window,
// the presentation's pump lets the presentation catch up once a box has closed, and the question put to web
// projects names the current project's file.
#pragma once

namespace vantora {

// Called once at start-up, before the first dialog.
void InstallPresentationDialogHost();

}  // namespace vantora
