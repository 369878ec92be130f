// FreePictureView and Sprite2DView: the "Free Picture" and "2D Sprite" elements. A Free Picture shows its picture
// through four corner points in depth: the corners are seen in perspective from the window's size away, and the
// picture is mapped as a texture onto the quadrilateral they project to, so it can be moved, turned in depth and
// warped. A 2D Sprite keeps one such shape per keyframe (each shape property a comma-separated list) and plays
// through them over "frame_count" frames along cubic splines, cycles its picture through the file's frames, or
// plays an animation file instead; in the background on a script timer, or inside the call.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "graphics/geometry.h"
#include "graphics/texture.h"
#include "render3d/spline.h"
#include "render3d/vector3.h"
#include "render3d/views/sprite_view_base.h"

namespace vantora {

class FreePictureView : public SpriteViewBase {
 public:
  // The shape: the centre, then x, y and z of each corner.
  static constexpr std::array<std::string_view, 14> kShapeNames = {"cposx", "cposy", "cnr1x", "cnr1y", "cnr1z",
                                                                   "cnr2x", "cnr2y", "cnr2z", "cnr3x", "cnr3y",
                                                                   "cnr3z", "cnr4x", "cnr4y", "cnr4z"};

  // Opens the picture. A new Free Picture without keyframes takes the picture's rectangle as its shape and
  // writes it into the element as its first keyframe.
  explicit FreePictureView(Element& element) : FreePictureView(element, true) {}
  ~FreePictureView() override;

  std::int32_t Display() override;
  std::int32_t Show() override;
  // The area the view last drew into.
  const host::Rect& GetRect() override;

  std::int32_t UpdateShape() override;
  void ResetShape() override;
  void DragMoveXY(std::int32_t x, std::int32_t y) override;
  void DragMoveZ(std::int32_t x, std::int32_t y) override;
  void DragRotateXY(std::int32_t x, std::int32_t y) override;
  void DragRotateZ(std::int32_t x, std::int32_t y) override;
  void DragWarp(std::int32_t x, std::int32_t y) override;

  virtual void ReadShape();
  virtual void WriteShape();
  // Puts back what the last drawing covered and draws the picture at the projected corners (or, with
  // "no_transformation", unscaled about the centre); 0 without a picture or window.
  virtual std::int32_t DrawTransformed();

  // Opens picture k of the file (from the preloaded frames when asked) and makes its texture; false on failure.
  bool LoadPicture(std::int32_t k);
  // The perspective of each corner onto the plane z = 0, seen from the distance in front of the centre.
  void ProjectCorners();

  Bitmap* Picture() const { return picture_.Get(); }
  Texture* GetTexture() const { return texture_.Get(); }
  float Distance() const { return distance_; }
  PointF Centre() const { return {shape_[0], shape_[1]}; }
  Vec3 Corner(std::size_t i) const { return {shape_[2 + 3 * i], shape_[3 + 3 * i], shape_[4 + 3 * i]}; }
  const std::array<PointF, 4>& ProjectedCorners() const { return projected_; }
  const FloatBounds& ScreenBounds() const { return bounds_; }

 protected:
  // writeNewShape: whether a shape taken from the picture is written into the element.
  FreePictureView(Element& element, bool writeNewShape);
  void SetCorner(std::size_t i, const Vec3& corner);
  // The picture's rectangle at depth 0, centred on the picture's own centre.
  void ShapeFromPicture();
  void AfterDrag();
  static float WindowDistance();

  std::array<float, 14> shape_{};
  std::array<PointF, 4> projected_{};
  FloatBounds bounds_;
  float distance_ = 0;
  Ref<Bitmap> picture_;
  Ref<Texture> texture_;
  bool pictureFromFrames_ = false;

 private:
  host::Rect workRect_{};
};

class Sprite2DView : public FreePictureView {
 public:
  explicit Sprite2DView(Element& element);
  ~Sprite2DView() override;

  std::int32_t Display() override;
  void Undisplay(bool erase) override;
  std::int32_t Play() override;
  void SelectKeyframe(std::int32_t n) override;
  void DeleteKeyframe(std::int32_t n) override;
  std::int32_t PlayAnimation(std::int32_t frame) override;
  void BuildKeyframeSplines() override;
  void ReadShape() override;
  void WriteShape() override;

 private:
  void PlayFinished() override;
  void LeaveSeries();

  // Centre x, centre y, then x and y of corners 1 to 4.
  std::array<Spline, 10> splines_;
  std::int32_t sourceFrame_ = 0;
  bool inSeries_ = false;
};

}  // namespace vantora
