// The render passes: span coverage and the order of ties, the quick pass's nearest-first drawing, the photo pass
// against a small ray caster written from the lighting formulas, translucency, fog, and bad input that must draw
// nothing and end.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/value_arrays.h"
#include "presentation/play_state.h"
#include "render3d/depth_order.h"
#include "render3d/light.h"
#include "render3d/polygon.h"
#include "render3d/scene_support.h"
#include "render3d/span_coverage.h"
#include "render3d/world.h"
#include "script/objects/object_lists.h"

namespace vantora {
namespace {

using RenderTest = testing::SceneTest;

TEST(SpanCoverageTest, EachColumnIsDrawnOnce) {
  struct Case {
    std::vector<std::pair<int, int>> before;
    std::pair<int, int> added;
    std::vector<std::pair<int, int>> visible;  // last piece first
    std::vector<std::int32_t> covered;
  };
  const Case cases[] = {
      {{}, {3, 9}, {{3, 9}}, {3, 9}},
      {{{15, 30}}, {10, 20}, {{10, 14}}, {10, 30}},
      {{{15, 30}}, {5, 15}, {{5, 14}}, {5, 30}},  // the shared column stays the nearer polygon's
      {{{15, 30}}, {30, 40}, {{31, 40}}, {15, 40}},
      {{{10, 30}}, {16, 18}, {}, {10, 30}},
      {{{10, 20}}, {5, 25}, {{21, 25}, {5, 9}}, {5, 25}},
      {{{10, 20}}, {25, 30}, {{25, 30}}, {10, 20, 25, 30}},
      {{{10, 20}, {25, 30}}, {0, 40}, {{31, 40}, {21, 24}, {0, 9}}, {0, 40}},
  };
  for (const Case& c : cases) {
    SpanCoverage coverage;
    std::int32_t s = 0, e = 0;
    for (const auto& [start, end] : c.before) {
      coverage.AddSpan(start, end);
      while (coverage.PopVisible(s, e)) {
      }
    }
    coverage.AddSpan(c.added.first, c.added.second);
    std::vector<std::pair<int, int>> visible;
    while (coverage.PopVisible(s, e)) visible.emplace_back(s, e);
    EXPECT_EQ(visible, c.visible) << c.added.first << "-" << c.added.second;
    EXPECT_EQ(coverage.Covered(), c.covered) << c.added.first << "-" << c.added.second;
  }
}

TEST(DepthOrderTest, TiesFallAsTheSortedArrayPlacesThem) {
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    RealArray keys;
    std::vector<int> expected;
    DepthOrder<int> order;
    for (int i = 0; i < 300; ++i) {
      const auto key = static_cast<float>(random() % (round % 5 + 2));
      const std::size_t at = keys.SortedPosition(key);
      keys.Insert(at, key);
      expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), i);
      order.Insert(key, i);
    }
    EXPECT_EQ(order.Items(), expected) << round;
  }
}

// A square of half-size h facing the camera at depth z, centred on (x, y), counterclockwise as seen.
Ref<Polygon> Square(float x, float y, float z, float h, Material& material) {
  return testing::SceneTest::MakePolygon({{x - h, y - h, z}, {x + h, y - h, z}, {x + h, y + h, z}, {x - h, y + h, z}},
                                         material);
}

TEST_F(RenderTest, QuickPassDrawsTheNearerPolygonWhateverTheOrder) {
  GraphicsWindow& window = Open();
  World().Lights().SetAmbient({1, 1, 1});
  Ref<Material> red = MakeMaterial({200, 0, 0}), blue = MakeMaterial({0, 0, 200});
  for (const bool nearFirst : {true, false}) {
    ClearToBlack(window);
    Ref<Polygon> a = nearFirst ? Square(0, 0, 5, 1, *red) : Square(1, 0, 8, 2, *blue);
    Ref<Polygon> b = nearFirst ? Square(1, 0, 8, 2, *blue) : Square(0, 0, 5, 1, *red);
    World().TransformToCamera();
    World().RenderAll(RenderMode::kQuick);
    EXPECT_EQ(Pixel(window, 32, 24), (Rgb{200, 0, 0}));
    EXPECT_EQ(Pixel(window, 36, 24), (Rgb{200, 0, 0}));
    EXPECT_EQ(Pixel(window, 50, 24), (Rgb{0, 0, 200}));  // only the far one reaches here
    EXPECT_EQ(Pixel(window, 2, 2), (Rgb{0, 0, 0}));
    ASSERT_EQ(World().RenderedPolygons().size(), 2u);
    EXPECT_EQ(World().RenderedPolygons()[0]->GetMaterial().colour.red, 200);
  }
}

