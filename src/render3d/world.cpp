// The 3D world: vertex pool, transform, viewport, projection and mesh positioning.
#include "render3d/world.h"

#include <algorithm>
#include <cmath>

#include "core/status_log.h"
#include "graphics/presentation_windows.h"
#include "render3d/polygon.h"
#include "script/objects/object_lists.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

// The pool kept a spacer at these counts so that no item straddled a segment; indices after them stay as
// projects saw them.
constexpr std::size_t kSpacerAt[] = {5461, 10922};

}  // namespace

World3D::World3D(std::int32_t windowWidth, std::int32_t windowHeight)
    : windowWidth_(windowWidth), windowHeight_(windowHeight) {
  // The viewport has to come first, because SetCameraProjection takes its scales from the
  // viewport's height.
  SetViewport(0, 0, windowWidth, windowHeight);
  SetCameraProjection(0.4f, 0.4f, 1.0f);
}

World3D::~World3D() = default;

// ---- The vertex pool ---------------------------------------------------------------------------------------

std::int32_t World3D::AddVertex(const std::optional<Vec3>& given, std::span<const std::int32_t> candidates) {
  Vec3 point = given.value_or(Vec3{});
  // base_ holds the point as placed by the transform in force now, and the candidates are compared
  // in that form.
  Place(point);
  // The latest candidate wins. A match differs by less than 0.1 on each axis, so 2.05 joins 2.1
  // but 2.25 does not. The reference count of a match is not raised here; AddRefVertex does that.
  for (auto at = candidates.rbegin(); at != candidates.rend(); ++at) {
    if (!ValidVertex(*at)) continue;
    const Vec3 b = base_[std::size_t(*at)];
    auto near = [](double d) { return d > -0.1 && d < 0.1; };
    if (near(double{b.x} - point.x) && near(double{b.y} - point.y) && near(double{b.z} - point.z)) return *at;
  }
  // No slot below firstFree_ is free, so the search starts there. noFreeSlot_ remembers a search
  // in vain and spares the scan for each further vertex until ReleaseVertex clears it.
  if (!noFreeSlot_) {
    const auto from = refCounts_.begin() + static_cast<std::ptrdiff_t>(std::min(firstFree_, refCounts_.size()));
    const auto free = std::find(from, refCounts_.end(), 0);
    if (free != refCounts_.end()) {
      const auto index = static_cast<std::size_t>(free - refCounts_.begin());
      base_[index] = world_[index] = point;
      camera_[index].position = point;
      refCounts_[index] = 1;
      firstFree_ = index + 1;
      return static_cast<std::int32_t>(index);
    }
    noFreeSlot_ = true;
    firstFree_ = refCounts_.size();
  }
  // Only growth is limited: a freed slot has been taken above even when the pool is full.
  if (refCounts_.size() >= kMaxVertices) {
    ReportError("16000 vertex limit for 16 bit version");
    return 0;
  }
  // The spacer's count of 1 keeps the free-slot search from taking it. At 5461 vertices the spacer
  // becomes index 5461 and the new point 5462.
  for (const std::size_t at : kSpacerAt)
    if (refCounts_.size() == at) AppendVertex(Vec3{}, 1);
  return AppendVertex(point, 1);
}

// The four arrays grow together, since one index addresses a vertex in all of them.
std::int32_t World3D::AppendVertex(const Vec3& point, std::int32_t count) {
  base_.push_back(point);
  world_.push_back(point);
  camera_.push_back({point, {}});
  refCounts_.push_back(count);
  return static_cast<std::int32_t>(refCounts_.size() - 1);
}

void World3D::AddRefVertex(std::int32_t index) {
  if (ValidVertex(index)) ++refCounts_[std::size_t(index)];
}

void World3D::ReleaseVertex(std::int32_t index) {
  if (!ValidVertex(index)) return;
  std::int32_t& count = refCounts_[std::size_t(index)];
  // A free slot is left alone; counting below zero would hide it from the search for a count of 0.
  if (count == 0) return;
  // AddVertex starts a count at 1 before AddRefVertex adds to it, so a count that falls to 1 has
  // only that start left and the slot is freed. A count of 3 goes to 2, and a count of 2 goes
  // straight to 0.
  if (--count == 1) count = 0;
  if (count == 0) firstFree_ = std::min(firstFree_, std::size_t(index));
  // Cleared even if the slot is still in use; the next search then fails once more and sets it
  // again.
  noFreeSlot_ = false;
}

