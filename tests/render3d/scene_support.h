// Test helpers for the 3D world: an off-screen top-level window whose world the tests build in, polygons from
// plain points, and running Debian's Python with numpy or scipy as the judge of numbers.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/graphics_support.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/window_system.h"
#include "render3d/polygon.h"
#include "render3d/world.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora::testing {

class SceneTest : public ::testing::Test {
 public:
  SceneTest() : platform_("QT_QPA_PLATFORM", "offscreen") {}
  ~SceneTest() override {
    ClosePresentationWindow();
    host::ShutdownWindowSystem();
  }

  // A 24-bit window (mode 3) unless asked otherwise, cleared to black.
  GraphicsWindow& Open(std::int32_t width = 64, std::int32_t height = 48, std::int32_t mode = 3) {
    EXPECT_NE(OpenPresentationWindow("Test", width, height, mode, false, false), 0);
    GraphicsWindow* window = GetCurrentGraphicsWindow();
    ClearToBlack(*window);
    return *window;
  }
  World3D& World() { return *CurrentWorld3D(); }

  // A polygon of the current world through new vertices at the points (placed by the current transform).
  static Ref<Polygon> MakePolygon(std::initializer_list<Vec3> points, Material& material) {
    World3D& world = *CurrentWorld3D();
    std::vector<std::int32_t> indices;
    for (const Vec3& p : points) indices.push_back(world.AddVertex(p));
    return Ref<Polygon>(new Polygon(indices, material));
  }
  static Ref<Material> MakeMaterial(Rgbf colour, std::int32_t facing = 0) {
    Ref<Material> material(new Material);
    material->colour = colour;
    material->facing = facing;
    return material;
  }
  static Rgb Pixel(const Bitmap& picture, std::int32_t x, std::int32_t y) {
    return picture.GetPixelRgb(x, y).value_or(Rgb{1, 2, 3});
  }

  StatusCapture status_;

 private:
  ScopedEnv platform_;
};

// Debian's interpreter, which the numpy and scipy packages serve.
inline std::string Python() { return "/usr/bin/python3"; }

// Runs the Python program and answers the numbers it printed, or nothing when it failed.
inline std::optional<std::vector<double>> RunPython(const std::string& program) {
  const TempDir dir;
  const auto script = dir.Write("judge.py", program);
  const auto out = dir.Path() / "out.txt";
  const std::string command = Python() + " '" + script.string() + "' > '" + out.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  std::ifstream in(out);
  std::vector<double> numbers;
  for (double value = 0; in >> value;) numbers.push_back(value);
  return numbers;
}

inline bool PythonHas(const std::string& module) {
  return std::system((Python() + " -c 'import " + module + "' >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace vantora::testing
