// Action strings of any bytes, played off-screen as a project's start action, a screen's start and finish
// actions and an Action element's action, with screens to go to, overlay and select, elements to display,
// remove and control, and script procedures to call. "execute", "sound" and every script statement that
// reaches outside the program are disarmed. Every string must end in play or in the system's messages: no
// crash, no overflow of the stack and no presentation that the user could not end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/vocabulary.h"
#include "core/file_access.h"
#include "core/file_source.h"
#include "core/memory.h"
#include "core/status_log.h"
#include "elements/element_views.h"
#include "platform/window_system.h"
#include "presentation/actions.h"
#include "presentation/display_state.h"
#include "presentation/play.h"
#include "presentation/play_state.h"
#include "presentation/preload.h"
#include "presentation/presentation_dialogs.h"
#include "presentation/project.h"
#include "presentation/resource_cache.h"
#include "quiet_host.h"
#include "script/runtime/script.h"

namespace {

using namespace vantora;

// The project and its script, whose "@" lines take the string under test.
constexpr std::string_view kProject =
    "[Project]\nxmax = 64\nymax = 48\nscript = fuzz.sxt\nstart_action = @\nfinish_action = @\n"
    "[Screen]\nname = One\nactivate = 0\nstart_action = @\nfinish_action = @\n"
    "[Element]\nname = box\ntype = Rectangle\nxlen = 8\nylen = 8\ncondition_mode = 1\n"
    "[Element]\nname = act\ntype = Action\naction = @\ncondition_mode = 1\n"
    "[Element]\nname = later\ntype = Rectangle\nxpos = 9\nxlen = 8\nylen = 8\ncondition_mode = 0\ncondition = code 5\n"
    "[Screen]\nname = Two\nactivate = 0\nundisplay = 0\ndisplay_all = 1\ncondition_mode = 0\ncondition = code 1\n"
    "start_action = @\n"
    "[Element]\nname = wait\ntype = Wait\nmode = 2\ndelay = 1\ncondition_mode = 1\n"
    "[Element]\nname = ctl\ntype = Control\nmode = 0\nelements = box\ncondition_mode = 1\n"
    "[Screen]\nname = Three\nactivate = 0\nnext_screen = Nowhere\ncondition_mode = 2\n";

constexpr std::string_view kScript =
    "p:\n\tn = n + 1\n\treturn n\nq: a\n\treturn a\nscr:\n\tundisplay screen \"One\"\n\tunload screen \"Three\"\n"
    "win:\n\tclose window\n";

class FuzzFiles : public PreloadSource {
 public:
  std::optional<WholeFile> FindPreloadedFile(std::string_view bareName) override {
    if (bareName == "fuzz.vtx") return project;
    if (bareName == "fuzz.sxt") return script;
    return std::nullopt;
  }
  bool IsPreloadedData(const void*) const override { return false; }
  WholeFile project;
  WholeFile script{std::string(kScript)};
};

using QuietHost = vantora::fuzzing::QuietHost;

// Line breaks would end the property; the rest of the bytes stay as they are.
std::string OneLine(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  return text;
}

void SetUp() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_LOGGING_RULES", "default.warning=false", 1);
  static QuietHost host;
  GetStatusLog().SetHost(&host);
  InitDirectories();
  InstallPlayServices();
  InstallDisplayStates();
  RegisterElementViews();
  CreateResourceCache();
  InstallPreloads(nullptr);
  InstallPresentationDialogHost();
  SetPlayLanguage(BuildVocabulary({.disarmed = true}));
  SetOutsideActionsArmed(false);
  SetPlayerMode(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = (SetUp(), true);
  (void)ready;
  const std::string actions = OneLine(data, size);
  std::string text;
  for (char c : kProject) {
    if (c == '@')
      text += actions;
    else
      text += c;
  }
  static FuzzFiles files;
  files.project = WholeFile(std::move(text));
  InstallPreloadSource(&files);
  GetStatusLog().Reset();
  ClearAbort();
  SetStepLimit(20000);
  // Strings may make a presentation that goes on for ever ("screen One" in One's start action), as a user may;
  // the user then ends it, and so does this timer after a second. Play must end then.
  const std::uint32_t stopper = host::SetHostTimer(0, 0, 1000, [](host::WindowId, std::uint32_t) { RequestAbort(); });
  {
    Project project;
    if (project.LoadFromFile("Z:\\fuzz\\fuzz.vtx")) PlayProject(project);
  }
  host::KillHostTimer(0, stopper);
  SetStepLimit(0);
  ClearLinkTarget();
  InstallPreloadSource(nullptr);
  GetStatusLog().Reset();
  ClearAbort();
  return 0;
}
