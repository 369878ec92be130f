// The element query functions: what scripts ask about the running presentation inside their expressions.
#include <string>

#include "core/number.h"
#include "core/status_log.h"
#include "presentation/display_state.h"
#include "presentation/element_view.h"
#include "presentation/project.h"
#include "presentation/project_flags.h"
#include "presentation/screen.h"
#include "presentation/screen_commands.h"

namespace vantora {

namespace {

// Reports no error of its own: a missing display state and an unknown name both give null, which
// the callers turn into 0.
ElementView* QuietView(std::string_view name) {
  DisplayState* display = GetDisplayState();
  return display ? display->FindViewByName(name, nullptr) : nullptr;
}

// The result is cleared first, so every failure leaves an empty text and not the caller's old one.
void ControlText(String& out, std::string_view name, const char* typeName) {
  out.Clear();
  if (!GetDisplayState()) {
    ReportError("Elements not available");
    return;
  }
  if (ElementView* view = FindDisplayedView(name, typeName)) out = view->GetControlText();
}

}  // namespace

// Asks the selected screen's definitions, not the displayed views, so an element can be available
// while FuncVisible answers 0 for it.
double FuncAvailable(std::string_view name) {
  DisplayState* display = GetDisplayState();
  Screen* screen = display ? display->GetSelectedScreen() : nullptr;
  return screen && screen->FindElement(name) ? 1 : 0;
}

double FuncVisible(std::string_view name) { return QuietView(name) ? 1 : 0; }

double FuncPlaying(std::string_view name) {
  ElementView* view = QuietView(name);
  return view && view->IsPlaying() ? 1 : 0;
}

// The display state's number is passed on as it is, not reduced to 0 or 1.
double FuncAnyPlaying() {
  DisplayState* display = GetDisplayState();
  return display ? display->AnyPlaying() : 0;
}

void FuncGetedit(String& out, std::string_view name) { ControlText(out, name, "Edit Box"); }

void FuncGetcombo(String& out, std::string_view name) { ControlText(out, name, "Combo Box"); }

void FuncGetscreen(String& out) {
  out.Clear();
  DisplayState* display = GetDisplayState();
  Screen* screen = display ? display->GetSelectedScreen() : nullptr;
  if (!screen) {
    ReportError("Screen not selected");
    return;
  }
  out = screen->GetName();
}

void FuncGetrange(String& out, std::string_view selection) {
  out.Clear();
  Project* project = GetCurrentProject();
  if (!project) {
    ReportError("Presentation not open");
    return;
  }
  out = project->ListSetFlags(selection);
}

// The number is converted before the project is looked up, so both paths test the same flag.
double FuncCode(double n) {
  const std::int64_t flag = TruncateToInt64(n);
  if (Project* project = GetCurrentProject()) return project->TestFlag(flag) ? 1 : 0;
  // Without a project every flag is clear.
  return FlagSet().Test(flag) ? 1 : 0;
}

// -1 has two meanings: no such view is displayed, or the view has no frames, since the base
// GetFrame also answers -1.
double FuncFramePos(std::string_view name) {
  ElementView* view = FindDisplayedView(name, nullptr);
  return view ? view->GetFrame() : -1;
}

}  // namespace vantora
