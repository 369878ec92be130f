/*
 * Carries out the script commands by finding the displayed view named by the first string argument
 * and calling one method on it. Without such a view a command does nothing more.
 */
#include "net/hypertext_commands.h"

#include "core/number.h"
#include "net/hypertext_view.h"
#include "presentation/screen_commands.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

HypertextView* FindView(Script& script) {
  return dynamic_cast<HypertextView*>(FindDisplayedView(script.Frame().strings[0].View(), "Hypertext"));
}

}  // namespace

void CmdDisplayHypertext(Script& script) {
  HypertextView* view = FindView(script);
  if (!view) return;
  // Going to a page can run a script procedure that removes the view, so this holds it until the
  // call returns.
  const auto keep = view->KeepAlive();
  const ArgumentFrame& frame = script.Frame();
  if (!frame.numbers.empty())
    view->GoToPage(TruncateToLow32(frame.numbers[0]));
  else if (frame.strings.size() > 1)
    view->FollowLink(frame.strings[1].View());
}

void CmdSearchHypertext(Script& script) {
  if (HypertextView* view = FindView(script)) {
    const auto keep = view->KeepAlive();
    view->Search();
  }
}

void CmdPrintHypertext(Script& script) {
  if (HypertextView* view = FindView(script)) {
    const auto keep = view->KeepAlive();
    view->Print(script.Frame().numbers.empty() ? -1 : TruncateToLow32(script.Frame().numbers[0]));
  }
}

}  // namespace vantora
