// What the definitions and services of a presentation need to know of the play around them: whether a project
// or script is running, the busy status that long loads show, and the display state (views, the selected screen)
// when one exists. Play and the presentation window install the real ones; until then nothing runs, the status
// shows nowhere and there is no display state.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantora {

class Element;
class ElementView;
class Script;

// The program's version text, the default of a project's "version" and the script value "VERSION"; stored
// projects compare it, so it keeps its historic wording.
inline constexpr std::string_view kVersionText = "version 6.0 release 97.2.1 (16 bit)";

// A project or script file is playing. The condition machinery shows elements differently while nothing runs.
bool IsRunning();
void SetRunning(bool running);

// The busy status of long operations: a text, then progress as a part of a whole, then its end.
class BusyStatusDisplay {
 public:
  virtual ~BusyStatusDisplay() = default;
  virtual void Show(std::string_view text) = 0;
  virtual void Progress(std::int64_t done, std::int64_t total) = 0;
  virtual void End() = 0;
};
// Not owned; null shows nothing.
void SetBusyStatusDisplay(BusyStatusDisplay* display);
void ShowBusyStatus(std::string_view text);
void ReportProgress(std::int64_t done, std::int64_t total);
void EndBusyStatus();

// What element and project definitions ask of the display state.
class DisplayHost {
 public:
  virtual ~DisplayHost() = default;
  // Displays the element (for the owner view, when one is given); the display result, 0 on failure.
  virtual std::int32_t DisplayElement(Element& element, ElementView* owner) = 0;
  virtual void UndisplayElement(Element& element, bool erase) = 0;
  // Undisplays the views of the top level, or all of them.
  virtual void UndisplayAll(bool erase, bool all) = 0;
  // The script of the selected screen; null when it has none.
  virtual Script* SelectedScreenScript() = 0;
};
// Not owned; null while there is no display state.
void SetDisplayHost(DisplayHost* host);
DisplayHost* GetDisplayHost();

// The script in which conditions are evaluated: the selected screen's script, else the global script; null
// when neither exists.
Script* GetActiveScript();

}  // namespace vantora
