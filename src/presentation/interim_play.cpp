// Interim: the pump, the action strings and play until they are built. Each reports that it is not available.
#include <string>

#include "core/status_log.h"
#include "presentation/actions.h"
#include "presentation/play.h"
#include "presentation/presentation_pump.h"
#include "presentation/project.h"

namespace vantora {

namespace {
// Returns 0 so that a stub with a result can report and return in one expression. The text is
// appended to a std::string, so what must not be null.
std::int32_t NotYet(const char* what) {
  ReportError(std::string("Not available in this version: ") + what);
  return 0;
}
}  // namespace

void PumpMessages(host::WindowId) { NotYet("the presentation pump"); }
std::int32_t PumpOneMessage(host::WindowId) { return NotYet("the presentation pump"); }
std::int32_t PumpInputMessage() { return NotYet("the presentation pump"); }
std::int32_t PumpAndCheckKeys() { return NotYet("the presentation pump"); }
std::int32_t PumpAndCheckBreak() { return NotYet("the presentation pump"); }
// Silent, since with nothing pumped there is no input to discard.
void FlushInputMessages() {}
// The 0 from NotYet becomes false: no key or click came.
bool WaitForKeyOrClick() { return NotYet("the presentation pump") != 0; }
// Returns at once whatever the tick count, so a caller that repeats it gets no pause and one
// report for each call.
void WaitTicksOrInput(std::int32_t, TimerService&) { NotYet("the presentation pump"); }
void WaitForClickOrEscape() { NotYet("the presentation pump"); }
std::int32_t HandlePresentationKey() { return 0; }
// Nothing is recorded here, so the getters and the Take functions below answer 0 without a report.
void RecordLastMessage(bool) {}
std::int32_t GetLastMessage() { return 0; }
std::int32_t GetLastMouseX() { return 0; }
std::int32_t GetLastMouseY() { return 0; }
std::int32_t GetLastWParam() { return 0; }
std::int32_t GetLastLParam() { return 0; }
std::int32_t GetLastKey() { return 0; }
void SetLastMousePosition(std::int32_t, std::int32_t) {}
std::int32_t TakeLastMessage() { return 0; }
std::int32_t TakeLastWParam() { return 0; }
std::int32_t TakeLastLParamLow() { return 0; }
std::int32_t TakeLastKey() { return 0; }

// Reports, then gives 0, and reads neither the action text nor the element.
std::int32_t RunActions(Element*, std::string_view, ElementView*) { return NotYet("action strings"); }
// Drops the text without a report: ShowStatus may call this for every status text while a project
// runs.
void CallStatusProc(Project&, std::string_view) {}
void CallProgressProc(Project&, std::int32_t, std::int32_t) {}

void PlayProject(Project&) { NotYet("project play"); }
// The navigation members leave the project's fields as they are; a call costs one report and
// changes no screen.
void Project::GotoScreenByName(std::string_view) { NotYet("project play"); }
void Project::GotoScreen(Screen*) { NotYet("project play"); }
void Project::DisplayScreenByName(std::string_view) { NotYet("project play"); }
void Project::DisplayScreenObject(Screen*) { NotYet("project play"); }
void Project::OverlayScreenByName(std::string_view) { NotYet("project play"); }
void Project::OverlayScreen(Screen*) { NotYet("project play"); }
void Project::HandleFunctionKey(std::int32_t) { NotYet("project play"); }
void Project::GoBack() { NotYet("project play"); }
void Project::EndCurrentScreen() { NotYet("project play"); }

}  // namespace vantora
