// The world's vertex pool, transform scopes, viewport and projection, and the lives of polygons, materials and
// lights: what scripts see of them and what happens when their window goes.
#include "render3d/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render3d/light.h"
#include "render3d/polygon.h"
#include "render3d/scene_support.h"
#include "script/objects/object_lists.h"

namespace vantora {
namespace {

using WorldTest = testing::SceneTest;

TEST_F(WorldTest, PoolKeepsItsSpacersItsLimitAndReusesFreedSlots) {
  World3D world(64, 48);
  for (int i = 0; i < 5461; ++i) world.AddVertex(Vec3{});
  EXPECT_EQ(world.AddVertex(Vec3{1, 2, 3}), 5462);
  EXPECT_EQ(world.ReferenceCountOf(5461), 1);
  while (world.VertexCount() < World3D::kMaxVertices) world.AddVertex(Vec3{});
  EXPECT_EQ(world.AddVertex(Vec3{}), 0);
  EXPECT_EQ(status_.TakeLast(), "Error: 16000 vertex limit for 16 bit version");

  // A vertex used by one polygon is free once it lets go, and the next vertex takes its slot.
  world.AddRefVertex(7);
  world.ReleaseVertex(7);
  EXPECT_EQ(world.ReferenceCountOf(7), 0);
  world.ReleaseVertex(7);  // already free: nothing
  EXPECT_EQ(world.AddVertex(Vec3{4, 5, 6}), 7);
  EXPECT_EQ(world.BasePosition(7), (Vec3{4, 5, 6}));
  // Spacers are never free slots.
  world.ReleaseVertex(5461);
  EXPECT_EQ(world.ReferenceCountOf(5461), 0);
}

TEST_F(WorldTest, ScopesPositionAndDirection) {
  World3D world(64, 48);
  world.PopTransform();  // a scope that began before the world: no mark, nothing happens
  world.AddTransformStep(0, 5);
  world.PushTransform();
  world.AddTransformStep(1, 2);
  EXPECT_EQ(world.GetPosition(), (Vec3{5, 2, 0}));
  world.SetPosition(1, 1, 1, 0);  // absolute: the current transform restarts
  EXPECT_EQ(world.GetPosition(), (Vec3{1, 1, 1}));
  world.PopTransform();
  EXPECT_EQ(world.GetPosition(), (Vec3{5, 0, 0}));
  world.PopTransform();
  EXPECT_EQ(world.GetPosition(), (Vec3{5, 0, 0}));

  // Straight above: only a pitch, and the local z axis points up.
  world.SetDirection(5, 10, 0, 0);
  ASSERT_EQ(world.CurrentSteps().size(), 2u);
  EXPECT_EQ(world.CurrentSteps()[1].code, 3);
  const Vec3 up = world.GetDirection();
  EXPECT_NEAR(up.y, 1, 1e-6);
  // Rotating by pi about y turns the local +z into -z.
  world.SetPosition(0, 0, 0, 0);
  world.AddTransformStep(4, 3.141592f);
  EXPECT_NEAR(world.GetDirection().z, -1, 1e-6);
}

TEST_F(WorldTest, ViewportAndProjection) {
  World3D world(64, 48);
  world.SetViewport(-10, 5, 0, 20);
  EXPECT_EQ(world.View().left, 0);
  EXPECT_EQ(world.View().right, 64);
  EXPECT_EQ(world.View().bottom, 25);
  world.SetViewport(-10, 0, 30, 100);  // the right edge from the left as given
  EXPECT_EQ(world.View().right, 20);
  EXPECT_EQ(world.View().bottom, 48);
  EXPECT_EQ(world.View().centreX, 10);

  world.SetViewport(0, 0, 0, 0);
  const float scale = world.ScaleX();
  world.SetCameraProjection(0.4f, 0.4f, 0);
  EXPECT_EQ(status_.TakeLast(), "Error: Camera projection zero");
  EXPECT_EQ(world.ScaleX(), scale);
  world.SetCameraProjection(0.5f, 0.25f, -2);
  EXPECT_EQ(world.ViewSign(), -1);
  EXPECT_EQ(world.NearDistance(), 2);
  EXPECT_FLOAT_EQ(world.ScaleY(), 48 * 0.5f * 2 / 0.25f);
  // A mirrored camera projects a point as it projects an edge through it.
  PointF point, a, b;
  EXPECT_GE(world.ProjectVertex(point, {1, 1, -5}), 0);
  ASSERT_TRUE(world.ProjectEdge(a, b, {1, 1, -5}, {1, 1, -6}));
  EXPECT_EQ(point, a);
  EXPECT_EQ(world.ProjectVertex(point, {1, 1, 5}), -1);
}

TEST_F(WorldTest, PolygonElementsAndMaterialProperties) {
  Open();
  Ref<Material> material(new Material);
  EXPECT_EQ(material->facing, 1);
  Ref<Polygon> a = MakePolygon({{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}}, *material);
  // A second polygon sharing a's first vertex.
  const std::int32_t shared[] = {a->Vertices()[0], World().AddVertex(Vec3{2, 0, 5}), World().AddVertex(Vec3{2, 2, 5})};
  Ref<Polygon> b(new Polygon(shared, *material));
  const std::int32_t v0y[] = {0, 1};
  ASSERT_TRUE(a->SetNumberElement(v0y, 7));
  float out = 0;
  ASSERT_TRUE(b->GetNumberElement(v0y, out));
  EXPECT_EQ(out, 7);
  ASSERT_TRUE(a->GetNumberProperty("vertices", out));
  EXPECT_EQ(out, 4);

  struct Case {
    std::vector<std::int32_t> indices;
    bool textured;
    const char* read;
    const char* write;
  };
  const Case cases[] = {
      {{0}, false, "Polygon array [vertex][component]", "Polygon array [vertex][component]"},
      {{4, 0}, false, "Polygon vertex out of bounds", "Polygon vertex out of bounds"},
      {{0, 5}, false, "Polygon component out of bounds", "Polygon component out of bounds"},
      {{3, 3}, true, "Polygon only maps 3 vertices", "Polygon only maps 3 vertexes"},
      {{0, 3}, false, "Polygon has no texture", "Polygon has no texture"},
  };
  Ref<Bitmap> picture = testing::MakeBitmap(8, 4, PixelFormat::kBgr24);
  for (const Case& c : cases) {
    a->SetTexture(c.textured ? new Texture(*picture) : nullptr);
    EXPECT_FALSE(a->GetNumberElement(c.indices, out));
    EXPECT_EQ(status_.TakeLast(), std::string("Error: ") + c.read);
    EXPECT_FALSE(a->SetNumberElement(c.indices, 1));
    EXPECT_EQ(status_.TakeLast(), std::string("Error: ") + c.write);
  }
  // Corners are texel units both ways, and a write makes the map come from the corners.
  a->SetTexture(new Texture(*picture));
  const std::int32_t t1[] = {1, 4};
  ASSERT_TRUE(a->GetNumberElement(t1, out));
  EXPECT_EQ(out, 0);
  ASSERT_TRUE(a->SetNumberElement(t1, 3.5f));
  EXPECT_EQ(a->GetTexture()->Corners()[1].y, 3.5f);

  ASSERT_TRUE(material->SetNumberProperty("phong", 0.9f));
  EXPECT_EQ(material->phong, 0);
  ASSERT_TRUE(material->SetNumberProperty("hidden", -1.5f));
  ASSERT_TRUE(material->GetNumberProperty("hidden", out));
  EXPECT_EQ(out, -1);
  EXPECT_FALSE(material->SetNumberProperty("colour", 1));
  EXPECT_EQ(status_.TakeLast(), "Error: Material property not available: colour");

  Ref<Light> light(new Light);
  ASSERT_TRUE(light->SetNumberProperty("red", 255));
  EXPECT_EQ(light->colour.red, 1);
  ASSERT_TRUE(light->GetNumberProperty("red", out));
  EXPECT_EQ(out, 255);
  EXPECT_FALSE(light->SetNumberProperty("size", 1));
  EXPECT_EQ(status_.TakeLast(), "Error: Light property not available: size");
}

TEST_F(WorldTest, ReleasingPolygonsAndLightsFreesTheirVertices) {
  Open();
  Ref<Material> material(new Material);
  Ref<Polygon> polygon = MakePolygon({{0, 0, 5}, {1, 0, 5}, {1, 1, 5}}, *material);
  const std::int32_t first = polygon->Vertices()[0];
  EXPECT_EQ(World().PolygonCount(), 1u);
  polygon.Reset();
  EXPECT_EQ(World().PolygonCount(), 0u);
  EXPECT_EQ(World().ReferenceCountOf(first), 0);
  EXPECT_EQ(World().AddVertex(Vec3{}), first);

  Ref<Light> light(new Light);
  EXPECT_EQ(World().Lights().List().size(), 1u);
  const std::int32_t position = light->PositionVertex();
  light.Reset();
  EXPECT_TRUE(World().Lights().List().empty());
  EXPECT_EQ(World().ReferenceCountOf(position), 0);
}

TEST_F(WorldTest, ThePolygonBeyondTheLimitIsReportedAndStillAdded) {
  Open();
  Ref<Material> material(new Material);
  const std::int32_t shared[] = {World().AddVertex(Vec3{}), World().AddVertex(Vec3{1, 0, 0}),
                                 World().AddVertex(Vec3{0, 1, 0})};
  std::vector<Ref<Polygon>> polygons;
  for (std::size_t i = 0; i < World3D::kMaxPolygons; ++i) polygons.emplace_back(new Polygon(shared, *material));
  EXPECT_EQ(status_.reports(), 0u);
  polygons.emplace_back(new Polygon(shared, *material));
  EXPECT_EQ(status_.TakeLast(), "Error: 16000 polygon limit for 16 bit version");
  EXPECT_EQ(World().PolygonCount(), World3D::kMaxPolygons + 1);
  polygons.clear();
  EXPECT_EQ(World().ReferenceCountOf(shared[0]), 0);  // free once its last user let go
}

TEST_F(WorldTest, ThingsHeldPastTheirWindowAreInert) {
  Open();
  Ref<Material> material(new Material);
  Ref<Polygon> polygon = MakePolygon({{0, 0, 5}, {1, 0, 5}, {1, 1, 5}}, *material);
  Ref<Light> light(new Light);
  const std::int32_t v0x[] = {0, 0};
  ClosePresentationWindow();
  // The window, its world and its light set are gone; the variables still hold the objects.
  Open();
  World().AddVertex(Vec3{9, 9, 9});
  float out = 5;
  ASSERT_TRUE(polygon->GetNumberElement(v0x, out));
  EXPECT_EQ(out, 0);
  EXPECT_TRUE(polygon->SetNumberElement(v0x, 3));
  EXPECT_EQ(World().WorldPosition(0), (Vec3{9, 9, 9}));
  EXPECT_EQ(World().PolygonCount(), 0u);
  World().RenderAll(RenderMode::kQuick);
  polygon.Reset();
  light.Reset();
  EXPECT_EQ(World().ReferenceCountOf(0), 1);
  EXPECT_EQ(status_.reports(), 0u);
}

TEST_F(WorldTest, ChildWindowsShareTheWorld) {
  GraphicsWindow& parent = Open(64, 48);
  World3D* world = CurrentWorld3D();
  ASSERT_NE(OpenChildGraphicsWindow(4, 4, 16, 16, parent), 0);
  EXPECT_EQ(CurrentWorld3D(), world);
}

TEST_F(WorldTest, PositioningMovesTheListedPolygonsAndLightsOnly) {
  Open();
  Ref<Material> material(new Material);
  Ref<Polygon> polygon = MakePolygon({{0, 0, 5}, {1, 0, 5}, {1, 1, 5}}, *material);
  Ref<Light> light(new Light);
  Ref<ObjectList> list(new ObjectList);
  list->Append(polygon.Get());
  list->Append(light.Get());
  list->Append(material.Get());  // not a mesh object: ignored
  World().AddTransformStep(0, 10);
  World().PositionMesh(*list, 1);
  World().PositionMesh(*list, 1);
  EXPECT_EQ(World().WorldPosition(polygon->Vertices()[1]).x, 21);
  EXPECT_EQ(World().WorldPosition(light->PositionVertex()).x, 20);
  World().PositionMesh(*list, 0);  // from the base positions
  EXPECT_EQ(World().WorldPosition(polygon->Vertices()[1]).x, 11);
}

}  // namespace
}  // namespace vantora
