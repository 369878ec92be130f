// Dialogs off-screen, answered by a driver that types into each dialog as it opens, as a user would.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/dialog_window.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {

class OffScreenDialogs : public ::testing::Test {
 protected:
  OffScreenDialogs() : platform_("QT_QPA_PLATFORM", "offscreen") {
    host::SetDialogDriver([this](host::WindowId dialog) {
      opened_.push_back(dialog);
      if (answer_) answer_(dialog);
    });
  }
  ~OffScreenDialogs() override {
    host::SetDialogDriver({});
    host::ShutdownWindowSystem();
  }

  // Each dialog that opens is answered by these keys.
  void AnswerWith(std::vector<host::DialogKey> keys) {
    answer_ = [keys](host::WindowId dialog) {
      for (const host::DialogKey& key : keys) host::SendDialogKey(dialog, key);
    };
  }

  static host::DialogKey Key(std::uint32_t virtualKey, bool shift = false) {
    return {.virtualKey = virtualKey, .shift = shift};
  }
  static host::DialogKey Letter(char letter, bool alt = false) {
    return {
        .virtualKey = static_cast<std::uint32_t>(letter >= 'a' ? letter - 32 : letter), .typed = letter, .alt = alt};
  }
  static host::DialogKey Typed(char c) { return {.virtualKey = 0, .typed = static_cast<unsigned char>(c)}; }

  std::function<void(host::WindowId)> answer_;
  std::vector<host::WindowId> opened_;
  testing::StatusCapture status_;

 private:
  testing::ScopedEnv platform_;
};

}  // namespace vantora
