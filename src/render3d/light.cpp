// Lights and the lighting model.
#include "render3d/light.h"

#include <algorithm>
#include <cmath>

#include "core/status_log.h"
#include "render3d/polygon.h"
#include "render3d/world.h"

namespace vantora {

namespace {

// Light colours are stored as factors; scripts read and write them on the 0..255 scale.
constexpr double kByteFactor = 0.003921568859368563;

}  // namespace

// Without a current world the light keeps an empty world_ and vertex numbers of 0, which then name
// nothing. The destructor tests the same weak pointer, so it gives back only what was taken here.
Light::Light() {
  AddTypeName("Light");
  const std::shared_ptr<World3D> world = CurrentWorld3DShared();
  if (!world) return;
  world_ = world;
  position_ = world->AddVertex(Vec3{0, 0, 0});
  direction_ = world->AddVertex(Vec3{0, 0, -1});
  // One reference for each of the two vertices, matched by one ReleaseVertex each in the
  // destructor.
  world->AddRefVertex(position_);
  world->AddRefVertex(direction_);
  world->Lights().Add(*this);
}

// The light must leave the set here, because the set holds plain pointers and would keep a
// dangling one.
Light::~Light() {
  if (const std::shared_ptr<World3D> world = world_.lock()) {
    world->ReleaseVertex(position_);
    world->ReleaseVertex(direction_);
    world->Lights().Remove(*this);
  }
}

bool Light::GetNumberProperty(std::string_view name, float& out) {
  if (name == "red")
    out = static_cast<float>(colour.red * 255.0);
  else if (name == "green")
    out = static_cast<float>(colour.green * 255.0);
  else if (name == "blue")
    out = static_cast<float>(colour.blue * 255.0);
  else if (name == "radius")
    out = radius;
  else if (name == "angle")
    out = angle;
  else
    return Object::GetNumberProperty(name, out);
  return true;
}

// Only the three colours go through the factor: 128 is stored as about 0.502 and reads back as
// about 128, while radius and angle are kept as given. No range is enforced. An unknown name is
// reported here and is not passed on to Object, as the read does.
bool Light::SetNumberProperty(std::string_view name, float value) {
  const auto factor = static_cast<float>(value * kByteFactor);
  if (name == "red")
    colour.red = factor;
  else if (name == "green")
    colour.green = factor;
  else if (name == "blue")
    colour.blue = factor;
  else if (name == "radius")
    radius = value;
  else if (name == "angle")
    angle = value;
  else {
    ReportError(std::string("Light property not available: ").append(name));
    return false;
  }
  return true;
}

// Compares addresses, keeps the order of the remaining lights, and does nothing for a light that
// is not listed.
void LightSet::Remove(const Light& light) {
  const auto at = std::find(lights_.begin(), lights_.end(), &light);
  if (at != lights_.end()) lights_.erase(at);
}

Rgbf ComputeLightAtPoint(const World3D& world, const Vec3& point, const Vec3& normal, const Material& material,
                         const Light& light) {
  const Vec3 lp = world.CameraPosition(light.PositionVertex());
  const Vec3 toLight = Subtract3D(point, lp);
  const Vec3 l = Normalized(toLight);
  // The test below is written as "not greater" so that a NaN from a missing direction also ends
  // there, as does a surface turned away from the light.
  const double d = DotProduct(normal, l);
  // A light on the surface point has no direction; it lights nothing there.
  if (!(d > 0)) return {};
  // The cone opens on the side away from the direction vertex. With the position at (0,0,0) and
  // the direction vertex at (0,0,-1), a point at (0,0,5) gives a cosine of 1 and is lit. The clamp
  // keeps rounding past 1 from making acos return NaN.
  if (light.angle > 0) {
    const Vec3 axis = Subtract3D(lp, world.CameraPosition(light.DirectionVertex()));
    const double cosine = std::clamp(static_cast<double>(DotProduct(axis, l)), -1.0, 1.0);
    if (std::acos(cosine) > light.angle) return {};
  }
  // Radius 0 means no falloff. Otherwise the factor is 2 at the light, 1 at a distance of one
  // radius and 0.5 at three radii.
  double a = 1;
  if (light.radius != 0) {
    const double dist = Distance3D(lp, point);
    a = light.radius / (light.radius + dist) * 2;
  }
  const double k = material.diffusion * d * a;
  double r = light.colour.red * k, g = light.colour.green * k, b = light.colour.blue * k;
  // The eye is the camera-space origin, so the negated point is the direction to it. The highlight
  // depends on how closely the mirrored light direction meets it.
  const Vec3 v = Normalized(Vec3{-point.x, -point.y, -point.z});
  const Vec3 reflected =
      Normalized(Vec3{static_cast<float>(normal.x * 2 * d - l.x), static_cast<float>(normal.y * 2 * d - l.y),
                      static_cast<float>(normal.z * 2 * d - l.z)});
  const double s = DotProduct(reflected, v);
  if (s > 0) {
    const double h = std::pow(s, double{material.shininess}) * material.specularity * a;
    r += light.colour.red * h, g += light.colour.green * h, b += light.colour.blue * h;
  }
  return {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
}

Rgbf LightPoint(Rgbf colour, const Vec3& point, const Vec3& normal, const Material& material, const World3D& world) {
  const LightSet& set = world.Lights();
  // Ambient and all lights are summed before the colour is touched, so their order has no effect
  // beyond rounding.
  double sum[3] = {set.ambient.red, set.ambient.green, set.ambient.blue};
  for (const Light* light : set.List()) {
    const Rgbf share = ComputeLightAtPoint(world, point, normal, material, *light);
    sum[0] += share.red, sum[1] += share.green, sum[2] += share.blue;
  }
  // Equal start and end switch the fog off and also avoid a division by zero.
  const bool fog = set.atmosphereStart != set.atmosphereEnd;
  const double t =
      fog ? (double{point.z} - set.atmosphereStart) / (double{set.atmosphereEnd} - set.atmosphereStart) : 1;
  // The atmosphere colour is kept as factors; it mixes with colours on the 0..255 scale.
  const double fogColour[3] = {set.atmosphere.red * 255.0, set.atmosphere.green * 255.0, set.atmosphere.blue * 255.0};
  float* channels[3] = {&colour.red, &colour.green, &colour.blue};
  for (int i = 0; i < 3; ++i) {
    // A sum below 1 darkens in proportion and a sum above 1 moves toward 255 without reaching it:
    // channel 100 becomes 50 at sum 0.5 and 177.5 at sum 2.
    double c = *channels[i];
    if (sum[i] < 1)
      c *= sum[i];
    else if (sum[i] > 1)
      c += (255 - c) * (1 - 1 / sum[i]);
    // t is 0 at the start depth, where only fog shows, and 1 at the end depth, where the surface
    // is unchanged. With start 1000 and end 200, depth 600 gives t = 0.5, an even mix.
    if (t < 1) c = fogColour[i] * (1 - t) + c * t;
    *channels[i] = static_cast<float>(c);
  }
  return colour;
}

}  // namespace vantora
