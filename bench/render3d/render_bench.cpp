// The quick pass at 640x480 on 5,000 lit, flat-shaded triangles beside Mesa's softpipe rasteriser drawing the
// same triangles with depth test and one light, off-screen on one thread; and building, positioning and rendering
// meshes of up to 5,300 triangles (a nearly full vertex pool), whose time must grow with the mesh, not its square.
#include <GL/gl.h>
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/window_system.h"
#include "render3d/light.h"
#include "render3d/polygon.h"
#include "render3d/world.h"
#include "script/objects/object_lists.h"

namespace vantora {
namespace {

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
constexpr int kTriangles = 5000;

struct Triangle {
  Vec3 corners[3];
  Rgbf colour;
};

// Small triangles scattered through a box in front of the camera, each counterclockwise as seen from it.
std::vector<Triangle> Scatter(int count) {
  std::vector<Triangle> triangles;
  std::uint32_t seed = 99;
  auto next = [&seed](float low, float high) {
    seed = seed * 1664525u + 1013904223u;
    return low + (high - low) * static_cast<float>(seed >> 8) / float(1u << 24);
  };
  for (int i = 0; i < count; ++i) {
    const Vec3 c{next(-6, 6), next(-4.5f, 4.5f), next(8, 20)};
    const float r = next(0.3f, 0.9f);
    triangles.push_back({{{c.x - r, c.y - r, c.z}, {c.x + r, c.y - r, c.z + next(-0.2f, 0.2f)}, {c.x, c.y + r, c.z}},
                         {next(40, 255), next(40, 255), next(40, 255)}});
  }
  return triangles;
}

// An off-screen presentation window for the world to draw in.
class Window {
 public:
  Window() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    OpenPresentationWindow("Bench", kWidth, kHeight, 3, false, false);
  }
  ~Window() {
    ClosePresentationWindow();
    host::ShutdownWindowSystem();
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
};

Ref<ObjectList> Build(World3D& world, const std::vector<Triangle>& triangles) {
  Ref<ObjectList> list(new ObjectList);
  for (const Triangle& t : triangles) {
    Ref<Material> material(new Material);
    material->colour = t.colour;
    const std::int32_t indices[] = {world.AddVertex(t.corners[0]), world.AddVertex(t.corners[1]),
                                    world.AddVertex(t.corners[2])};
    list->Append(new Polygon(indices, *material));
  }
  return list;
}

void BM_QuickPass5000(benchmark::State& state) {
  const Window window;
  World3D& world = *CurrentWorld3D();
  world.AddTransformStep(1, 3);
  world.AddTransformStep(2, 2);
  Ref<Light> light(new Light);
  world.SetPosition(0, 0, 0, 0);
  const Ref<ObjectList> mesh = Build(world, Scatter(kTriangles));
  world.TransformToCamera();
  for (auto _ : state) {
    world.RenderAll(RenderMode::kQuick);
    benchmark::DoNotOptimize(GetCurrentGraphicsWindow()->Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
}
BENCHMARK(BM_QuickPass5000)->Unit(benchmark::kMillisecond);

void BM_QuickPass5000_peer(benchmark::State& state) {
  setenv("GALLIUM_DRIVER", "softpipe", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGB, 24, 0, 0, nullptr);
  std::vector<std::uint8_t> buffer(std::size_t{kWidth} * kHeight * 3);
  if (!context || !OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, kWidth, kHeight)) {
    state.SkipWithError("no OSMesa context");
    return;
  }
  state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  const std::vector<Triangle> triangles = Scatter(kTriangles);
  // The world's projection (0.4, 0.4, 1) as a frustum: half the height at depth 1 is 0.4.
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-0.4 * kWidth / kHeight, 0.4 * kWidth / kHeight, -0.4, 0.4, 1, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_COLOR_MATERIAL);
  glShadeModel(GL_FLAT);
  const GLfloat position[] = {0, 3, -2, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    for (const Triangle& t : triangles) {
      glColor3ub(static_cast<GLubyte>(t.colour.red), static_cast<GLubyte>(t.colour.green),
                 static_cast<GLubyte>(t.colour.blue));
      glNormal3f(0, 0, 1);
      // Our camera looks along +z; GL's along -z.
      for (const Vec3& c : t.corners) glVertex3f(c.x, c.y, -c.z);
    }
    glEnd();
    glFinish();
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * kTriangles);
  OSMesaDestroyContext(context);
}
BENCHMARK(BM_QuickPass5000_peer)->Unit(benchmark::kMillisecond);

// Each pass builds the mesh in a fresh pool, moves it, renders it and lets it go.
void BM_BuildPositionRender(benchmark::State& state) {
  const Window window;
  const std::vector<Triangle> triangles = Scatter(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    World3D& world = *CurrentWorld3D();
    world.PushTransform();
    Ref<ObjectList> mesh = Build(world, triangles);
    world.AddTransformStep(4, 0.1f);
    world.PositionMesh(*mesh, 1);
    world.TransformToCamera();
    world.RenderAll(RenderMode::kQuick);
    world.PopTransform();
    mesh.Reset();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildPositionRender)->Arg(1300)->Arg(2600)->Arg(5300)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantora
