/*
 * Draws one object in the window's 3D world from six numbers: position x, y, z, then rotation
 * about x, y, z. Display takes them from the first keyframe or the defaults, then previews in wire
 * mode, renders once, or builds splines and starts a play whose frames PlayAnimation draws. Unless
 * an animation file is played, drawing goes through RenderScene, which moves vertices into camera
 * space, and ShowScene, which restores what the last render covered, saves the new area and draws.
 * Lights and material are set before a render, and splines before frames are evaluated. The title
 * variant places each letter itself and shares ShowScene.
 */
#include "render3d/views/sprite3d_view.h"

#include <algorithm>
#include <cmath>

#include "core/number.h"
#include "core/status_log.h"
#include "elements/element_reads.h"
#include "elements/timed/view_calls.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "graphics/update_modes.h"
#include "platform/clock.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "presentation/timer_service.h"
#include "render3d/light.h"
#include "render3d/world.h"
#include "script/runtime/conversions.h"

namespace vantora {

namespace {

// A scope of the world's transform: the steps appended inside it are dropped at its end.
class TransformScope {
 public:
  explicit TransformScope(World3D& world) : world_(world) { world_.PushTransform(); }
  ~TransformScope() { world_.PopTransform(); }
  // A copy would pop the world's transform a second time for a single push.
  TransformScope(const TransformScope&) = delete;
  TransformScope& operator=(const TransformScope&) = delete;

