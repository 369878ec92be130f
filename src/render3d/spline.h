// Spline: a cubic spline through a list of (x, y) points, a script object that scripts call as a function of one
// number, and that the sprite views use to move keyframed values over the frames of an animation. The knots are
// taken as equally spaced in the curve's parameter, whatever the spacing of their x values.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "script/objects/object.h"

namespace vantora {

class Spline : public Object {
 public:
  Spline() = default;

  // Replaces the curve; "CSpline requires at least 2 points" or "CSpline memory allocation" leaves it empty.
  bool Build(std::span<const float> xs, std::span<const float> ys);
  // The curve at x: 0 when empty, and 0 with the warning "Invalid spline value" outside the first .. last x.
  float Evaluate(float x);
  void Free();
  std::size_t PointCount() const { return xs_.size(); }

  bool CallValue(float n, float& out) override {
    out = Evaluate(n);
    return true;
  }

 private:
  // The natural spline through at least two points; may throw std::bad_alloc, which Build turns into its report.
  void Solve(std::span<const float> xs, std::span<const float> ys);

  std::vector<float> xs_, ys_, slopes_, c_, d_;
  std::size_t last_ = 0;
};

}  // namespace vantora
