/*
 * Plays a project or a script file from preparation to teardown, and serves status, progress and
 * link requests meanwhile. PlayProject hands control either to the global script or to
 * RunScreenLoop. The navigation methods reach that loop through the project's next screen, jump
 * and going-back fields and the display's leave flag, and the loop acts on the fields once
 * DisplayScreen returns. State that is not tied to one project sits in PlayGlobals. Teardown runs
 * whether or not preparation succeeded, and takes the window down before the script and the
 * timers.
 */
#include "presentation/play.h"

#include <optional>
#include <string>
#include <utility>

#include "core/archive.h"
#include "core/file_access.h"
#include "core/number.h"
#include "core/settings_cache.h"
#include "core/status_log.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "graphics/progress.h"
#include "graphics/window_commands.h"
#include "platform/window_system.h"
#include "presentation/actions.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "presentation/preload.h"
#include "presentation/presentation_pump.h"
#include "presentation/project.h"
#include "presentation/resource_cache.h"
#include "presentation/screen.h"
#include "presentation/timer_service.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

struct PlayGlobals {
  std::shared_ptr<const LanguageTables> language;
  // Outlives the play that set it, so it can be read afterwards; starting a play does not clear
  // it.
  String linkTarget;
  std::vector<String> linkHistory;            // what "unlink" returns to; nothing adds to it
  // Empty while no busy status is shown, which is how ShowPlayBusyStatus knows that it is the
  // first call.
  std::optional<host::CursorId> savedCursor;  // the one the hourglass replaced
  StatusTextSink statusSink = nullptr;
  void (*scriptEndHook)() = nullptr;
};

// Built on the first call, so a setter may run before any play has begun.
PlayGlobals& Globals() {
  static PlayGlobals globals;
  return globals;
}

std::int32_t Number(Object& object, std::string_view name) { return TruncateToInt32(object.ReadNumberProperty(name)); }

// A property without a string reads as empty, so callers treat missing and empty alike.
std::string Text(Object& object, std::string_view name) {
  const String* text = object.ReadStringProperty(name);
  return text ? text->Std() : std::string();
}

// The running flag lasts as long as the global script.
bool MakeGlobalScript(std::string_view fileName) {
  const bool made = CreateGlobalScript(GetPlayLanguage(), fileName);
  // Set even when the script was not made, as both callers go on to EndGlobalScript, which clears
  // it. While the script is being compiled the flag is not yet set by this call.
  SetRunning(true);
  return made;
}

// A script that hid the mouse pointer gives it back when it ends.
void EndGlobalScript() {
  ShowMouseCursor(true);
  // Cleared before the script is destroyed, so a status text shown during the destruction no
  // longer calls the project's procedures.
  SetRunning(false);
  DestroyGlobalScript();
  // Runs last, when the global script is already gone.
  if (const auto hook = Globals().scriptEndHook) hook();
}

// Whether the loop shows the screen: a jump always, "condition_mode" 1 always, 0 when "condition" holds.
bool ShouldShow(Project& project, Screen& screen) {
  if (project.IsJump()) return true;
  const std::int32_t mode = Number(screen, "condition_mode");
  if (mode == 1) return true;
  // With any other mode, 2 for example, the screen is shown only by a jump.
  if (mode != 0) return false;
  const std::string condition = Text(screen, "condition");
  // In mode 0 an empty condition counts as not met, so the screen is skipped.
  return !condition.empty() && EvaluateCondition(screen.GetName().View(), condition, 0) != 0;
}

// The screen after this one: "next_screen" when given, else the next in project order.
Ref<Screen> ScreenAfter(Project& project, Screen& screen) {
  const std::string next = Text(screen, "next_screen");
  if (!next.empty()) return Ref<Screen>(project.FindScreen(next));
  return Ref<Screen>(project.ScreenAt(project.IndexOfChild(&screen) + 1));
}

