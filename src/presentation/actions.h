// Action strings: the little command language of "action", "start_action", "finish_action" and
// "cursor_action" properties ("screen Next", "set 3,-4", "play Intro*", "quit", ...). Each word runs in the
// active script and on the current display state; a word the strings do not know is handed to the view they
// run for.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantora {

class Element;
class ElementView;
class Project;

// How the "execute" word starts a program and waits for it ("execute ... wait"); the layer that runs programs
// plugs itself in. Without one the word reports that it is not available.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  virtual bool Start(std::string_view commandLine) = 0;
  virtual void Wait(std::string_view commandLine) = 0;
};
// Not owned; null removes it.
void SetProgramStarter(ProgramStarter* starter);

// 1 when every action was carried out (or the rest was handed to the running view), 0 when the string
// stopped early. An empty or blank text gives 1 at once.
std::int32_t RunActions(Element* owner, std::string_view actions, ElementView* runningView);

// The project's "status_proc" and "progress_proc", called with the status text and with done and total.
void CallStatusProc(Project& project, std::string_view text);
void CallProgressProc(Project& project, std::int32_t done, std::int32_t total);

// Whether "sound" and "execute" reach outside the program (on by default). Off, as when strings of any bytes
// are tried, they read their arguments and do nothing more.
void SetOutsideActionsArmed(bool armed);

}  // namespace vantora