 private:
  World3D& world_;
};

// Places the object: its position restarts the current transform, then it turns about x, y and z.
void PlaceByShape(World3D& world, const std::array<float, 6>& shape) {
  world.SetPosition(shape[0], shape[1], shape[2], 0);
  // Turns about different axes do not commute, so another order of these steps would give the same
  // keyframe values a different orientation.
  world.AddTransformStep(static_cast<std::int32_t>(TransformCode::kRotateX), shape[3]);
  world.AddTransformStep(static_cast<std::int32_t>(TransformCode::kRotateY), shape[4]);
  world.AddTransformStep(static_cast<std::int32_t>(TransformCode::kRotateZ), shape[5]);
}

// One step of a light scheme: a move along an axis by constant + perFrame x (frame x step), or a light.
struct SchemeStep {
  // Handed unchanged to AddTransformStep as the step code, so 0, 1 and 2 must remain the codes for
  // moves along x, y and z.
  std::int32_t axis = -1;  // -1: a light at the origin of the steps so far
  float constant = 0;
  float perFrame = 0;
};
constexpr SchemeStep kLight{};
constexpr SchemeStep Move(std::int32_t axis, float constant, float perFrame = 0) { return {axis, constant, perFrame}; }

// The moves add up: a later light starts from where the earlier one stood, not from the origin.
// The factor scales the intensity of each light in the scheme.
struct LightScheme {
  std::string_view name;
  std::vector<SchemeStep> steps;
  float factor = 1;
};

// Built on the first call and then kept. In "Theatre lights" the running x and y at the four
// lights are (-1e6, 1e6), (1e6, 1e6), (1e6, -1e6) and (-1e6, -1e6), so inserting a move shifts
// every light after it.
const std::vector<LightScheme>& LightSchemes() {
  static const std::vector<LightScheme> schemes = {
      {"Camera light", {kLight}},
      {"Above light", {Move(1, 1e6f), Move(2, -1e6f), kLight}},
      {"Above left light", {Move(0, -1e6f), Move(1, 1e6f), Move(2, -1e6f), kLight}},
      {"Above right light", {Move(0, 1e6f), Move(1, 1e6f), Move(2, -1e6f), kLight}},
      {"Theatre lights",
       {Move(0, -1e6f), Move(1, 1e6f), Move(2, -6e5f), kLight, Move(0, 2e6f), kLight, Move(1, -2e6f), kLight,
        Move(0, -2e6f), kLight},
       1.0f / 3},
      {"Behind lights",
       {Move(0, -1e6f), Move(1, 1e6f), Move(2, 1e6f), kLight, Move(0, 2e6f), kLight, Move(1, -2e6f), kLight,
        Move(0, -2e6f), kLight},
       0.5f},
      {"Rising light", {Move(1, -1e6f, 1), Move(2, -5e5f), kLight}},
      {"Falling light", {Move(1, 1e6f, -1), Move(2, -5e5f), kLight}},
      {"Left to right light", {Move(0, -1e6f, 1), Move(2, -5e5f), kLight}},
  };
  return schemes;
}

}  // namespace

// ---- 3D Sprite -----------------------------------------------------------------------------------------------

Sprite3DView::Sprite3DView(Element& element)
    : SpriteViewBase(element),
      material_(new Material),
      lights_(new ObjectList),
      renderList_(new ObjectList),
      wireList_(new ObjectList) {
  const float x = element.ReadNumberProperty("camera_projection_x");
  const float y = element.ReadNumberProperty("camera_projection_y");
  const float z = element.ReadNumberProperty("camera_projection_z");
  // A single zero leaves the world's projection as it was. The projection is state of the world,
  // so a value set here also affects whatever else is drawn in it.
  if (x != 0 && y != 0 && z != 0)
    if (World3D* world = CurrentWorld3D()) world->SetCameraProjection(x, y, z);
}

// Members are destroyed only after the body, so the lists are emptied here to keep that work
// between the two busy status calls.
Sprite3DView::~Sprite3DView() {
  ShowBusyStatus("Unloading polygons...");
  lights_->RemoveAll();
  renderList_->RemoveAll();
  wireList_->RemoveAll();
  material_.Reset();
  EndBusyStatus();
}

float Sprite3DView::WindowWidth() const {
  const GraphicsWindow* window = GetCurrentGraphicsWindow();
  return window ? static_cast<float>(window->Width()) : 0.0f;
}

float Sprite3DView::WindowHeight() const {
  const GraphicsWindow* window = GetCurrentGraphicsWindow();
  return window ? static_cast<float>(window->Height()) : 0.0f;
}

// The window's centre is the answer when there is no world, and (0, 0) when there is no window
// either.
PointF Sprite3DView::ProjectedPosition() const {
  PointF screen{WindowWidth() / 2, WindowHeight() / 2};
  if (const World3D* world = CurrentWorld3D()) world->ProjectVertex(screen, {shape_[0], shape_[1], shape_[2]});
  return screen;
}

// Keyframes count from 0. Only shape_ changes; the caller sets currentKeyframe_ itself.
void Sprite3DView::ShapeFromKeyframe(std::int32_t n) {
  Element& element = GetElement();
  for (std::size_t i = 0; i < kShapeNames.size(); ++i) shape_[i] = element.GetNumberItem(kShapeNames[i], n);
}

void Sprite3DView::ShapeAtDefault() {
  shape_ = {};
  shape_[2] = defaultDepth_;
}

// With -1 no keyframe is current and shape_ keeps its values.
std::int32_t Sprite3DView::ReadShape() {
  if (currentKeyframe_ != -1) ShapeFromKeyframe(currentKeyframe_);
  return 1;
}

std::int32_t Sprite3DView::Display() {
  const auto keep = KeepAlive();
  Element& element = GetElement();
  if (ReadFlag(element, "play_animation")) {
    if (!OpenAnimation()) return 0;
    // Captured before any frame is drawn, while the window still shows what was there earlier.
    if (!ReadFlag(element, "no_undisplay"))
      if (const GraphicsWindow* window = GetCurrentGraphicsWindow())
        animationArea_.Capture(0, 0, window->Width(), window->Height());
    if (!animation_->Rewind()) return 0;
    // With "first_frame", or outside a play, the first keyframe is selected and no play starts.
    if (!ReadFlag(element, "first_frame") && IsRunning()) return Play();
    currentKeyframe_ = 0;
    ShapeFromKeyframe(0);
    return 1;
  }

  ReadShape();
  if (element.ReadNumberProperty("keyframe_count") != 0) {
    currentKeyframe_ = 0;
    ShapeFromKeyframe(0);
  } else {
    ShapeAtDefault();
  }
  ReadShape();
  if (!IsRunning()) {
    // Outside a play the object is previewed in wire mode.
    Preview();
    return 1;
  }
  // One keyframe gives no path to move along, so the object is rendered once where it stands.
  if (element.ReadNumberProperty("keyframe_count") < 2.0f) {
    UpdateShape();
    return 1;
  }
  const GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (ReadInteger(element, "render_mode") > 1 && window && window->Format() == PixelFormat::kIndex8)
    ReportWarning("Use more than 256 colors for best 3D speed and quality");
  // Frame 0 cancels the per-frame part of every move, so it does not matter that Play reads the
  // frame count later.
  ApplyLightScheme(0);
  ApplyMaterial();
  BuildKeyframeSplines();
  const std::int32_t played = Play();
  // Tested after Play, since the view can be undisplayed while the play runs.
  if (!Undisplayed()) ClearScene();
  return played;
}

std::int32_t Sprite3DView::Play() {
  const auto keep = KeepAlive();
  Element& element = GetElement();
  // Both are read now: Display may start a play without reading them.
  const std::int32_t rate = ReadInteger(element, "frame_rate");
  // Set before StartPlay because PlayAnimation refuses frames from this count upward.
  frameCount_ = ReadInteger(element, "frame_count");
  return StartPlay(rate);
}

std::int32_t Sprite3DView::PlayAnimation(std::int32_t frame) {
  if (ScriptsMustStop() || frame >= frameCount_ || Undisplayed()) return 0;
  if (ReadFlag(GetElement(), "play_animation")) return ShowAnimationFrame(frame);
  // Overwrites shape_ with the interpolated values. The base RenderScene does not read the
  // keyframe again, so they reach the drawing.
  for (std::size_t i = 0; i < shape_.size(); ++i) shape_[i] = splines_[i].Evaluate(static_cast<float>(frame));
  RenderScene(false);
  return 1;
}

// Makes one spline per shape value. The knots are on the frame scale, which lets PlayAnimation
// evaluate by frame number. Without knots the splines stay as they were.
void Sprite3DView::BuildKeyframeSplines() {
  ReadShape();
  Element& element = GetElement();
  const std::int32_t keyframes = ReadInteger(element, "keyframe_count");
  const std::vector<float> knots = KeyframeKnots(keyframes, ReadInteger(element, "frame_count"));
  if (knots.empty()) return;
  // Holds one value per knot but is filled per keyframe, so there must be at least as many knots
  // as keyframes. It is refilled for each of the six splines.
  std::vector<float> ys(knots.size());
  for (std::size_t j = 0; j < kShapeNames.size(); ++j) {
    for (std::int32_t i = 0; i < keyframes; ++i)
      ys[static_cast<std::size_t>(i)] = element.GetNumberItem(kShapeNames[j], i);
    splines_[j].Build(knots, ys);
  }
}

// Only RenderScene is timed; lights, material and shape are prepared before the clock is read.
// Returns 1 even when nothing could be rendered.
std::int32_t Sprite3DView::UpdateShape() {
  PrepareScene();
  const std::int64_t start = host::MonotonicMilliseconds();
  RenderScene(false);
  const std::int64_t elapsed = host::MonotonicMilliseconds() - start;
  ClearScene();
  const String text = MillisecondsToText(static_cast<std::uint32_t>(elapsed));
  ReportMessage("Rendering time " + std::string(text.View()));
  return 1;
}

std::int32_t Sprite3DView::PrepareScene() {
  ApplyLightScheme(0);
  ApplyMaterial();
  return ReadShape();
}

// Drops the lights only; material, vertices and shape stay for the next render.
void Sprite3DView::ClearScene() { lights_->RemoveAll(); }

void Sprite3DView::Preview() {
  PrepareScene();
  RenderScene(true);
  ClearScene();
}

// The old lights go first, so without a world the list ends up empty. A scheme name that matches
// no entry gives no lights, but the ambient light is still set.
void Sprite3DView::ApplyLightScheme(std::int32_t frame) {
  lights_->RemoveAll();
  World3D* world = CurrentWorld3D();
  if (!world) return;
  Element& element = GetElement();
  float k = element.ReadNumberProperty("light_intensity") * 0.01f;
  // Spreads a range of 2000000 over the play. With 100 frames the step is 20000, so at frame 50
  // "Rising light" has y = -1000000 + 50 x 20000 = 0. A frame count of 0 gives no movement instead
  // of a division by zero.
  const float step = frameCount_ != 0 ? 2000000.0f / static_cast<float>(frameCount_) : 0.0f;
  const float red = element.ReadNumberProperty("light_red");
  const float green = element.ReadNumberProperty("light_green");
  const float blue = element.ReadNumberProperty("light_blue");
  // Keeps the scheme's moves from staying in the world's transform.
  const TransformScope scope(*world);
  const String scheme = ReadText(element, "light_scheme");
  for (const LightScheme& s : LightSchemes()) {
    if (s.name != scheme.View()) continue;
    // With an intensity of 90 and the factor 1/3, k is 0.9 / 3 = 0.3, so a red of 255 becomes 0.3
    // in each light.
    k *= s.factor;
    for (const SchemeStep& st : s.steps) {
      if (st.axis >= 0) {
        world->AddTransformStep(st.axis, st.constant + st.perFrame * static_cast<float>(frame) * step);
        continue;
      }
      const Ref<Light> light(new Light);
      light->colour = {red / 255 * k, green / 255 * k, blue / 255 * k};
      lights_->Append(light.Get());
    }
    break;
  }
  // Independent of the scheme, its factor and the light colour. It is kept by the world, so
  // ClearScene does not undo it.
  const float ambient = element.ReadNumberProperty("light_ambient") * 0.01f;
  world->Lights().SetAmbient({ambient, ambient, ambient});
}

// Changes the existing material in place. The first three values are percentages turned into
// fractions; shininess and colour are taken as they are, without the division by 255 that light
// colours get.
void Sprite3DView::ApplyMaterial() {
  Element& element = GetElement();
  Material& m = *material_;
  m.diffusion = element.ReadNumberProperty("material_diffusion") * 0.01f;
  m.specularity = element.ReadNumberProperty("material_specularity") * 0.01f;
  m.translucency = element.ReadNumberProperty("material_translucency") * 0.01f;
  m.shininess = element.ReadNumberProperty("material_shininess");
  m.colour = {element.ReadNumberProperty("material_red"), element.ReadNumberProperty("material_green"),
              element.ReadNumberProperty("material_blue")};
}

// Uses the world's current transform, so call it inside a TransformScope after PlaceByShape. The
// camera step comes second because it works on the placed vertices.
void Sprite3DView::PositionVertices(World3D& world, std::span<const std::int32_t> vertices) {
  world.TransformMeshVertices(vertices, 0);
  world.TransformVerticesToCamera(vertices);
}

std::int32_t Sprite3DView::RenderScene(bool fast) {
  if (!mesh_) return 0;
  World3D* world = CurrentWorld3D();
  if (!world) return 0;
  {
    // Ends before ShowScene: by then the vertices are in camera space and the object's transform
    // is no longer needed.
    const TransformScope scope(*world);
    PlaceByShape(*world, shape_);
    const bool wire = fast || ReadInteger(GetElement(), "render_mode") == 0;
    PositionVertices(*world, wire ? meshVertices_ : extraVertices_);
  }
  return ShowScene(fast);
}

std::int32_t Sprite3DView::ShowScene(bool fast) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  World3D* world = CurrentWorld3D();
  if (!window || !world || Undisplayed()) return 0;
  // These two references keep the window and the world alive until the end, even if a call below
  // closes or replaces them.
  const Ref<GraphicsWindow> hold(window);
  const std::shared_ptr<World3D> keepWorld = CurrentWorld3DShared();
  std::optional<host::Rect> old;
  {
    // The restored background is not shown yet, which avoids a flash of the window without the
    // object. The old rectangle is invalidated further down, together with the new drawing.
    const UpdateModeGuard mode(window, UpdateMode::kNone, false);
    old = SavedArea().GetRect();
    // Must come before the new capture, or the saved area would contain the object's previous
    // image.
    SavedArea().Restore(true);
  }
  // An object with no point on the screen saves no area.
  FloatBounds bounds;
  if (world->ProjectVertexBounds(bounds, meshVertices_) != Visibility::kNone)
    SavedArea().CaptureRect({TruncateToInt32(bounds.left), TruncateToInt32(bounds.top),
                             TruncateToInt32(bounds.right) + 1, TruncateToInt32(bounds.bottom) + 1});
  {
    const UpdateModeGuard mode(window, UpdateMode::kInvalidate);
    // Keeps the cast below within the known modes; 7, for example, renders as 3.
    const std::int32_t renderMode = std::clamp(ReadInteger(GetElement(), "render_mode"), 0, 3);
    if (fast || renderMode == 0)
      world->RenderList(*wireList_, RenderMode::kWire);
    else
      world->RenderList(*renderList_, static_cast<RenderMode>(renderMode));
    if (old && hold->IsOpen()) hold->InvalidateRectangle(*old);
  }
  return 1;
}