void RunScreenLoop(Project& project) {
  Ref<Screen> screen(project.ScreenAt(0));
  // The loop ends on a null next screen, a missing window or a stop request, and also when a
  // display returns 0.
  while (screen && GetCurrentGraphicsWindow() && !ScriptsMustStop()) {
    // The normal successor is set before the display, so that navigation during it can overwrite
    // the choice. On the second of five screens this sets the third; GotoScreen with the fifth
    // replaces it, and the fifth is read back below.
    project.SetNextScreen(ScreenAfter(project, *screen).Get());
    if (ShouldShow(project, *screen)) {
      // Cleared before the display, not after: a jump requested while this screen shows must still
      // be set when ShouldShow tests the next one.
      project.SetJump(false);
      DisplayState* display = GetDisplayState();
      if (!display || display->DisplayScreen(*screen) == 0) break;
      // A screen enters the history only when it is left, and not when it is left by going back.
      // While C shows after A and B, the history is A, B; GoBack takes B, C is not added, and A
      // remains.
      if (!project.IsGoingBack()) project.AppendHistory(screen.Get());
      project.SetGoingBack(false);
    } else {
      // Skipped screens may form a cycle through "next_screen": one pump step each keeps closing possible.
      PumpOneMessage();
    }
    screen = Ref<Screen>(project.NextScreen());
  }
}

// One object behind two interfaces, so that busy reports from either side share one saved cursor
// and reach the same project procedures.
class PlayBusyStatus : public BusyStatusDisplay, public ProgressReporter {
 public:
  void Show(std::string_view text) override { ShowPlayBusyStatus(text); }
  void Progress(std::int64_t done, std::int64_t total) override {
    ReportPlayProgress(static_cast<std::int32_t>(done), static_cast<std::int32_t>(total));
  }
  void End() override { EndPlayBusyStatus(); }
  // The qualifier is needed: a plain ShowStatus would name this method and call itself without
  // end.
  void ShowStatus(std::string_view text) override { vantora::ShowStatus(text); }
  void ShowBusyStatus(std::string_view text) override { ShowPlayBusyStatus(text); }
  void ReportProgress(std::int32_t done, std::int32_t total) override { ReportPlayProgress(done, total); }
  void EndBusyStatus() override { EndPlayBusyStatus(); }
};

class PresentationWindowPump : public WindowPump {
 public:
  // Qualified for the same reason as ShowStatus above.
  void PumpMessages() override { vantora::PumpMessages(0); }
};

}  // namespace

void SetPlayLanguage(std::shared_ptr<const LanguageTables> language) { Globals().language = std::move(language); }
const std::shared_ptr<const LanguageTables>& GetPlayLanguage() { return Globals().language; }

