#include "app/startup.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/vocabulary.h"
#include "core/file_access.h"
#include "core/memory.h"
#include "core/status_log.h"
#include "core/string.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/host_files.h"
#include "presentation/transitions/transitions.h"
#include "presentation/transitions/window_transition_canvas.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

bool HasExtension(std::string_view name, std::string_view extension) {
  return name.size() > extension.size() && TextsEqualNoCase(name.substr(name.size() - extension.size()), extension);
}

int RunScriptFile(const std::string& file) {
  // The file's folder becomes the project directory, so that the script's own "include", "load" and
  // "save" names resolve beside it.
  InitDirectories();
  SetPlayerMode(true);  // every run from the command line plays
  SetProjectDirectoryFromFile(host::ToDosPath(std::filesystem::absolute(file).string()));
  const std::string name = std::filesystem::path(file).filename().string();
  const bool compiled = CreateGlobalScript(BuildVocabulary(), name);
  if (compiled) GetCurrentScript()->Run();
  DestroyGlobalScript();
  // Play has ended: every window the script opened goes, also those it closed or replaced meanwhile.
  ClosePresentationWindow();
  return compiled && GetStatusLog().ErrorCount() == 0 ? 0 : 1;
}

// Pictures that scripts show through a transition are revealed by the presentation's effects.
bool ShowThroughTransition(GraphicsWindow& window, Bitmap& picture, std::int32_t x, std::int32_t y,
                           std::string_view name) {
  WindowTransitionCanvas canvas(window);
  return ShowBitmapWithTransition(picture, x, y, name, canvas);
}

}  // namespace

int RunProgram(int argc, char** argv) {
  SetTransitionShower(ShowThroughTransition);
  const std::string project = argc > 1 ? argv[1] : "examples/tour/tour.vtx";
  if (HasExtension(project, ".sxt")) return RunScriptFile(project);
  std::fprintf(stderr, "Error: Cannot play %s: this build plays no projects yet\n", project.c_str());
  return 1;
}

}  // namespace vantora