// ---- 3D Title ------------------------------------------------------------------------------------------------

Title3DView::Title3DView(Element& element) : Sprite3DView(element), title_(element.GetName()) {}

Title3DView::~Title3DView() { ClearGenerated(); }

// Releases the palette slots while the picture they serve still exists, and only if one was made.
// Also empties the vertex lists that RenderScene positions.
void Title3DView::ClearGenerated() {
  if (generatedPicture_) {
    if (GraphicsWindow* window = GetCurrentGraphicsWindow()) window->ReleasePaletteClientSlots(PaletteClient());
    generatedPicture_.Reset();
  }
  for (auto& group : letters_) group.clear();
  meshVertices_.clear();
  extraVertices_.clear();
  mesh_.Reset();
}

std::int32_t Title3DView::RenderScene(bool fast) {
  World3D* world = CurrentWorld3D();
  if (!world) return 0;
  // The element's name is the title text, so a new name makes everything generated for the old one
  // stale.
  const bool changed = GetElement().GetName() != title_;
  if (changed) {
    title_ = GetElement().GetName();
    ClearGenerated();
  } else {
    ReadShape();
    ApplyMaterial();
  }
  // PlayAnimation sets positioned_ after choosing to place the letters one by one. Moving all
  // vertices by a single shape here would pull the letters back into line.
  if (changed || fast || !positioned_) {
    {
      const TransformScope scope(*world);
      PlaceByShape(*world, shape_);
      PositionVertices(*world, meshVertices_);
      PositionVertices(*world, extraVertices_);
    }
    positioned_ = true;
  }
  return ShowScene(fast);
}

