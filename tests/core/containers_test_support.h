// What the container tests share: a fixture whose reporter records the "Status" boxes instead of showing them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/status_capture.h"

namespace vantora::testing {

class ContainerTest : public ::testing::Test {
 protected:
  // Whether exactly one box was shown, and it holds the text.
  bool ShownOnce(std::string_view text) const {
    return status_.boxes.size() == 1 && status_.boxes[0].find(text) != std::string::npos;
  }
  bool NothingShown() const { return status_.boxes.empty(); }

  StatusCapture status_;
};

}  // namespace vantora::testing
