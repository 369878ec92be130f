// While the program plays as a screen saver, keyboard and mouse input may end the play. The saver plugs its
// judge in here for as long as it plays. The pump and the video window's procedure both see input, so each
// message is judged once: a message the window procedure judged while the pump dispatched it is not judged
// again by the pump.
#pragma once

#include <cstdint>

namespace vantora {

class SaverJudge {
 public:
  virtual ~SaverJudge() = default;
  // True when this input ends the play.
  virtual bool Interrupts(std::uint32_t message) = 0;
  // Whether the user may end the play by Escape or by closing its window. A protected saver asks the password
  // when asked to; Escape does not ask, since the character it types is judged as input and asks then.
  virtual bool MayEnd(bool askPassword) = 0;
};

// The judge, which also sets screen-saver mode; null ends it.
void SetSaverJudge(SaverJudge* judge);
bool ScreenSaverModeOn();
// True outside screen-saver mode.
bool SaverMayEnd(bool askPassword);

// The video window procedure's question: true ends the play.
bool JudgeSaverInput(std::uint32_t message);

// The pump's: made before a dispatch, asked after it.
class SaverDispatch {
 public:
  SaverDispatch();
  ~SaverDispatch();
  SaverDispatch(const SaverDispatch&) = delete;
  SaverDispatch& operator=(const SaverDispatch&) = delete;
  // True when the dispatched message ends the play; false when the window procedure judged it already.
  bool Interrupts(std::uint32_t message);

 private:
  bool outerJudged_;
};

}  // namespace vantora
