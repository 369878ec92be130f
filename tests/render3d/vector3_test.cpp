// The 3D helpers and the world's placement, camera and projection: small tables of cases, then random chains of
// transform steps judged by numpy's matrices.
#include "render3d/vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "render3d/scene_support.h"
#include "render3d/world.h"

namespace vantora {
namespace {

// The bounds may come in either order, and the smaller one belongs to the range in both. The pair
// 3 and 1 therefore accepts 1 and 2 but not 3.
TEST(Vector3Test, HalfOpenRangesCountTheLowerEndOnly) {
  struct Case {
    float a, x, b;
    bool expected;
  };
  // (3, 1, 1) holds by the definition: b <= x < a. The scan lines rely on it.
  const Case cases[] = {{1, 1, 3, true}, {1, 3, 3, false}, {3, 1, 1, true}, {3, 2, 1, true}, {3, 3, 1, false}};
  for (const Case& c : cases) EXPECT_EQ(InHalfOpenRange(c.a, c.x, c.b), c.expected) << c.a << " " << c.x << " " << c.b;
}

TEST(Vector3Test, RepeatedNeighboursGoAndTheOutlineStaysClosed) {
  // The last corner lies about 0.064 from the first and counts as a repeat of it. The last one
  // goes, since the outline must still start at the first.
  std::vector<Vec3> quad{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.05f, 0.04f, 0}};
  EXPECT_EQ(RemoveRepeatedVertices(quad), 3u);
  EXPECT_EQ(quad.front(), (Vec3{0, 0, 0}));
  // The third point is only 0.09 from the second, so it is dropped and the one behind it moves up
  // to index 2.
  std::vector<Vec3> middle{{0, 0, 0}, {1, 0, 0}, {1.09f, 0, 0}, {1, 1, 0}};
  EXPECT_EQ(RemoveRepeatedVertices(middle), 3u);
  EXPECT_EQ(middle[2], (Vec3{1, 1, 0}));
  // Points that all lie this close together leave fewer than three vertices, too few for a
  // polygon.
  std::vector<Vec3> one{{2, 2, 2}, {2.05f, 2, 2}, {2, 2.05f, 2}};
  EXPECT_LT(RemoveRepeatedVertices(one), 3u);
}

TEST(Vector3Test, PlanesNormalsAndZeroVectors) {
  Plane plane;
  // Three points on one line span no plane, so the call returns false, and d reads 1 afterwards.
  EXPECT_FALSE(PlaneFromPolygon(plane, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}));
  EXPECT_EQ(plane.d, 1);
  // The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1). With z = 5 on the plane, c
  // * 5 + d = 0 gives d = -5.
  ASSERT_TRUE(PlaneFromPolygon(plane, {0, 0, 5}, {1, 0, 5}, {0, 1, 5}));
  EXPECT_EQ(plane.c, 1);
  EXPECT_EQ(plane.d, -5);
  Vec3 zero{};
  Normalize(zero);
  // A vector of length 0 has no direction and must stay zero instead of turning into NaN.
  EXPECT_EQ(zero, Vec3{});
  Vec3 v{3, 0, 4};
  Normalize(v);
  EXPECT_FLOAT_EQ(v.x, 0.6f);
}

TEST(Vector3Test, QuarterTurnsMoveTheAxes) {
  Vec3 p{1, 0, 0};
  // Code 5 turns about z and takes the x axis to y.
  ApplyTransformStep(p, 5, std::numbers::pi_v<float> / 2);
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, 1, 1e-6);
  Vec3 q{0, 0, 1};
  // Code 4 turns about y and takes z to x. The inverse step with the same angle must bring the
  // point back.
  ApplyTransformStep(q, 4, std::numbers::pi_v<float> / 2);
  EXPECT_NEAR(q.x, 1, 1e-6);
  EXPECT_NEAR(q.z, 0, 1e-6);
  ApplyInverseTransformStep(q, 4, std::numbers::pi_v<float> / 2);
  EXPECT_NEAR(q.z, 1, 1e-6);
  Vec3 r{1, 2, 3};
  ApplyTransformStep(r, 9, 5);  // an unknown code changes nothing
  EXPECT_EQ(r, (Vec3{1, 2, 3}));
}

// ---- Against numpy -------------------------------------------------------------------------------------------

struct Lcg {
  std::uint32_t state;
  // The state wraps modulo 2^32, and its upper 24 bits form a fraction from 0 up to but not
  // including 1. A fixed seed thus gives the same cases on every run.
  double Next(double low, double high) {
    state = state * 1664525u + 1013904223u;
    return low + (high - low) * (state >> 8) / double(1u << 24);
  }
  // The cast drops the fraction, so a draw from 0 up to 6 yields the codes 0 to 5.
  std::int32_t Code() { return static_cast<std::int32_t>(Next(0, 6)); }
};

// One chain feeds both sides: its steps go to the world and its text goes to numpy.
struct Chain {
  std::vector<World3D::Step> steps;
  // Python accepts the comma after the last tuple, and an empty chain becomes an empty list.
  std::string Python() const {
    std::ostringstream out;
    out.precision(9);
    out << "[";
    for (const auto& s : steps) out << "(" << s.code << "," << s.value << "),";
    out << "]";
    return out.str();
  }
};

Chain RandomChain(Lcg& random, int count) {
  Chain chain;
  for (int i = 0; i < count; ++i) {
    const std::int32_t code = random.Code();
    // Codes 0 to 2 are shifts along x, y and z. The others are angles in radians, reaching a
    // little past half a turn either way.
    const double value = code < 3 ? random.Next(-50, 50) : random.Next(-3.2, 3.2);
    chain.steps.push_back({code, static_cast<float>(value)});
  }
  return chain;
}

