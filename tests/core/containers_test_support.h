// What the container tests share: a status host that records the "Status" boxes instead of showing them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/status_log.h"

namespace vantora::testing {

class RecordingStatusHost : public StatusHost {
 public:
  void ShowStatusBox(std::string_view text) override { boxes.emplace_back(text); }
  void Beep() override {}

  std::vector<std::string> boxes;
};

// Each test starts with a clean reporter whose boxes it can read.
class ContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetStatusLog().Reset();
    GetStatusLog().SetHost(&host_);
  }
  void TearDown() override {
    GetStatusLog().SetHost(nullptr);
    GetStatusLog().Reset();
  }
  // Whether exactly one box was shown and it holds the text.
  bool ShownOnce(std::string_view text) const {
    return host_.boxes.size() == 1 && host_.boxes[0].find(text) != std::string::npos;
  }
  bool NothingShown() const { return host_.boxes.empty(); }

  RecordingStatusHost host_;
};

}  // namespace vantora::testing
