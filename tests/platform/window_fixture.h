// Test helpers for the window layer: the off-screen toolkit, a window that records what its procedure is sent,
// and the queue drained into a list.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "support/temp_dir.h"

namespace vantora::host {

class OffScreenWindows : public ::testing::Test {
 protected:
  OffScreenWindows() : platform_("QT_QPA_PLATFORM", "offscreen") {}
  ~OffScreenWindows() override { ShutdownWindowSystem(); }

  // A window whose procedure notes every message and then does what a window does by default.
  WindowId Open(WindowKind kind, Rect bounds, WindowId parent = 0, bool doubleClicks = false) {
    WindowSpec request{.kind = kind,
                       .parent = parent,
                       .bounds = bounds,
                       .title = "Test",
                       .visible = true,
                       .doubleClicks = doubleClicks};
    request.procedure = [this](const Message& m) {
      seen_.push_back(m);
      return DefaultWindowProc(m);
    };
    return CreateHostWindow(request);
  }

  // Everything queued now, taken out in order (paint messages are validated as they come).
  std::vector<Message> Drain(const MessageFilter& filter = {}) {
    std::vector<Message> out;
    while (auto m = PeekHostMessage(filter, PeekMode::kRemove)) {
      out.push_back(*m);
      if (m->message == kWmPaint) ValidateWindow(m->window);
      if (out.size() > 1000) break;
    }
    return out;
  }

  static std::vector<std::uint32_t> Numbers(const std::vector<Message>& messages) {
    std::vector<std::uint32_t> out;
    for (const Message& m : messages) out.push_back(m.message);
    return out;
  }

  std::vector<Message> seen_;

 private:
  testing::ScopedEnv platform_;
};

}  // namespace vantora::host
