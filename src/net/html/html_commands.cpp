/*
 * Carries out script commands on a displayed page. The element is looked up by name, the commands
 * taking it from the frame's first string, and nothing happens when no view of the "HTML" kind
 * answers to it. Commands that set the text, move through the history or lay out again hold the
 * view's keep-alive until they return. Setting text does not lay out here; CmdHtmlUpdate does that
 * and then redraws.
 */
#include "net/html/html_commands.h"

#include <algorithm>
#include <string>

#include "core/number.h"
#include "core/status_log.h"
#include "net/html/html_view.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "presentation/screen_commands.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

// A string the script did not pass reads as empty, so the commands need no count check.
std::string_view StringAt(Script& script, std::size_t index) {
  const auto& strings = script.Frame().strings;
  return index < strings.size() ? strings[index].View() : std::string_view();
}

HtmlView* ViewOf(Script& script) { return dynamic_cast<HtmlView*>(FindDisplayedView(StringAt(script, 0), "HTML")); }

}  // namespace

void CmdHtmlDisplay(Script& script) {
  if (HtmlView* view = ViewOf(script)) {
    const auto keep = view->KeepAlive();
    view->SetText(StringAt(script, 1));
  }
}

void CmdHtmlAdd(Script& script) {
  if (HtmlView* view = ViewOf(script)) view->AppendText(StringAt(script, 1));
}

void CmdHtmlUpdate(Script& script) {
  HtmlView* view = ViewOf(script);
  if (!view) return;
  const auto keep = view->KeepAlive();
  view->LayOut();
  view->Refresh(0, nullptr, true);
  // The element is read only while the view is still displayed, since the redraw comes first.
  if (!view->Undisplayed() && view->GetElement().ReadNumberProperty("debug_mode") != 0) AppendAndShow(view->Text());
}

void CmdHtmlReset(Script& script) {
  if (HtmlView* view = ViewOf(script)) {
    const auto keep = view->KeepAlive();
    view->SetText("<HTML><BODY>");
  }
}

void CmdHtmlFragment(Script& script) {
  if (HtmlView* view = ViewOf(script))
    if (const auto y = view->Document().AnchorY(StringAt(script, 1))) view->ScrollTo(*y);
}

void CmdHtmlPrevious(Script& script) {
  if (HtmlView* view = ViewOf(script)) {
    const auto keep = view->KeepAlive();
    view->GoBack();
  }
}

void CmdHtmlNext(Script& script) {
  if (HtmlView* view = ViewOf(script)) {
    const auto keep = view->KeepAlive();
    view->GoForward();
  }
}

void CmdHtmlLine(Script& script) {
  HtmlView* view = ViewOf(script);
  if (!view) return;
  const auto& numbers = script.Frame().numbers;
  const double number = numbers.empty() ? 0.0 : numbers[0];
  // The bounds are those of a 32-bit integer, because casting a double beyond them is undefined.
  view->ScrollTo(static_cast<std::int32_t>(TruncateClamped(number, -2147483647 - 1, 2147483647)));
}

void CmdHtmlPrint(Script& script) {
  if (HtmlView* view = ViewOf(script)) view->Print();
}

// On an error or an unknown name the output string is left untouched.
void FuncGetUrl(String& out, std::string_view name) {
  if (!GetDisplayState()) {
    ReportError("Elements not available");
    return;
  }
  if (auto* view = dynamic_cast<HtmlView*>(FindDisplayedView(name, "HTML")))
    out.Assign(std::string_view(view->Address()));
}

}  // namespace vantora
