#include "app/startup.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "app/vocabulary.h"
#include "core/archive.h"
#include "core/file_access.h"
#include "core/file_name.h"
#include "core/memory.h"
#include "core/settings_cache.h"
#include "core/status_log.h"
#include "core/string.h"
#include "elements/element_views.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/host_files.h"
#include "platform/message_box.h"
#include "platform/shared_library.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "presentation/display_state.h"
#include "presentation/play.h"
#include "presentation/play_state.h"
#include "presentation/preload.h"
#include "presentation/presentation_dialogs.h"
#include "presentation/presentation_pump.h"
#include "presentation/project.h"
#include "presentation/resource_cache.h"
#include "presentation/timer_service.h"
#include "presentation/transitions/transitions.h"
#include "presentation/transitions/window_transition_canvas.h"
#include "system/programs.h"

namespace vantora {

namespace {

constexpr std::uint32_t kStopBox = host::kMbOk | host::kMbIconHand;

// Errors are written to standard error as the console reporter does; this one also knows whether a project
// runs, and stops the script timers when play is aborted.
class PlayStatusHost : public ConsoleStatusHost {
 public:
  bool IsRunning() const override { return vantora::IsRunning(); }
  bool ProjectIgnoresErrors() const override {
    Project* project = GetCurrentProject();
    return project && project->ReadNumberProperty("ignore_error") != 0;
  }
  bool HasGraphicsWindow() const override { return GetCurrentGraphicsWindow() != nullptr; }
  void OnAbort() override {
    if (TimerService* timers = GetTimerService()) timers->StopAllTimers();
  }
};

// Pictures that scripts show through a transition are revealed by the presentation's effects.
bool ShowThroughTransition(GraphicsWindow& window, Bitmap& picture, std::int32_t x, std::int32_t y,
                           std::string_view name) {
  WindowTransitionCanvas canvas(window);
  return ShowBitmapWithTransition(picture, x, y, name, canvas);
}

void InstallServices() {
  static PlayStatusHost statusHost;
  SetTransitionShower(ShowThroughTransition);
  GetStatusLog().SetHost(&statusHost);
  InitDirectories();
  InstallArchiveSource(&GetMountedArchives());
  InstallPlayServices();
  InstallDisplayStates();
  RegisterElementViews();
  CreateResourceCache();
  InstallPreloads(nullptr);
  InstallPresentationDialogHost();
  InstallProgramStarter();
  SetPlayLanguage(BuildVocabulary());
}

bool HasExtension(std::string_view name, std::string_view extension) {
  return TextsEqualNoCase(GetPathExtension(name).View(), extension);
}

// The host path in the drive form the program uses inside, made absolute first, so that play does not depend
// on the working directory.
std::string DosPathOf(const std::string& hostPath) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(hostPath, error);
  return host::ToDosPath(error ? hostPath : absolute.string());
}

// Plays a project or script file; false when it could not be loaded or play counted an error.
bool PlayFile(const std::string& path) {
  SetPlayerMode(true);
  Project project;
  bool ok = true;
  const std::string dosPath = DosPathOf(path);
  if (HasExtension(path, "vtx") || HasExtension(path, "vtc")) {
    ok = project.LoadFromFile(dosPath) && GetErrorCount() == 0;
    if (ok && !ScriptsMustStop()) ok = PlayProject(project);
  } else if (HasExtension(path, "sxt")) {
    // The script's own "include", "load" and "save" names resolve beside it.
    SetProjectDirectoryFromFile(dosPath);
    ok = PlayScriptFile(GetFileNamePart(dosPath));
  } else {
    std::fprintf(stderr, "vantora: %s is neither a project (.vtx) nor a script (.sxt)\n", path.c_str());
    ok = false;
  }
  // A script run on its own opens archives that no presentation closes.
  UnmountAllArchives();
  GetSettingsCache().WriteAll();
  return ok;
}

// Where a presentation that followed a link leaves the user: where newer versions can be had.
void ShowUpgrades() {
  const std::string where(GetSettingText("Upgrade", "Location", "the place this copy came from"));
  host::ShowMessageBox(0, "Newer versions of this program can be downloaded from " + where + ".", "Upgrade",
                       host::kMbOk | host::kMbIconAsterisk);
}

// The program insists on finding its own file again before it ends, as it did when run from a removable
// disk. Without a display nobody can answer, so the box comes once.
void WaitForOwnFile(const std::string& ownPath) {
  while (!ownPath.empty() && !FileExists(ownPath)) {
    host::ShowMessageBox(0, "Please re-insert disk to exit", "Goodbye", kStopBox);
    if (!host::DisplayAvailable()) break;
  }
}

}  // namespace

int RunProgram(int argc, char** argv) {
  CreateStatusLog();
  InstallServices();
  const std::string self = argc > 0 && argv[0] ? argv[0] : "vantora";
  std::string ownPath = host::ExecutablePath();
  if (ownPath.empty()) ownPath = DosPathOf(self);
  const std::string baseName = std::filesystem::path(self).stem().string();

  if (!host::FindTimingLibrary()) {
    // The library is our libvantsync.so; the box keeps the name projects know it by.
    host::ShowMessageBox(0, "Cannot find 'vantsync.dll'", "Failure", kStopBox);
    FlushInputMessages();
    return 1;
  }

  std::string project = argc > 1 ? argv[1] : std::string();
  // A renamed copy of the program plays the project of its own name.
  if (argc <= 1 && !TextsEqualNoCase(baseName, "vantora") && !TextsEqualNoCase(baseName.substr(0, 3), "vtx"))
    project = baseName + ".vtx";
  if (argc > 2) SetInstallProgram(argv[2]);

  const std::string settingsName = project.empty() ? "vantora" : std::filesystem::path(project).stem().string();
  LoadSettings(settingsName + ".ini");

  bool ok = true;
  if (project.empty()) {
    std::fprintf(stderr, "usage: %s project.vtx|script.sxt [install program]\n", self.c_str());
  } else {
    ok = PlayFile(project);
  }

  if (!GetLinkTarget().Empty()) ShowUpgrades();
  WaitForOwnFile(ownPath);
  DestroyTimerService();
  FlushInputMessages();
  return ok ? 0 : 1;
}

}  // namespace vantora