std::int32_t World3D::ReferenceCountOf(std::int32_t index) const {
  return ValidVertex(index) ? refCounts_[std::size_t(index)] : 0;
}

void World3D::SetWorldPosition(std::int32_t index, const Vec3& position) {
  if (ValidVertex(index)) world_[std::size_t(index)] = position;
}

// Normals are summed and not brought to unit length here. ClearVertexNormals must run before a new
// sum, or the old one stays in it, and an index listed twice adds twice.
void World3D::AddNormalToVertices(const Vec3& normal, std::span<const std::int32_t> indices) {
  for (const std::int32_t index : indices) {
    if (!ValidVertex(index)) continue;
    Vec3& n = camera_[std::size_t(index)].normal;
    n = {n.x + normal.x, n.y + normal.y, n.z + normal.z};
  }
}

void World3D::ClearVertexNormals() {
  for (CameraItem& item : camera_) item.normal = {};
}

void World3D::CopyCameraPositions(std::span<const std::int32_t> indices, std::vector<Vec3>& out) const {
  // out gets one entry for each index in the same order, so positions can be matched to indices.
  out.clear();
  for (const std::int32_t index : indices) out.push_back(CameraPosition(index));
}

std::optional<std::pair<Vec3, Vec3>> World3D::MeshBounds(std::span<const std::int32_t> indices,
                                                         std::int32_t which) const {
  // The box starts from the first valid vertex rather than from the origin, which would otherwise
  // always be inside it. No valid index leaves the result empty.
  std::optional<std::pair<Vec3, Vec3>> box;
  for (const std::int32_t index : indices) {
    if (!ValidVertex(index)) continue;
    const Vec3 p = which == 0   ? base_[std::size_t(index)]
                   : which == 1 ? world_[std::size_t(index)]
                                : camera_[std::size_t(index)].position;
    if (!box) {
      box.emplace(p, p);
      continue;
    }
    box->first = {std::min(box->first.x, p.x), std::min(box->first.y, p.y), std::min(box->first.z, p.z)};
    box->second = {std::max(box->second.x, p.x), std::max(box->second.y, p.y), std::max(box->second.z, p.z)};
  }
  return box;
}

// ---- Polygons ------------------------------------------------------------------------------------------------

void World3D::AddPolygon(Polygon& polygon) {
  if (polygonCount_ >= kMaxPolygons) ReportError("16000 polygon limit for 16 bit version");
  // The polygon keeps its own place in the list, so RemovePolygon erases it without a search. This
  // needs a container whose positions stay valid while other polygons come and go.
  polygon.listPosition_ = polygons_.insert(polygons_.end(), &polygon);
  polygon.listed_ = true;
  ++polygonCount_;
}

void World3D::RemovePolygon(Polygon& polygon) {
  // A second removal does nothing; listPosition_ is no longer valid after the first.
  if (!polygon.listed_) return;
  polygons_.erase(polygon.listPosition_);
  polygon.listed_ = false;
  --polygonCount_;
  // The render list lasts until the next render; one of its polygons going ends it for all.
  if (polygon.rendered_) {
    for (Polygon* listed : renderList_) listed->rendered_ = false;
    renderList_.clear();
  }
}

// ---- The transform -------------------------------------------------------------------------------------------

void World3D::AddTransformStep(std::int32_t code, float value) { steps_.push_back({code, value}); }

// A mark needs both numbers: SetPosition and SetDirection can move first_ past older steps without
// erasing them.
void World3D::PushTransform() { marks_.push_back({first_, steps_.size()}); }

// Steps added since the mark go, and steps hidden since come back. With 5 steps and first_ at 0, a
// push and an absolute SetPosition leave first_ at 5 and 8 steps; the pop returns to 0 and 5.
// Without a mark nothing changes.
void World3D::PopTransform() {
  if (marks_.empty()) return;
  const Mark mark = marks_.back();
  marks_.pop_back();
  first_ = mark.first;
  if (mark.count < steps_.size()) steps_.resize(mark.count);
  first_ = std::min(first_, steps_.size());
}

std::span<const World3D::Step> World3D::CurrentSteps() const {
  return std::span<const Step>(steps_).subspan(std::min(first_, steps_.size()));
}

void World3D::Place(Vec3& point) const {
  const std::span<const Step> steps = CurrentSteps();
  // The newest step is applied first, so each step works inside the frame set up by those before
  // it: after a move and then a turn, a point is turned about its own origin and then moved.
  for (auto at = steps.rbegin(); at != steps.rend(); ++at) ApplyTransformStep(point, at->code, at->value);
}

