// The script commands through which a script reaches the running presentation: loops over screens, elements
// and properties; getting, making, selecting, going to, displaying, overlaying and undisplaying screens;
// displaying, undisplaying and controlling elements; moving, sizing and colouring element definitions; the
// project flags, action strings, focus and the event loop. Also the element query functions ("available",
// "visible", "playing", "getedit", "frame_pos" ...), the element collision tests, and the lookups by which
// element commands elsewhere find the view a command names.
//
// Each handler checks for the display state, selected screen or project it needs itself, since a command
// written after "then" or "else" can run without its precondition.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/string.h"

namespace vantora {

class DisplayState;
class ElementView;
class Script;

// The argument step of the "&screen" forms that also have a "!screen" form registered after them: when the
// first text argument is one variable that holds an object, that object is bound in its place (the other
// arguments as usual), and the handler takes the object form.
bool BindScreenObjectOrName(Script& script);

void CmdScreenLoop(Script& script);
void CmdElementLoop(Script& script);
void CmdPropertyLoop(Script& script);
void CmdGetProject(Script& script);
void CmdNewScreen(Script& script);
void CmdGetScreen(Script& script);
void CmdSelectScreen(Script& script);
void CmdGotoScreen(Script& script);
void CmdDisplayScreen(Script& script);
void CmdOverlayScreen(Script& script);
void CmdUndisplayScreen(Script& script);
void CmdNewElement(Script& script);
void CmdGetCallingElement(Script& script);
void CmdGetElement(Script& script);
void CmdGetDisplayElement(Script& script);
void CmdDisplayElement(Script& script);
void CmdUndisplayElement(Script& script);
void CmdUndisplayAll(Script& script);
void CmdControlScreen(Script& script);
void CmdControlElement(Script& script);
void CmdControlAll(Script& script);
void CmdShowElement(Script& script);
void CmdHideElement(Script& script);
void CmdEnableElement(Script& script);
void CmdEnableAll(Script& script);
void CmdPlayElement(Script& script);
void CmdStopElement(Script& script);
void CmdStopAll(Script& script);
void CmdElementSetColor(Script& script);
void CmdElementPositionSize(Script& script);
void CmdElementCollision(Script& script);
void CmdSetCondition(Script& script);
void CmdElementAction(Script& script);
void CmdUpdateScreen(Script& script);
void CmdSetFocus(Script& script);
void CmdNextFocus(Script& script);
void CmdPreviousFocus(Script& script);
void CmdResetFocus(Script& script);
void CmdLoadProject(Script& script);
void CmdUnloadScreen(Script& script);
void CmdActiveInput(Script& script);

// "@other_element = element !element_handle collision #mode loop @counter": the displayed "2D Sprite" views
// that touch the element's view (mode 4: the rectangles meet; 3: one lies strictly inside the other), topmost
// first. The loop ends when its target is no longer displayed.
void CmdElementCollisionLoop(Script& script);
// The next view of the display state's collision search that touches its target, or null when the search
// is over.
ElementView* FindOverlappingElement(DisplayState& display);

// The query functions.
double FuncAvailable(std::string_view name);
double FuncVisible(std::string_view name);
double FuncPlaying(std::string_view name);
double FuncAnyPlaying();
void FuncGetedit(String& out, std::string_view name);
void FuncGetcombo(String& out, std::string_view name);
void FuncGetscreen(String& out);
void FuncGetrange(String& out, std::string_view selection);
double FuncCode(double n);
double FuncFramePos(std::string_view name);

// The displayed view the current command's element argument names (object argument 0, else string 0), of
// the type when one is given; null after reporting.
ElementView* GetElementViewArgument(const char* typeName, Script& script);
// The displayed view of that name (and type); null after the warning shown outside player mode.
ElementView* FindDisplayedView(std::string_view name, const char* typeName);

}  // namespace vantora
