// Helpers of the presentation tests: a status log that records what it would show, and protected project
// texts written in the stored form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/scrambler.h"
#include "core/status_log.h"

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

}  // namespace vantora::testing