void World3D::SetPosition(float x, float y, float z, std::int32_t mode) {
  // Mode 0 makes the position absolute by hiding the earlier steps. They are not erased, because
  // an outer mark may still need them.
  if (mode == 0) first_ = steps_.size();
  AddTransformStep(0, x);
  AddTransformStep(1, y);
  AddTransformStep(2, z);
}

void World3D::SetDirection(float x, float y, float z, std::int32_t mode) {
  // The origin, and a target given in local coordinates, must be placed before first_ moves, while
  // the old steps still apply.
  Vec3 origin{};
  Place(origin);
  Vec3 target{x, y, z};
  if (mode != 0) Place(target);
  // The whole transform is replaced by a move to the same origin, a yaw and a pitch, so earlier
  // turns, roll included, are gone. Zero steps are left out.
  first_ = steps_.size();
  if (origin.x != 0) AddTransformStep(0, origin.x);
  if (origin.y != 0) AddTransformStep(1, origin.y);
  if (origin.z != 0) AddTransformStep(2, origin.z);
  const double dx = (double{target.x} - origin.x) * viewSign_;
  const double dy = (double{target.y} - origin.y) * viewSign_;
  const double dz = (double{target.z} - origin.z) * viewSign_;
  // Without the test, a view straight up or down could turn round: a viewSign_ of -1 makes the
  // zeros negative, and atan2(-0, -0) is minus pi. With viewSign_ 1, a target 5 along x gives a
  // yaw of pi/2.
  const double yaw = dx == 0 && dz == 0 ? 0.0 : std::atan2(dx, dz);
  if (yaw != 0) AddTransformStep(4, static_cast<float>(yaw));
  // A target 5 up and 5 away gives -pi/4. The pitch is added after the yaw, so Place applies it
  // first, before the yaw swings the view round.
  const double pitch = dy == 0 ? 0.0 : -std::atan2(dy, std::hypot(dx, dz));
  if (pitch != 0) AddTransformStep(3, static_cast<float>(pitch));
}

Vec3 World3D::GetPosition() const {
  Vec3 origin{};
  Place(origin);
  return origin;
}

Vec3 World3D::GetDirection() const {
  // Both points go through the same steps, so moves cancel out in the difference and only the
  // turns remain.
  Vec3 origin{}, ahead{0, 0, viewSign_};
  Place(origin);
  Place(ahead);
  return Normalized(Subtract3D(origin, ahead));
}

void World3D::SetCamera() {
  // The camera gets its own copy of the steps, so a later PopTransform or SetPosition does not
  // move it.
  const std::span<const Step> steps = CurrentSteps();
  cameraSteps_.assign(steps.begin(), steps.end());
}

// ---- Viewport and projection ---------------------------------------------------------------------------------

void World3D::SetViewport(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  // A size of 0 reaches to the window's edge. The sum is made in 64 bits so that a huge size is
  // cut to the window instead of overflowing.
  auto edge = [](std::int32_t start, std::int32_t size, std::int32_t window) {
    if (size == 0) return window;
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{start} + size, window));
  };
  // The far edges are measured from the start as given, before it is clamped.
  viewport_.right = edge(left, width, windowWidth_);
  viewport_.bottom = edge(top, height, windowHeight_);
  // A left of -20 with a width of 100 gives right 80 and left 0: 80 pixels remain, and the centre
  // is that of the visible part, 40.
  viewport_.left = std::max(0, left);
  viewport_.top = std::max(0, top);
  viewport_.centreX = static_cast<std::int32_t>((std::int64_t{viewport_.left} + viewport_.right) / 2);
  viewport_.centreY = static_cast<std::int32_t>((std::int64_t{viewport_.top} + viewport_.bottom) / 2);
  viewClip_ = {static_cast<float>(viewport_.left), static_cast<float>(viewport_.top),
               static_cast<float>(viewport_.right), static_cast<float>(viewport_.bottom)};
  centreXf_ = static_cast<float>(viewport_.centreX);
  centreYf_ = static_cast<float>(viewport_.centreY);
}

void World3D::SetCameraProjection(float x, float y, float z) {
  // x and y are divisors below, and z gives both the viewing sign and the near distance, so none
  // may be zero. After the error the earlier projection stays in force.
  if (x == 0 || y == 0 || z == 0) {
    ReportError("Camera projection zero");
    return;
  }
  viewSign_ = z > 0 ? 1.0f : -1.0f;
  near_ = std::fabs(z);
  projX_ = x;
  projY_ = y;
  // Both scales come from the height: 480 pixels with (0.4, 0.4, 1) give h = 240 and scales of
  // 600. They are fixed here; a later SetViewport moves the centre and the clip but leaves the
  // scales until the next call.
  const double h = (double{viewClip_.bottom} - viewClip_.top) * 0.5 * near_;
  scaleX_ = static_cast<float>(h / x);
  scaleY_ = static_cast<float>(h / y);
}

