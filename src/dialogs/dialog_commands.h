// The "dialog" script commands of the prompts and message boxes: a warning, the OK/Cancel, Yes/No and
// Yes/No/Cancel questions, and the one-line text prompt. The message boxes give the keyboard focus back to
// the window that had it before they opened.
#pragma once

namespace vantora {

class Script;

// "dialog &title ok &"
void CmdDialogOk(Script& script);
// "@result_variable = dialog &title okcancel &": 1 or 0.
void CmdDialogOkCancel(Script& script);
// "@result_variable = dialog &title yesno &": 1 or 0.
void CmdDialogYesNo(Script& script);
// "@result_variable = dialog &title yesnocancel &": 1, 0 or -1.
void CmdDialogYesNoCancel(Script& script);
// "$@result_string = dialog &title string &": the entered text after OK; otherwise the variable stays.
void CmdDialogString(Script& script);

}  // namespace vantora
