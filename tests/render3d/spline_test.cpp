// Splines against scipy's natural cubic spline over the knots' index (the curve's parameter), and what
// scripts see at and beyond the ends.
#include "render3d/spline.h"

#include <gtest/gtest.h>

#include <sstream>

#include "render3d/scene_support.h"
#include "support/status_capture.h"

namespace vantora {
namespace {

// The same knots go to both sides, and the curves are compared at 97 evenly spaced x. Because
// scipy works in the knots' index, its program must first turn each x into that index.
TEST(SplineTest, AgreesWithScipysNaturalSplineOverTheParameter) {
  if (!testing::PythonHas("scipy")) GTEST_SKIP() << "python3-scipy is not installed";
  // Uneven x spacing: each interval is still one unit of the parameter.
  const std::vector<float> xs{0, 1, 3, 3.5f, 7, 12, 13};
  const std::vector<float> ys{0, 4, -2, 5, 5, 1, 9};
  Spline spline;
  ASSERT_TRUE(spline.Build(xs, ys));
  std::ostringstream program;
  // Nine significant digits carry a float through decimal text unchanged, so scipy gets the very
  // same knots.
  program.precision(9);
  program << "import numpy as np\nfrom scipy.interpolate import CubicSpline\nxs = np.array([";
  for (float x : xs) program << x << ",";
  program << "])\nys = np.array([";
  for (float y : ys) program << y << ",";
  // The interval is the one whose right end is the first knot not below x. For x = 2 searchsorted
  // gives 2, so i is 1 and the parameter is 1 + (2 - 1) / (3 - 1) = 1.5. The clamp serves x = 0,
  // where i would be -1.
  program << R"(])
curve = CubicSpline(np.arange(len(xs)), ys, bc_type='natural')
for x in np.linspace(xs[0], xs[-1], 97):
    i = min(max(np.searchsorted(xs, x, side='left') - 1, 0), len(xs) - 2)
    print(x, curve(i + (x - xs[i]) / (xs[i + 1] - xs[i])))
)";
  const auto numbers = testing::RunPython(program.str());
  ASSERT_TRUE(numbers);
  // Each sample prints its x and then its value, so pair i sits at 2i and 2i + 1.
  ASSERT_EQ(numbers->size(), 97u * 2);
  for (std::size_t i = 0; i < 97; ++i) {
    const auto x = static_cast<float>((*numbers)[2 * i]);
    EXPECT_NEAR(spline.Evaluate(x), (*numbers)[2 * i + 1], 1e-4) << x;
  }
}

TEST(SplineTest, EndsAndBadPoints) {
  testing::StatusCapture status;
  Spline line;
  ASSERT_TRUE(line.Build(std::vector<float>{0, 10}, std::vector<float>{0, 10}));
  EXPECT_FLOAT_EQ(line.Evaluate(5), 5);
  EXPECT_FLOAT_EQ(line.Evaluate(0), 0);
  EXPECT_FLOAT_EQ(line.Evaluate(10), 10);
  EXPECT_EQ(status.reports(), 0u);
  // Both end knots belong to the curve, as the zero report count shows. Just beyond the last one
  // the value is 0 with a warning.
  EXPECT_EQ(line.Evaluate(10.01f), 0);
  EXPECT_EQ(GetStatusLog().LastMessage(), "Warning: Invalid spline value");
  EXPECT_EQ(line.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0);

  Spline same;
  ASSERT_TRUE(same.Build(std::vector<float>{0, 0, 4}, std::vector<float>{0, 1, 3}));
  EXPECT_EQ(same.Evaluate(0), 0);  // the interval found is the one of no width
  EXPECT_EQ(status.TakeLast(), "Error: CSpline values must be distinct");

  Spline empty;
  EXPECT_FALSE(empty.Build(std::vector<float>{1}, std::vector<float>{1}));
  EXPECT_EQ(status.TakeLast(), "Error: CSpline requires at least 2 points");
  EXPECT_EQ(empty.Evaluate(1), 0);
  // Starting from 1 proves that the call writes the 0 itself, and it still returns true without a
  // curve.
  float out = 1;
  EXPECT_TRUE(empty.CallValue(1, out));
  EXPECT_EQ(out, 0);
}

}  // namespace
}  // namespace vantora
