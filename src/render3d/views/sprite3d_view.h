// Sprite3DView and Title3DView: the "3D Sprite" and "3D Title" elements. Each places an object in the current
// window's 3D world by six keyframed values (position and rotation about the three axes), lights it by a named
// light scheme, gives it the material its properties describe and renders it with the element's render mode
// into a saved area of the window; playing moves it through its keyframes along cubic splines, or plays an
// animation file instead. A 3D Title also lets each letter lag behind the one before it.
//
// The object's polygons come from its mesh, and the title's from its letters. Nothing in the program builds
// either, so both views draw nothing except with "play_animation"; they still set the world's camera
// projection and its ambient light.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/string.h"
#include "render3d/polygon.h"
#include "render3d/spline.h"
#include "render3d/views/sprite_view_base.h"
#include "script/objects/object_lists.h"

namespace vantora {

class World3D;

class Sprite3DView : public SpriteViewBase {
 public:
  static constexpr std::array<std::string_view, 6> kShapeNames = {"xpos", "ypos", "zpos", "xrot", "yrot", "zrot"};

  explicit Sprite3DView(Element& element);
  ~Sprite3DView() override;

  std::int32_t Display() override;
  std::int32_t Play() override;
  std::int32_t UpdateShape() override;
  std::int32_t PrepareScene() override;
  void ClearScene() override;
  std::int32_t PlayAnimation(std::int32_t frame) override;
  void BuildKeyframeSplines() override;
  void SelectKeyframe(std::int32_t n) override;
  void DeleteKeyframe(std::int32_t n) override;
  void ResetShape() override;
  void DragMoveXY(std::int32_t x, std::int32_t y) override;
  void DragMoveZ(std::int32_t x, std::int32_t y) override;
  void DragRotateXY(std::int32_t x, std::int32_t y) override;
  void DragRotateZ(std::int32_t x, std::int32_t y) override;

  // The shape of the current keyframe, when there is one.
  virtual std::int32_t ReadShape();
  // Positions the object by the shape and renders it (in wire mode when fast); 0 without an object.
  virtual std::int32_t RenderScene(bool fast);

  // Replaces the lights of the scheme by those of "light_scheme" for frame f, and sets the world's ambient.
  void ApplyLightScheme(std::int32_t frame);
  void ApplyMaterial();

  const std::array<float, 6>& Shape() const { return shape_; }
  const Material& GetMaterial() const { return *material_; }
  const ObjectList& SchemeLights() const { return *lights_; }

 protected:
  bool OffersDrag(SpriteDrag drag) const override { return drag != SpriteDrag::kNone && drag != SpriteDrag::kWarp; }
  void ShapeFromKeyframe(std::int32_t n);
  void ShapeAtDefault();
  // Moves the listed vertices from their base positions by the shape (as the current transform's last steps)
  // and into camera space.
  void PositionVertices(World3D& world, std::span<const std::int32_t> vertices);
  // Puts back what the last render covered, saves the area under the object and renders the wire list (fast or
  // render mode 0) or the render list.
  std::int32_t ShowScene(bool fast);
  void Preview();
  void WriteShapeToKeyframe();
  void AfterDrag();
  float WindowWidth() const;
  float WindowHeight() const;
  // Where the object's position falls on the screen.
  PointF ProjectedPosition() const;

  std::array<float, 6> shape_{};
  std::array<Spline, 6> splines_;
  Ref<Material> material_;
  Ref<ObjectList> lights_;
  Ref<ObjectList> renderList_;
  Ref<ObjectList> wireList_;
  std::vector<std::int32_t> meshVertices_;
  std::vector<std::int32_t> extraVertices_;
  float defaultDepth_ = 0;
  // The loaded object, which nothing loads.
  Ref<Object> mesh_;
};

class Title3DView : public Sprite3DView {
 public:
  explicit Title3DView(Element& element);
  ~Title3DView() override;

  std::int32_t PlayAnimation(std::int32_t frame) override;
  std::int32_t RenderScene(bool fast) override;

  const String& Title() const { return title_; }

 private:
  // Lets go of everything made for the title's letters.
  void ClearGenerated();

  String title_;
  // The polygons of each letter, for the wire group and the rendered group.
  std::array<std::vector<Ref<ObjectList>>, 2> letters_;
  Ref<Bitmap> generatedPicture_;
  bool positioned_ = false;
};

}  // namespace vantora
