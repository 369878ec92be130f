// The script commands that act on displayed control elements: the text of a "Text", an "Edit Box" or a
// "Combo Box"; the items of combo, list and menu boxes; the selection of list boxes and a loop over their selected
// items; the level of a progress bar and the knob of a slider. Each finds the view by the element's name (or, for
// "textbox" and "editbox", an element object) and does nothing when no view of that class shows it.
#pragma once

namespace vantora {

class Script;

void CmdTextbox(Script& script);
void CmdEditbox(Script& script);
void CmdCombobox(Script& script);
void CmdComboboxAdd(Script& script);
void CmdComboboxReset(Script& script);
void CmdMenuboxAdd(Script& script);
void CmdSliderPosition(Script& script);
void CmdProgressPosition(Script& script);
void CmdListboxAdd(Script& script);
void CmdListboxSelect(Script& script);
void CmdListboxSelectPosition(Script& script);
void CmdListboxReset(Script& script);
void CmdListboxTabs(Script& script);
void CmdListboxPosition(Script& script);
// "$@item = listbox &element loop @counter": the body runs once for each selected item, in list order, with
// the counter 0, 1, 2 ...; not at all when none is selected or the box is not displayed. The loop ends when
// the box is undisplayed by its body.
void CmdListboxLoop(Script& script);

}  // namespace vantora