TEST_F(RenderTest, FacingDecidesWhichSideIsDrawn) {
  GraphicsWindow& window = Open();
  Ref<Material> front = MakeMaterial({90, 90, 90}, 1);
  // Counterclockwise on the screen: its normal points away from the eye, and facing 1 draws it.
  Ref<Polygon> seen = Square(0, 0, 5, 1, *front);
  Ref<Polygon> hidden = MakePolygon({{-1, -1, 4}, {-1, 1, 4}, {1, 1, 4}, {1, -1, 4}}, *front);
  World().TransformToCamera();
  World().RenderAll(RenderMode::kQuick);
  ASSERT_EQ(World().RenderedPolygons().size(), 1u);
  EXPECT_EQ(World().RenderedPolygons()[0], seen.Get());
  EXPECT_NE(Pixel(window, 32, 24), (Rgb{0, 0, 0}));
}

TEST_F(RenderTest, WireAndBoundModes) {
  GraphicsWindow& window = Open();
  Ref<Material> material = MakeMaterial({10, 10, 10});
  Ref<Polygon> square = Square(0, 0, 5, 1, *material);
  World().TransformToCamera();
  World().RenderAll(RenderMode::kBound);
  ASSERT_TRUE(World().OutputBounds());
  EXPECT_EQ(World().OutputBounds()->left, 20);
  EXPECT_EQ(Pixel(window, 20, 24), (Rgb{0, 0, 0}));
  World().RenderAll(RenderMode::kWire);
  EXPECT_EQ(Pixel(window, 20, 24), (Rgb{100, 200, 100}));
  EXPECT_EQ(Pixel(window, 32, 24), (Rgb{0, 0, 0}));
}

TEST_F(RenderTest, NearPlaneCutsAnOutlineIntoMoreCorners) {
  Open();
  Ref<Material> material = MakeMaterial({10, 10, 10});
  Ref<Polygon> triangle = MakePolygon({{0, -1, 0.5f}, {1, -1, 5}, {-1, -1, 5}}, *material);
  World().TransformToCamera();
  World().RenderAll(RenderMode::kBound);
  ASSERT_EQ(World().RenderedPolygons().size(), 1u);
  EXPECT_EQ(triangle->Outline().size(), 5u);  // four corners and the closing point
}

// The colour of a surface point from the lighting formulas, written out for one light without a cone.
Rgbf LitByHand(Rgbf c, Vec3 p, Vec3 n, const Material& m, Rgbf ambient, Vec3 lp, Rgbf lc, float radius) {
  double total[3] = {ambient.red, ambient.green, ambient.blue};
  double l[3] = {lp.x - p.x, lp.y - p.y, lp.z - p.z};
  const double len = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
  for (double& v : l) v /= len;
  const double d = n.x * l[0] + n.y * l[1] + n.z * l[2];
  if (d > 0) {
    const double a = radius != 0 ? radius / (radius + len) * 2 : 1;
    double r[3] = {2 * d * n.x - l[0], 2 * d * n.y - l[1], 2 * d * n.z - l[2]};
    const double rl = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    const double pl = std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z);
    const double s = -(r[0] * p.x + r[1] * p.y + r[2] * p.z) / rl / pl;
    const double h = s > 0 ? std::pow(s, m.shininess) * m.specularity * a : 0;
    const double k = m.diffusion * d * a + h;
    total[0] += lc.red * k, total[1] += lc.green * k, total[2] += lc.blue * k;
  }
  float* out[3] = {&c.red, &c.green, &c.blue};
  for (int i = 0; i < 3; ++i)
    *out[i] = float(total[i] < 1 ? *out[i] * total[i] : *out[i] + (255 - *out[i]) * (1 - 1 / total[i]));
  return c;
}

