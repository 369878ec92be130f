// Screen-saver mode: a copy or link of the program named with the extension "scr" plays one configured project
// full screen, and keyboard or mouse activity ends it, optionally only after the saver password. Its settings
// live in the section "Screen Saver.Vantora Graphics" of "control.ini" and are edited in the "SCREEN_SAVER"
// dialog. The password is kept as a salted hash, never as itself.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "presentation/screen_saver_filter.h"

namespace vantora {

struct SaverSettings {
  std::int32_t interrupt = 1;       // 1: activity ends the saver; 0: only the end of the presentation
  std::int32_t enablePassword = 0;  // 1: ending by activity needs the password
  std::string project;
  std::string password;  // the stored form; empty when none is set
};
SaverSettings ReadSaverSettings();

// The saver's judge of input while it plays. The first three mouse moves of the run are free (the desktop
// sends them as the window appears); after them a key or a move ends the play when activity is to end it, once
// the password was typed where one is needed. Escape and closing the window need the password too.
class ScreenSaver final : public SaverJudge {
 public:
  explicit ScreenSaver(SaverSettings settings) : settings_(std::move(settings)) {}
  bool Interrupts(std::uint32_t message) override;
  bool MayEnd(bool askPassword) override;
  // Whether the user may pass: no password stored, or the right one typed into "SCREEN_PASSWORD". A wrong one
  // is told ("Sorry"). While the question is open, input that it takes in ends nothing.
  bool AskPassword();
  const SaverSettings& Settings() const { return settings_; }

 private:
  SaverSettings settings_;
  std::int32_t mouseMoves_ = 0;
  bool asking_ = false;
};

// "/s": plays the configured project; 1 after play, 0 when the project is missing ("Cannot find ...").
std::int32_t RunScreenSaver();
// "/c": the settings dialog; OK writes them back, Cancel writes nothing. Answers 1.
std::int32_t ConfigureScreenSaver();

}  // namespace vantora
