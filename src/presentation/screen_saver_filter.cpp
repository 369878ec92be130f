/*
 * Holds the one screen-saver judge and a flag saying whether the message being dispatched was
 * judged, so the window procedure and the pump never both judge it.
 */
#include "presentation/screen_saver_filter.h"

namespace vantora {

namespace {

struct SaverFilterState {
  SaverJudge* judge = nullptr;
  bool judged = false;  // the window procedure judged the message being dispatched
};

SaverFilterState& State() {
  static SaverFilterState state;
  return state;
}

}  // namespace

void SetSaverJudge(SaverJudge* judge) { State().judge = judge; }
bool ScreenSaverModeOn() { return State().judge != nullptr; }

bool SaverMayEnd(bool askPassword) { return !State().judge || State().judge->MayEnd(askPassword); }

bool JudgeSaverInput(std::uint32_t message) {
  SaverFilterState& state = State();
  if (!state.judge) return false;
  // Set without a judge too would be pointless: both askers return before reading it.
  state.judged = true;
  return state.judge->Interrupts(message);
}

// Dispatches can nest, so the outer flag is saved here and restored by the destructor.
SaverDispatch::SaverDispatch() : outerJudged_(State().judged) { State().judged = false; }

SaverDispatch::~SaverDispatch() { State().judged = outerJudged_; }

bool SaverDispatch::Interrupts(std::uint32_t message) {
  SaverFilterState& state = State();
  if (!state.judge || state.judged) return false;
  state.judged = true;
  return state.judge->Interrupts(message);
}

}  // namespace vantora
