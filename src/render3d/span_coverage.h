// The scan-line record of the quick pass: the column intervals already drawn on the line, front to back, and
// the newly visible pieces of the span being added, so that each pixel of a line is drawn once.
#pragma once

#include <cstdint>
#include <vector>

namespace vantora {

class SpanCoverage {
 public:
  // Adds the span [start, end] (both columns included) and answers the number of pending boundaries: the
  // pieces of it that were not yet covered.
  std::size_t AddSpan(std::int32_t start, std::int32_t end);
  // The next visible piece, last first; false when none is left.
  bool PopVisible(std::int32_t& start, std::int32_t& end);
  // The line is covered by exactly the one interval [start, end].
  bool IsCovered(std::int32_t start, std::int32_t end) const;
  void Clear() {
    covered_.clear();
    pending_.clear();
  }
  const std::vector<std::int32_t>& Covered() const { return covered_; }

 private:
  std::vector<std::int32_t> covered_;
  std::vector<std::int32_t> pending_;
};

}  // namespace vantora