bool PlayProject(Project& project) {
  // A share held to the end, so the project stays alive even if an action drops the others.
  const Ref<Project> keep(&project);
  ShowStatus("Playing project...");
  if (const std::string directory = Text(project, "directory"); !directory.empty()) {
    SetProjectDirectory(directory);
    // Settings are read here only when the project names a directory, and after that directory is
    // set.
    LoadSettings("vantora.ini");
  } else {
    SetProjectDirectoryFromFile(project.GetName().View());
  }
  CreateTimerService();
  ResetStatusLog(1);
  bool windowOpen = false;
  bool failed = false;
  // The first step that fails ends the preparation. The archive is mounted before the script and
  // the preloads are asked for, and the window comes last, so an earlier failure opens none.
  auto prepare = [&]() -> bool {
    if (const std::string archive = Text(project, "archive"); !archive.empty() && !MountArchive(archive)) return false;
    if (!MakeGlobalScript(Text(project, "script"))) return false;
    if (PreloadProjectFiles(project) == 0) return false;
    windowOpen = OpenPresentationWindow(Text(project, "title"), Number(project, "xmax"), Number(project, "ymax"),
                                        Number(project, "color_mode"), Number(project, "cover_desktop") != 0,
                                        Number(project, "always_on_top") != 0) != 0;
    return windowOpen;
  };
  if (prepare()) {
    // The script was made before the window, so it takes its share of the window's palette now.
    if (Script* script = GetCurrentScript()) script->AttachPalette();
    // Flags, jump, going-back and history are left from any earlier play of the same project and
    // would steer the first screens of this one.
    project.Flags().Clear();
    project.SetJump(false);
    project.SetGoingBack(false);
    project.ClearHistory();
    SetCursorByName(Text(project, "cursor"));
    for (std::int32_t i = 0; i < project.ScreenCount(); ++i)
      if (Screen* screen = project.ScreenAt(i)) screen->ResetElementStates();
    const std::string start = Text(project, "start_action");
    if (!start.empty()) RunActions(nullptr, start, nullptr);
    // A stop requested by the start action skips the whole play, the finish action included.
    // Without a start action the body is entered regardless, and the screen loop makes its own
    // test.
    if (!ScriptsMustStop() || start.empty()) {
      if (Number(project, "play_mode") != 0) {
        const std::string scriptName = Text(project, "script");
        // The name is passed by address, so scriptName has to live until the matching call with
        // null.
        PushStatusScript(&scriptName);
        if (Script* script = GetCurrentScript()) script->Run();
        PushStatusScript(nullptr);
        FlushInputMessages();
      } else {
        RunScreenLoop(project);
      }
      // Remembered before the finish action; the count is read again below, and an error seen at
      // either point makes the result false.
      failed = GetErrorCount() != 0;
      if (const std::string finish = Text(project, "finish_action"); !finish.empty()) {
        // Play often ends by an abort, as FollowLink requests one; it is withdrawn so that the
        // finish action can run.
        ClearAbort();
        RunActions(nullptr, finish, nullptr);
      }
    }
  }
  // Read before the teardown, so errors counted while closing down do not change the result.
  failed = failed || GetErrorCount() != 0;
  // The window and its views come down while the scripts and timers they call still exist.
  if (windowOpen) ClosePresentationWindow();
  FlushInputMessages();
  UnmountAllArchives();
  StopPresentationMedia();
  EndGlobalScript();
  DestroyTimerService();
  // The running flag is already off, so this only gives back the cursor and calls no project
  // procedure.
  EndPlayBusyStatus();
  ResetStatusLog(0);
  return !failed;
}

bool PlayScriptFile(std::string_view fileName) {
  CreateTimerService();
  bool ok = MakeGlobalScript(fileName);
  if (ok)
    if (Script* script = GetCurrentScript()) script->Run();
  ok = ok && GetErrorCount() == 0;
  // Play has ended: every window the script opened goes, also those it closed or replaced meanwhile, before
  // the script and the timers that its views call.
  ClosePresentationWindow();
  StopPresentationMedia();
  EndGlobalScript();
  DestroyTimerService();
  return ok;
}

void SetStatusTextSink(StatusTextSink sink) { Globals().statusSink = sink; }
void SetGlobalScriptEndHook(void (*hook)()) { Globals().scriptEndHook = hook; }

void ShowStatus(std::string_view text) {
  // The sink's result is not used: the project hears the text whatever the sink answers.
  if (const StatusTextSink sink = Globals().statusSink) sink(text);
  if (!IsRunning()) return;
  if (Project* project = GetCurrentProject()) CallStatusProc(*project, text);
}

void ShowPlayBusyStatus(std::string_view text) {
  // Only the first call saves a cursor. With three busy texts in one load, the second would
  // otherwise save the hourglass and the end would restore that.
  if (!Globals().savedCursor) Globals().savedCursor = SetCursorResource(StandardCursorId::kWait);
  ShowStatus(text);
}

void ReportPlayProgress(std::int32_t done, std::int32_t total) {
  if (!IsRunning()) return;
  if (Project* project = GetCurrentProject()) CallProgressProc(*project, done, total);
}

void EndPlayBusyStatus() {
  // Emptied as it is read, so a second end leaves the cursor alone and the next busy status saves
  // afresh.
  if (const std::optional<host::CursorId> saved = std::exchange(Globals().savedCursor, std::nullopt))
    host::SetHostCursor(*saved);
  if (!IsRunning()) return;
  if (Project* project = GetCurrentProject()) {
    // Nothing done out of 100 and an empty text put the project's own display back to idle.
    CallProgressProc(*project, 0, 100);
    CallStatusProc(*project, "");
  }
}