// The point is placed in the world, then taken through the inverse of the camera's own placement,
// then projected. With proj (0.8, 0.8, 2), h is 480, and the eye point (1, 0, 4) lands at x = 320
// + 480 / 0.8 / 4 = 470. A point nearer than |pz| gets -1 for seen. Each case prints nine numbers.
constexpr const char* kNumpyJudge = R"(
import numpy as np
def matrix(code, v):
    m = np.eye(4)
    if code < 3:
        m[code, 3] = v
        return m
    c, s = np.cos(v), np.sin(v)
    r = {3: [[1, 0, 0], [0, c, -s], [0, s, c]], 4: [[c, 0, s], [0, 1, 0], [-s, 0, c]],
         5: [[c, -s, 0], [s, c, 0], [0, 0, 1]]}[code]
    m[:3, :3] = r
    return m
def placing(chain):
    m = np.eye(4)
    for code, v in chain:   # the step added last acts first on the point
        m = m @ matrix(code, v)
    return m
for place, camera, point, proj in cases:
    world = placing(place) @ np.array(point + [1.0])
    eye = np.linalg.inv(placing(camera)) @ world
    px, py, pz = proj
    sign = 1.0 if pz > 0 else -1.0
    near = abs(pz)
    h = 480 * 0.5 * near
    z = eye[2] * sign
    if z < near:
        sx, sy, seen = 0.0, 0.0, -1
    else:
        sx = 320 + h / px * eye[0] / z
        sy = 240 - h / py * eye[1] / z
        seen = 1 if (0 <= sx < 640 and 0 <= sy < 480) else 0
    print(world[0], world[1], world[2], eye[0], eye[1], eye[2], sx, sy, seen)
)";

TEST(Vector3Test, PlacementCameraAndProjectionAgreeWithNumpy) {
  if (!testing::PythonHas("numpy")) GTEST_SKIP() << "python3-numpy is not installed";
  Lcg random{12345};
  World3D world(640, 480);
  std::ostringstream cases;
  cases.precision(9);
  cases << "cases = [\n";
  struct Ours {
    Vec3 placed, eye;
    PointF screen;
    std::int32_t seen;
  };
  std::vector<Ours> ours;
  for (int i = 0; i < 40; ++i) {
    // Placements have one to six steps and cameras none to four, so a camera without any step is
    // covered too.
    const Chain place = RandomChain(random, 1 + i % 6);
    const Chain camera = RandomChain(random, i % 5);
    const Vec3 point{float(random.Next(-20, 20)), float(random.Next(-20, 20)), float(random.Next(-20, 20))};
    // Every fourth case has a negative third value, which makes the camera look along negative z.
    const float proj[3] = {float(random.Next(0.2, 2)), float(random.Next(0.2, 2)),
                           float(random.Next(0.5, 3) * (i % 4 == 3 ? -1 : 1))};
    world.SetCameraProjection(proj[0], proj[1], proj[2]);
    world.PushTransform();
    for (const auto& s : camera.steps) world.AddTransformStep(s.code, s.value);
    // The camera is set while its steps are still on the stack. The pop then removes them, so that
    // they don't move the vertex placed next.
    world.SetCamera();
    world.PopTransform();
    world.PushTransform();
    for (const auto& s : place.steps) world.AddTransformStep(s.code, s.value);
    const std::int32_t index = world.AddVertex(point);
    world.PopTransform();
    // Camera positions are read only after this pass over the world's vertices.
    world.TransformToCamera();
    Ours o{world.WorldPosition(index), world.CameraPosition(index), {}, 0};
    o.seen = world.ProjectVertex(o.screen, o.eye);
    ours.push_back(o);
    cases << "(" << place.Python() << "," << camera.Python() << ",[" << point.x << "," << point.y << "," << point.z
          << "],(" << proj[0] << "," << proj[1] << "," << proj[2] << ")),\n";
  }
  cases << "]\n";
  const auto numbers = testing::RunPython(cases.str() + kNumpyJudge);
  ASSERT_TRUE(numbers);
  ASSERT_EQ(numbers->size(), ours.size() * 9);
  // The tolerance grows with the value: 0.002 at 0 and about 0.2 at 100. Screen coordinates get
  // four times as much, because the division by depth enlarges the error.
  auto near = [](double expected) { return 2e-3 * (1 + std::fabs(expected)); };
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const double* e = numbers->data() + i * 9;
    const Ours& o = ours[i];
    SCOPED_TRACE(i);
    EXPECT_NEAR(o.placed.x, e[0], near(e[0]));
    EXPECT_NEAR(o.placed.y, e[1], near(e[1]));
    EXPECT_NEAR(o.placed.z, e[2], near(e[2]));
    EXPECT_NEAR(o.eye.x, e[3], near(e[3]));
    EXPECT_NEAR(o.eye.y, e[4], near(e[4]));
    EXPECT_NEAR(o.eye.z, e[5], near(e[5]));
    EXPECT_EQ(o.seen < 0, e[8] < 0);
    // A point in front of the near distance has no screen position, and the judge prints zeros for
    // it, so there is nothing to compare.
    if (o.seen < 0 || e[8] < 0) continue;
    EXPECT_NEAR(o.screen.x, e[6], near(e[6]) * 4);
    EXPECT_NEAR(o.screen.y, e[7], near(e[7]) * 4);
  }
}

}  // namespace
}  // namespace vantora