void World3D::FillBackground(std::int32_t red, std::int32_t green, std::int32_t blue) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return;
  backgroundPainted_ = true;
  // A viewport without area fills nothing (a width of 0 would mean the whole picture to the fill).
  if (viewport_.right <= viewport_.left || viewport_.bottom <= viewport_.top) return;
  // Only the low eight bits are kept, so 256 becomes 0 and -1 becomes 255.
  auto byte = [](std::int32_t v) { return static_cast<std::uint8_t>(v); };
  FillRectRgb(*window, viewport_.left, viewport_.top, viewport_.right - viewport_.left,
              viewport_.bottom - viewport_.top, Rgb{byte(red), byte(green), byte(blue)});
}

// ---- Positioning and projection ------------------------------------------------------------------------------

void World3D::PositionMesh(ObjectArray& list, std::int32_t mode) {
  std::vector<Object*> found;
  std::vector<std::int32_t> indices;
  // Objects of other worlds are passed over, because a vertex index has a meaning only in its own
  // world's pool.
  list.CollectByType("Polygon", found);
  for (Object* object : found)
    if (auto* polygon = dynamic_cast<Polygon*>(object); polygon && polygon->World().get() == this)
      indices.insert(indices.end(), polygon->Vertices().begin(), polygon->Vertices().end());
  found.clear();
  list.CollectByType("Light", found);
  for (Object* object : found)
    if (auto* light = dynamic_cast<Light*>(object); light && light->World().get() == this) {
      indices.push_back(light->PositionVertex());
      indices.push_back(light->DirectionVertex());
    }
  TransformMeshVertices(indices, mode);
}

void World3D::TransformMeshVertices(std::span<const std::int32_t> indices, std::int32_t mode) {
  // Polygons share vertices, and outside mode 0 the transform is applied on top of the current
  // world position. Without the marks, a corner shared by three faces would be moved three times.
  std::vector<bool> visited(refCounts_.size(), false);
  for (const std::int32_t index : indices) {
    if (!ValidVertex(index) || visited[std::size_t(index)]) continue;
    visited[std::size_t(index)] = true;
    Vec3& p = world_[std::size_t(index)];
    if (mode == 0) p = base_[std::size_t(index)];
    Place(p);
  }
}

void World3D::TransformToCamera() {
  for (std::size_t i = 0; i < refCounts_.size(); ++i) {
    if (refCounts_[i] == 0) continue;
    Vec3 p = world_[i];
    // The inverse steps run from first to last, the reverse of Place, because the step that Place
    // applies last has to be undone first.
    for (const Step& step : cameraSteps_) ApplyInverseTransformStep(p, step.code, step.value);
    camera_[i].position = p;
  }
}

void World3D::TransformVerticesToCamera(std::span<const std::int32_t> indices) {
  for (const std::int32_t index : indices) {
    // Repeated indices need no marks here: each pass starts from world_ and writes the same result
    // to camera_.
    if (!ValidVertex(index)) continue;
    Vec3 p = world_[std::size_t(index)];
    for (const Step& step : cameraSteps_) ApplyInverseTransformStep(p, step.code, step.value);
    camera_[std::size_t(index)].position = p;
  }
}

std::int32_t World3D::ProjectVertex(PointF& screen, const Vec3& point) const {
  // Divided by the sign-corrected depth, as outlines are, so a mirrored camera projects points and edges alike.
  const double z = double{point.z} * viewSign_;
  // Returns -1 in front of the near plane, with screen untouched, 0 outside the viewport and 1
  // inside. The negated test also refuses a depth that is not a number.
  if (!(z >= near_)) return -1;
  // With the centre at (320, 240) and scales of 600, the point (1, 0.5, 10) lands on (380, 210).
  // near_ is above zero, so the division is too.
  screen.x = static_cast<float>(centreXf_ + scaleX_ / z * point.x);
  screen.y = static_cast<float>(centreYf_ - scaleY_ / z * point.y);
  const bool inside = viewClip_.left <= screen.x && screen.x < viewClip_.right && viewClip_.top <= screen.y &&
                      screen.y < viewClip_.bottom;
  return inside ? 1 : 0;
}