TEST_F(RenderTest, PhotoPassMatchesARayCaster) {
  GraphicsWindow& window = Open(64, 48);
  World().Lights().SetAmbient({0.2f, 0.2f, 0.2f});
  Ref<Material> material = MakeMaterial({180, 120, 60});
  material->phong = 0;
  material->shininess = 5;
  // A square turned about y and x, so that light and depth vary over it.
  World().AddTransformStep(2, 6);
  World().AddTransformStep(4, 0.5f);
  World().AddTransformStep(3, -0.3f);
  const Vec3 corners[4] = {{-1.5f, -1.5f, 0}, {1.5f, -1.5f, 0}, {1.5f, 1.5f, 0}, {-1.5f, 1.5f, 0}};
  Ref<Polygon> square = MakePolygon({corners[0], corners[1], corners[2], corners[3]}, *material);
  World().SetPosition(0, 0, 0, 0);
  World().AddTransformStep(0, -2);
  World().AddTransformStep(1, 3);
  World().AddTransformStep(2, 2);
  Ref<Light> light(new Light);
  light->radius = 8;
  light->colour = {0.9f, 0.8f, 0.7f};
  World().TransformToCamera();
  World().RenderAll(RenderMode::kPhoto);

  // The caster: the ray through each pixel meets the square's plane; the hit is inside when it lies on the
  // inner side of all four edges (with a margin, since the scan-line rule decides edge pixels).
  std::vector<Vec3> v;
  World().CopyCameraPositions(square->Vertices(), v);
  const Vec3 e1 = Subtract3D(v[0], v[1]), e2 = Subtract3D(v[0], v[3]);
  Vec3 normal{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
  Normalize(normal);
  if (DotProduct(normal, v[0]) > 0) normal = {-normal.x, -normal.y, -normal.z};
  const Vec3 lp = World().CameraPosition(light->PositionVertex());
  // How far inside all four edges a point of the plane lies (negative outside), whichever way they run.
  auto insideness = [&](const Vec3& hit, double side) {
    double inside = 1e9;
    for (int k = 0; k < 4; ++k) {
      const Vec3 a = v[std::size_t(k)], b = v[std::size_t((k + 1) % 4)];
      const Vec3 edge = Subtract3D(a, b), toHit = Subtract3D(a, hit);
      const Vec3 cross{edge.y * toHit.z - edge.z * toHit.y, edge.z * toHit.x - edge.x * toHit.z,
                       edge.x * toHit.y - edge.y * toHit.x};
      inside = std::min(inside, side * DotProduct(cross, normal) / std::sqrt(double(DotProduct(edge, edge))));
    }
    return inside;
  };
  const Vec3 middle{(v[0].x + v[2].x) / 2, (v[0].y + v[2].y) / 2, (v[0].z + v[2].z) / 2};
  const double side = insideness(middle, 1) > 0 ? 1 : -1;
  int compared = 0;
  for (std::int32_t y = 0; y < 48; ++y) {
    for (std::int32_t x = 0; x < 64; ++x) {
      const Vec3 dir{(x - 32) / World().ScaleX(), (24 - y) / World().ScaleY(), 1};
      const double t = DotProduct(normal, v[0]) / DotProduct(normal, dir);
      const Vec3 hit{float(dir.x * t), float(dir.y * t), float(dir.z * t)};
      const double inside = insideness(hit, side);
      const Rgb got = Pixel(window, x, y);
      // Edge pixels follow the scan-line rule (spans run from floor to ceil): skip those within 1.5 pixels.
      if (std::fabs(inside) * World().ScaleX() / hit.z < 1.5) continue;
      SCOPED_TRACE(::testing::PrintToString(std::pair(x, y)));
      if (inside < 0) {
        EXPECT_EQ(got, (Rgb{0, 0, 0}));
        continue;
      }
      const Rgbf want = LitByHand(material->colour, hit, normal, *material, {0.2f, 0.2f, 0.2f}, lp, light->colour, 8);
      EXPECT_NEAR(got.red, want.red, 1.01);
      EXPECT_NEAR(got.green, want.green, 1.01);
      EXPECT_NEAR(got.blue, want.blue, 1.01);
      ++compared;
    }
  }
  EXPECT_GT(compared, 300);
}

TEST_F(RenderTest, AMirroredCameraDrawsTheMirroredSceneAlike) {
  // Depth, light and texels come from the point under the pixel, whichever way the camera looks.
  GraphicsWindow& window = Open(64, 48);
  Ref<Material> material = MakeMaterial({180, 150, 90});
  std::vector<Rgb> pictures[2];
  for (const float sign : {1.0f, -1.0f}) {
    ClearToBlack(window);
    World().SetCameraProjection(0.4f, 0.4f, sign);
    Ref<Light> light(new Light);
    Ref<Polygon> square =
        MakePolygon({{-1, -1, 4 * sign}, {1.5f, -1, 6 * sign}, {1, 1, 5 * sign}, {-1, 1.2f, 4 * sign}}, *material);
    World().TransformToCamera();
    World().RenderAll(RenderMode::kPhoto);
    for (std::int32_t y = 0; y < 48; ++y)
      for (std::int32_t x = 0; x < 64; ++x) pictures[sign > 0 ? 0 : 1].push_back(Pixel(window, x, y));
  }
  EXPECT_EQ(pictures[0], pictures[1]);
  EXPECT_NE(pictures[0][24 * 64 + 32], (Rgb{0, 0, 0}));
}

TEST_F(RenderTest, TranslucentPolygonShowsHalfTheBackground) {
  GraphicsWindow& window = Open();
  World().Lights().SetAmbient({1, 1, 1});
  World().FillBackground(255, 0, 0);
  Ref<Material> glass = MakeMaterial({0, 0, 200});
  glass->translucency = 0.5f;
  Ref<Polygon> square = Square(0, 0, 5, 1, *glass);
  World().TransformToCamera();
  World().RenderAll(RenderMode::kPhoto);
  EXPECT_EQ(Pixel(window, 32, 24), (Rgb{127, 0, 100}));
  EXPECT_EQ(Pixel(window, 2, 2), (Rgb{255, 0, 0}));
}

TEST_F(RenderTest, LightsAttenuateSaturateAndFogMixesOnTheByteScale) {
  Open();
  World3D& world = World();
  const Ref<Material> material(new Material);
  Ref<Light> light(new Light);  // at the origin
  light->radius = 10;
  world.TransformToCamera();
  world.Lights().SetAmbient({0, 0, 0});
  // Facing the light 10 units away: attenuation 1, so diffuse 1, and the highlight straight back adds 1.
  const Rgbf lit = LightPoint({100, 100, 100}, {0, 0, 10}, {0, 0, -1}, *material, world);
  EXPECT_NEAR(lit.red, 100 + 155 * 0.5, 1e-3);
  // Edge-on: nothing, not even a highlight.
  const Rgbf edge = LightPoint({100, 100, 100}, {0, 0, 10}, {1, 0, 0}, *material, world);
  EXPECT_EQ(edge.red, 0);

  light.Reset();
  world.Lights().SetAmbient({1, 1, 1});
  world.Lights().atmosphere = {0, 0, 1};  // as "atmosphere 0,0,255" stores it
  world.Lights().atmosphereStart = 1000;
  world.Lights().atmosphereEnd = 100;
  struct Case {
    float depth;
    Rgbf expected;
  };
  const Case cases[] = {{100, {200, 0, 0}}, {50, {200, 0, 0}}, {550, {100, 0, 127.5f}}, {1000, {0, 0, 255}}};
  for (const Case& c : cases) {
    const Rgbf fogged = LightPoint({200, 0, 0}, {0, 0, c.depth}, {0, 0, -1}, *material, world);
    EXPECT_NEAR(fogged.red, c.expected.red, 1e-3) << c.depth;
    EXPECT_NEAR(fogged.blue, c.expected.blue, 1e-3) << c.depth;
  }
}

TEST_F(RenderTest, BadGeometryDrawsNothingAndEnds) {
  GraphicsWindow& window = Open();
  Ref<Material> material = MakeMaterial({200, 200, 200});
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<Ref<Polygon>> polygons;
  polygons.push_back(MakePolygon({{0, 0, 5}, {0, 1, 5}, {0, 2, 5}}, *material));          // a line
  polygons.push_back(MakePolygon({{0, 0, -5}, {1, 0, -5}, {1, 1, -5}}, *material));       // behind the eye
  polygons.push_back(MakePolygon({{0, 0, inf}, {1, 0, 5}, {1, 1, 5}}, *material));        // infinite
  polygons.push_back(MakePolygon({{nan, 0, 5}, {1, 0, 5}, {1, 1, 5}}, *material));        // not a number
  polygons.push_back(MakePolygon({{0, 0, 5}, {1e30f, 0, 5}, {1, 1e30f, 5}}, *material));  // far off screen
  World().TransformToCamera();
  for (const RenderMode mode : {RenderMode::kBound, RenderMode::kWire, RenderMode::kQuick, RenderMode::kPhoto}) {
    World().RenderAll(mode);
    for (std::int32_t y = 0; y < 48; ++y)
      for (std::int32_t x = 0; x < 64; ++x) ASSERT_EQ(Pixel(window, x, y), (Rgb{0, 0, 0})) << x << "," << y;
  }
  // An empty list, and a viewport with no area.
  Ref<ObjectList> empty(new ObjectList);
  World().RenderList(*empty, RenderMode::kQuick);
  Ref<Polygon> square = Square(0, 0, 5, 1, *material);
  World().TransformToCamera();
  World().SetViewport(40, 10, -20, 10);
  World().RenderAll(RenderMode::kQuick);
  World().RenderAll(RenderMode::kPhoto);
  EXPECT_EQ(Pixel(window, 32, 24), (Rgb{0, 0, 0}));
}

TEST_F(RenderTest, AChildSmallerThanTheViewportIsDrawnWithinItsPicture) {
  GraphicsWindow& parent = Open(64, 48);
  Ref<Material> material = MakeMaterial({0, 200, 0});
  ASSERT_NE(OpenChildGraphicsWindow(0, 0, 16, 12, parent), 0);
  GraphicsWindow& child = *GetCurrentGraphicsWindow();
  ClearToBlack(child);
  Ref<Polygon> square = Square(0, 0, 2, 3, *material);  // covers the whole viewport
  World().TransformToCamera();
  for (const RenderMode mode : {RenderMode::kQuick, RenderMode::kPhoto}) {
    World().RenderAll(mode);
    EXPECT_NE(Pixel(child, 15, 11), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(parent, 40, 30), (Rgb{0, 0, 0}));
  }
}

// A progress display that asks for another render and then closes the window in the middle of one.
class ClosingProgress final : public BusyStatusDisplay {
 public:
  void Show(std::string_view) override {}
  void Progress(std::int64_t done, std::int64_t) override {
    if (World3D* world = CurrentWorld3D()) world->RenderAll(RenderMode::kQuick);  // refused while one runs
    if (done == closeAt) ClosePresentationWindow();
  }
  void End() override {}
  std::int64_t closeAt = 0;
};

TEST_F(RenderTest, AWindowClosedInMidRenderEndsTheRender) {
  ClosingProgress progress;
  SetBusyStatusDisplay(&progress);
  for (const std::int64_t closeAt : {1, 20}) {
    Open();
    Ref<Material> material = MakeMaterial({0, 200, 0});
    std::vector<Ref<Polygon>> polygons;
    for (int i = 0; i < 4; ++i) polygons.push_back(Square(0, 0, 5.0f + i, 1, *material));
    World().TransformToCamera();
    progress.closeAt = closeAt;  // while preparing, or on a scan line
    World().RenderAll(RenderMode::kPhoto);
    EXPECT_EQ(GetCurrentGraphicsWindow(), nullptr);
  }
  SetBusyStatusDisplay(nullptr);
}

}  // namespace
}  // namespace vantora
