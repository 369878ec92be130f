// The status reporter of the fuzz targets: it shows no box and does not beep, so that the messages of damaged
// input cost the fuzzer nothing.
#pragma once

#include <string_view>

#include "core/status_log.h"

namespace vantora::fuzzing {

class QuietHost : public StatusHost {
 public:
  void ShowStatusBox(std::string_view) override {}
  void Beep() override {}
};

}  // namespace vantora::fuzzing
