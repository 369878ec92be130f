// World3D: the 3D scene of a top-level graphics window, shared by its children. It holds the viewport and the
// camera projection, the scoped list of transform steps that places everything created while it is in force,
// the pool of vertices that polygons and lights share, the list of the world's polygons and its lights. The
// renderers (render.cpp) draw the world into the current window's picture.
//
// Polygons and lights hold indices into the pool, so moving a mesh or the camera moves all that share its
// vertices. Each polygon and light belongs to the world that made it; once that world is gone (its window
// closed) it is inert.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "graphics/geometry.h"
#include "graphics/graphics_window.h"
#include "render3d/light.h"
#include "render3d/vector3.h"

namespace vantora {

class ObjectArray;
class Polygon;

enum class RenderMode : std::int32_t { kBound = 0, kWire = 1, kQuick = 2, kPhoto = 3 };

class World3D : public WindowScene, public std::enable_shared_from_this<World3D> {
 public:
  static constexpr std::size_t kMaxVertices = 16000;
  static constexpr std::size_t kMaxPolygons = 16000;

  // A world for a window of that size: the viewport covers it, the projection is 0.4, 0.4, 1.
  World3D(std::int32_t windowWidth, std::int32_t windowHeight);
  ~World3D() override;
  World3D(const World3D&) = delete;
  World3D& operator=(const World3D&) = delete;

  // ---- The vertex pool ---------------------------------------------------------------------------------------

  // Places the point by the current transform and stores it: in the first vertex among the candidates (searched
  // from the last) within 0.1 of it on each axis, else in a free slot, else appended. Answers 0 after "16000
  // vertex limit for 16 bit version".
  std::int32_t AddVertex(const std::optional<Vec3>& point, std::span<const std::int32_t> candidates = {});
  void AddRefVertex(std::int32_t index);
  // The slot is free once its last user lets go.
  void ReleaseVertex(std::int32_t index);
  std::size_t VertexCount() const { return refCounts_.size(); }
  std::int32_t ReferenceCountOf(std::int32_t index) const;
  bool ValidVertex(std::int32_t index) const { return index >= 0 && std::size_t(index) < refCounts_.size(); }

  Vec3 BasePosition(std::int32_t index) const { return Item(base_, index); }
  Vec3 WorldPosition(std::int32_t index) const { return Item(world_, index); }
  Vec3 CameraPosition(std::int32_t index) const { return ValidVertex(index) ? camera_[index].position : Vec3{}; }
  void SetWorldPosition(std::int32_t index, const Vec3& position);
  Vec3 VertexNormal(std::int32_t index) const { return ValidVertex(index) ? camera_[index].normal : Vec3{}; }
  void AddNormalToVertices(const Vec3& normal, std::span<const std::int32_t> indices);
  void ClearVertexNormals();
  // The camera-space positions of the listed vertices.
  void CopyCameraPositions(std::span<const std::int32_t> indices, std::vector<Vec3>& out) const;
  // The box of the listed vertices in the base (0), world (1) or camera (2) positions; nothing without one.
  std::optional<std::pair<Vec3, Vec3>> MeshBounds(std::span<const std::int32_t> indices, std::int32_t which) const;

  // ---- Polygons ------------------------------------------------------------------------------------------------

  void AddPolygon(Polygon& polygon);
  void RemovePolygon(Polygon& polygon);
  std::size_t PolygonCount() const { return polygonCount_; }
  std::vector<Polygon*> Polygons() const { return {polygons_.begin(), polygons_.end()}; }

  // ---- The transform -------------------------------------------------------------------------------------------

  struct Step {
    std::int32_t code = 0;
    float value = 0;
  };
  void AddTransformStep(std::int32_t code, float value);
  void PushTransform();
  // A pop with no mark does nothing: a scope that began before the world existed left none.
  void PopTransform();
  std::size_t MarkDepth() const { return marks_.size(); }
  std::span<const Step> CurrentSteps() const;
  // Applies the current transform: the step added last acts first.
  void Place(Vec3& point) const;
  // Mode 0 restarts the current transform; then the three moves are appended in both modes.
  void SetPosition(float x, float y, float z, std::int32_t mode);
  // Restarts the current transform at the placed origin and points its z axis at the target (given in local
  // coordinates when mode is not 0).
  void SetDirection(float x, float y, float z, std::int32_t mode);
  Vec3 GetPosition() const;
  Vec3 GetDirection() const;
  void SetCamera();

  // ---- Viewport and projection ---------------------------------------------------------------------------------

