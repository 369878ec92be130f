// Test helper: records what the status log shows, and leaves the log as a fresh program has it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/status_log.h"

namespace vantora::testing {

class StatusCapture : public StatusHost {
 public:
  StatusCapture() {
    GetStatusLog().Reset();
    GetStatusLog().SetHost(this);
  }
  ~StatusCapture() override {
    GetStatusLog().SetHost(nullptr);
    GetStatusLog().Reset();
  }
  StatusCapture(const StatusCapture&) = delete;
  StatusCapture& operator=(const StatusCapture&) = delete;

  void ShowStatusBox(std::string_view text) override { shown.emplace_back(text); }
  void Beep() override {}

  std::vector<std::string> shown;
};

}  // namespace vantora::testing
