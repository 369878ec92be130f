// Span coverage of the quick pass.
#include "render3d/span_coverage.h"

#include <algorithm>

namespace vantora {

std::size_t SpanCoverage::AddSpan(std::int32_t start, std::int32_t end) {
  if (covered_.empty()) {
    covered_ = {start, end};
    pending_ = {start, end};
    return 2;
  }
  // A boundary equal to start belongs to the covered interval it bounds, and so does one equal to end: both
  // searches are exact bounds, so no column of a nearer polygon is drawn over.
  auto c = static_cast<std::size_t>(std::lower_bound(covered_.begin(), covered_.end(), start) - covered_.begin());
  auto n = static_cast<std::size_t>(std::upper_bound(covered_.begin(), covered_.end(), end) - covered_.begin());
  if (c % 2 == 0) {
    pending_.push_back(start);
    covered_.insert(covered_.begin() + static_cast<std::ptrdiff_t>(c), start);
    ++c, ++n;
  } else if (c == n) {
    return 0;
  }
  if (c < n) {
    for (std::size_t k = c; k < n; ++k) {
      const std::int32_t boundary = covered_[c];
      covered_.erase(covered_.begin() + static_cast<std::ptrdiff_t>(c));
      pending_.push_back(pending_.size() % 2 == 1 ? boundary - 1 : boundary + 1);
    }
  } else if (c > n) {
    c = n;
  }
  if (pending_.size() % 2 == 1) {
    pending_.push_back(end);
    covered_.insert(covered_.begin() + static_cast<std::ptrdiff_t>(c), end);
  }
  return pending_.size();
}

bool SpanCoverage::PopVisible(std::int32_t& start, std::int32_t& end) {
  while (pending_.size() >= 2) {
    end = pending_.back();
    pending_.pop_back();
    start = pending_.back();
    pending_.pop_back();
    if (end >= start) return true;
  }
  pending_.clear();
  return false;
}

bool SpanCoverage::IsCovered(std::int32_t start, std::int32_t end) const {
  return covered_.size() == 2 && covered_[0] == start && covered_[1] == end;
}

}  // namespace vantora