bool World3D::ProjectEdge(PointF& first, PointF& second, Vec3 p1, Vec3 p2) const {
  p1.z *= viewSign_;
  p2.z *= viewSign_;
  auto moveOnto = [this](Vec3& behind, const Vec3& other) {
    // t is negative and moves the end towards the other one. With near_ 1 and depths 0 and 4, t is
    // -0.25, and x goes from 0 a quarter of the way to 8, which is 2. The divisor cannot be zero,
    // since only one end lies before the near plane.
    const double t = (double{near_} - behind.z) / (double{behind.z} - other.z);
    behind.x = static_cast<float>(behind.x + t * (double{behind.x} - other.x));
    behind.y = static_cast<float>(behind.y + t * (double{behind.y} - other.y));
    // Set outright, so that rounding cannot leave the end short of the plane.
    behind.z = near_;
  };
  if (p1.z < near_) {
    if (p2.z < near_) return false;
    moveOnto(p1, p2);
  } else if (p2.z < near_) {
    moveOnto(p2, p1);
  }
  auto project = [this](const Vec3& p) {
    return PointF{static_cast<float>(centreXf_ + scaleX_ / double{p.z} * p.x),
                  static_cast<float>(centreYf_ - scaleY_ / double{p.z} * p.y)};
  };
  // The ends are cut at the near plane only, so they may lie outside the viewport.
  first = project(p1);
  second = project(p2);
  return true;
}

Visibility World3D::ProjectVertexBounds(FloatBounds& bounds, std::span<const std::int32_t> indices) const {
  std::vector<PointF> points;
  for (const std::int32_t index : indices) {
    PointF screen;
    // Vertices outside the viewport still count, since the shape between them may cross it; only
    // those before the near plane are left out.
    if (ProjectVertex(screen, CameraPosition(index)) >= 0) points.push_back(screen);
  }
  bounds = {};
  const ClipRect* clip = CurrentWindowClipRect();
  if (points.empty() || !clip) return Visibility::kNone;
  return ClassifyPolygonInRect(points, *clip, bounds);
}

// ---- The world of the current window -------------------------------------------------------------------------

namespace {

// The top-level window of the current window; null without an open chain.
GraphicsWindow* CurrentTopLevelWindow() {
  GraphicsWindow* top = GetCurrentGraphicsWindow();
  while (top && !top->IsTopLevel()) top = top->Parent();
  return top;
}

// The marks run around every procedure and loop pass: the script engine calls them only while a top-level
// window exists, and once the window has its world they take no share of it.
class WorldScopes final : public WorldTransforms {
 public:
  bool Push() override {
    World3D* world = WorldForMarks();
    if (world) world->PushTransform();
    return world != nullptr;
  }
  // A world made by this very call has no marks, and PopTransform then does nothing.
  void Pop() override {
    if (World3D* world = WorldForMarks()) world->PopTransform();
  }

 private:
  // Looks at the window's existing scene first and falls back to CurrentWorld3D, which makes the
  // world, so even the first mark has a stack to go on.
  static World3D* WorldForMarks() {
    GraphicsWindow* top = CurrentTopLevelWindow();
    if (!top) return nullptr;
    if (auto* world = dynamic_cast<World3D*>(top->SceneIfAny())) return world;
    return CurrentWorld3D();
  }
};

}  // namespace

std::shared_ptr<World3D> CurrentWorld3DShared() {
  GraphicsWindow* top = CurrentTopLevelWindow();
  if (!top) return nullptr;
  if (auto world = std::dynamic_pointer_cast<World3D>(top->Scene())) return world;
  // The world comes with the window: made at its first use, by a scope mark or a 3D instruction.
  auto world = std::make_shared<World3D>(top->Width(), top->Height());
  top->SetScene(world);
  return world;
}

// The shared pointer is gone on return, so the result is good only while the window keeps its
// scene.
World3D* CurrentWorld3D() { return CurrentWorld3DShared().get(); }

LightSet* CurrentLightSet() {
  // Asking for the lights can make the world; the set belongs to it and lives no longer.
  World3D* world = CurrentWorld3D();
  return world ? &world->Lights() : nullptr;
}

void PushWorldTransform() {
  if (World3D* world = CurrentWorld3D()) world->PushTransform();
}

void PopWorldTransform() {
  if (World3D* world = CurrentWorld3D()) world->PopTransform();
}

void InstallWorldTransforms() {
  // Static, so that the address handed over stays valid after the return.
  static WorldScopes scopes;
  SetWorldTransforms(&scopes);
}

}  // namespace vantora
