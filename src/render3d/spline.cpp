// The cubic spline.
#include "render3d/spline.h"

#include <new>

#include "core/status_log.h"

namespace vantora {

// Only the curve's own lists and the cached interval are reset; PointCount is 0 afterwards, and
// Evaluate then answers 0 without a warning.
void Spline::Free() {
  xs_.clear(), ys_.clear(), slopes_.clear(), c_.clear(), d_.clear();
  last_ = 0;
}

bool Spline::Build(std::span<const float> xs, std::span<const float> ys) {
  Free();
  // Surplus values in the longer list are ignored: 5 xs with 4 ys build a curve through 4 points.
  const std::size_t count = std::min(xs.size(), ys.size());
  if (count < 2) {
    ReportError("CSpline requires at least 2 points");
    return false;
  }
  try {
    Solve(xs.first(count), ys.first(count));
  } catch (const std::bad_alloc&) {
    // Solve may have filled some of the lists already; clearing them all keeps Evaluate from
    // reading a half-built curve.
    Free();
    ReportError("CSpline memory allocation");
    return false;
  }
  return true;
}

void Spline::Solve(std::span<const float> xs, std::span<const float> ys) {
  const std::size_t count = xs.size();
  const std::size_t n = count - 1;
  xs_.assign(xs.begin(), xs.end());
  ys_.assign(ys.begin(), ys.end());
  // The natural spline's tridiagonal system, solved forward and back.
  std::vector<double> g(count), e(count);
  const std::vector<float>& y = ys_;
  // g[i] is both the reciprocal of row i's pivot and the factor that back substitution applies to
  // slope[i + 1]. For y = 0, 1, 0 the slopes come out as 1.5, 0, -1.5, which gives c = 0 and d =
  // -0.5 in the first interval.
  g[0] = 0.5;
  for (std::size_t i = 1; i < n; ++i) g[i] = 1 / (4 - g[i - 1]);
  g[n] = 1 / (2 - g[n - 1]);
  e[0] = 3 * (double{y[1]} - y[0]) * g[0];
  for (std::size_t i = 1; i < n; ++i) e[i] = (3 * (double{y[i + 1]} - y[i - 1]) - e[i - 1]) * g[i];
  e[n] = (3 * (double{y[n]} - y[n - 1]) - e[n - 1]) * g[n];
  std::vector<double> slope(count);
  slope[n] = e[n];
  for (std::size_t i = n; i-- > 0;) slope[i] = e[i] - g[i] * slope[i + 1];
  slopes_.assign(slope.begin(), slope.end());
  c_.resize(n);
  d_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    c_[i] = static_cast<float>(3 * (double{y[i + 1]} - y[i]) - 2 * slope[i] - slope[i + 1]);
    d_[i] = static_cast<float>(2 * (double{y[i]} - y[i + 1]) + slope[i] + slope[i + 1]);
  }
}

float Spline::Evaluate(float x) {
  if (xs_.size() < 2) return 0;
  const std::size_t n = xs_.size() - 1;
  // Written so that a value that is not a number lies outside too.
  if (!(x >= xs_.front() && x <= xs_[n])) {
    ReportWarning("Invalid spline value");
    return 0;
  }
  std::size_t hi = last_;
  // The interval of the previous search is tried first; a value on a knot fails the strict test
  // and is searched for. The search needs ascending xs and gives an inner knot to the interval on
  // its left: with knots 0, 10, 20, x = 10 ends in interval 0 with t = 1.
  if (!(hi < n && xs_[hi] < x && x < xs_[hi + 1])) {
    std::size_t lo = n;
    hi = 0;
    while (lo - hi > 1) {
      const std::size_t mid = (hi + lo) / 2;
      if (x <= xs_[mid])
        lo = mid;
      else
        hi = mid;
    }
    last_ = hi;
  }
  const std::size_t lo = hi + 1;
  if (xs_[hi] == xs_[lo]) {
    ReportError("CSpline values must be distinct");
    return 0;
  }
  const double t = (double{x} - xs_[hi]) / (double{xs_[lo]} - xs_[hi]);
  return static_cast<float>(((d_[hi] * t + c_[hi]) * t + slopes_[hi]) * t + ys_[hi]);
}

}  // namespace vantora