  // The rectangle is cut to the window on the right and bottom; a width or height of 0 reaches its edge.
  void SetViewport(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
  // "Camera projection zero" when a factor is 0, and nothing changes.
  void SetCameraProjection(float x, float y, float z);
  void FillBackground(std::int32_t red, std::int32_t green, std::int32_t blue);

  struct Viewport {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0, centreX = 0, centreY = 0;
  };
  const Viewport& View() const { return viewport_; }
  float ScaleX() const { return scaleX_; }
  float ScaleY() const { return scaleY_; }
  float ViewSign() const { return viewSign_; }
  float NearDistance() const { return near_; }

  // ---- Positioning and projection ------------------------------------------------------------------------------

  // Moves the vertices of the polygons and lights in the list by the current transform: from their base
  // positions (mode 0) or from where they are (mode 1).
  void PositionMesh(ObjectArray& list, std::int32_t mode);
  void TransformMeshVertices(std::span<const std::int32_t> indices, std::int32_t mode);
  void TransformToCamera();
  void TransformVerticesToCamera(std::span<const std::int32_t> indices);
  // Screen position of a camera-space point: -1 behind the near plane, 1 inside the viewport, else 0.
  std::int32_t ProjectVertex(PointF& screen, const Vec3& point) const;
  // Both ends of an edge on the screen, the end behind the near plane moved onto it; false when both are.
  bool ProjectEdge(PointF& first, PointF& second, Vec3 p1, Vec3 p2) const;
  // How much of the listed vertices the current window's clip rectangle shows (0 when none is in front).
  Visibility ProjectVertexBounds(FloatBounds& bounds, std::span<const std::int32_t> indices) const;

  // ---- Rendering (render.cpp) ----------------------------------------------------------------------------------

  void RenderAll(RenderMode mode);
  void RenderList(ObjectArray& list, RenderMode mode);
  void Render(std::span<Polygon* const> polygons, RenderMode mode);
  const std::vector<Polygon*>& RenderedPolygons() const { return renderList_; }
  std::optional<FloatBounds> OutputBounds() const;

  LightSet& Lights() { return lights_; }
  const LightSet& Lights() const { return lights_; }

 private:
  struct CameraItem {
    Vec3 position;
    Vec3 normal;
  };
  static Vec3 Item(const std::vector<Vec3>& items, std::int32_t index) {
    return index >= 0 && std::size_t(index) < items.size() ? items[std::size_t(index)] : Vec3{};
  }
  std::int32_t AppendVertex(const Vec3& point, std::int32_t count);
  void ExtendBounds(const FloatBounds& bounds);
  void InvalidateOutput();
  void RenderQuick(GraphicsWindow& window);
  void RenderPhoto(GraphicsWindow& window);
  // The window still shows this world (a progress report or a pumped timer may have closed it).
  bool StillShown(const GraphicsWindow& window) const;

  std::int32_t windowWidth_ = 0;
  std::int32_t windowHeight_ = 0;
  Viewport viewport_;
  ClipRect viewClip_;
  float centreXf_ = 0, centreYf_ = 0;
  float projX_ = 0, projY_ = 0;
  float near_ = 1;
  float scaleX_ = 0, scaleY_ = 0;
  float viewSign_ = 1;
  std::vector<Step> cameraSteps_;
  FloatBounds outputBounds_;
  bool boundsValid_ = false;
  bool noFreeSlot_ = true;
  // Every slot below it is in use: the search for the first free slot starts here, so that refilling a pool
  // after a mesh was freed takes time in proportion to its size.
  std::size_t firstFree_ = 0;
  bool backgroundPainted_ = false;

  std::vector<std::int32_t> refCounts_;
  std::vector<Vec3> base_;
  std::vector<Vec3> world_;
  std::vector<CameraItem> camera_;

  std::list<Polygon*> polygons_;
  std::size_t polygonCount_ = 0;
  std::vector<Polygon*> renderList_;

  struct Mark {
    std::size_t first = 0;
    std::size_t count = 0;
  };
  std::vector<Mark> marks_;
  std::vector<Step> steps_;
  std::size_t first_ = 0;

  LightSet lights_;
};

// The world of the current graphics window, made with the window's top-level window on first use; null without
// a window.
World3D* CurrentWorld3D();
std::shared_ptr<World3D> CurrentWorld3DShared();
LightSet* CurrentLightSet();
// The marks of the current world around a script scope.
void PushWorldTransform();
void PopWorldTransform();
// Hands the scope marks to the script engine (done with the first world).
void InstallWorldTransforms();

}  // namespace vantora
