// The 3D commands and the conversions.
#include "render3d/world_commands.h"

#include <cmath>

#include "core/number.h"
#include "core/status_log.h"
#include "graphics/bitmap.h"
#include "graphics/command_arguments.h"
#include "render3d/light.h"
#include "render3d/polygon.h"
#include "render3d/spline.h"
#include "render3d/texture_mapping.h"
#include "render3d/world.h"
#include "script/objects/arrays.h"
#include "script/objects/object_lists.h"
#include "script/runtime/script.h"
#include "script/runtime/symbol_table.h"

namespace vantora {

namespace {

// Colour numbers on the 0..255 scale as the factors lights keep.
constexpr double kByteFactor = 0.003921568859368563;

// A number the frame doesn't hold reads as 0, so a command may be given fewer numbers than it can
// use, and the handlers need no count checks of their own.
float Number(const ArgumentFrame& frame, std::size_t i) { return i < frame.numbers.size() ? frame.numbers[i] : 0.0f; }

// Only the first axis counts; a command given none works on axis 0.
std::int32_t Axis(const ArgumentFrame& frame) { return frame.axes.empty() ? 0 : frame.axes[0]; }

// A result the script gave no variable for is dropped without a report, so the handlers can assign
// their full set of results whatever the frame holds.
void Assign(Script& script, std::size_t variable, float value) {
  const ArgumentFrame& frame = script.Frame();
  if (variable < frame.variables.size()) script.Table().AssignNumber(frame.variables[variable], value);
}

// The object goes to the first variable only. Callers keep a new object in a Ref across this call,
// so it has an owner even when there is no variable to take it.
void AssignObject(Script& script, Object* object) {
  const ArgumentFrame& frame = script.Frame();
  if (!frame.variables.empty()) script.Table().AssignObject(frame.variables[0], object);
}

void AssignVector(Script& script, const Vec3& v) {
  Assign(script, 0, v.x);
  Assign(script, 1, v.y);
  Assign(script, 2, v.z);
}

// The object list a variable holds; null after the symbol table's report.
ObjectArray* ListVariable(Script& script, std::size_t variable) {
  const ArgumentFrame& frame = script.Frame();
  // With too few variables the answer is null before the symbol table is asked, so this case
  // brings no report from it.
  if (variable >= frame.variables.size()) return nullptr;
  return script.Table().GetObjectOf<ObjectArray>(frame.variables[variable], "Object List");
}

// Shared by the three mesh texturing commands, which differ only in the mapping. The list is
// looked up before the bitmap, and a failure of either ends the command before a polygon is
// touched. The two numbers and the axis are optional and fall back to 0.
void TextureMesh(Script& script, MeshMapping mapping) {
  const ArgumentFrame& frame = script.Frame();
  auto* list = ObjectArgument<ObjectArray>(frame, 0, "Object List");
  if (!list) return;
  auto* bitmap = ObjectArgument<Bitmap>(frame, 1, "Bitmap");
  if (!bitmap) return;
  // Holds the list until the mapping has returned, whatever becomes of the script variable
  // meanwhile.
  const Ref<Object> keep(list);
  TextureMapMesh(*list, *bitmap, mapping, Axis(frame), Number(frame, 0), Number(frame, 1));
}

}  // namespace

// ---- Conversions -------------------------------------------------------------------------------------------

void CmdPolar(Script& script) {
  // atan2 takes the signs of both numbers into account, so the angle is right in all four
  // quadrants and x = 0 needs no special case. For x = 3, y = 4 the angle is about 0.927 and the
  // radius 5.
  const ArgumentFrame& frame = script.Frame();
  const double x = Number(frame, 0), y = Number(frame, 1);
  Assign(script, 0, static_cast<float>(std::atan2(y, x)));
  Assign(script, 1, static_cast<float>(std::sqrt(x * x + y * y)));
}

// The first angle runs in the x-z plane from x towards z; the second is the height above that
// plane. As hypot is never negative, the second stays between -pi/2 and pi/2. The point 0, 1, 1
// gives about 1.571, 0.785 and 1.414.
void CmdPolar3D(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const double x = Number(frame, 0), y = Number(frame, 1), z = Number(frame, 2);
  Assign(script, 0, static_cast<float>(std::atan2(z, x)));
  Assign(script, 1, static_cast<float>(std::atan2(y, std::hypot(x, z))));
  Assign(script, 2, static_cast<float>(std::sqrt(x * x + y * y + z * z)));
}

// The inverse of CmdPolar: angle 0.927 with radius 5 leads back to about 3, 4. A negative radius
// gives the point on the opposite side of the origin.
void CmdAngle(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const double angle = Number(frame, 0), r = Number(frame, 1);
  Assign(script, 0, static_cast<float>(r * std::cos(angle)));
  Assign(script, 1, static_cast<float>(r * std::sin(angle)));
}

// The inverse of CmdPolar3D, with the angles in the same order. The cosine of b shortens r to its
// length in the x-z plane, which a then divides between x and z; y depends on b alone. Angles
// 1.571 and 0.785 with radius 1.414 give about 0, 1, 1.
void CmdAngle3D(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const double a = Number(frame, 0), b = Number(frame, 1), r = Number(frame, 2);
  Assign(script, 0, static_cast<float>(r * std::cos(a) * std::cos(b)));
  Assign(script, 1, static_cast<float>(r * std::sin(b)));
  Assign(script, 2, static_cast<float>(r * std::sin(a) * std::cos(b)));
}

// ---- The transform and the camera ----------------------------------------------------------------------------

void CmdShift(Script& script) {
  // A move's step code is the axis number itself; CmdRotate adds 3 to keep its codes apart. Axis 1
  // is thus code 1 here and code 4 there.
  if (World3D* world = CurrentWorld3D()) world->AddTransformStep(Axis(script.Frame()), Number(script.Frame(), 0));
}

void CmdRotate(Script& script) {
  if (World3D* world = CurrentWorld3D()) world->AddTransformStep(Axis(script.Frame()) + 3, Number(script.Frame(), 0));
}

void CmdPosition(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  // The fourth number is the mode. Left out, it is 0, so the current transform is restarted rather
  // than extended.
  if (World3D* world = CurrentWorld3D())
    world->SetPosition(Number(frame, 0), Number(frame, 1), Number(frame, 2), TruncateToInt32(Number(frame, 3)));
}

void CmdDirection(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  // Without a fourth number the mode is 0, and the target is not taken as local coordinates.
  if (World3D* world = CurrentWorld3D())
    world->SetDirection(Number(frame, 0), Number(frame, 1), Number(frame, 2), TruncateToInt32(Number(frame, 3)));
}

void CmdGetPosition(Script& script) {
  // Without a graphics window the script's variables keep their old values.
  if (World3D* world = CurrentWorld3D()) AssignVector(script, world->GetPosition());
}

void CmdGetDirection(Script& script) {
  if (World3D* world = CurrentWorld3D()) AssignVector(script, world->GetDirection());
}

void CmdSetCamera(Script&) {
  if (World3D* world = CurrentWorld3D()) world->SetCamera();
}

void CmdCameraProjection(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  // A factor left out reads as 0, which the world refuses, so all three have to be given for the
  // projection to change.
  if (World3D* world = CurrentWorld3D())
    world->SetCameraProjection(Number(frame, 0), Number(frame, 1), Number(frame, 2));
}

void CmdPixelCoordinate(Script&) {}

// ---- Light -----------------------------------------------------------------------------------------------------

void CmdAmbientLight(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  // Scales 0..255 to 0..1: 255 becomes 1 and 128 about 0.502. Nothing is cut to the range here, so
  // a number above 255 gives a factor above 1.
  if (LightSet* lights = CurrentLightSet())
    lights->SetAmbient({static_cast<float>(Number(frame, 0) * kByteFactor),
                        static_cast<float>(Number(frame, 1) * kByteFactor),
                        static_cast<float>(Number(frame, 2) * kByteFactor)});
}

void CmdNewLight(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  // The lookup also makes the window's world on first use, so one exists by the time the light is
  // constructed.
  if (!CurrentWorld3D()) return;
  const Ref<Light> light(new Light);
  light->colour = {static_cast<float>(Number(frame, 0) * kByteFactor),
                   static_cast<float>(Number(frame, 1) * kByteFactor),
                   static_cast<float>(Number(frame, 2) * kByteFactor)};
  light->radius = Number(frame, 3);
  light->angle = Number(frame, 4);
  AssignObject(script, light.Get());
}

void CmdAtmosphere(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  LightSet* lights = CurrentLightSet();
  if (!lights) return;
  lights->atmosphere = {static_cast<float>(Number(frame, 0) * kByteFactor),
                        static_cast<float>(Number(frame, 1) * kByteFactor),
                        static_cast<float>(Number(frame, 2) * kByteFactor)};
  // Unlike the colour, these two are stored as given, without the byte factor.
  lights->atmosphereStart = Number(frame, 3);
  lights->atmosphereEnd = Number(frame, 4);
}

// ---- Polygons, materials and textures ------------------------------------------------------------------------

void CmdNewPolygon(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  auto* material = ObjectArgument<Material>(frame, 0, "Material");
  World3D* world = CurrentWorld3D();
  if (!material || !world) return;
  std::vector<Vec3> points;
  // Takes whole triples only: 11 numbers make three points, and the last two are left over.
  for (std::size_t i = 0; i + 2 < frame.numbers.size(); i += 3)
    points.push_back({frame.numbers[i], frame.numbers[i + 1], frame.numbers[i + 2]});
  // Done before a point enters the pool, so a refused polygon leaves no vertices behind there.
  // Three corners of which two coincide count as 2 and are refused.
  if (RemoveRepeatedVertices(points) < 3) {
    ReportError("Less than 3 distinct vertices");
    return;
  }
  std::vector<std::int32_t> indices;
  indices.reserve(points.size());
  // Each point is placed by the transform in force now; steps added later don't move it. No
  // candidates are passed, so a corner isn't merged with a nearby vertex of another polygon.
  for (const Vec3& p : points) indices.push_back(world->AddVertex(p));
  const Ref<Polygon> polygon(new Polygon(indices, *material));
  AssignObject(script, polygon.Get());
}

void CmdNewMaterial(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const Ref<Material> material(new Material);
  // The colour is kept on the scale the script used, whereas the light commands multiply theirs by
  // kByteFactor.
  material->colour = {Number(frame, 0), Number(frame, 1), Number(frame, 2)};
  // Drawn from both sides.
  material->facing = 0;
  AssignObject(script, material.Get());
}

void CmdTexturePolygon(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  auto* polygon = ObjectArgument<Polygon>(frame, 0, "Polygon");
  if (!polygon) return;
  auto* bitmap = ObjectArgument<Bitmap>(frame, 1, "Bitmap");
  if (!bitmap) return;
  const Ref<Texture> texture(new Texture(*bitmap));
  // The mask is prepared before the polygon receives the texture. Each call makes a Texture of its
  // own, even for a bitmap that is already on another polygon.
  texture->PrepareMask();
  polygon->SetTexture(texture.Get());
}

void CmdTexturePlanar(Script& script) { TextureMesh(script, MeshMapping::kPlanar); }
void CmdTextureCylinder(Script& script) { TextureMesh(script, MeshMapping::kCylinder); }
void CmdTextureSphere(Script& script) { TextureMesh(script, MeshMapping::kSphere); }

void CmdLoadMesh(Script&) {}

void CmdPositionMesh(Script& script) {
  ObjectArray* list = ListVariable(script, 0);
  World3D* world = CurrentWorld3D();
  if (!list || !world) return;
  const Ref<Object> keep(list);
  // Without a number the mode is 0: the vertices start again from their base positions, so
  // repeated calls don't add up.
  world->PositionMesh(*list, TruncateToInt32(Number(script.Frame(), 0)));
}

// ---- Rendering ---------------------------------------------------------------------------------------------------

void CmdRenderWindow(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (World3D* world = CurrentWorld3D())
    world->SetViewport(NumberArgument(frame.numbers, 0), NumberArgument(frame.numbers, 1),
                       NumberArgument(frame.numbers, 2), NumberArgument(frame.numbers, 3));
}

void CmdRenderBackground(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (World3D* world = CurrentWorld3D())
    world->FillBackground(NumberArgument(frame.numbers, 0), NumberArgument(frame.numbers, 1),
                          NumberArgument(frame.numbers, 2));
}

void CmdRender(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  // Shared ownership is needed here: a timer pumped during rendering may close the window, and the
  // world must outlive the call that is drawing it.
  const std::shared_ptr<World3D> world = CurrentWorld3DShared();
  if (!world) return;
  // Numbers outside the modes go to the nearest one: -1 renders as kBound, 7 as kPhoto.
  const auto mode = static_cast<RenderMode>(std::clamp(NumberArgument(frame.numbers, 0), 0, 3));
  // Both ways of rendering below draw from camera-space positions, so these are brought up to date
  // first, for moved meshes and a moved camera alike.
  world->TransformToCamera();
  // No variable means the whole world; otherwise the first variable has to hold the object list to
  // draw.
  if (frame.variables.empty()) {
    world->RenderAll(mode);
    return;
  }
  ObjectArray* list = ListVariable(script, 0);
  if (!list) return;
  const Ref<Object> keep(list);
  world->RenderList(*list, mode);
}

// ---- Splines ---------------------------------------------------------------------------------------------------

void CmdNewSpline(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  std::vector<float> xs, ys;
  // Takes whole pairs only: five numbers make two points, and the fifth is left over.
  for (std::size_t i = 0; i + 1 < frame.numbers.size(); i += 2) {
    xs.push_back(frame.numbers[i]);
    ys.push_back(frame.numbers[i + 1]);
  }
  const Ref<Spline> spline(new Spline);
  spline->Build(xs, ys);
  AssignObject(script, spline.Get());
}

void CmdNewSplineArrays(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  auto* xArray = ObjectArgument<FloatArray>(frame, 0, "Float Array");
  if (!xArray) return;
  auto* yArray = ObjectArgument<FloatArray>(frame, 1, "Float Array");
  if (!yArray) return;
  const std::int32_t points = NumberArgument(frame.numbers, 0);
  // Tested against both arrays, as the loop below reads the same index from each.
  if (points > xArray->ElementCount() || points > yArray->ElementCount()) {
    ReportError("Spline size greater than size of array");
    return;
  }
  // Accepted sizes are 2 to 16383. A negative size passes the test against the arrays and is
  // stopped here, before the loop.
  if (points < 2 || points > 16383) {
    ReportError("Spline size less than 2");
    return;
  }
  std::vector<float> xs, ys;
  for (std::int32_t i = 0; i < points; ++i) {
    xs.push_back(xArray->GetValueAt(0, i));
    ys.push_back(yArray->GetValueAt(0, i));
  }
  const Ref<Spline> spline(new Spline);
  spline->Build(xs, ys);
  AssignObject(script, spline.Get());
}

}  // namespace vantora
