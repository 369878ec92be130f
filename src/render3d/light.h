// Lights of the 3D world and the lighting model. A Light is a script object ("Light") that places a point or
// spot light by two vertices of its world's pool; the world's LightSet collects its lights with an ambient level
// and the atmosphere (depth fog). LightPoint turns a surface colour into the colour the renderers draw, from
// camera-space positions and normals (the eye is at the origin).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "render3d/vector3.h"
#include "script/objects/object.h"

namespace vantora {

class Material;
class World3D;

// Three channels as floats: light factors (0..1 and beyond) or colours on the 0..255 scale.
struct Rgbf {
  float red = 0;
  float green = 0;
  float blue = 0;
};

class Light : public Object {
 public:
  // A light at the origin of the current transform, its cone along the local z axis, in the current world's
  // light set. Without a world it is inert.
  Light();
  ~Light() override;
  Light(const Light&) = delete;
  Light& operator=(const Light&) = delete;

  bool GetNumberProperty(std::string_view name, float& out) override;
  bool SetNumberProperty(std::string_view name, float value) override;

  Rgbf colour{1, 1, 1};
  float radius = 0;
  // Spot half-angle in radians; 0 or less is a point light.
  float angle = 0;

  std::int32_t PositionVertex() const { return position_; }
  std::int32_t DirectionVertex() const { return direction_; }
  // The world that made the light, or null once it is gone.
  std::shared_ptr<World3D> World() const { return world_.lock(); }

 private:
  std::weak_ptr<World3D> world_;
  std::int32_t position_ = 0;
  std::int32_t direction_ = 0;
};

// The lights of a world. It does not own its lights: a light leaves the set when it dies, and the set only
// detaches those still listed when it goes.
class LightSet {
 public:
  LightSet() = default;
  LightSet(const LightSet&) = delete;
  LightSet& operator=(const LightSet&) = delete;

  void Add(Light& light) { lights_.push_back(&light); }
  void Remove(const Light& light);
  const std::vector<Light*>& List() const { return lights_; }

  void SetAmbient(Rgbf factors) { ambient = factors; }

  Rgbf ambient{0.35f, 0.35f, 0.35f};
  float atmosphereStart = 0;
  float atmosphereEnd = 0;
  // Stored as factors 0..1, as the instruction gives it.
  Rgbf atmosphere;

 private:
  std::vector<Light*> lights_;
};

// The light's share at point P with unit normal N, camera-space, positions taken from the world's camera data.
Rgbf ComputeLightAtPoint(const World3D& world, const Vec3& point, const Vec3& normal, const Material& material,
                         const Light& light);
// The lit colour (0..255 scale, not limited) of a surface colour at P.
Rgbf LightPoint(Rgbf colour, const Vec3& point, const Vec3& normal, const Material& material, const World3D& world);

}  // namespace vantora