std::int32_t Title3DView::PlayAnimation(std::int32_t frame) {
  if (ScriptsMustStop() || frame >= frameCount_ || Undisplayed()) return 0;
  Element& element = GetElement();
  if (ReadFlag(element, "play_animation")) {
    if (!animation_) return 0;
    // A second reference, so the animation outlives ShowFrame even if the member is reset
    // meanwhile.
    const Ref<AnimatedBitmap> animation = animation_;
    return animation->ShowFrame(frame) ? 1 : 0;
  }
  ReadShape();
  positioned_ = true;
  const float delay = element.ReadNumberProperty("frame_delay");
  // Group 0 holds the wire letters and group 1 the rendered ones.
  const std::vector<Ref<ObjectList>>& letters = letters_[ReadInteger(element, "render_mode") != 0 ? 1 : 0];
  if (World3D* world = CurrentWorld3D()) {
    const auto count = static_cast<float>(letters.size());
    const auto last = static_cast<float>(frameCount_ - 1);
    for (std::size_t i = 0; i < letters.size(); ++i) {
      // Each letter runs the whole path, delay frames after the one before it.
      float t = last > 0 ? static_cast<float>(frame) * ((count - 1) * delay + last) / last : 0;
      // With 5 letters, a delay of 2 and 21 frames, last is 20 and time runs 28 / 20 = 1.4 times
      // as fast. At frame 10 the first letter is at 14 and the fifth at 14 - 8 = 6; at frame 20
      // both are at 20. The clamp holds late letters at the start and early ones at the end.
      t = std::clamp(t - static_cast<float>(i) * delay, 0.0f, std::max(last, 0.0f));
      // Local to the letter, so shape_ is not changed by the letters' positions.
      std::array<float, 6> shape{};
      for (std::size_t j = 0; j < shape.size(); ++j) shape[j] = splines_[j].Evaluate(t);
      // One scope per letter, so no letter inherits the transform of the one before it.
      const TransformScope scope(*world);
      PlaceByShape(*world, shape);
      world->PositionMesh(*letters[i], 0);
      std::vector<std::int32_t> vertices;
      for (std::int32_t p = 0; p < letters[i]->Count(); ++p)
        if (auto* polygon = dynamic_cast<Polygon*>(letters[i]->At(p)))
          vertices.insert(vertices.end(), polygon->Vertices().begin(), polygon->Vertices().end());
      world->TransformVerticesToCamera(vertices);
    }
  }
  // Called once after the loop, so all letters appear in a single drawing.
  RenderScene(false);
  return 1;
}

}  // namespace vantora
