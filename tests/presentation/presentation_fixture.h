// Helpers of the presentation tests: a status log that records what it would show, and protected project
// texts written in the stored form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/scrambler.h"
#include "core/status_log.h"
#include "presentation/play_state.h"
#include "script/runtime/language.h"
#include "script/runtime/script.h"

namespace vantora::testing {

class RecordingStatus : public StatusHost {
 public:
  RecordingStatus() {
    GetStatusLog().Reset();
    GetStatusLog().SetHost(this);
  }
  ~RecordingStatus() override {
    GetStatusLog().SetHost(nullptr);
    GetStatusLog().Reset();
  }
  void ShowStatusBox(std::string_view text) override { shown += std::string(text) + "|"; }
  void Beep() override {}
  std::string shown;
};

// A project text behind a password record, as protected files are stored.
inline std::string ProtectProjectText(std::string_view password, std::string_view text) {
  std::string out = "[Password]";
  const std::uint32_t stored = static_cast<std::uint32_t>(password.size() + VANTORA_PROJECT_PASSWORD_OFFSET);
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((stored >> shift) & 0xFF);
  std::string secret(password);
  std::string rest(text);
  Scrambler scrambler;
  scrambler.SetKey(VANTORA_PROJECT_PASSWORD_KEY);
  scrambler.Scramble({reinterpret_cast<std::uint8_t*>(secret.data()), secret.size()});
  if (!password.empty()) {
    scrambler.SetKey(password);
    scrambler.Scramble({reinterpret_cast<std::uint8_t*>(rest.data()), rest.size()});
  }
  return out + secret + rest;
}

// Enough of the language for conditions and the scripts that set their variables: number assignments and the
// words "TRUE" and "FALSE".
std::shared_ptr<const LanguageTables> ConditionLanguage();

// A display state that has only a selected screen's script, for the conditions evaluated in it.
class ScreenScriptDisplay : public DisplayHost {
 public:
  ScreenScriptDisplay() { SetDisplayHost(this); }
  ~ScreenScriptDisplay() override { SetDisplayHost(nullptr); }
  std::int32_t DisplayElement(Element&, ElementView*) override { return 0; }
  void UndisplayElement(Element&, bool) override {}
  void UndisplayAll(bool, bool) override {}
  Script* SelectedScreenScript() override { return script; }
  Script* script = nullptr;
};

// Play for the life of the guard.
class Running {
 public:
  Running() { SetRunning(true); }
  ~Running() { SetRunning(false); }
};

}  // namespace vantora::testing
