#include "presentation/presentation_dialogs.h"

#include <string>

#include "dialogs/dialog_host.h"
#include "graphics/graphics_window.h"
#include "presentation/presentation_pump.h"
#include "presentation/project.h"

namespace vantora {

namespace {

class PresentationDialogHost : public DialogHost {
 public:
  host::WindowId OwnerWindow() override { return CurrentGraphicsWindowHandle(); }
  void PumpMessages() override { vantora::PumpMessages(); }
  std::string ProjectFileName() override {
    const Project* project = GetCurrentProject();
    return project ? std::string(project->GetName()) : std::string();
  }
};

}  // namespace

void InstallPresentationDialogHost() {
  static PresentationDialogHost* host = new PresentationDialogHost;  // used to the very end
  SetDialogHost(host);
}

}  // namespace vantora
