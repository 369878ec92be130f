// A status host for tests: records the texts of the "Status" box, and starts and leaves the reporter as a fresh
// program has it.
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

  void ShowStatusBox(std::string_view text) override { boxes.emplace_back(text); }
  void Beep() override {}

  // The last message reported since the previous call, as the reporter last showed it, or "" when none; the
  // error count is cleared so that the next step runs.
  std::string TakeLast() {
    std::string last = reports() == 0 ? "" : GetStatusLog().LastMessage();
    taken_ = boxes.size();
    GetStatusLog().ClearErrorCount();
    return last;
  }
  std::size_t reports() const { return boxes.size() - taken_; }

  std::vector<std::string> boxes;

 private:
  std::size_t taken_ = 0;
};

}  // namespace vantora::testing
