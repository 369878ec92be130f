// How long picture operations (subtraction, colour analysis, palette optimisation) show that they are busy: the
// presentation plugs in the status line and the project's progress procedure. The procedure is a script and
// may draw, close windows or free pictures, so a loop that reports keeps its position in locals and checks its
// pictures again after each report.
#pragma once

#include <cstdint>
#include <string_view>

namespace vantora {

class ProgressReporter {
 public:
  virtual ~ProgressReporter() = default;
  virtual void ShowStatus(std::string_view text) = 0;
  // The status with the hourglass over it, until EndBusyStatus puts the earlier cursor back.
  virtual void ShowBusyStatus(std::string_view text) { ShowStatus(text); }
  // done of total steps are finished.
  virtual void ReportProgress(std::int32_t done, std::int32_t total) = 0;
  virtual void EndBusyStatus() = 0;
};

// The reporter, or null when nothing shows progress.
ProgressReporter* GetProgressReporter();
void SetProgressReporter(ProgressReporter* reporter);

// Whether a status shows the hourglass too.
enum class StatusCursor { kKept, kHourglass };

// The busy status of one operation, shown from the start and ended however the operation ends.
class ProgressStatus {
 public:
  explicit ProgressStatus(std::string_view text, StatusCursor cursor = StatusCursor::kKept)
      : reporter_(GetProgressReporter()) {
    if (!reporter_) return;
    if (cursor == StatusCursor::kHourglass) {
      reporter_->ShowBusyStatus(text);
    } else {
      reporter_->ShowStatus(text);
    }
  }
  ~ProgressStatus() {
    if (reporter_) reporter_->EndBusyStatus();
  }
  ProgressStatus(const ProgressStatus&) = delete;
  ProgressStatus& operator=(const ProgressStatus&) = delete;
  void Report(std::int32_t done, std::int32_t total) {
    if (reporter_) reporter_->ReportProgress(done, total);
  }

 private:
  ProgressReporter* reporter_;
};

}  // namespace vantora
