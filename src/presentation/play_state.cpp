/*
 * Holds the running flag and the two installed interfaces in one function-local state, and passes
 * busy reports on to whichever display is installed.
 */
#include "presentation/play_state.h"

#include "script/runtime/script.h"

namespace vantora {

namespace {

struct PlayState {
  bool running = false;
  // Borrowed, like the display host: whoever installs an object keeps it alive or sets null before
  // it goes.
  BusyStatusDisplay* busy = nullptr;
  DisplayHost* display = nullptr;
};

PlayState& State() {
  static PlayState state;
  return state;
}

}  // namespace

bool IsRunning() { return State().running; }
void SetRunning(bool running) { State().running = running; }

void SetBusyStatusDisplay(BusyStatusDisplay* display) { State().busy = display; }
void ShowBusyStatus(std::string_view text) {
  if (BusyStatusDisplay* busy = State().busy) busy->Show(text);
}
void ReportProgress(std::int64_t done, std::int64_t total) {
  if (BusyStatusDisplay* busy = State().busy) busy->Progress(done, total);
}
void EndBusyStatus() {
  if (BusyStatusDisplay* busy = State().busy) busy->End();
}

void SetDisplayHost(DisplayHost* host) { State().display = host; }
DisplayHost* GetDisplayHost() { return State().display; }

Script* GetActiveScript() {
  // Asked afresh at each call, so the answer follows the selected screen; a screen without a
  // script falls through to the global one.
  if (DisplayHost* display = State().display)
    if (Script* screenScript = display->SelectedScreenScript()) return screenScript;
  return GetCurrentScript();
}

}  // namespace vantora