void FollowLink(std::string_view text) {
  // The target is stored before the abort is requested, and replaces an earlier one.
  Globals().linkTarget = String(text);
  RequestAbort();
}

void FollowLinkBack() {
  std::vector<String>& history = Globals().linkHistory;
  if (history.empty()) return;
  Globals().linkTarget = std::move(history.back());
  history.pop_back();
  RequestAbort();
}

const String& GetLinkTarget() { return Globals().linkTarget; }
void ClearLinkTarget() { Globals().linkTarget = String(); }

void InstallPlayServices() {
  // Static because the setters are given bare addresses that must stay valid after this function
  // returns.
  static PlayBusyStatus busy;
  static PresentationWindowPump windowPump;
  InstallPresentationPump();
  SetBusyStatusDisplay(&busy);
  SetProgressReporter(&busy);
  SetWindowPump(&windowPump);
}

// Navigation. Each only sets the project's fields and the leave flag; the screen loop carries it out.

namespace {
void LeaveCurrentScreen() {
  // Without a display state there is no screen to leave, and the call does nothing.
  if (DisplayState* display = GetDisplayState()) display->SetLeaveFlag(true);
}
}  // namespace

void Project::GotoScreenByName(std::string_view name) {
  if (Screen* screen = FindScreen(name)) GotoScreen(screen);
}

void Project::GotoScreen(Screen* screen) {
  if (!screen) return;
  SetNextScreen(screen);
  // Makes the loop show the screen whatever its condition says.
  SetJump(true);
  LeaveCurrentScreen();
}

void Project::DisplayScreenByName(std::string_view name) {
  if (Screen* screen = FindScreen(name)) DisplayScreenObject(screen);
}

void Project::DisplayScreenObject(Screen* screen) {
  if (!screen) return;
  // In loop mode a display becomes a jump, carried out after the current screen returns. When the
  // script drives the play there is no loop to read the fields, so the screen is displayed within
  // this call.
  if (Number(*this, "play_mode") == 0) {
    GotoScreen(screen);
    return;
  }
  const Ref<Screen> keep(screen);
  if (DisplayState* display = GetDisplayState()) display->DisplayScreen(*screen);
}

void Project::OverlayScreenByName(std::string_view name) {
  if (Screen* screen = FindScreen(name)) OverlayScreen(screen);
}

void Project::OverlayScreen(Screen* screen) {
  if (!screen) return;
  const Ref<Screen> keep(screen);
  // Runs inside the call in both play modes. Next screen, jump and history stay untouched, so the
  // loop later goes on as if no overlay had been shown.
  if (DisplayState* display = GetDisplayState()) display->DisplayScreen(*screen);
}

void Project::HandleFunctionKey(std::int32_t n) {
  std::string key = "F";  // appended, not added: GCC 12 warns falsely about "F" + a temporary
  key += std::to_string(n);
  for (std::int32_t i = 0; i < ScreenCount(); ++i) {
    Screen* screen = ScreenAt(i);
    const String* functionKey = screen ? screen->ReadStringProperty("function_key") : nullptr;
    // The match is exact, case included: for n = 5 a screen with "F5" fits and one with "f5" does
    // not. The first fit in project order wins.
    if (!functionKey || functionKey->View() != key) continue;
    SetNextScreen(screen);
    LeaveCurrentScreen();
    SetJump(true);
    break;
  }
  // Set even when no screen has this key, so a script can still learn of the press.
  flags_.Set(n);
}

void Project::GoBack() {
  // One step back at a time: a second call before the loop has handled the first would take
  // another entry from the history and lose it.
  if (IsGoingBack() || History().empty()) return;
  const Ref<Screen> last = TakeLastHistory();
  SetNextScreen(last.Get());
  LeaveCurrentScreen();
  SetGoingBack(true);
}

// Sets no next screen, so the loop goes on to the one already chosen.
void Project::EndCurrentScreen() { LeaveCurrentScreen(); }

}  // namespace vantora
